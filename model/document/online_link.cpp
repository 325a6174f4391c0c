#include "model/document/online_link.h"

#include "model/app/editor_app.h"
#include "model/document/document_environment.h"
#include "model/document/draw_doc.h"
#include "model/document/serial_link_texts.h"
#include "model/protocols/serial_protocols.h"
#include "platform/text/gbk.h"
#include "platform/serial/serial_framing.h"


namespace qv {
namespace {

// The project document holds the link's settings; a document outside a project uses its own.
const CDrawDoc& SettingsDocument(const CDrawDoc& doc)
{
    const CDrawDoc* project = documentEnvironment().ProjectDocument();
    return project ? *project : doc;
}

} // namespace

std::string SerialPortStatusText(int port, int baud, int com, bool connected)
{
    // Built from pieces: GBK text never goes through a format string.
    namespace txt = document::text;
    return std::to_string(baud) + txt::kBaudThenPort + std::to_string(port) + "COM" + std::to_string(com) +
           (connected ? txt::kConnected : txt::kDisconnected);
}

std::string SerialPortFailureText(int port, int com, const CComPort& failed)
{
    namespace txt = document::text;
    const char* why = txt::kPortOther;
    switch (failed.LastError()) {
    case PortError::NotMapped: why = txt::kPortNotMapped; break;
    case PortError::Missing: why = txt::kPortMissing; break;
    case PortError::Busy: why = txt::kPortBusy; break;
    case PortError::NoPermission: why = txt::kPortNoPermission; break;
    case PortError::NotSerial: why = txt::kPortNotSerial; break;
    case PortError::BadSettings: why = txt::kPortBadSettings; break;
    case PortError::None:
    case PortError::Other: break;
    }
    // The form of the port's own texts ("COM<n>（<device>）：<reason>"), the kind's reason first
    // and the port's after it where it says more.
    std::string text = std::string(txt::kPortWord) + std::to_string(port) + txt::kNotLinked + "COM" + std::to_string(com);
    if (!failed.DevicePath().empty())
        text += txt::kOpenBracket + hostNameGbk(failed.DevicePath()) + txt::kCloseBracket;
    text += std::string(txt::kReasonSep) + why;
    if (const std::string more = Utf8ToGbkLossy(failed.LastErrorReason());
        !more.empty() && std::string_view(why).find(more) == std::string_view::npos)
        text += txt::kOpenBracket + more + txt::kCloseBracket;
    return text;
}

std::string SerialPortIdleText(int port)
{
    return document::text::kPortWord + std::to_string(port) + document::text::kDisconnected;
}

ReportQueue& SerialLinkReports()
{
    if (CEditorApp* app = GetEditorApp())
        return app->m_reports;
    static ReportQueue own;
    return own;
}

void SerialLinkOwner::BeginConnection(ReportQueue& reports)
{
    m_reports.store(&reports);
    ++m_nConnection;
}

void SerialLinkOwner::OnPortLost(int port, const std::string& reason)
{
    ReportQueue* reports = m_reports.load();
    if (!reports)
        return;
    const int connection = m_nConnection.load();
    std::weak_ptr<SerialLinkOwner> self = weak_from_this();
    reports->post(ReportCall{[self, connection, reason] {
        const auto owner = self.lock();
        if (!owner || owner->m_nConnection.load() != connection || !owner->m_doc.IsSerialPortConnected(owner->m_index))
            return; // the document went away, or this connection was already replaced
        // This port's own link and a closed device: taking port 1 down for any port, and waiting
        // on in a loop that fails at once, would cut a working link and spin.
        owner->m_doc.DisconnectSerialPort(owner->m_index);
        // A link that drops without a word is a silent failure: the output bar says why.
        SerialLinkReports().appendText(std::string(document::text::kPortWord) + std::to_string(owner->m_index + 1) +
                                       document::text::kNotLinked + Utf8ToGbkLossy(reason) + "\r\n");
    }});
}

namespace {

struct PortOfDoc {
    CComPort& port;
    std::shared_ptr<SerialLinkOwner>& owner;
    std::int32_t& connected;
};

PortOfDoc PortAt(CDrawDoc& doc, int index)
{
    if (index == 0)
        return {doc.m_ComPort1, doc.m_pPort1Owner, doc.m_bPort1Connected};
    return {doc.m_ComPort2, doc.m_pPort2Owner, doc.m_bPort2Connected};
}

} // namespace

void CDrawDoc::ConnectSerialPort1()
{
    if (m_bPort1Connected)
        return;
    const CDrawDoc& project = SettingsDocument(*this);
    const SerialFrame frame = SerialFraming(project.Setting(settings::kPorts[0].dataBits),
                                            project.Setting(settings::kPorts[0].parity),
                                            project.Setting(settings::kPorts[0].stopBits));
    // A port that cannot be opened leaves the link down; the output bar has said why.
    (void)ConnectSerialPort(0, project.m_serial.com1, project.m_serial.baud1, frame);
}

Result<void> CDrawDoc::ConnectSerialPort(int index, int com, int baud, const SerialFrame& frame)
{
    PortOfDoc p = PortAt(*this, index);
    if (p.connected)
        return Done();
    if (!p.owner)
        p.owner = std::make_shared<SerialLinkOwner>(*this, index);
    ReportQueue& reports = SerialLinkReports();
    p.owner->BeginConnection(reports);
    if (!p.port.InitPort(p.owner.get(), com, baud, frame.parity, frame.dataBits, frame.stopBits, kLinkEventMask,
                         kLinkWriteBufferSize) ||
        !p.port.StartMonitoring()) {
        Failure failure{Utf8ToGbkLossy(p.port.LastErrorText())}; // the port's own text is UTF-8
        // A port that fails to open without a word is a silent failure: named in the output
        // bar whoever asked (the project's open, the settings page, the simulation's start);
        // the same failure twice in a row once.
        if (std::string line = SerialPortFailureText(index + 1, com, p.port); line != p.owner->lastFailureGbk) {
            reports.appendText(line + "\r\n");
            p.owner->lastFailureGbk = std::move(line);
        }
        p.port.ClosePort();
        return failure;
    }
    p.owner->lastFailureGbk.clear();
    p.connected = 1;
    reports.post(ReportStatus{kLinkStatusPane + index, SerialPortStatusText(index + 1, baud, com, true)});
    return Done();
}

void CDrawDoc::DisconnectSerialPort1() { DisconnectSerialPort(0); }

void CDrawDoc::DisconnectSerialPort(int index)
{
    const CDrawDoc& project = SettingsDocument(*this);
    const int baud = index == 0 ? project.m_serial.baud1 : project.m_serial.baud2;
    const int com = index == 0 ? project.m_serial.com1 : project.m_serial.com2;
    SerialLinkReports().post(ReportStatus{kLinkStatusPane + index, SerialPortStatusText(index + 1, baud, com, false)});
    PortOfDoc p = PortAt(*this, index);
    if (p.connected) {
        p.port.ClosePort();
        p.connected = 0;
    }
}

} // namespace qv
