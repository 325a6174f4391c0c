#pragma once
// The mapping table of one serial port (CDlgPlcMap) and the editor of one row (CDlgPlcMapEdit).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "config/plcmap/plc_map_table.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace qv {

class CDlgHmiVarManager;
class CEditorApp;

// Readies a variable manager before it runs (binds its special-variables page, say).
using VarManagerSetup = std::function<void(CDlgHmiVarManager&)>;

class CDlgPlcMapEdit : public QDialog {
public:
    static constexpr std::size_t kFieldCount = 8;

    CDlgPlcMapEdit(int protocol, const plcmap::MappingEdit& edit, QWidget* parent = nullptr);
    // The fields as they stand; a field holding no number reads -1.
    plcmap::MappingEdit Edit() const;
    // OK refuses the first field outside its range with the range prompt and focuses it.
    void accept() override;

    QLineEdit* field(int plcmap::MappingEdit::*member) const;
    // Where OK's refusals go; a warning box unless replaced (tests).
    std::function<void(const QString&)> showMessage;

private:
    int m_protocol;
    QComboBox* m_type;
    std::array<QLineEdit*, kFieldCount> m_fields{};
    QCheckBox* m_writeOnly;
};

// Asks the row editor for a row; the tests replace it.
using PlcMapEditPrompt = std::function<std::optional<plcmap::MappingEdit>(int protocol, const plcmap::MappingEdit&)>;
using PlcMapPasswordPrompt = std::function<std::optional<std::string>()>;

class CDlgPlcMap : public QDialog {
public:
    // `app` may be null (no "HMI变量" button then).
    CDlgPlcMap(CEditorApp* app, std::filesystem::path projectDir, int port, int protocol, QWidget* parent = nullptr);

    void SetPrompts(PlcMapEditPrompt edit, PlcMapPasswordPrompt password);
    // Applied to the manager "HMI变量" opens, as to the one the main window's command opens.
    VarManagerSetup setUpManager;

    void LoadMappingTable();
    void AddMapping();
    void ModifyMapping();
    void DeleteMapping();
    void ClearMappings();
    void MoveMappingUp();
    void MoveMappingDown();

    QTableWidget* list() const { return m_list; }
    const plcmap::PlcMapTable& table() const { return m_table; }

private:
    void Refill();
    void Report(const Result<void>& step);
    void SyncSelection();

    CEditorApp* m_app;
    plcmap::PlcMapTable m_table;
    QTableWidget* m_list;
    PlcMapEditPrompt m_editPrompt;
    PlcMapPasswordPrompt m_passwordPrompt;
};

} // namespace qv
