/*
 * Shows the special-variables page for the open project and checks its numbers before accepting.
 * The role bindings appear as disabled combos, and three number fields hold the PROM start, PROM
 * length and output-port address. Page() copies the loaded page and overwrites only those three
 * numbers; accept() passes that copy to special_vars::CheckFields and refuses on the first field
 * it reports. EditSpecialVars loads the page from the project settings, runs the dialog and hands
 * Page() to ApplyToProject. SpecialVarsEditor packs that call into a function that takes only the
 * parent widget.
 */
#include "config/ui/special_vars_dlg.h"

#include "config/special/special_texts.h"
#include "config/ui/number_fields.h"
#include "model/app/editor_app.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qt_strings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {

namespace {


} // namespace

CDlgSysVarGuanLianSet::CDlgSysVarGuanLianSet(const HmiVarTable& table, const special_vars::SpecialVarsPage& page,
                                             QWidget* parent)
    : QDialog(parent), showMessage(WarningBoxOver(this)), m_page(page)
{
    setWindowTitle(u8q(u8"定义HMI系统特殊变量"));
    auto* tabs = new QTabWidget(this);
    auto* body = new QWidget(tabs);
    tabs->addTab(body, u8q(u8"特殊变量"));

    // The bindings are shown, not edited: the combos stay disabled.
    auto* roles = new QGridLayout;
    const auto roleSlots = special_vars::RoleSlots();
    for (std::size_t i = 0; i < special_vars::kRoleCount; ++i) {
        // ChoicesFor gives both the entries and the index of the currently bound one, which is
        // selected unchanged.
        const special_vars::RoleChoices choices = special_vars::ChoicesFor(table, page.roles[i]);
        auto* combo = new QComboBox(body);
        for (const std::string& entry : choices.entries)
            combo->addItem(toQString(entry));
        combo->setCurrentIndex(choices.selected);
        combo->setEnabled(false);
        m_roles[i] = combo;
        // Eight roles per column pair: for example, role 10 lands in row 2, with its label in
        // column 2 and its combo in column 3.
        const int row = static_cast<int>(i % 8);
        const int column = static_cast<int>(i / 8) * 2;
        roles->addWidget(new QLabel(toQString(roleSlots[i].label), body), row, column);
        roles->addWidget(combo, row, column + 1);
    }

    // Plain edits showing the stored values as they are: a value out of range is refused on
    // OK, never held at the range's edge.
    for (QLineEdit*& edit : m_numbers)
        edit = NumberEdit(body);
    // The initializer is positional, so it matches Page()'s reads by id only while the ids run
    // PromStart, PromLength, OutputPort in that order.
    const int values[special_vars::NumberFieldCount] = {page.promStart, page.promLength, page.outputPortAddress};
    ShowNumbers(m_numbers, values);
    auto* prom = new QGroupBox(QStringLiteral("PROM_RAM"), body);
    auto* promForm = new QFormLayout(prom);
    promForm->addRow(u8q(u8"起始地址:"), m_numbers[special_vars::PromStart]);
    promForm->addRow(u8q(u8"长度(字节):"), m_numbers[special_vars::PromLength]);
    auto* port = new QGroupBox(u8q(u8"输出口变量"), body);
    auto* portForm = new QFormLayout(port);
    portForm->addRow(u8q(u8"变量地址:"), m_numbers[special_vars::OutputPort]);
    m_manage = new QPushButton(u8q(u8"管理变量"), body);
    // Kept hidden; manageButton() still hands it out.
    m_manage->hide();

    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->addLayout(roles);
    bodyLayout->addWidget(prom);
    bodyLayout->addWidget(port);
    bodyLayout->addWidget(m_manage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

special_vars::SpecialVarsPage CDlgSysVarGuanLianSet::Page() const
{
    // Copying m_page keeps the role bindings and any other members exactly as loaded.
    special_vars::SpecialVarsPage page = m_page;
    // Zero-filled before ReadNumbers writes the three values.
    int values[special_vars::NumberFieldCount] = {};
    ReadNumbers(m_numbers, values);
    page.promStart = values[special_vars::PromStart];
    page.promLength = values[special_vars::PromLength];
    page.outputPortAddress = values[special_vars::OutputPort];
    return page;
}

void CDlgSysVarGuanLianSet::accept()
{
    if (const auto refusal = special_vars::CheckFields(Page())) {
        // refusal->field is a NumberFieldId, used directly as the index into m_numbers.
        ShowFieldRefusal(*refusal, m_numbers[static_cast<std::size_t>(refusal->field)], showMessage);
        return;
    }
    QDialog::accept();
}

void EditSpecialVars(CEditorApp& app, QWidget* parent, const special_vars::ClearSavedSlot& clearSlot)
{
    CDrawDoc* doc = app.ProjectDoc();
    // With no open project, nothing is shown.
    if (!doc)
        return;
    CDlgSysVarGuanLianSet dlg(doc->m_varTable, special_vars::LoadPage(doc->m_ProjectSettings), parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Copied so the callback can title its boxes like the dialog; the reference it captures is
    // only used during the ApplyToProject call.
    const QString title = dlg.windowTitle();
    // The refusal or the notice comes before the project is saved.
    (void)special_vars::ApplyToProject(app, dlg.Page(), clearSlot, [parent, &title](const special_vars::CommitOutcome& out) {
        if (!out.rangeRefusal.empty())
            QMessageBox::warning(parent, title, toQString(out.rangeRefusal));
        if (out.nonVolatileNotice)
            QMessageBox::information(parent, title, toQString(special_vars::text::kNonVolatileNotice));
    });
}

std::function<void(QWidget*)> SpecialVarsEditor(CEditorApp& app, special_vars::ClearSavedSlot clearSlot)
{
    // app is captured by reference, so the returned function must not outlive it; clearSlot is
    // moved in and kept by value.
    return [&app, clearSlot = std::move(clearSlot)](QWidget* parent) { EditSpecialVars(app, parent, clearSlot); };
}

} // namespace qv
