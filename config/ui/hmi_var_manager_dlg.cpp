/*
 * The Qt face of the variable manager. It builds a read-only five-column table and a seven-wide
 * grid of thirteen buttons, and sends each click through OnButton to HmiVarManager. The manager
 * returns a VarEditOutcome, and Show turns it into a refill, a selection and an optional message.
 * Every question to the user goes through VarManagerAsk, which QtVarManagerAsk answers with modal
 * small dialogs and file pickers. FillList uses m_reselect once, so callers set it just before
 * refilling, and done runs the manager's close step at most once before the dialog closes.
 */
#include "config/ui/hmi_var_manager_dlg.h"

#include "model/app/editor_app.h"
#include "platform/qt/file_filters.h"
#include "platform/qt/qtext.h"
#include "config/backup/var_backup.h"
#include "config/ui/var_adjust_progress.h"
#include "config/ui/var_small_dialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>
#include "platform/widgets/file_dialogs.h"
#include "platform/qt/qt_strings.h"

namespace qv {

namespace {


// A header title and its column width in pixels.
struct ColumnSpec {
    const char8_t* title;
    int width;
};
// The order must match the texts array in FillList (address, type, name, initial value,
// description); reordering only one of them puts values under the wrong header.
constexpr ColumnSpec kColumns[] = {
    {u8"变量地址(十进制)", 100}, {u8"变量类型", 113}, {u8"变量名字", 200}, {u8"初值化值(十进制)", 130}, {u8"变量解释", 580},
};

// Ties a Button id to its caption, so the clicked handler can report which button fired.
struct ButtonSpec {
    CDlgHmiVarManager::Button id;
    const char8_t* text;
};
using B = CDlgHmiVarManager::Button;
// The order sets each button's place in the grid: entry i goes to row i/7, column i%7, so Find (i
// = 12) lands in row 1, column 5.
constexpr ButtonSpec kButtons[] = {
    {B::Add, u8"添加"},     {B::Delete, u8"删除"},  {B::Clear, u8"清空"},    {B::Modify, u8"修改"},
    {B::Adjust, u8"地址调整"}, {B::Special, u8"修改......"}, {B::Import, u8"导入"}, {B::Export, u8"导出"},
    {B::MoveUp, u8"上移"},  {B::MoveDown, u8"下移"}, {B::Cut, u8"剪贴"},      {B::Paste, u8"粘贴插入"},
    {B::Find, u8"查找"},
};

// Each prompt runs a modal dialog, and a cancelled dialog yields nullopt, so OnButton leaves the
// table untouched.
class QtVarManagerAsk final : public VarManagerAsk {
public:
    std::optional<HmiVarInput> EditVar(QWidget* parent, const HmiVarInput& input, bool adding) override
    {
        CHmiVarDlg dlg(input, adding, parent);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Input();
    }
    std::optional<std::string> Password(QWidget* parent) override
    {
        CDlgPassword dlg(parent);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Password();
    }
    std::optional<std::string> VarName(QWidget* parent) override
    {
        CDlgVarName dlg(parent);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Name();
    }
    // An empty file name means the picker was cancelled; only an export path gets the backup
    // extension added, while an import path is used as chosen.
    std::optional<std::filesystem::path> BackupFile(QWidget* parent, bool forExport) override
    {
        const QString filter = file_filter::Text(file_filter::kVarBackup);
        const QString file = forExport ? GetSaveFileName(parent, QString(), filter)
                                       : GetOpenFileName(parent, QString(), filter);
        if (file.isEmpty())
            return std::nullopt;
        const std::filesystem::path p(file.toStdU16String());
        return forExport ? WithBackupExtension(p) : p;
    }
    void Message(QWidget* parent, const std::string& textGbk, bool error) override
    {
        // The error flag picks a warning box over an information box; both use the same title.
        const QString title = u8q(u8"HMI变量");
        error ? QMessageBox::warning(parent, title, toQString(textGbk)) : QMessageBox::information(parent, title, toQString(textGbk));
    }
    bool AdjustAddresses(QWidget* parent, CEditorApp& app) override { return RunVarAdjustDialog(app, parent); }
};

} // namespace

std::unique_ptr<VarManagerAsk> MakeQtVarManagerAsk() { return std::make_unique<QtVarManagerAsk>(); }

// A null `ask` falls back to the Qt prompts, so tests can pass a scripted one instead. m_manager
// is built before the widgets because the header label reads its text.
CDlgHmiVarManager::CDlgHmiVarManager(CEditorApp& app, QWidget* parent, std::unique_ptr<VarManagerAsk> ask)
    : QDialog(parent), m_app(app), m_manager(app), m_ask(ask ? std::move(ask) : MakeQtVarManagerAsk())
{
    setWindowTitle(u8q(u8"HMI变量管理"));
    m_list = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
        m_list->setHorizontalHeaderItem(c, new QTableWidgetItem(u8q(kColumns[c].title)));
        m_list->setColumnWidth(c, kColumns[c].width);
    }
    auto* buttons = new QGridLayout;
    int i = 0;
    for (const ButtonSpec& spec : kButtons) {
        auto* b = new QPushButton(u8q(spec.text), this);
        // Without this, a button that takes focus would become the default, and Enter in the
        // dialog would press it.
        b->setAutoDefault(false);
        m_buttons[spec.id] = b;
        buttons->addWidget(b, i / 7, i % 7);
        ++i;
        // Each lambda captures its own id by value, so one handler serves all thirteen buttons.
        connect(b, &QPushButton::clicked, this, [this, id = spec.id] { OnButton(id); });
    }
    m_promStart = new QLineEdit(this);
    m_promLength = new QLineEdit(this);
    m_promStart->setReadOnly(true);
    m_promLength->setReadOnly(true);
    m_noAdjust = new QCheckBox(u8q(u8"禁止自动调整HMI变量地址"), this);
    // Although hidden, the checkbox still carries the flag: FillList loads it from the manager,
    // and done passes it to Close.
    m_noAdjust->hide();
    m_headerPlace = new QLabel(toQString(m_manager.HeaderPlaceText()), this);

    auto* prom = new QHBoxLayout;
    prom->addWidget(new QLabel(QStringLiteral("PROM_RAM:"), this));
    prom->addWidget(m_promStart);
    prom->addWidget(m_promLength);
    prom->addWidget(m_noAdjust);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    layout->addLayout(prom);
    layout->addWidget(m_headerPlace);
    resize(1100, 600);

    // A change of selection re-evaluates which row operations apply, and a double-click acts like
    // Modify on the clicked row.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { OnButton(Button::Modify); });
    FillList();
}

CDlgHmiVarManager::~CDlgHmiVarManager() = default;

void CDlgHmiVarManager::SetSpecialVarsEditor(std::function<void(QWidget*)> editor)
{
    m_specialVars = std::move(editor);
    UpdateButtons();
}

// Without a table (no project) the list gets zero rows and every button ends up disabled.
void CDlgHmiVarManager::FillList()
{
    const HmiVarTable* t = m_manager.Table();
    const int rows = t ? static_cast<int>(t->size()) : 0;
    m_list->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const std::string* texts[] = {&t->address[r], &t->type[r], &t->name[r], &t->initValue[r], &t->description[r]};
        for (int c = 0; c < static_cast<int>(std::size(texts)); ++c)
            m_list->setItem(r, c, new QTableWidgetItem(toQString(*texts[c])));
    }
    m_promStart->setText(QString::number(m_manager.PromRamStart()));
    m_promLength->setText(QString::number(m_manager.PromRamLength()));
    m_noAdjust->setChecked(m_manager.NoAutoAdjust());
    // std::exchange reads the request and clears it, so it applies to this refill only. An
    // out-of-range request falls back to row 0: a request for row 5 with 3 rows selects row 0,
    // without moving focus.
    const int select = std::exchange(m_reselect, -1);
    if (select >= 0 && select < rows) {
        SelectRow(select);
        m_list->setFocus();
    } else if (rows > 0) {
        SelectRow(0);
    }
    UpdateButtons();
}

int CDlgHmiVarManager::SelectedRow() const
{
    const auto rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// Out-of-range rows, including -1, are ignored, so callers can pass a manager result unchecked.
void CDlgHmiVarManager::SelectRow(int row)
{
    if (row < 0 || row >= m_list->rowCount())
        return;
    m_list->selectRow(row);
    m_list->scrollToItem(m_list->item(row, 0));
    UpdateButtons();
}

// The per-row states are applied only while a row is selected; the project check then disables
// everything when there is no table.
void CDlgHmiVarManager::UpdateButtons()
{
    const int r = SelectedRow();
    const VarButtonStates s = m_manager.ButtonsFor(r);
    if (r >= 0) {
        button(Button::Delete)->setEnabled(s.remove);
        button(Button::MoveUp)->setEnabled(s.moveUp);
        button(Button::MoveDown)->setEnabled(s.moveDown);
        button(Button::Cut)->setEnabled(s.cut);
        button(Button::Paste)->setEnabled(s.paste);
    }
    const bool project = m_manager.Table() != nullptr;
    for (auto& [id, b] : m_buttons)
        if (!project)
            b->setEnabled(false);
    // Special also needs an editor installed through SetSpecialVarsEditor.
    button(Button::Special)->setEnabled(project && m_specialVars != nullptr);
}

// Changed: refill, selecting the outcome's row or else the current one. Unchanged but naming a row
// (as after a search): only select it. The message counts as an error when nothing changed, so a
// refused delete shows a warning box.
void CDlgHmiVarManager::Show(const VarEditOutcome& out)
{
    if (out.changed) {
        m_reselect = out.select >= 0 ? out.select : SelectedRow();
        FillList();
    } else if (out.select >= 0) {
        SelectRow(out.select);
    }
    if (!out.messageGbk.empty())
        m_ask->Message(this, out.messageGbk, !out.changed);
    UpdateButtons();
}

void CDlgHmiVarManager::OnButton(Button b)
{
    // r is -1 when nothing is selected and is passed to the manager as is.
    const int r = SelectedRow();
    switch (b) {
    case Button::Add:
        if (auto in = m_ask->EditVar(this, m_manager.NewVarInput(), true))
            Show(m_manager.Add(*in));
        break;
    case Button::Modify:
        // Modify goes ahead only when the manager yields the current input of row r and the user
        // accepts the edit.
        if (auto current = m_manager.RowInput(r))
            if (auto in = m_ask->EditVar(this, *current, false))
                Show(m_manager.Modify(r, *in));
        break;
    case Button::Delete:
        Show(m_manager.Delete(r));
        break;
    case Button::Clear:
        // Clear runs only after a password is entered; the manager decides whether it matches.
        if (auto password = m_ask->Password(this))
            Show(m_manager.Clear(*password));
        break;
    case Button::MoveUp:
        Show(m_manager.MoveUp(r));
        break;
    case Button::MoveDown:
        Show(m_manager.MoveDown(r));
        break;
    case Button::Cut:
        Show(m_manager.Cut(r));
        break;
    case Button::Paste:
        Show(m_manager.Paste(r));
        break;
    case Button::Find:
        // A name the manager cannot find leaves the selection unchanged and shows no message.
        if (auto name = m_ask->VarName(this))
            if (auto row = m_manager.Find(*name))
                SelectRow(*row);
        break;
    case Button::Adjust:
        // A refused adjustment has told why in the output bar; the list is refilled either way.
        (void)m_ask->AdjustAddresses(this, m_app);
        FillList();
        break;
    case Button::Special:
        if (m_specialVars) {
            m_specialVars(this);
            m_reselect = r; // the PROM_RAM fields refilled, the selection kept
            FillList();
        }
        break;
    case Button::Import:
        // A failed import reports its message as an error and leaves the list as it was.
        if (auto file = m_ask->BackupFile(this, false)) {
            if (Result<void> imported = ImportHmiVarBackup(m_app, *file); !imported) {
                m_ask->Message(this, imported.Message(), true);
            } else {
                // Each imported row is selected in turn: the last one stays selected.
                if (const HmiVarTable* t = m_manager.Table())
                    m_reselect = static_cast<int>(t->size()) - 1;
                FillList();
            }
        }
        break;
    case Button::Export:
        if (auto file = m_ask->BackupFile(this, true)) {
            // Without a table nothing is written, even after a file was chosen.
            if (const HmiVarTable* t = m_manager.Table())
                if (Result<void> exported = ExportHmiVarBackup(*t, *file); !exported)
                    m_ask->Message(this, exported.Message(), true);
        }
        break;
    }
}

// m_closing makes the close step run only once per dialog, and it is skipped when there is no
// project.
void CDlgHmiVarManager::done(int result)
{
    // Every way out stores the flag, saves, and lays the addresses out unless forbidden.
    if (!m_closing && m_manager.Table()) {
        m_closing = true;
        // The dialog closes whether or not the adjustment is applied; a refusal is in the output bar.
        if (m_manager.Close(m_noAdjust->isChecked()))
            (void)m_ask->AdjustAddresses(this, m_app);
    }
    QDialog::done(result);
}

} // namespace qv
