/*
 * A dialog that opens the project's port 1 with the chosen baud and framing, builds a read or
 * write debug frame for a chosen variable, sends it, and shows what comes back. The connection
 * state lives in the project document (m_ComPort1 and m_bPort1Connected), so the dialog starts by
 * releasing the port and releases it again when it closes. Received bytes go into receivedTail_
 * from the port's callback. A queued call then starts a single-shot timer on the dialog's thread,
 * and the timer's flush moves the collected text into the view.
 */
#include "sim/ui/serial_debug_dlg.h"

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/document/online_link.h"
#include "model/vars/hmi_vars.h"
#include "platform/qt/digits_validator.h"
#include "platform/qt/qtext.h"
#include "platform/serial/serial_framing.h"
#include "sim/serial_debug/debug_frame.h"
#include "sim/serial_debug/serial_debug_texts.h"
#include "platform/qt/qt_strings.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {
namespace {

// The write buffer size handed to InitPort.
constexpr int kWriteBufferSize = 4096;
// The event mask asks the port to report both received characters and the flag character.
constexpr std::uint32_t kEvents = CommEvent::RxChar | CommEvent::RxFlag;
constexpr int kListedPorts = 4;  // "COM1".."COM4"
constexpr int kLargestPort = 9;  // the combo names COM1..COM9
// Received bytes are shown at most this often: a target that never stops talking gets one
// bounded refresh per interval, and the dialog answers in between.
constexpr int kFlushIntervalMs = 40;


// The combo is parented to the dialog, so Qt deletes it with the dialog. The item order is the
// index that the project settings and SerialFraming use.
QComboBox* comboOf(std::initializer_list<const char8_t*> items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    for (const char8_t* item : items)
        combo->addItem(u8q(item));
    return combo;
}

} // namespace

CSerialDebugDlg::CSerialDebugDlg(CEditorApp& app, QWidget* parent)
    : QDialog(parent), app_(app), project_(*app.ProjectDoc())
{
    setWindowTitle(u8q(u8"串口调试变量"));
    baud_ = new QLineEdit(this);
    // Only digits in 1..4000000 can be typed.
    baud_->setValidator(DigitsValidator(1, 4000000, baud_));
    port_ = new QComboBox(this);
    dataBits_ = comboOf({u8"8位", u8"7位", u8"6位", u8"5位"}, this);
    stopBits_ = comboOf({u8"1位", u8"2位"}, this);
    parity_ = comboOf({u8"无", u8"奇", u8"偶"}, this);
    command_ = comboOf({u8"赋值", u8"查询"}, this);
    variable_ = new QComboBox(this);
    frameText_ = new QLineEdit(this);
    frameText_->setReadOnly(true);
    value_ = new QLineEdit(this);
    received_ = new QPlainTextEdit(this);
    received_->setReadOnly(true);
    // The tail's whole lines and the line being filled; no undo history of what came in.
    received_->setMaximumBlockCount(static_cast<int>(sim::ReceivedTail::kMaxLines) + 1);
    received_->setUndoRedoEnabled(false);
    droppedNote_ = new QLabel(this);
    droppedNote_->hide();
    flushTimer_ = new QTimer(this);
    // Single-shot: the queued call in OnPortByte starts it only when it is idle, so a stream of
    // bytes gets at most one flush per interval.
    flushTimer_->setSingleShot(true);
    flushTimer_->setInterval(kFlushIntervalMs);
    connect_ = new QPushButton(u8q(u8"连接"), this);
    send_ = new QPushButton(u8q(u8"发送"), this);
    clear_ = new QPushButton(u8q(u8"清除"), this);
    colour_ = new QPushButton(u8q(u8"<<取色"), this);

    auto* grid = new QGridLayout;
    int row = 0;
    auto add = [&](const char8_t* label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(u8q(label), this), row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    add(u8"串口", port_, connect_);
    add(u8"波特率", baud_);
    add(u8"数据位", dataBits_);
    add(u8"停止位", stopBits_);
    add(u8"校验", parity_);
    add(u8"命令", command_);
    add(u8"变量", variable_);
    add(u8"数值", value_, colour_);
    add(u8"命令帧", frameText_, send_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(droppedNote_);
    layout->addWidget(received_);
    layout->addWidget(clear_);

    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // Returns nullopt when the colour dialog is cancelled, because that gives an invalid colour.
    pickColour = [this]() -> std::optional<QColor> {
        const QColor colour = QColorDialog::getColor(Qt::white, this);
        return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    };

    // Settings of the project's port 1.
    dataBitsIndex_ = project_.Setting(settings::kPorts[0].dataBits);
    parityIndex_ = project_.Setting(settings::kPorts[0].parity);
    stopBitsIndex_ = project_.Setting(settings::kPorts[0].stopBits);
    dataBits_->setCurrentIndex(dataBitsIndex_);
    parity_->setCurrentIndex(parityIndex_);
    stopBits_->setCurrentIndex(stopBitsIndex_);
    // Connect reads this text back and stores it in the project before opening.
    baud_->setText(QString::number(project_.m_serial.baud1));
    // The dialog always starts with port 1 closed and m_bPort1Connected cleared, even if the
    // project had the port open. connect_ and send_ already exist here, so their labels are set
    // and a disconnected status is posted.
    ReleasePort();

    const HmiVarTable& table = project_.m_varTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        variable_->addItem(toQString(table.name[i]));
    // Selects the last variable. With an empty table the index is -1, which BuildFrame tests
    // before looking up an address.
    variable_->setCurrentIndex(variable_->count() - 1);
    for (int n = 1; n <= kListedPorts; ++n)
        port_->addItem(QStringLiteral("COM%1").arg(n), n);
    const int com = project_.m_serial.com1;
    // A project port past COM4 is listed too: else the combo would name another port than connect opens.
    if (port_->findData(com) < 0 && com >= 1 && com <= kLargestPort)
        port_->addItem(QStringLiteral("COM%1").arg(com), com);
    // A project port outside 1..9 is not listed, so findData gives -1 and the combo shows no
    // selection.
    port_->setCurrentIndex(port_->findData(com));
    send_->setEnabled(false);
    // Runs before the signals are connected, so the frame field is filled at once.
    BuildFrame();

    QObject::connect(port_, &QComboBox::currentIndexChanged, this, [this] {
        const int n = port_->currentData().toInt();
        // Only 1..9 is written back. An empty selection (currentData invalid, toInt 0) leaves the
        // project's port unchanged.
        if (n >= 1 && n <= kLargestPort)
            project_.m_serial.com1 = n;
    });
    // The framing indices are cached in members, and Connect reads them rather than the combos.
    QObject::connect(dataBits_, &QComboBox::currentIndexChanged, this, [this](int i) { dataBitsIndex_ = i; });
    QObject::connect(stopBits_, &QComboBox::currentIndexChanged, this, [this](int i) { stopBitsIndex_ = i; });
    QObject::connect(parity_, &QComboBox::currentIndexChanged, this, [this](int i) { parityIndex_ = i; });
    QObject::connect(command_, &QComboBox::currentIndexChanged, this, [this] { BuildFrame(); });
    QObject::connect(variable_, &QComboBox::currentIndexChanged, this, [this] { BuildFrame(); });
    QObject::connect(value_, &QLineEdit::textChanged, this, [this] { BuildFrame(); });
    QObject::connect(connect_, &QPushButton::clicked, this, [this] { ToggleConnection(); });
    QObject::connect(send_, &QPushButton::clicked, this, [this] { Send(); });
    QObject::connect(clear_, &QPushButton::clicked, this, [this] { ClearReceived(); });
    QObject::connect(flushTimer_, &QTimer::timeout, this, [this] { FlushReceived(); });
    QObject::connect(colour_, &QPushButton::clicked, this, [this] { PickColour(); });
}

CSerialDebugDlg::~CSerialDebugDlg()
{
    // The monitor must stop before the owner goes away.
    if (project_.m_ComPort1.IsOpen() && project_.m_bPort1Connected)
        ReleasePort();
}

bool CSerialDebugDlg::IsConnected() const { return project_.m_bPort1Connected != 0; }

void CSerialDebugDlg::BuildFrame()
{
    // Index 0 is the write command; the value field and colour button are hidden for a read.
    const bool write = command_->currentIndex() == 0;
    value_->setVisible(write);
    colour_->setVisible(write);
    // With no variable selected, address stays -1 and type 0, and both go into the frame as they
    // are.
    std::int32_t address = -1;
    std::uint8_t type = 0;
    if (variable_->currentIndex() >= 0)
        GetVariableAddress(app_, variable_->currentIndex(), address, type);
    bool ok = false;
    // The text is trimmed, so " 12 " reads 12. A non-number such as "abc" leaves ok false and
    // sends 0.
    const qlonglong value = value_->text().trimmed().toLongLong(&ok);
    frame_ = sim::BuildDebugFrame(write ? sim::DebugCommand::Write : sim::DebugCommand::Read,
                                  static_cast<std::uint8_t>(project_.m_serial.station1), address, type, ok ? value : 0);
    frameText_->setText(QString::fromLatin1(sim::DebugHex(frame_)));
}

void CSerialDebugDlg::ToggleConnection()
{
    if (IsConnected()) {
        ReleasePort();
        EnableSettings(true);
        return;
    }
    Connect();
}

void CSerialDebugDlg::Connect()
{
    project_.m_serial.baud1 = baud_->text().toInt();
    const SerialFrame frame = SerialFraming(dataBitsIndex_, parityIndex_, stopBitsIndex_);
    CComPort& port = project_.m_ComPort1;
    // If either InitPort or StartMonitoring fails, the port is closed and m_bPort1Connected stays
    // 0.
    if (!port.InitPort(this, project_.m_serial.com1, project_.m_serial.baud1, frame.parity, frame.dataBits, frame.stopBits,
                       kEvents, kWriteBufferSize) ||
        !port.StartMonitoring()) {
        // The error text is read before the port is closed, then shown after the fixed no-port
        // message.
        const QString reason = QString::fromUtf8(port.LastErrorText().c_str());
        port.ClosePort();
        showMessage(toQString(sim::text::kNoSerialPort) + QStringLiteral("\n") + reason);
        return;
    }
    // The flag is set only once monitoring has started; IsConnected, Send and the lost-port
    // handler all read it.
    project_.m_bPort1Connected = 1;
    EnableSettings(false);
    ShowStatus(true);
}

void CSerialDebugDlg::ReleasePort()
{
    // The flag is cleared before the port is closed, so Send sees the port as disconnected from
    // here on.
    project_.m_bPort1Connected = 0;
    project_.m_ComPort1.ClosePort();
    if (connect_)
        connect_->setText(u8q(u8"连接"));
    if (send_)
        send_->setEnabled(false);
    ShowStatus(false);
}

void CSerialDebugDlg::EnableSettings(bool enabled)
{
    // The five port settings are locked while connected, so the framing cannot be edited under an
    // open port.
    for (QWidget* w : {static_cast<QWidget*>(baud_), static_cast<QWidget*>(port_), static_cast<QWidget*>(dataBits_),
                       static_cast<QWidget*>(stopBits_), static_cast<QWidget*>(parity_)})
        w->setEnabled(enabled);
    connect_->setText(enabled ? u8q(u8"连接") : u8q(u8"断开"));
    send_->setEnabled(!enabled);
}

void CSerialDebugDlg::ShowStatus(bool connected)
{
    // Posts the status-pane text built from port 1's baud, port number and connection state.
    SerialLinkReports().post(
        ReportStatus{kLinkStatusPane, SerialPort1StatusText(project_.m_serial.baud1, project_.m_serial.com1, connected)});
}

void CSerialDebugDlg::Send()
{
    if (!IsConnected())
        return;
    // The frame goes out as shown: a value is cut to the variable's bytes, a non-number is 0.
    project_.m_ComPort1.WriteToPort(frame_.data(), static_cast<int>(frame_.size()));
}

void CSerialDebugDlg::PickColour()
{
    const auto colour = pickColour ? pickColour() : std::nullopt;
    if (!colour)
        return;
    // Writes the RGB565 number into the value field; its textChanged signal then rebuilds the
    // frame.
    value_->setText(QString::number(sim::Rgb565Of(colour->red(), colour->green(), colour->blue())));
}

void CSerialDebugDlg::OnPortByte(unsigned char byte, int)
{
    // A queued call is posted only when Push returns true. It runs on the dialog's thread and
    // starts the timer only if the timer is idle.
    if (receivedTail_.Push(byte))
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!flushTimer_->isActive())
                    flushTimer_->start();
            },
            Qt::QueuedConnection);
}

void CSerialDebugDlg::OnPortLost(int, const std::string&)
{
    // Handled on the dialog's thread. The IsConnected test makes a loss reported after a user
    // disconnect do nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (IsConnected()) {
                ReleasePort();
                EnableSettings(true);
            }
        },
        Qt::QueuedConnection);
}

void CSerialDebugDlg::FlushReceived()
{
    // Take hands over the collected text together with whether it replaces the view or extends it.
    const sim::ReceivedTail::Update update = receivedTail_.Take();
    if (update.text.empty())
        return;
    // fromLatin1 maps each byte to one character, so every byte value shows and none is lost as
    // invalid UTF-8.
    const QString text = QString::fromLatin1(update.text.data(), static_cast<qsizetype>(update.text.size()));
    if (update.replace) {
        received_->setPlainText(text);
    } else {
        received_->moveCursor(QTextCursor::End);
        received_->insertPlainText(text);
    }
    // Keeps the newest received text in view.
    received_->verticalScrollBar()->setValue(received_->verticalScrollBar()->maximum());
    ShowDropped();
}

void CSerialDebugDlg::ClearReceived()
{
    received_->clear();
    // Both the view and the tail are emptied, so a later flush cannot bring back cleared bytes.
    receivedTail_.Clear();
    ShowDropped();
}

void CSerialDebugDlg::ShowDropped()
{
    const std::uint64_t dropped = receivedTail_.DroppedBytes();
    // For example, with 120 dropped bytes the note joins the three text pieces around 120 and
    // kMaxLines; with 0 it is hidden.
    droppedNote_->setVisible(dropped != 0);
    if (dropped != 0)
        droppedNote_->setText(toQString(std::string(sim::text::kOlderBytesDroppedBefore) + std::to_string(dropped) +
                                       sim::text::kOlderBytesDroppedMiddle + std::to_string(sim::ReceivedTail::kMaxLines) +
                                       sim::text::kOlderBytesDroppedAfter));
}

void CSerialDebugDlg::done(int result)
{
    // done runs for accept, reject and close alike, so port 1 is closed before the dialog
    // finishes.
    ReleasePort();
    QDialog::done(result);
}

} // namespace qv
