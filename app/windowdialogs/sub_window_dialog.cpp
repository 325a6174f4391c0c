/*
 * Edits a sub-window's name, size, top-left corner and modeless, centring and third-layer flags,
 * with a combo box whose index 0 is an ordinary window and whose later entries are the system
 * sub-window types. Every label and field the constructor builds, apart from the list and the
 * third-layer box, is recorded in ordinaryOnly_. OnTypeChosen shows those controls only while
 * index 0 is chosen. accept always records the chosen type's text. It validates the name and
 * copies the fields back only for an ordinary window, and it forces the third-layer flag on for a
 * system sub-window.
 */
#include "app/windowdialogs/sub_window_dialog.h"

#include "app/windowdialogs/screen_dialog.h"
#include "model/document/ui_prompts.h"
#include "model/project/system_windows.h"
#include "platform/qt/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int kMaxPixels = 100000;

// Clamps before the int cast, so a stored value such as 4000000000 shows as 100000 instead of
// wrapping to a negative int.
QSpinBox* pixelBox(unsigned value, const char* objectName, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, kMaxPixels);
    box->setValue(static_cast<int>(std::min<unsigned>(value, kMaxPixels)));
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

// The flag is an int, and any nonzero value counts as checked.
QCheckBox* checkBox(const char8_t* text, int checked, const char* objectName, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setChecked(checked != 0);
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}

} // namespace

CSubWindowDlg::CSubWindowDlg(const SubWindowDialogValues& values, UiPrompts& prompts, QWidget* parent)
    : QDialog(parent), values_(values), prompts_(prompts)
{
    setWindowTitle(QString::fromUtf8(u8"子窗口"));
    // A system sub-window is always shown in the third layer.
    if (values_.system)
        values_.thirdLayer = 1;

    // Entry i > 0 is kNewSubWindowTypes[i - 1], since the ordinary window takes index 0.
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("type"));
    type_->addItem(QString::fromUtf8(u8"普通窗口"));
    for (std::string_view system : syswin::kNewSubWindowTypes)
        type_->addItem(toQString(system));
    typeLabel_ = new QLabel(QString::fromUtf8(u8"窗口类型:"), this);
    name_ = new QLineEdit(toQString(values_.name), this);
    name_->setObjectName(QStringLiteral("name"));
    width_ = pixelBox(values_.width, "width", this);
    height_ = pixelBox(values_.height, "height", this);
    x_ = pixelBox(values_.x, "x", this);
    y_ = pixelBox(values_.y, "y", this);
    modeless_ = checkBox(u8"设置为非模态型子窗口", values_.modeless, "modeless", this);
    centred_ = checkBox(u8"子窗口居中于画面", values_.centred, "centred", this);
    thirdLayer_ = checkBox(u8"设置为在第三层显示", values_.thirdLayer, "thirdLayer", this);
    // The third-layer box is disabled for a system window and hidden in every case, yet accept
    // still reads it.
    thirdLayer_->setEnabled(!values_.system);
    thirdLayer_->hide();

    auto* grid = new QGridLayout;
    // Recording each label and field in ordinaryOnly_ lets OnTypeChosen show or hide them as one
    // group.
    auto row = [&](int r, const char8_t* label, QWidget* field) {
        auto* l = new QLabel(QString::fromUtf8(label), this);
        grid->addWidget(l, r, 0);
        grid->addWidget(field, r, 1);
        ordinaryOnly_.push_back(l);
        ordinaryOnly_.push_back(field);
    };
    grid->addWidget(typeLabel_, 0, 0);
    grid->addWidget(type_, 0, 1);
    row(1, u8"子窗口名字：", name_);
    row(2, u8"子窗口宽度:", width_);
    row(3, u8"子窗口高度:", height_);
    row(4, u8"左上角X坐标:", x_);
    row(5, u8"左上角Y坐标:", y_);
    for (QCheckBox* box : {modeless_, centred_}) {
        // rowCount() is the next free row: 6 and 7 for the two boxes after rows 0 to 5, and then 8
        // for the third-layer box. Each spans both columns.
        grid->addWidget(box, grid->rowCount(), 0, 1, 2);
        ordinaryOnly_.push_back(box);
    }
    grid->addWidget(thirdLayer_, grid->rowCount(), 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSubWindowDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSubWindowDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // The type always starts as the ordinary window, whatever typeIndex came in. The signal is
    // connected only afterwards, so setup never runs OnTypeChosen and the ordinary controls start
    // visible.
    values_.typeIndex = 0;
    type_->setCurrentIndex(0);
    // With the list hidden, the index can only stay 0.
    if (values_.showType == 0) {
        type_->hide();
        typeLabel_->hide();
    }
    connect(type_, &QComboBox::currentIndexChanged, this, &CSubWindowDlg::OnTypeChosen);
    name_->selectAll();
}

void CSubWindowDlg::OnTypeChosen(int index)
{
    // typeIndex follows the list, and accept reads it to decide which fields to take.
    values_.typeIndex = index;
    for (QWidget* w : ordinaryOnly_)
        w->setVisible(index == 0);
}

void CSubWindowDlg::accept()
{
    // A type text that does not convert to GBK is stored as an empty string.
    values_.typeText = fromQString(type_->currentText()).value_or(std::string());
    // For a system type, the name and placement keep the values passed in, without validation.
    if (values_.typeIndex == 0) {
        const auto name = takeWindowName(name_->text(), prompts_);
        if (!name)
            return;
        // The placement is the caller's to check: a window that does not fit ends its command.
        values_.name = *name;
        // The spin boxes hold 0 to kMaxPixels, so the casts to unsigned see only non-negative
        // values.
        values_.width = static_cast<unsigned>(width_->value());
        values_.height = static_cast<unsigned>(height_->value());
        values_.x = static_cast<unsigned>(x_->value());
        values_.y = static_cast<unsigned>(y_->value());
        values_.modeless = modeless_->isChecked() ? 1 : 0;
        values_.centred = centred_->isChecked() ? 1 : 0;
    }
    // This parses as (system || checked) ? 1 : 0.
    values_.thirdLayer = values_.system || thirdLayer_->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace qv
