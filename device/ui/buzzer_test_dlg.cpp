#include "device/ui/buzzer_test_dlg.h"

#include "device/tasks/device_texts.h"
#include "device/ui/dialog_fit.h"
#include "platform/qt/qtext.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

CDlgBuzzerTest::CDlgBuzzerTest(std::function<void(int)> beep, QWidget* parent)
    : QDialog(parent), beep_(std::move(beep))
{
    setWindowTitle(QString::fromUtf8(u8"获得最佳的蜂明器频率系数"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(u8"输入频率系数（最小1，最大1000）：")));
    edit_ = new QLineEdit(QString::number(m_nCoefficient));
    edit_->setObjectName(QStringLiteral("1580"));
    layout->addWidget(edit_);
    beepButton_ = new QPushButton(QString::fromUtf8(u8"用输入的频率系数让工控机上的蜂鸣器鸣叫一声"));
    beepButton_->setObjectName(QStringLiteral("1581"));
    layout->addWidget(beepButton_);
    connect(beepButton_, &QPushButton::clicked, this, &CDlgBuzzerTest::OnBeep);
    qv::fitTitleAndButtons(*this);
}

void CDlgBuzzerTest::OnBeep()
{
    bool ok = false;
    const int value = edit_->text().trimmed().toInt(&ok);
    // Only what is no integer is refused, as the framework's exchange of an int field does;
    // the label's 1..1000 is advice: a trial of 0 or 5000 goes to the panel as typed (the
    // compile options, which store the value, keep to 1..1000).
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), toQString(qv::device::text::kEnterInteger));
        edit_->setFocus();
        return;
    }
    m_nCoefficient = value;
    if (beep_)
        beep_(m_nCoefficient);
}

} // namespace qv
