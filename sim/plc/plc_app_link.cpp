/*
 * Joins the PLC links to the editor application. Each poll rereads the project's port, station and
 * upload settings into the links, binds the connected COM ports to the port I/O, then ticks the
 * links with the shown screen. Bytes from the monitor threads go to the serial dispatcher with the
 * current ring, and run-time variable writes go to the links with the screen index. The links
 * answer through the PlcEvents methods, which set application fields, request repaints, append
 * report lines or forward touch bytes.
 */
#include "sim/plc/plc_app_link.h"

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/project/system_windows.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"

namespace qv::sim::plc {
namespace {

constexpr int kUploadOnHmiChange = 4;

} // namespace

AppPlcLink::AppPlcLink(CEditorApp& app, PlcProtocolBlock& block)
    : app_(app), links_(block, app.m_VarMemRun, app.m_VarMem, io_, *this)
{
}

void AppPlcLink::refreshSettings()
{
    CDrawDoc* project = app_.ProjectDoc();
    PlcSettings s = links_.settings();
    // Without a project, both ports are emptied and marked unconnected and the port I/O is
    // released; the stored screen index is left as it was.
    if (!project) {
        s.ports = {};
        s.connected = {false, false};
        releasePorts();
        links_.setSettings(s);
        return;
    }
    s.ports[0] = {project->Setting(settings::kPorts[0].protocol), project->Setting(settings::kPorts[0].protocolParam),
                  project->m_serial.station1};
    s.ports[1] = {project->Setting(settings::kPorts[1].protocol), project->Setting(settings::kPorts[1].protocolParam),
                  project->m_serial.station2};
    s.com = {project->m_serial.com1, project->m_serial.com2};
    s.connected = {project->m_bPort1Connected != 0, project->m_bPort2Connected != 0};
    // Changes are uploaded only when the upload-mode setting equals kUploadOnHmiChange.
    s.uploadOnChange = project->Setting(settings::kUploadMode) == kUploadOnHmiChange;
    s.silentAtZero = project->Setting(settings::kNoCommAtSlaveZero) != 0;
    s.dynamicStation = project->Setting(settings::kDynamicSlaveAddress) != 0;
    s.stationOffset = project->Setting(settings::kSlaveAddressOffset);
    s.slaveHmiBase = project->Setting(settings::kSlaveHmiStart);
    s.slaveRegisterBase = project->Setting(settings::kSlaveRegisterStart);
    s.singleRegisterFunction6 = (app_.m_nSerialOption.load() & 1) != 0;
    // A system variable that has no address gives -1.
    s.switchAddresses = {SystemVarAddress(app_, SystemVar::HuaMian, 1).value_or(-1),
                         SystemVarAddress(app_, SystemVar::ChildWindow, 1).value_or(-1)};
    // A port that is not connected gets a null port, so the I/O has nowhere to send on it.
    io_.setPort(1, s.connected[0] ? &project->m_ComPort1 : nullptr);
    io_.setPort(2, s.connected[1] ? &project->m_ComPort2 : nullptr);
    links_.setSettings(s);
    // Kept atomic because currentScreen is also read by callers outside this refresh.
    screen_.store(FindWindowIndex(app_, app_.m_strSimScreen));
}

void AppPlcLink::releasePorts()
{
    io_.setPort(1, nullptr);
    io_.setPort(2, nullptr);
}

void AppPlcLink::poll()
{
    refreshSettings();
    links_.tick(screen_.load());
}

void AppPlcLink::onSerialByte(std::uint8_t byte, int com)
{
    DispatchSerialByte(links_, ring_.load(), byte, com);
}

int AppPlcLink::currentScreen() const { return screen_.load(); }

void AppPlcLink::OnVarWrite(std::int64_t address, std::uint32_t length, std::span<const std::uint8_t> data)
{
    links_.onVarWrite(address, length, data, currentScreen());
}

void AppPlcLink::noResponse(int link, bool show)
{
    // The tick runs on the GUI thread, which owns the shown-window strings.
    const std::string name(syswin::kPortNoReply[link == 2 ? 1 : 0]);
    if (show) {
        // An index of 0xFF returns without showing anything.
        if (FindWindowIndex(app_, name) == 0xFF)
            return;
        app_.m_strSimSysWindow = name;
    } else if (app_.m_strSimSysWindow == name) {
        app_.m_strSimSysWindow.clear();
    } else {
        return;
    }
    // Reached only when the shown window changed: the keypad text is cleared and a repaint is
    // requested.
    app_.m_szKeypadText.fill(0);
    app_.m_nKeypadLength = 0;
    app_.m_bSimRepaint = 1;
}

void AppPlcLink::readStored(int) { app_.m_bSimRepaint = 1; }

void AppPlcLink::panelWrite(int, std::uint32_t, std::uint32_t)
{
    // The next paint on the GUI thread compares m_HuaMian / m_ChildWindow and switches.
    app_.m_bSimRepaint = 1;
}

void AppPlcLink::touchByte(std::uint8_t byte)
{
    // The sink is loaded once, so a concurrent setTouchSink cannot null it between the check and
    // the call.
    if (TouchByteSink* sink = touch_.load())
        sink->touchByte(byte);
}

// Each report line is ended with CR LF.
void AppPlcLink::reportLine(std::string line) { app_.m_reports.appendText(line + "\r\n"); }

} // namespace qv::sim::plc
