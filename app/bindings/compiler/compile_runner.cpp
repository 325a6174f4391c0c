/*
 * Connects the main window's compile command to the headless compile command and its worker
 * thread. The constructor builds the built-in window compiler with two picture loaders and a
 * worker count, then registers the runner with the application. RunCompileCommand builds a
 * short-lived AppCompileHost whose window functions call back into confirm and
 * activateProjectFrame, and hands it, the thread and fresh services to runCompileCommand. Those
 * services send the worker's message boxes, control selection and control changes back to the
 * application, and the last two act only while the same project stays open.
 */
#include "app/bindings/compiler/compile_runner.h"

#include "app/app_texts.h"
#include "app/bindings/compiler/app_compile_host.h"
#include "app/mainframe/main_frame.h"
#include "compiler/compile/compile_texts.h"
#include "compiler/items/install_items.h"
#include "compiler/ui/compile_confirm_dialog.h"
#include "model/app/editor_app.h"
#include "model/project/compile_all.h"
#include "platform/picture/picture.h"

#include <QPushButton>

#include <algorithm>
#include <thread>

namespace qv {

// hardware_concurrency may report 0, so the clamp gives a count of 1 to 4: 0 becomes 1, 2 stays 2
// and 8 becomes 4.
CCompileRunner::CCompileRunner(CEditorApp& app, CMainFrame& frame)
    : QObject(&frame), app_(app), frame_(frame), flags_(app.m_bCompiling, app.m_bAbort),
      windowScreens_(screen::WindowRenderServices{
          [](const std::filesystem::path& file) { return loadPictureFile(file).ValueOr(nullptr); }, app.BaseDir(),
          std::clamp(std::thread::hardware_concurrency(), 1u, 4u),
          [](const ConfinedFolder& folder, const std::filesystem::path& file) { return loadPictureBeneath(folder, file).ValueOr(nullptr); }},
                     items::itemCompilerTable(&compileFonts_))
{
    // Registration comes last, once every member the command uses is built.
    SetCompileCommandRunner(app_, this);
}

CCompileRunner::~CCompileRunner()
{
    // Unregistering first means no new command reaches the runner while it waits; abort is raised
    // only if a compile is running, and join then waits for the worker before any member is
    // destroyed.
    SetCompileCommandRunner(app_, nullptr);
    // The worker looks at the abort flag between windows; it leaves no image behind.
    if (flags_.compiling.load() != 0)
        flags_.abort = 1;
    thread_.join();
}

void CCompileRunner::SetScreenCompiler(compile::ScreenCompiler* screens)
{
    // services() copies screens_ into each run, so a change takes effect at the next command, not
    // in a running one.
    screens_ = screens != nullptr ? screens : &windowScreens_;
}

compile::CompileServices CCompileRunner::services()
{
    compile::CompileServices s;
    s.reports = &app_.m_reports;
    s.flags = &flags_;
    s.screens = screens_;
    // Runs on the GUI thread when the main window drains the queue.
    s.messageBox = [&app = app_](const std::string& text) {
        // Only the abort-done text is shown as information; every other worker text is a warning.
        const bool plain = text == compile::text::kAbortDone;
        app.Prompt().ShowMessage(text, plain ? UiPrompts::Icon::Information : UiPrompts::Icon::Warning);
    };
    // The results act on the project compiled only: one opened meanwhile (a recent file) has
    // windows of the same names, whose controls would take the selection and the bytes.
    const auto stillOpen = [&app = app_, project = app_.m_strProjectPath] { return app.m_strProjectPath == project; };
    // stillOpen compares against the project path captured when services() ran, that is, when this
    // command started.
    s.selectControl = [&app = app_, &frame = frame_, stillOpen](const compile::RefusedControl& c) {
        if (!stillOpen())
            return;
        frame.FindDocumentWindow(c.windowTitle); // a window never shown gets its view now
        SelectRefusedControl(app, c.windowTitle, c.objectIndex);
    };
    s.applyControlChanges = [&app = app_, stillOpen](const std::vector<CompiledControlChange>& changes) {
        if (stillOpen())
            ApplyCompiledControlChanges(app, changes);
    };
    return s;
}

void CCompileRunner::RunCompileCommand(CEditorApp& app)
{
    if (&app != &app_)
        return;
    // A running download blocks the compile: lastStart_ records Busy and nothing is shown.
    if (app_.m_bDownloading.load() != 0) {
        lastStart_ = compile::CompileStart::Busy;
        return;
    }
    // The clearing is skipped while a compile runs, because the registry is the running worker's.
    if (app_.m_bCompiling.load() == 0)
        compileFonts_.Clear(); // each compile numbers its font tables afresh
    // The host lives only for this call; its two functions capture this runner.
    AppCompileHost host(app_, {[this](compile::CompileOptions& o) { return confirm(o); },
                              [this] { activateProjectFrame(); }});
    lastStart_ = compile::runCompileCommand(host, thread_, services());
    // Of the start outcomes only NoProject gets a box here; the refresh then updates the menus for
    // the new busy state.
    if (lastStart_ == compile::CompileStart::NoProject)
        app_.Prompt().ShowMessage(app::text::kNoProjectToCompile, UiPrompts::Icon::Warning);
    frame_.RefreshCommands();
}

bool CCompileRunner::confirm(compile::CompileOptions& options)
{
    // The buzzer button is enabled only when a test was set; on Cancel `options` is left as it
    // was, on OK it takes the dialog's values.
    CDlgCompileConfirm dialog(&frame_);
    dialog.setOptions(options);
    dialog.setBuzzerTest(buzzerTest_);
    dialog.buzzerTestButton()->setEnabled(static_cast<bool>(buzzerTest_));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.options();
    return true;
}

void CCompileRunner::activateProjectFrame()
{
    if (CSplitFrame* project = frame_.ProjectDocumentWindow())
        frame_.ActivateDocumentWindow(project);
}

CCompileRunner* installCompileCommand(CMainFrame& frame, CEditorApp& app)
{
    // The runner is a child of the frame, which owns it; the bound command goes through
    // OnCompileProject, which reaches the runner registered in its constructor.
    auto* runner = new CCompileRunner(app, frame);
    frame.commands().bind(cmd::CompileProject, [&app] { app.OnCompileProject(); });
    frame.RefreshCommands();
    return runner;
}

} // namespace qv
