/*
 * Edits the PLC mapping table of one port. CDlgPlcMap shows the rows of a plcmap::PlcMapTable in a
 * read-only table widget and turns each button into one call on that table; CDlgPlcMapEdit edits a
 * single row. After every change, Report shows the step's error or the table's save error, then
 * Refill rebuilds the widget from m_table's rows and selection, so the widget only mirrors
 * m_table. The row editor and the password entry come from two replaceable prompt functions, so
 * the list dialog can be driven without opening modal dialogs. The row editor keeps its number
 * fields in kEditFields order: Edit() reads them, and accept() range-checks them in that order.
 */
#include "config/ui/plc_map_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/plcmap/plcmap_texts.h"
#include "model/app/editor_app.h"
#include "platform/qt/qtext.h"
#include "model/protocols/plc_master_files.h"
#include "config/ui/hmi_var_manager_dlg.h"
#include "config/ui/number_fields.h"
#include "config/ui/var_small_dialogs.h"

namespace qv {
namespace {

using Edit = plcmap::MappingEdit;

// The row editor's number fields in the order OK checks them, with the labels they show.
struct EditField {
    // A member pointer into MappingEdit, so one loop can fill, read and range-check every number
    // field alike.
    int Edit::*member;
    const char* label;
};
constexpr EditField kEditFields[] = {
    {&Edit::station, "PLC设备地址(十进制值)："},
    {&Edit::elementNumber, "元件编号"},
    {&Edit::count, "映射数量"},
    {&Edit::hmiAddress, "HMI变量地址"},
    {&Edit::commDelayMs, "通讯延时(豪秒)"},
    {&Edit::timeoutMs, "超时延时(豪秒)"},
    {&Edit::ackDelayMs, "Ack延时(豪秒)"},
    {&Edit::screen, "命令发送限于具体画面(画面号，十进制值)："},
};
// Ties this table to the header's array size: a field added to one but not the other fails to
// compile.
static_assert(std::size(kEditFields) == CDlgPlcMapEdit::kFieldCount);

} // namespace

CDlgPlcMapEdit::CDlgPlcMapEdit(int protocol, const plcmap::MappingEdit& e, QWidget* parent)
    : QDialog(parent), showMessage(WarningBoxOver(this)), m_protocol(protocol)
{
    setWindowTitle(toQString("映射编辑..."));
    auto* form = new QFormLayout;
    m_type = new QComboBox(this);
    const auto types = protocol::ElementTypesOf(protocol);
    for (std::size_t i = 1; i < types.size(); ++i)
        m_type->addItem(toQString(types[i]));
    m_type->setCurrentIndex(e.elementType - 1);
    // The row's values as they stand, also those outside a field's range (from a file made
    // elsewhere): OK names such a field rather than storing another value unseen.
    std::array<QLabel*, std::size(kEditFields)> labels{};
    // Fields are created and filled in kEditFields order. Their labels are kept apart so that
    // row() can lay them out in a different order.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i] = NumberEdit(this);
        m_fields[i]->setText(QString::number(e.*kEditFields[i].member));
        labels[i] = new QLabel(toQString(kEditFields[i].label), this);
        labels[i]->setBuddy(m_fields[i]);
    }
    m_writeOnly = new QCheckBox(toQString("仅写不读"), this);
    m_writeOnly->setChecked(e.writeOnly);
    // Finds the member's slot by a linear search over the eight entries, then adds that slot's
    // label and field as one form row.
    const auto row = [&](int Edit::*member) {
        for (std::size_t i = 0; i < m_fields.size(); ++i)
            if (kEditFields[i].member == member)
                form->addRow(labels[i], m_fields[i]);
    };
    row(&Edit::station);
    form->addRow(toQString("元件类型"), m_type);
    for (int Edit::*member : {&Edit::elementNumber, &Edit::count, &Edit::hmiAddress, &Edit::commDelayMs,
                              &Edit::timeoutMs, &Edit::ackDelayMs, &Edit::screen})
        row(member);
    form->addRow(m_writeOnly);
    const protocol::PlcMaster* info = protocol::PlcMasterOf(protocol);
    // Slot 0 is the station (the first kEditFields entry). It is hidden when the protocol says it
    // has no station, and shown for an unknown protocol (null info). A hidden field is still read
    // by Edit() and range-checked by accept().
    labels[0]->setVisible(!info || info->usesStation);
    m_fields[0]->setVisible(!info || info->usesStation);
    // The ack delay stays visible but greyed out for protocols that do not use it; its value is
    // still read and checked.
    field(&Edit::ackDelayMs)->setEnabled(protocol::UsesAckDelay(protocol));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Returns null for a member that has no entry in kEditFields.
QLineEdit* CDlgPlcMapEdit::field(int plcmap::MappingEdit::*member) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (kEditFields[i].member == member)
            return m_fields[i];
    return nullptr;
}

plcmap::MappingEdit CDlgPlcMapEdit::Edit() const
{
    // Starts from a default MappingEdit, so any member this form has no widget for takes its
    // default value.
    plcmap::MappingEdit e;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        e.*kEditFields[i].member = NumberOf(m_fields[i]);
    // Adds back the 1 taken off when the combo was filled.
    e.elementType = m_type->currentIndex() + 1;
    e.writeOnly = m_writeOnly->isChecked();
    return e;
}

void CDlgPlcMapEdit::accept()
{
    const plcmap::MappingEdit e = Edit();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const plcmap::FieldRange range = plcmap::RangeOf(kEditFields[i].member);
        // For example, with a range of 0 to 255, a field holding 300 is refused. An empty field
        // reads -1, so it is refused whenever the range starts above -1.
        if (const int v = e.*kEditFields[i].member; v < range.low || v > range.high) {
            // Only the first out-of-range field, in kEditFields order, is reported; the dialog
            // then stays open because QDialog::accept is never reached.
            ShowFieldRefusal({static_cast<int>(i), {kEditFields[i].label, range.low, range.high}, {}}, m_fields[i],
                             showMessage);
            return;
        }
    }
    QDialog::accept();
}

CDlgPlcMap::CDlgPlcMap(CEditorApp* app, std::filesystem::path projectDir, int port, int protocol, QWidget* parent)
    : QDialog(parent), m_app(app), m_table(std::move(projectDir), port, protocol)
{
    setWindowTitle(toQString("软元件和HMI变量区之间的映射表"));
    m_list = new QTableWidget(this);
    const auto columns = plcmap::ColumnsOf(protocol);
    m_list->setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        titles << toQString(columns[i].title);
        m_list->setColumnWidth(static_cast<int>(i), columns[i].width);
    }
    m_list->setHorizontalHeaderLabels(titles);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    // The dialog is as wide as its columns: all of them show without scrolling sideways.
    int columnsWidth = 0;
    for (const auto& c : columns)
        columnsWidth += c.width;
    // Adds both frame edges and the vertical scrollbar's width. For example, columns of 80, 120
    // and 100 with a 1-pixel frame and a 17-pixel scrollbar give 300 + 2 + 17 = 319, so a
    // scrollbar appearing never forces sideways scrolling.
    m_list->setMinimumWidth(columnsWidth + 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width());
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { ModifyMapping(); });
    // Pushes the widget's selection into m_table, with -1 when nothing is selected. SyncSelection
    // blocks these signals, so selecting a row from m_table does not echo back here.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, [this] {
        const auto rows = m_list->selectionModel()->selectedRows();
        m_table.Select(rows.isEmpty() ? -1 : rows.front().row());
    });

    auto* buttons = new QHBoxLayout;
    // The slot is generic, so each lambda is connected as it stands.
    auto addButton = [&](const char* text, auto slot) {
        auto* b = new QPushButton(toQString(text), this);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    addButton("添加", [this] { AddMapping(); });
    addButton("修改", [this] { ModifyMapping(); });
    addButton("删除", [this] { DeleteMapping(); });
    addButton("清空", [this] { ClearMappings(); });
    addButton("上移", [this] { MoveMappingUp(); });
    addButton("下移", [this] { MoveMappingDown(); });
    if (m_app)
        addButton("HMI变量", [this] {
            CDlgHmiVarManager dlg(*m_app, this);
            if (setUpManager)
                setUpManager(dlg);
            dlg.exec();
            // Its closing adjustment may have moved rows of this table in the file: the rows held
            // here would put them back at the addresses their variables left at the next change.
            LoadMappingTable();
        });
    addButton("退出", [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    // The default prompts open the real modal dialogs; a cancel gives nullopt, which leaves the
    // table untouched.
    m_editPrompt = [this](int proto, const plcmap::MappingEdit& e) -> std::optional<plcmap::MappingEdit> {
        CDlgPlcMapEdit dlg(proto, e, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Edit();
    };
    m_passwordPrompt = [this]() -> std::optional<std::string> {
        CDlgPassword dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.Password();
    };
    // Must come after m_list exists, because Refill writes into it.
    LoadMappingTable();
}

void CDlgPlcMap::SetPrompts(PlcMapEditPrompt edit, PlcMapPasswordPrompt password)
{
    m_editPrompt = std::move(edit);
    m_passwordPrompt = std::move(password);
}

void CDlgPlcMap::LoadMappingTable()
{
    // A failed load is only warned about; Refill still shows whatever rows m_table holds.
    if (const Result<void> loaded = m_table.Load(); !loaded)
        QMessageBox::warning(this, windowTitle(), toQString(loaded.Message()));
    Refill();
}

void CDlgPlcMap::Refill()
{
    m_list->clearContents();
    // The rows are rebuilt from scratch, one new item per cell, from m_table.RowTexts.
    m_list->setRowCount(static_cast<int>(m_table.rows().size()));
    for (std::size_t r = 0; r < m_table.rows().size(); ++r) {
        const auto texts = m_table.RowTexts(r);
        for (std::size_t c = 0; c < texts.size(); ++c)
            m_list->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(toQString(texts[c])));
    }
    SyncSelection();
}

void CDlgPlcMap::SyncSelection()
{
    const int row = m_table.selection();
    // Without the blocker, clearSelection would fire itemSelectionChanged and set m_table's
    // selection to -1 before the row could be reselected.
    QSignalBlocker block(m_list);
    m_list->clearSelection();
    if (row >= 0)
        m_list->selectRow(row);
}

void CDlgPlcMap::Report(const Result<void>& step)
{
    // A failed step is reported first; a step that succeeded but could not be saved shows
    // kMapNotWritten followed by the save error. Both paths refill, so the widget matches m_table
    // even after a failure.
    if (!step)
        QMessageBox::warning(this, windowTitle(), toQString(step.Message()));
    else if (!m_table.saveError().empty())
        QMessageBox::warning(this, windowTitle(),
                             toQString(plcmap::text::kMapNotWritten) + QString::fromUtf8(u8": ") + toQString(m_table.saveError()));
    Refill();
}

void CDlgPlcMap::AddMapping()
{
    const auto edit = m_editPrompt(m_table.protocol(), plcmap::DefaultEdit(m_table.protocol()));
    if (!edit)
        return;
    Report(m_table.Add(*edit));
}

void CDlgPlcMap::ModifyMapping()
{
    // Without a selected row there is nothing to edit.
    if (m_table.selection() < 0)
        return;
    // Read before Modify, which applies the edit to m_table's selected row rather than taking an
    // index.
    const auto& record = m_table.rows()[static_cast<std::size_t>(m_table.selection())];
    const auto edit = m_editPrompt(m_table.protocol(), plcmap::ToEdit(record));
    if (!edit)
        return;
    Report(m_table.Modify(*edit));
}

void CDlgPlcMap::DeleteMapping()
{
    // Delete, MoveUp and MoveDown give no result here, so Done() stands in as success and Report
    // only surfaces a save error.
    m_table.Delete();
    Report(Done());
}

void CDlgPlcMap::ClearMappings()
{
    // Judging the password is left to m_table.Clear; a cancelled prompt clears nothing.
    const auto password = m_passwordPrompt();
    if (!password)
        return;
    Report(m_table.Clear(*password));
}

void CDlgPlcMap::MoveMappingUp()
{
    m_table.MoveUp();
    Report(Done());
}

void CDlgPlcMap::MoveMappingDown()
{
    m_table.MoveDown();
    Report(Done());
}

} // namespace qv
