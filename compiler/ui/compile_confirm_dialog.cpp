/*
 * Shows the compile confirmation dialog: four code combos, a buzzer coefficient field with a test
 * button, and a rotation checkbox. setOptions shows the given options and keeps them in loaded_.
 * options() reads the widgets back, and a combo with no selection falls back to its loaded code.
 * accept() keeps the dialog open while the coefficient is out of range. The constructor calls
 * setOptions with defaults, so loaded_ always holds something.
 */
#include "compiler/ui/compile_confirm_dialog.h"

#include "compiler/image/flash_size_choices.h"
#include "platform/qt/qtext.h"
#include "platform/qt/range_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

namespace {

// Items are added in order, so an item's index is the code it stands for.
QComboBox* comboOf(std::span<const char* const> textsGbk)
{
    auto* combo = new QComboBox;
    for (const char* t : textsGbk)
        combo->addItem(qv::toQString(t));
    return combo;
}

void select(QComboBox* combo, std::uint8_t value)
{
    // A code beyond the list leaves the combo blank instead of selecting a wrong entry: code 7 on
    // 4 items shows index -1.
    combo->setCurrentIndex(value < combo->count() ? value : -1);
}

std::uint8_t selected(const QComboBox* combo, std::uint8_t loaded)
{
    // An unknown code that was shown blank is returned unchanged, so it survives a round trip
    // through the dialog.
    return combo->currentIndex() >= 0 ? static_cast<std::uint8_t>(combo->currentIndex()) : loaded;
}

constexpr const char8_t* kBuzzerLabel = u8"蜂鸣器频率系数:";

} // namespace

CDlgCompileConfirm::CDlgCompileConfirm(QWidget* parent) : QDialog(parent)
{
    // showMessage is a replaceable member; by default it shows a warning box titled like the
    // dialog.
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    using namespace qv::compile;
    setWindowTitle(QString::fromUtf8(u8"编译确认"));

    std::vector<const char*> flashTexts;
    for (const auto& c : qv::image::flashSizeChoices())
        flashTexts.push_back(c.comboText);

    colourDepth_ = comboOf(colourDepthTexts());
    flashSize_ = comboOf(flashTexts);
    mouseMode_ = comboOf(mouseModeTexts());
    updateLayers_ = comboOf(updateLayerTexts());
    // The stored coefficient shows as it stands; OK refuses one outside its range.
    buzzer_ = new QLineEdit;
    // The validator allows only up to nine digits, so no sign can be typed and any entry fits in
    // int. An empty field is still possible.
    buzzer_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), buzzer_));
    testButton_ = new QPushButton(QString::fromUtf8(u8"测试获取"));
    rotated_ = new QCheckBox(QString::fromUtf8(u8"LCD逆时针旋转90度使用"));

    auto* buzzerRow = new QHBoxLayout;
    buzzerRow->addWidget(buzzer_, 1);
    buzzerRow->addWidget(testButton_);

    auto* group = new QGroupBox(QString::fromUtf8(u8"设置下位机目标硬件（嵌入式HMI产品）参数"));
    auto* form = new QFormLayout(group);
    form->addRow(QString::fromUtf8(u8"颜色深度:"), colourDepth_);
    form->addRow(QString::fromUtf8(u8"FLASH容量:"), flashSize_);
    form->addRow(QString::fromUtf8(u8"鼠标模式:"), mouseMode_);
    form->addRow(QString::fromUtf8(u8"更新检测层数:"), updateLayers_);
    form->addRow(QString::fromUtf8(kBuzzerLabel), buzzerRow);
    form->addRow(rotated_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(testButton_, &QPushButton::clicked, this, &CDlgCompileConfirm::runBuzzerTest);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(u8"编译工程需要花费一定的时间!!!")));
    auto* hint = new QLabel(QString::fromUtf8(u8"如果不想下载工程到下位机去验证硬件，可以先使用PC机的仿真功能进行工程的验证。"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(group);
    layout->addWidget(buttons);

    setOptions(CompileOptions{});
}

void CDlgCompileConfirm::setOptions(const qv::compile::CompileOptions& o)
{
    loaded_ = o;
    select(colourDepth_, o.colourDepthCode);
    select(flashSize_, o.flashSizeCode);
    select(mouseMode_, o.mouseMode);
    select(updateLayers_, o.updateCheckLayers);
    buzzer_->setText(QString::number(o.buzzerCoefficient));
    rotated_->setChecked(o.lcdRotated != 0);
}

qv::compile::CompileOptions CDlgCompileConfirm::options() const
{
    qv::compile::CompileOptions o;
    o.colourDepthCode = selected(colourDepth_, loaded_.colourDepthCode);
    o.flashSizeCode = selected(flashSize_, loaded_.flashSizeCode);
    o.mouseMode = selected(mouseMode_, loaded_.mouseMode);
    o.updateCheckLayers = selected(updateLayers_, loaded_.updateCheckLayers);
    bool number = false;
    // Text that does not parse, such as an empty field, becomes -1.
    o.buzzerCoefficient = buzzer_->text().toInt(&number);
    if (!number)
        o.buzzerCoefficient = -1;
    o.lcdRotated = rotated_->isChecked() ? 1 : 0;
    return o;
}

void CDlgCompileConfirm::runBuzzerTest()
{
    // Without a test hook the button does nothing. If the hook returns nothing, the current text
    // is kept.
    if (!buzzerTest_)
        return;
    if (auto coefficient = buzzerTest_())
        buzzer_->setText(QString::number(*coefficient));
}

void CDlgCompileConfirm::accept()
{
    using namespace qv::compile;
    // The range check runs before closing. On failure the message names the field and its range,
    // and the text is focused and selected for retyping.
    if (const int c = options().buzzerCoefficient; c < kMinBuzzerCoefficient || c > kMaxBuzzerCoefficient) {
        showMessage(RangePromptText(kMinBuzzerCoefficient, kMaxBuzzerCoefficient, QString::fromUtf8(kBuzzerLabel)));
        buzzer_->setFocus();
        buzzer_->selectAll();
        return;
    }
    QDialog::accept();
}

} // namespace qv
