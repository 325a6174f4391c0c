#pragma once
// The special-variables page (CDlgSysVarGuanLianSet) in its one-page sheet, and the editor the
// variable manager's "修改......" button runs.
#include "config/special/special_vars_page.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

class CDlgSysVarGuanLianSet : public QDialog {
public:
    CDlgSysVarGuanLianSet(const HmiVarTable& table, const special_vars::SpecialVarsPage& page, QWidget* parent = nullptr);
    // The page as the user left it (the role bindings exactly as loaded); a field that holds
    // no number reads as -1.
    special_vars::SpecialVarsPage Page() const;

    QComboBox* roleCombo(std::size_t i) const { return m_roles[i]; }
    QLineEdit* numberEdit(special_vars::NumberFieldId field) const { return m_numbers[field]; }
    QPushButton* manageButton() const { return m_manage; }
    // OK is refused, with the range prompt and the field focused, while a field is out of range.
    void accept() override;

    // Shows a refusal (a warning box by default; tests replace it).
    std::function<void(const QString&)> showMessage;

private:
    special_vars::SpecialVarsPage m_page;
    std::array<QComboBox*, special_vars::kRoleCount> m_roles{};
    std::array<QLineEdit*, special_vars::NumberFieldCount> m_numbers{};
    QPushButton* m_manage;
};

// Runs the page for the open project and applies it on OK, showing the refusals and the
// non-volatile notice. `clearSlot` frees a slot of the simulator's saved variables.
void EditSpecialVars(CEditorApp& app, QWidget* parent, const special_vars::ClearSavedSlot& clearSlot);

// What CDlgHmiVarManager::SetSpecialVarsEditor takes.
std::function<void(QWidget*)> SpecialVarsEditor(CEditorApp& app, special_vars::ClearSavedSlot clearSlot);

} // namespace qv
