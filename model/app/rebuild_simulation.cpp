// The simulation rebuild, in its fixed order: the request tables, the run-time input, the
// copy protocol's range, the variable memory with the controls' start values, the saved
// variables, the shown windows and, on a start request, the PLC drivers and the user code.
// What belongs to the simulator run time goes through the installed SimulationServices.
#include "model/app/editor_app.h"
#include "model/protocols/serial_protocols.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"

#include <optional>

namespace qv {
namespace {

constexpr int kCopyFrameExtra = 24;
constexpr int kTimer0StartPeriodMs = 50;
constexpr std::size_t kTouchCalibrationRequest = 41;

// A copy protocol whose own range leaves the used memory copies the whole used memory.
void fitCopyRange(CEditorApp& app, CDrawDoc& project)
{
    // The used memory walks every object: only worked out for a port that copies.
    std::optional<std::int64_t> usedExtent;
    for (const settings::PortSettings& port : settings::kPorts) {
        if (!protocol::PortRulesOf(project.Setting(port.protocol)).copiesVariables)
            continue;
        if (!usedExtent)
            usedExtent = GetVariableMemorySize(app) / 2;
        const std::int64_t extent = *usedExtent;
        const bool custom = project.Setting(settings::kCopyCustomRange) != 0;
        const std::int64_t start = project.Setting(settings::kCopyStart);
        const std::int64_t length = project.Setting(settings::kCopyLength);
        if (custom && start >= 0 && length >= 0 && start + length <= extent)
            continue;
        if (custom)
            project.SetSetting(settings::kCopyStart, 0);
        project.SetSetting(settings::kCopyCustomRange, 0);
        project.SetSetting(settings::kCopyLength, static_cast<std::int32_t>(extent));
        project.SetSetting(port.protocolParam, static_cast<std::int32_t>(extent + kCopyFrameExtra));
    }
}

} // namespace

void CEditorApp::ResetRunInputState()
{
    m_pInputTarget = nullptr;
    m_szKeypadText.fill(0);
    m_nKeypadLength = 0;
    m_nIdleTicks = 0;
}

void CEditorApp::ResetTextEntryState()
{
    m_bCapsLock = 0;
    m_bInsertMode = 0;
    m_bShiftLatch = 0;
    m_bPinyinMode = 0;
    m_szPinyin.fill(0);
    m_pPinyinCandidates = nullptr;
    m_nPinyinPage = 0;
}

void CEditorApp::RequestSimulationRebuild()
{
    if (!m_deferRebuild) {
        RebuildSimulation();
        return;
    }
    if (m_bRebuildPending)
        return;
    m_bRebuildPending = true;
    m_deferRebuild([this] {
        if (m_bRebuildPending)
            RebuildSimulation();
    });
}

void CEditorApp::SetRebuildDeferral(std::function<void(std::function<void()>)> defer)
{
    m_deferRebuild = std::move(defer);
    if (m_bRebuildPending)
        RebuildSimulation();
}

void CEditorApp::RebuildSimulation()
{
    m_bRebuildPending = false;
    m_nSerialOption = 1;
    if (m_simulation)
        m_simulation->BeginObjects();

    CDrawDoc* project = ProjectDoc();
    ResetRunInputState();
    if (project) {
        project->m_nUserLevel = 0;
        for (std::size_t i = 1; i <= 3; ++i)
            project->m_TouchCalibration[i] = 0;
        // Unless the settings page forbids the panel's power-up calibration, a run starts with
        // it, as a power-up does; only a touch controller on a port can finish it, so without
        // one the run starts on its screens.
        const bool touchController = protocol::PortRulesOf(project->Setting(settings::kPorts[0].protocol)).touchController ||
                                     protocol::PortRulesOf(project->Setting(settings::kPorts[1].protocol)).touchController;
        project->m_TouchCalibration[kTouchCalibrationRequest] =
            project->Setting(settings::kNoPowerUpCalibration) == 0 && touchController ? 1 : 0;
        fitCopyRange(*this, *project);
    }
    m_AutoRefresh = 1;
    m_strSimScreen.clear();
    m_strSimSubWindow.clear();
    m_strSimSysWindow.clear();

    const bool start = m_bLoadSavedVars.load() != 0;
    RebuildObjectSteps steps;
    if (SimulationServices* simulation = m_simulation) {
        steps.before = [simulation](CDrawObj& obj) { simulation->RegisterObjectRequests(obj); };
        steps.after = [simulation](CDrawObj& obj) { simulation->PrepareObject(obj); };
    }
    const RebuildReport report = RebuildSimulationMemory(
        *this,
        [&] {
            if (m_simulation)
                m_simulation->FinishObjects();
            if (start && m_simulation)
                m_simulation->LoadSavedVars();
        },
        steps);
    for (const std::string& line : report.skipped)
        m_reports.appendText(line + "\r\n");
    SayWindowsNotOpen(report.unopenedWindows.size());
    ResetTextEntryState();

    if (!start)
        return;
    m_bLoadSavedVars = 0;
    m_nTimer0Pending = 0;
    m_nTimer0Request = kTimer0StartPeriodMs;
    m_nTimer0Period = kTimer0StartPeriodMs;
    if (!m_simulation)
        return;
    m_simulation->LoadProtocolDrivers();
    m_simulation->RestartUserCode();
}

void CEditorApp::LoadProtocolDrivers()
{
    if (m_simulation)
        m_simulation->LoadProtocolDrivers();
}

std::vector<std::uint8_t> CEditorApp::ProtocolBlockImage() const
{
    return m_simulation ? m_simulation->ProtocolBlockImage() : std::vector<std::uint8_t>{};
}

void CEditorApp::SyncScreenVariables()
{
    const struct {
        SystemVar var;
        void (*changed)(CEditorApp&);
    } kSwitches[] = {{SystemVar::HuaMian, OnScreenVarChanged}, {SystemVar::ChildWindow, OnSubWindowVarChanged}};
    for (const auto& s : kSwitches) {
        const auto address = SystemVarAddress(*this, s.var, 1);
        if (!address)
            continue;
        const auto live = m_VarMemRun.readByte(*address);
        if (!live || m_VarMem.readByte(*address) == live)
            continue;
        (void)m_VarMem.writeByte(*address, *live); // the byte was just read there
        s.changed(*this);
    }
}

void CEditorApp::AnimateObjects()
{
    if (m_simulation)
        m_simulation->AnimateObjects();
}

void CEditorApp::BlinkInputCaret()
{
    if (m_simulation)
        m_simulation->BlinkInputCaret();
}

} // namespace qv
