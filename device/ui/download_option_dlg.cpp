/*
 * Edits download options over a copy of the preset. The constructor rescans, builds the device
 * combo from a list snapshot, and builds the network rows, registering each numeric edit with its
 * range and label. Every network label and field goes into one widget group that the Ethernet box
 * shows or hides. values() reads the widgets back over the preset copy. accept() checks the
 * numbers in form order, then the machine name, and closes only when all pass. The self-confirming
 * flag makes the first show press OK once.
 */
#include "device/ui/download_option_dlg.h"

#include "device/download/download_texts.h"
#include "device/ui/device_select_dlg.h"
#include "platform/qt/qtext.h"
#include "platform/qt/range_prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

// u8 literals are char8_t arrays in C++20, so they are cast to char for fromUtf8.
QString u8text(const char8_t* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }

} // namespace

// The validator allows zero to nine digits, so a typed value always fits in an int (at most
// 999999999) and may be empty; the range and label are kept for accept.
QLineEdit* CDlgDownloadOption::number(int low, int high, int value, const char8_t* label)
{
    auto* edit = new QLineEdit(QString::number(value));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    numbers_.push_back({edit, low, high, u8text(label)});
    return edit;
}

// Empty or unparsable text gives -1, which every range here refuses because the lowest bound is 0
// or 1.
int CDlgDownloadOption::valueOf(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

CDlgDownloadOption::CDlgDownloadOption(const qv::device::DownloadOptionValues& preset, qv::UsbDeviceList& list,
                                       std::function<void()> rescan, const QString& userCodeFile, QWidget* parent)
    : QDialog(parent), values_(preset), list_(list)
{
    setWindowTitle(u8text(u8"下载选项"));
    // Default refusal is a warning box; it can be replaced after construction because accept calls
    // it each time.
    refuse = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // Rescanned before the snapshot below so the combo lists the panels found now.
    if (rescan)
        rescan();
    auto* layout = new QVBoxLayout(this);
    whole_ = new QRadioButton(u8text(u8"下载整个工程包括MC8051单片机代码"));
    codeOnly_ = new QRadioButton(u8text(u8"仅下载MC8051单片机代码"));
    (values_.choice == 1 ? codeOnly_ : whole_)->setChecked(true);
    layout->addWidget(whole_);
    layout->addWidget(codeOnly_);

    auto* form = new QFormLayout;
    combo_ = new QComboBox;
    combo_->setObjectName(QStringLiteral("1715"));
    const qv::UsbDeviceList::Snapshot s = list_.Get();
    for (int i = 0; i < static_cast<int>(s.devices.size()); ++i)
        combo_->addItem(CDlgDeviceSelect::EntryText(i, s.kindAt(i)));
    combo_->setCurrentIndex(s.selected);
    // Each combo change is the list's selection at once, so a later Cancel keeps the new panel.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) { list_.Select(index); });
    form->addRow(u8text(u8"目标设备："), combo_);
    reset_ = new QCheckBox(u8text(u8"下载完后复位下位机硬件"));
    reset_->setChecked(values_.resetAfter);
    form->addRow(reset_);
    codeFile_ = new QLineEdit(userCodeFile);
    codeFile_->setReadOnly(true);
    form->addRow(codeFile_);

    // One row of byte fields (an address) with its label; both belong to the network group.
    const auto byteRow = [&](const char8_t* label, auto& fields, const auto& bytes) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // One edit per byte of the preset array, each with the row's label, so a refused byte
        // names its address and values() can pair field i with byte i.
        for (std::uint8_t b : bytes) {
            fields.push_back(number(0, 255, b, label));
            h->addWidget(fields.back());
        }
        auto* caption = new QLabel(u8text(label));
        form->addRow(caption, row);
        // Both caption and row join the network group that the Ethernet box shows and hides.
        network_.push_back(caption);
        network_.push_back(row);
    };
    const auto numberRow = [&](const char8_t* label, int low, int high, int value, const char8_t* unit = nullptr) {
        QLineEdit* edit = number(low, high, value, label);
        auto* caption = new QLabel(u8text(label));
        QWidget* field = edit;
        // With a unit, the edit and unit label share one container, and the group holds the
        // container, so hiding it hides both.
        if (unit) {
            field = new QWidget;
            auto* h = new QHBoxLayout(field);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(edit);
            h->addWidget(new QLabel(u8text(unit)));
        }
        form->addRow(caption, field);
        network_.push_back(caption);
        network_.push_back(field);
        return edit;
    };
    // This call order fixes the order of numbers_, and so which bad field accept reports and
    // focuses first.
    byteRow(u8"MAC地址:", mac_, values_.mac);
    localPort_ = numberRow(u8"本地端口:", 0, 65535, values_.localPort);
    byteRow(u8"下位机IP地址:", panelIp_, values_.panelIp);
    byteRow(u8"子网掩码:", mask_, values_.mask);
    byteRow(u8"默认网关:", gateway_, values_.gateway);
    byteRow(u8"服务器IP地址:", serverIp_, values_.serverIp);
    serverPort_ = numberRow(u8"服务器端口:", 0, 65535, values_.serverPort);
    // Lower bound 1: a handshake of 0 is refused at OK.
    handshake_ = numberRow(u8"握手周期:", 1, 65535, values_.handshake, u8"秒");
    name_ = new QLineEdit(QString::fromLatin1(values_.machineName.c_str()));
    // Typing is limited to kMaxMachineName characters; length and ASCII are checked again at OK.
    name_->setMaxLength(static_cast<int>(qv::device::kMaxMachineName));
    name_->setObjectName(QStringLiteral("1617"));
    auto* nameLabel = new QLabel(u8text(u8"机器名:"));
    form->addRow(nameLabel, name_);
    network_.push_back(nameLabel);
    network_.push_back(name_);
    layout->addLayout(form);

    ethernet_ = new QCheckBox(u8text(u8"设置下位机以太网"));
    ethernet_->setChecked(values_.setEthernet);
    connect(ethernet_, &QCheckBox::toggled, this, [this] { applyVisibility(); });
    layout->addWidget(ethernet_);
    resolution_ = new QCheckBox(u8text(u8"工程分辨率与下位机硬件分辨率一致方能下载"));
    resolution_->setChecked(values_.resolutionMustMatch);
    layout->addWidget(resolution_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK goes through this class's validating accept, while Cancel goes straight to
    // QDialog::reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDownloadOption::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Run once after everything is built, so the group starts out matching the preset's Ethernet
    // flag.
    applyVisibility();
}

void CDlgDownloadOption::applyVisibility()
{
    const bool shown = ethernet_->isChecked();
    for (QWidget* w : network_)
        w->setVisible(shown);
}

void CDlgDownloadOption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // confirmed_ makes this happen on the first show only; the zero-delay timer presses OK after
    // the show has finished, and accept still validates, so a bad preset leaves the dialog open.
    if (values_.selfConfirm && !confirmed_) {
        confirmed_ = true;
        QTimer::singleShot(0, this, [this] { accept(); });
    }
}

qv::device::DownloadOptionValues CDlgDownloadOption::values() const
{
    // Starts from the preset copy, so fields with no widget here keep their preset values.
    qv::device::DownloadOptionValues v = values_;
    v.choice = codeOnly_->isChecked() ? 1 : 0;
    v.resetAfter = reset_->isChecked();
    const auto bytes = [](const std::vector<QLineEdit*>& fields, auto& out) {
        // Bounded by the array's size, which matches the edit count made from the same array.
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<std::uint8_t>(valueOf(fields[i]));
    };
    bytes(mac_, v.mac);
    bytes(panelIp_, v.panelIp);
    bytes(mask_, v.mask);
    bytes(gateway_, v.gateway);
    bytes(serverIp_, v.serverIp);
    v.localPort = valueOf(localPort_);
    v.serverPort = valueOf(serverPort_);
    v.handshake = valueOf(handshake_);
    v.setEthernet = ethernet_->isChecked();
    const QByteArray name = name_->text().toUtf8();
    v.machineName.assign(name.constData(), static_cast<std::size_t>(name.size()));
    v.resolutionMustMatch = resolution_->isChecked();
    return v;
}

void CDlgDownloadOption::accept()
{
    // The first field out of range in form order is refused, focused and fully selected for
    // retyping; e.g. an empty handshake gives -1 and fails 1..65535.
    for (const NumberField& f : numbers_) {
        const int value = valueOf(f.edit);
        if (value < f.low || value > f.high) {
            refuse(RangePromptText(f.low, f.high, f.label));
            f.edit->setFocus();
            f.edit->selectAll();
            return;
        }
    }
    // The name is checked only after every number passes, using the text as values() reads it
    // back.
    switch (qv::device::checkMachineName(values().machineName)) {
    case qv::device::MachineNameProblem::TooLong: refuse(toQString(qv::device::text::kNameTooLong)); return;
    case qv::device::MachineNameProblem::NotAscii: refuse(toQString(qv::device::text::kNameNotAscii)); return;
    case qv::device::MachineNameProblem::None: break;
    }
    QDialog::accept();
}

} // namespace qv
