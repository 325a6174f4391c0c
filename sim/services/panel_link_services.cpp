// Services of the 8051 program that reach other parts of the simulator: the run-mode view
// (refresh, timer 0), the text-output buffers, the saved-variables file, sound and pictures,
// and the PLC links' write requests.
#include "model/app/emulator_flags.h"
#include "model/app/emulator_paint_gate.h"
#include "sim/services/mc8051_request.h"
#include "sim/services/panel_service_state.h"
#include "sim/vtf/saved_vars.h"

namespace qv::sim {
namespace {

// Adds a byte to buffer 0 (port 1) or 1 (port 2). Once a buffer holds kSize bytes, further bytes
// are dropped. lastAppend still records this pass, and the timed flush in afterChecks counts from
// it.
void appendText(PanelServiceState& state, int buffer, std::uint8_t byte)
{
    TextOutBuffer& out = state.text[static_cast<std::size_t>(buffer)];
    if (out.length < TextOutBuffer::kSize)
        out.bytes[static_cast<std::size_t>(out.length++)] = byte;
    out.lastAppend = state.pass;
}

// Port value 1 is link 1; any other value is link 2.
int linkOfPort(std::uint8_t port) { return port == 1 ? 1 : 2; }

} // namespace

// C1 = 1 turns auto-refresh on and then waits for a paint. Any other value turns it off and
// returns at once. With no view the lambda reports false, as requestRunModePaint does when no
// run-mode view is shown, so the gate is told that nothing will paint.
void ServeRefreshMode(PanelServiceState& state, Mc8051Request& request)
{
    Mc8051ViewLink* view = state.context.view;
    const bool wait = request.c1() == 1;
    if (view)
        view->setAutoRefresh(wait);
    if (!wait)
        return;
    // The context's own gate is used when one is given, else the one MC8051PaintGate() returns;
    // the stop request ends the wait.
    EmulatorPaintGate& gate = state.context.paintGate ? *state.context.paintGate : MC8051PaintGate();
    gate.waitForPaint([view] { return view && view->requestRunModePaint(); }, MC8051StopRequest);
}

void ServeTimer0Period(PanelServiceState& state, Mc8051Request& request)
{
    // The pending timer-0 flag is cleared before p1 is passed as the new period in ms.
    if (state.context.timer0Pending)
        state.context.timer0Pending->store(0);
    if (state.context.view)
        state.context.view->setTimer0Period(request.p1());
}

void ServeTextToPort1(PanelServiceState& state, Mc8051Request& request) { appendText(state, 0, request.c1()); }
void ServeTextToPort2(PanelServiceState& state, Mc8051Request& request) { appendText(state, 1, request.c1()); }

void ServeSaveVariables(PanelServiceState& state, Mc8051Request& request)
{
    // Slot 0, or no live bank, returns with 0xC1 unchanged, which for slot 0 means it stays 0.
    const std::uint8_t slot = request.c1();
    if (slot == 0 || !state.context.live)
        return;
    request.setC1(SaveVarToFlash(state.context.projectDir, slot, request.p1(), request.p2(), *state.context.live) ? 1 : 0);
}

void ServeLoadVariables(PanelServiceState& state, Mc8051Request& request)
{
    const auto& c = state.context;
    // Short-circuits: with no live or no displayed bank nothing is loaded and 0xC1 becomes 0.
    const bool loaded = c.live && c.displayed && LoadVarToFlash(c.projectDir, request.c1(), *c.displayed, *c.live);
    request.setC1(loaded ? 1 : 0);
}

void ServeSound(PanelServiceState& state, Mc8051Request& request)
{
    if (!state.context.media)
        return;
    // The sub-code is read before serveSound, since that call answers in the request and may
    // overwrite 0xC1.
    const bool progress = request.c1() == 3; // the one sub-code that repaints
    state.context.media->serveSound(request);
    if (progress && state.context.memoryDirty)
        state.context.memoryDirty->store(1);
}

void ServePicture(PanelServiceState& state, Mc8051Request& request)
{
    if (state.context.media)
        state.context.media->servePicture(request);
}

void ServePlcWrite(PanelServiceState& state, Mc8051Request& request)
{
    Mc8051PlcRequests* plc = state.context.plc;
    // The port byte in 0xC1 picks the link, 0xC2 is the station, 0xC3 the register count, p2 the
    // register address and p3 the memory address. With no PLC seam, 0xC1 becomes 0.
    const bool queued = plc && plc->QueueSerialWrite(linkOfPort(request.c1()), request.byte(0xC2), request.byte(0xC3),
                                                     request.p2(), request.p3());
    request.setC1(queued ? 1 : 0);
}

void ServePlcBusy(PanelServiceState& state, Mc8051Request& request)
{
    Mc8051PlcRequests* plc = state.context.plc;
    request.setC1(plc && plc->IsSerialRequestBusy(linkOfPort(request.c1())) ? 1 : 0);
}

} // namespace qv::sim
