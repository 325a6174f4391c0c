/*
 * Builds the picture context from the program's base folder and the run-mode view link. The
 * constructor then installs the link, the touch sink, the media services and two callbacks on the
 * runtime, and the destructor removes them in reverse order. Both ends stop the user code first,
 * so no running code sees the seams change partway.
 */
#include "app/bindings/simulator/simulator_wiring.h"

#include "model/app/editor_app.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "platform/picture/picture.h"
#include "sim/runtime/sim_runtime.h"
#include "sim/sound_service/key_click.h"

namespace qv {
namespace {

sim::PictureServiceContext pictureContext(CEditorApp& app, RunViewLink& link)
{
    sim::PictureServiceContext context;
    context.baseFolder = app.BaseDir();
    // The canvas lambda holds a reference to the link, so the link must outlive the context; in
    // the constructor that link is the member link_, which is built before media_.
    context.canvas = [&link](const std::function<void(Surface&)>& draw) { return link.DrawOnRunCanvas(draw); };
    return context;
}

} // namespace

// The decoder hands decodePicture the stop flag and turns a failed decode into nullptr through
// ValueOr.
SimulatorWiring::SimulatorWiring(CEditorApp& app, sim::SimRuntime& runtime, SoundPlayer& player, sim::SoundService& sound)
    : app_(app), runtime_(runtime), link_(app), media_(&sound, pictureContext(app, link_),
             [](std::string_view bytes, const std::atomic<bool>& stop) { return decodePicture(bytes, &stop).ValueOr(nullptr); })
{
    runtime_.StopUserCode(); // the seams change only while no user code runs
    runtime_.SetViewLink(&link_);
    runtime_.SetTouchSink(&link_);
    runtime_.SetMediaServices(&media_);
    runtime_.onUserCodeStart = [this, &sound] {
        // These run again at every start, so a project opened or resized since the last run takes
        // effect.
        sound.SetProjectFolder(app_.m_strProjectDir);
        media_.SetScreenSize(app_.m_nResWidth, app_.m_nResHeight);
    };
    runtime_.keyClick = [this, &player] {
        // When SystemVarAddress gives no address, PlayKeyClick gets -1 in its place.
        const auto address = SystemVarAddress(app_, SystemVar::KeySound, 1);
        sim::PlayKeyClick(player, app_.BaseDir(), address.value_or(-1), app_.m_VarMem);
    };
}

SimulatorWiring::~SimulatorWiring()
{
    runtime_.StopUserCode();
    runtime_.keyClick = nullptr;
    runtime_.onUserCodeStart = nullptr;
    runtime_.SetMediaServices(nullptr);
    runtime_.SetTouchSink(nullptr);
    runtime_.SetViewLink(nullptr);
}

} // namespace qv
