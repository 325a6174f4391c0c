/*
 * Holds the small modal dialogs of the variable manager. CHmiVarDlg edits one HMI variable,
 * CDlgPassword asks for a digits-only password, and CDlgVarName asks for a name to find.
 * CHmiVarDlg starts from an HmiVarInput; Input() re-reads the widgets over a copy of it, converts
 * each text through fromQString, and warns and gives nullopt on the first text that will not
 * convert. accept() closes only when Input() succeeds, so a caller that reads Input() after exec
 * gets the same values. Both the name and the password leave as std::string, through fromQString
 * and toStdString respectively.
 */
#include "config/ui/var_small_dialogs.h"

#include "config/manager/var_manager_texts.h"
#include "model/vars/var_types.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qt_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// The combo's order and the range shown beside it, by entry.
struct TypeEntry {
    // Compared as text against the combo's current text in ShowRange.
    std::string_view type;
    const char8_t* range;
};
constexpr TypeEntry kTypeEntries[] = {
    {"signed char", u8"(8位有符号数-128～+127)"},
    {"unsigned char", u8"(8位无符号数0～+255)"},
    {"signed short", u8"(16位有符号数-32768～+32767)"},
    {"unsigned short", u8"(16位无符号数0～+65535)"},
    {"signed int", u8"(32位有符号数-2147483648～+2147483647)"},
    {"unsigned int", u8"(32位无符号数0～+4294967295)"},
};


QDialogButtonBox* okCancel(QDialog* dlg)
{
    // Shared OK/Cancel box, wired to the dialog's own accept and reject, so overrides of those
    // run.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

} // namespace

CHmiVarDlg::CHmiVarDlg(const HmiVarInput& input, bool showAddSeveral, QWidget* parent)
    : QDialog(parent), m_base(input), m_showAddSeveral(showAddSeveral)
{
    setWindowTitle(u8q(u8"HMI变量......"));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(toQString(input.name), this);
    m_type = new QComboBox(this);
    // Editable, so a type that is not listed can be typed; ShowRange then leaves the range label
    // empty.
    m_type->setEditable(true);
    for (const TypeEntry& e : kTypeEntries)
        m_type->addItem(toQString(e.type));
    m_type->setCurrentText(toQString(input.type));
    m_range = new QLabel(this);
    m_init = new QLineEdit(toQString(input.initValue), this);
    m_description = new QPlainTextEdit(toQString(input.description), this);
    m_count = new QSpinBox(this);
    m_count->setRange(1, kMaxBatchCount);
    // Values below 1 become 1; the spin box's own range caps the other end at kMaxBatchCount.
    m_count->setValue(std::max(1, input.count));
    m_several = new QCheckBox(u8q(u8"一次添加多个"), this);
    m_several->setChecked(input.addSeveral);

    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_type);
    typeRow->addWidget(m_range);
    auto* initRow = new QHBoxLayout;
    initRow->addWidget(m_init);
    initRow->addWidget(new QLabel(u8q(u8"(十进制值)"), this));
    auto* severalRow = new QHBoxLayout;
    severalRow->addWidget(m_several);
    severalRow->addWidget(m_count);
    form->addRow(u8q(u8"变量名字："), m_name);
    form->addRow(u8q(u8"变量类型："), typeRow);
    form->addRow(u8q(u8"初始化值："), initRow);
    form->addRow(u8q(u8"变量解释："), m_description);
    form->addRow(severalRow);
    m_several->setVisible(showAddSeveral);
    m_count->setVisible(showAddSeveral);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
    // As wide as the widest range from the start: choosing a type never widens the dialog
    // and moves its buttons.
    int widest = 0;
    // Tries every range text to measure it; the label's final text is set by ShowRange at the end.
    for (const TypeEntry& e : kTypeEntries) {
        m_range->setText(u8q(e.range));
        widest = std::max(widest, m_range->sizeHint().width());
    }
    m_range->setMinimumWidth(widest);
    // Fires on typing as well as on picking, so the label follows an edited type too.
    connect(m_type, &QComboBox::currentTextChanged, this, [this] { ShowRange(); });
    ShowRange();
}

void CHmiVarDlg::ShowRange()
{
    const QString current = m_type->currentText();
    for (const TypeEntry& e : kTypeEntries)
        if (toQString(e.type) == current) {
            m_range->setText(u8q(e.range));
            return;
        }
    // A type with no matching entry shows no range.
    m_range->clear();
}

std::optional<HmiVarInput> CHmiVarDlg::Input() const
{
    // Starting from m_base keeps every member of the input that this dialog does not show.
    HmiVarInput in = m_base;
    struct Field {
        const char8_t* label;
        QString text;
        std::string* out;
    };
    // Checked in this order, so the first unconvertible text is the one named. Only the initial
    // value is trimmed.
    const Field fields[] = {
        {u8"变量名字", m_name->text(), &in.name},
        {u8"变量类型", m_type->currentText(), &in.type},
        {u8"初始化值", m_init->text().trimmed(), &in.initValue},
        {u8"变量解释", m_description->toPlainText(), &in.description},
    };
    for (const Field& f : fields) {
        const auto gbk = fromQString(f.text);
        if (!gbk) {
            // Input() is const but the warning needs a parent widget. Every failing call warns
            // again, including calls made after exec.
            QMessageBox::warning(const_cast<CHmiVarDlg*>(this), windowTitle(),
                                 u8q(f.label) + toQString(vars::text::kNotGbk) + toQString(vars::text::kPleaseChange));
            return std::nullopt;
        }
        *f.out = *gbk;
    }
    // Read even when the batch box is unchecked or hidden; addSeveral decides whether it matters.
    in.count = m_count->value();
    // Read after the dialog closed too, when no child counts as visible any more.
    in.addSeveral = m_showAddSeveral && m_several->isChecked();
    return in;
}

void CHmiVarDlg::accept()
{
    if (Input())
        QDialog::accept();
}

CDlgPassword::CDlgPassword(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(u8q(u8"确认"));
    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(QLineEdit::Password);
    // Accepts digits only, including an empty entry.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u8q(u8"请输入密码！！！"), this));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u8q(u8"密码："), this));
    row->addWidget(m_edit);
    layout->addLayout(row);
    layout->addWidget(okCancel(this));
}

std::string CDlgPassword::Password() const { return m_edit->text().toStdString(); }

CDlgVarName::CDlgVarName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(u8q(u8"请输入变量名字"));
    m_edit = new QLineEdit(this);
    // One button, "查找", the default: it closes with OK (Esc still cancels).
    auto* find = new QPushButton(u8q(u8"查找"), this);
    // Default, so Enter in the edit also runs the search.
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(find, 0, Qt::AlignRight);
}

// Gives nullopt when the name cannot be converted by fromQString.
std::optional<std::string> CDlgVarName::Name() const { return fromQString(m_edit->text()); }

} // namespace qv
