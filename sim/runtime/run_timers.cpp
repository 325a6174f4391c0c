/*
 * Carries out the run-mode timers' work on the shared CEditorApp state. Timer 0 adopts the period
 * the user code asks for and counts ticks pending for the emulated CPU. Timer 1 animates, collects
 * the repaint flag and returns to a set screen after idle time. Timer 2 saves the nonvolatile
 * variables and refreshes the clock variables; timers 3 and 5 poll the PLC ports. InputSeen
 * restarts the idle count that timer 1 advances.
 */
#include "sim/runtime/run_timers.h"

#include <algorithm>

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/project/system_windows.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "sim/runtime/runtime_texts.h"
#include "sim/vtf/saved_vars.h"

namespace qv::sim {
namespace {

constexpr std::uint8_t kTimer0Enable = 0x82; // EA + ET0
constexpr std::string_view kClockSettingScreen = syswin::SystemSettings;

} // namespace

RunTimers::RunTimers(CEditorApp& app) : app_(app) {}

void RunTimers::InputSeen() { app_.m_nIdleTicks = 0; }

std::optional<int> RunTimers::Timer0Tick()
{
    const int asked = app_.m_nTimer0Request.load();
    if (asked != app_.m_nTimer0Period.load()) {
        app_.m_nTimer0Period = asked;
        app_.m_nTimer0Pending = 0;
        // A changed request is adopted and clamped, so a request of 0 yields 10 ms.
        return std::max(asked, kTimer0FastestMs);
    }
    const std::uint8_t ie = interruptEnable ? interruptEnable() : 0;
    // Both bits are needed; either one clear, or no interruptEnable set, resets the count.
    if ((ie & kTimer0Enable) == kTimer0Enable)
        ++app_.m_nTimer0Pending;
    else
        app_.m_nTimer0Pending = 0;
    return std::nullopt;
}

bool RunTimers::Timer1Tick()
{
    app_.AnimateObjects();
    const bool repaint = app_.m_bSimRepaint.exchange(0) != 0;
    const CDrawDoc* project = app_.ProjectDoc();
    if (!project || project->Setting(settings::kIdleReturnOn) == 0)
        return repaint;
    const int ticksPerSecond = 1000 / kAnimateMs;
    // Integer division counts whole seconds: at 20 ticks a second and a setting of 30, the return
    // fires on tick 600.
    if (++app_.m_nIdleTicks / ticksPerSecond < project->Setting(settings::kIdleReturnSeconds))
        return repaint;
    // Restarting the count means the next return needs another full idle period.
    app_.m_nIdleTicks = 0;
    const auto address = SystemVarAddress(app_, SystemVar::HuaMian, 1);
    if (!address)
        return repaint;
    const auto screen = static_cast<std::uint8_t>(project->Setting(settings::kIdleReturnScreen));
    (void)app_.m_VarMemRun.writeByte(*address, screen); // a system variable's address, inside the bank
    // The live bank takes the screen number first; the displayed bank takes it only when it
    // differs, which also switches the screen and forces a repaint.
    if (app_.m_VarMem.readByte(*address) != screen) {
        (void)app_.m_VarMem.writeByte(*address, screen);
        OnScreenVarChanged(app_);
        return true;
    }
    return repaint;
}

bool RunTimers::Timer2Tick()
{
    if (const CDrawDoc* project = app_.ProjectDoc()) {
        const std::int32_t start = project->Setting(settings::kPromRamStart);
        const std::int32_t length = project->Setting(settings::kPromRamLength);
        // A save that fails is tried again every second; the user hears of it once per run, as
        // in silence the values meant to outlive the run would be lost without a word.
        if (length != 0 && start >= 0 && !SaveVarToFlash(app_.m_strProjectDir, 0, start, length, app_.m_VarMemRun) &&
            !saveFailureTold_) {
            saveFailureTold_ = true;
            app_.m_reports.appendText(std::string(runtime::text::kSaveFailed) + std::string(kSavedVarsStoredName) + "\r\n");
        }
    }
    // While the clock setting screen is shown, the clock variables are left alone and no repaint
    // is asked for.
    if (app_.m_strSimScreen == kClockSettingScreen)
        return false;
    WriteClockVariables(app_, app_.m_PanelClock.now());
    return true;
}

void RunTimers::Timer3Tick()
{
    app_.BlinkInputCaret();
    app_.PollPlcPorts();
}

void RunTimers::Timer5Tick() { app_.PollPlcPorts(); }

} // namespace qv::sim
