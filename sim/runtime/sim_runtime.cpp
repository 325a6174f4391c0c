/*
 * Implements the simulator's run-time services for the editor app. The constructor wires the PLC
 * link to the protocol block and the panel's serial ring, and makes the links the default PLC
 * requests and port writer. It also sends refused project files to the output bar. A rebuild calls
 * BeginObjects, then RegisterObjectRequests and PrepareObject per object, then FinishObjects;
 * registration_, objectContext_ and sampledObjects_ live only for that walk. RestartUserCode loads
 * the project's hex code into a CPU kept across runs and starts a runner thread, which
 * StopUserCode joins.
 */
#include "sim/runtime/sim_runtime.h"

#include <chrono>

#include "compiler/hex/intel_hex.h"
#include "model/app/editor_app.h"
#include "model/app/emulator_flags.h"
#include "model/document/draw_doc.h"
#include "model/document/ui_prompts.h"
#include "model/vars/hmi_vars.h"
#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "sim/plc/plc_texts.h"
#include "sim/plc/protocol_drivers.h"
#include "sim/plc/request_registration.h"
#include "sim/runtime/control_runtime.h"
#include "sim/runtime/runtime_texts.h"
#include "sim/sound_service/sound_service.h"
#include "sim/vtf/saved_vars.h"

namespace qv::sim {
namespace {

// Resolved against the project folder; a missing or unreadable file means no user code runs.
constexpr const char* kUserCodeFile = "\\MC8051\\MC8051.hex";
constexpr int kMinCodeBytes = 4;

// Only differences between its readings mean anything, as the epoch of steady_clock is
// unspecified.
class SteadyClock final : public MonotonicClock {
public:
    std::int64_t nowMs() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};


// The context holds pointers into the app, so the app must outlive every panel that uses it.
Mc8051PanelContext panelContext(CEditorApp& app)
{
    Mc8051PanelContext context;
    context.live = &app.m_VarMemRun;
    context.displayed = &app.m_VarMem;
    context.memoryDirty = &app.m_bSimRepaint;
    context.timer0Pending = &app.m_nTimer0Pending;
    return context;
}

// The lambdas capture the app by reference while the margins are copied now, so each caller builds
// a fresh context to see current margins.
ControlRunContext runContext(CEditorApp& app)
{
    ControlRunContext ctx;
    ctx.live = &app.m_VarMemRun;
    ctx.displayed = &app.m_VarMem;
    ctx.variable = [&app](std::int32_t row, std::int32_t& address, std::uint8_t& type) {
        GetVariableAddress(app, row, address, type);
    };
    ctx.setInitialValue = [&app](std::int32_t row, std::string text) {
        CDrawDoc* project = app.ProjectDoc();
        // Rows outside the initial-value list are ignored.
        if (project && row >= 0 && static_cast<std::size_t>(row) < project->m_varTable.initValue.size())
            project->m_varTable.initValue[static_cast<std::size_t>(row)] = std::move(text);
    };
    ctx.marginX = app.m_nMarginX.load();
    ctx.marginY = app.m_nMarginY.load();
    return ctx;
}

} // namespace

const MonotonicClock& steadyClock()
{
    static const SteadyClock clock;
    return clock;
}

// The initializer list relies on the header's member order: block_ exists before plc_ takes it,
// and plc_ exists before linkRequests_ reads its links.
SimRuntime::SimRuntime(CEditorApp& app, const MonotonicClock& clock)
    : app_(app), clock_(clock), panel_(panelContext(app)), plc_(std::make_unique<plc::AppPlcLink>(app, block_)),
      linkRequests_(plc::MakePlcRequests(plc_->links()))
{
    plcRequests_ = linkRequests_.get();
    // Bytes the ports receive reach the user's program through the panel's ring.
    plc_->setRing(&panel_.ring());
    portWriter_ = plc_.get();
    // A file of the project refused by the simulator's services is named in the output bar.
    reporterToken_ = setRefusalReporter([&reports = app_.m_reports](const std::string& line) { reports.appendText(line + "\r\n"); });
}

void SimRuntime::PollPlcPorts() { plc_->poll(); }

void SimRuntime::ReleaseProjectPorts() { plc_->releasePorts(); }

void SimRuntime::OnSerialByte(std::uint8_t byte, int com) { plc_->onSerialByte(byte, com); }

SimRuntime::~SimRuntime()
{
    // Joins the runner while the CPU, panel and links it uses still exist.
    StopUserCode();
    clearRefusalReporter(reporterToken_); // unless another runtime installed its own since
}

// Null restores the requests served by the PLC links.
void SimRuntime::SetPlcRequests(Mc8051PlcRequests* plc) { plcRequests_ = plc ? plc : linkRequests_.get(); }

void SimRuntime::preparePanelServices()
{
    Mc8051PanelContext context = panelContext(app_);
    context.projectDir = app_.m_strProjectDir;
    context.view = view_;
    context.media = media_;
    context.plc = plcRequests_;
    // The project document owns the ports; closing it stops the user code first.
    CDrawDoc* project = app_.ProjectDoc();
    // Without a project there are no text ports; the old ones are destroyed here, which
    // RestartUserCode does only after stopping the runner.
    textPorts_ = project ? std::make_unique<ComPortTextPorts>(&project->m_ComPort1, &project->m_ComPort2) : nullptr;
    context.textPorts = textPorts_.get();
    panel_.state().context = std::move(context);
}

// Clearing first means that without a project the tables stay empty and the per-object calls that
// follow do nothing.
void SimRuntime::BeginObjects()
{
    for (auto& table : tables_)
        table.clear();
    registration_.reset();
    objectContext_.reset();
    sampledObjects_.clear();
    const CDrawDoc* project = app_.ProjectDoc();
    if (!project)
        return;
    objectContext_ = runContext(app_);
    plc::RegistrationContext& ctx = registration_.emplace();
    for (int port = 0; port < 2; ++port) {
        const settings::PortSettings& slots = settings::kPorts[static_cast<std::size_t>(port)];
        // Each port copies its protocol and link timings, narrowed to bytes and a 16-bit timeout.
        ctx.ports[static_cast<std::size_t>(port)] = {
            project->Setting(slots.protocol), static_cast<std::uint8_t>(project->Setting(slots.link.commDelay)),
            static_cast<std::uint8_t>(project->Setting(slots.link.ackDelay)),
            static_cast<std::uint16_t>(project->Setting(slots.link.timeout))};
    }
    ctx.tables = &tables_;
    ctx.dynamicStation = project->Setting(settings::kDynamicSlaveAddress) != 0;
    // The walk leaves the table's addresses and types as they are (SimulationServices): each
    // row's address is worked out once, and only where a port polls a PLC and asks for it.
    if (plc::pollsAnyPlc(ctx.ports))
        ctx.addressOf = [bindings = VarBindingSnapshot(project->m_varTable)](std::int32_t row) {
            return bindings(row).address;
        };
}

void SimRuntime::RegisterObjectRequests(CDrawObj& obj)
{
    if (registration_)
        plc::RegisterPlcRequests(obj.Kind(), obj.m_Params, *registration_);
}

void SimRuntime::PrepareObject(CDrawObj& obj)
{
    if (!objectContext_)
        return;
    PrepareRunTime(obj, *objectContext_);
    // Filled only in FinishObjects, once every object's start state is set.
    if (hasDemoSamples(obj.Kind()))
        sampledObjects_.push_back(&obj);
}

void SimRuntime::FinishObjects()
{
    if (objectContext_)
        for (CDrawObj* obj : sampledObjects_)
            FillDemoSamples(*obj, *objectContext_);
    sampledObjects_.clear();
    if (registration_) {
        for (const std::string& line : registration_->lines)
            app_.m_reports.appendText(line + "\r\n");
        // A port is named when its broadcast reads appear; it stays unnamed across rebuilds while
        // they last and is named again after a rebuild without them.
        for (std::size_t p = 0; p < broadcastNamed_.size(); ++p) {
            const bool broadcast = registration_->broadcastReads[p];
            if (broadcast && !broadcastNamed_[p])
                app_.m_reports.appendText(std::string(plc::text::kPort) + std::to_string(p + 1) + plc::text::kBroadcastRead +
                                          "\r\n");
            broadcastNamed_[p] = broadcast;
        }
    }
    // Resetting ends the walk: later RegisterObjectRequests and PrepareObject calls do nothing
    // until the next BeginObjects.
    registration_.reset();
    objectContext_.reset();
}

// Without a saved slot 0 (no file yet, or a damaged one) the initial values stay.
void SimRuntime::LoadSavedVars() { (void)LoadVarToFlash(app_.m_strProjectDir, 0, app_.m_VarMem, app_.m_VarMemRun); }

void SimRuntime::LoadProtocolDrivers()
{
    const CDrawDoc* project = app_.ProjectDoc();
    plc::DriverSources sources;
    sources.projectDir = app_.m_strProjectDir;
    if (project)
        sources.protocols = {project->Setting(settings::kPorts[0].protocol), project->Setting(settings::kPorts[1].protocol)};
    sources.tables = &tables_;
    std::vector<std::string> lines;
    // The links are locked while their records change under them.
    plc_->links().rebuild([&] { lines = plc::LoadProtocolDrivers(sources, block_); });
    for (const std::string& line : lines)
        app_.m_reports.appendText(line + "\r\n");
}

std::vector<std::uint8_t> SimRuntime::ProtocolBlockImage() const { return block_.imageBytes(); }

void SimRuntime::StopUserCode()
{
    CloseSound();
    // The runner's stop sets the stop request and joins: one thread at most, never two.
    runner_.reset();
    MC8051Running = 0;
}

// Stopping first, then clearing the ring, the pending timer ticks and the stop request, means the
// new runner neither sees the old run's bytes nor stops at once.
void SimRuntime::RestartUserCode()
{
    StopUserCode();
    panel_.ring().clear();
    app_.m_nTimer0Pending = 0;
    MC8051StopRequest = 0;

    const auto path = resolveStoredPath(app_.m_strProjectDir, kUserCodeFile);
    std::string text;
    if (!path || !readWholeFile(*path, text))
        return;
    auto image = std::make_unique<CodeImage>();
    const Result<int> length = hex::ReadIntelHex(text, *image);
    // A malformed hex file is shown to the user as a warning, and nothing runs.
    if (!length) {
        app_.Prompt().ShowMessage(length.Message(), UiPrompts::Icon::Warning);
        return;
    }
    if (length.Value() < kMinCodeBytes)
        return;
    // Internal RAM is zero at the first start only; a later run finds what the earlier left.
    if (!cpu_) {
        cpu_ = std::make_unique<Mc8051Cpu>(app_.m_VarMemRun, &app_.m_bSimRepaint);
        cpu_->powerOn();
    }
    cpu_->loadCode(*image);
    preparePanelServices();
    forgetReportedRefusals(); // each run names what it is refused once
    if (onUserCodeStart)
        onUserCodeStart();
    // The runner shares the pending tick count that Timer0Tick raises.
    runner_ = std::make_unique<Mc8051Runner>(*cpu_, *services_, &app_.m_nTimer0Pending);
    // A start that returns false or throws system_error leaves no runner and is reported as a lack
    // of memory.
    try {
        if (runner_->start())
            return;
    } catch (const std::system_error&) {
    }
    runner_.reset();
    MC8051Running = 0;
    app_.m_reports.appendText(runtime::text::kNoMemory);
}

template <class Fn>
void SimRuntime::forShownObjects(Fn&& fn)
{
    // The sub-window is looked up without checking its name; without one the current screen is
    // used, and with neither nothing happens.
    CDrawDoc* doc = app_.FindCurrentSubWindowDoc();
    if (!doc)
        doc = app_.FindCurrentScreenDoc();
    if (!doc)
        return;
    for (const auto& obj : doc->m_objects)
        fn(*obj);
}

void SimRuntime::AnimateObjects()
{
    const ControlRunContext ctx = runContext(app_);
    bool changed = false;
    // changed stays on the right of || so StepAnimation runs for every object even after one has
    // changed.
    forShownObjects([&](CDrawObj& obj) { changed = StepAnimation(obj, ctx) || changed; });
    if (changed)
        app_.m_bSimRepaint = 1;
}

void SimRuntime::BlinkInputCaret()
{
    bool changed = false;
    forShownObjects([&](CDrawObj& obj) { changed = ToggleCaret(obj, app_.m_ptCaret.x, app_.m_ptCaret.y) || changed; });
    if (changed)
        app_.m_bSimRepaint = 1;
}

} // namespace qv::sim
