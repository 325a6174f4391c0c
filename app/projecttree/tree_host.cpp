/*
 * Connects the project tree to the main window: MainFrameTreeHost answers the tree's requests
 * through the frame, and installProjectTree builds the tree, places it in the project bar and
 * routes four frame commands to it.
 */
#include "app/projecttree/tree_host.h"

#include "app/mainframe/docking_bars.h"
#include "app/mainframe/main_frame.h"
#include "app/projecttree/project_tree.h"
#include "app/windowdialogs/qt_window_dialogs.h"
#include "model/app/editor_app.h"
#include "sim/sound_service/sound_service.h"

namespace qv {

void MainFrameTreeHost::ActivateDocument(CDrawDoc& doc)
{
    frame_.ActivateDocumentWindow(frame_.DocumentWindowOf(&doc));
}

void MainFrameTreeHost::CloseSound() { sim::CloseSound(); }

bool MainFrameTreeHost::FocusViewIsRunMode() const
{
    const CSplitFrame* active = frame_.ActiveDocumentWindow();
    // False when no document window is active.
    return active && active->info().runMode;
}

void MainFrameTreeHost::ProjectProperties()
{
    (void)frame_.commands().trigger(cmd::ProjectProperties); // greyed while busy: nothing to tell
}

CProjectTree* installProjectTree(CEditorApp& app, CMainFrame& frame)
{
    auto* tree = new CProjectTree(app, std::make_unique<MainFrameTreeHost>(frame),
                                  std::make_unique<QtWindowDialogs>(app.Prompt(), &frame));
    frame.projectBar()->SetTreeWidget(tree);
    // Triggering any of these keys through the frame's command table runs the same tree command,
    // by id, that the tree's context menu runs.
    for (cmd::CommandKey key : {cmd::TreeNewScreen.key, cmd::TreeDeleteScreen.key, cmd::TreeImportScreen.key,
                                cmd::TreeScreenProperties.key})
        frame.commands().bind(key, [tree, id = key.id] { tree->commands().Run(id); });
    return tree;
}

} // namespace qv
