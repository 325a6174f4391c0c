/*
 * Binds the editor's own commands to the main window: locking and unlocking every object, toggling
 * the control numbers, the recent-project menu entries and the recipe manager. ActiveDrawDocument
 * reaches a document through the active split frame's widget when that widget is a CDrawView, and
 * the control-number toggle uses it to repaint only the active window. The recent-file entries
 * read the list anew each time the menu asks for them, and an entry that fails to open is dropped.
 */
#include "app/bindings/editor/editor_commands.h"

#include "app/commands/command_actions.h"
#include "app/mainframe/main_frame.h"
#include "app/mainframe/split_frame.h"
#include "app/startup/profile.h"
#include "app/view/draw_view.h"
#include "model/app/editor_app.h"
#include "model/project/lock_all.h"
#include "model/project/recent_project.h"
#include "platform/qt/qt_strings.h"

#include <QDir>

namespace qv {
namespace {


} // namespace

CDrawDoc* ActiveDrawDocument(CMainFrame& frame)
{
    // The result is null when no window is active or when its widget is not a drawing view.
    if (CSplitFrame* active = frame.ActiveDocumentWindow())
        if (auto* view = dynamic_cast<CDrawView*>(active->widget()))
            return view->GetDocument();
    return nullptr;
}

void bindEditorCommands(CMainFrame& frame, CEditorApp& app)
{
    frame.commands().bind(cmd::LockProject, [&app] { SetAllObjectsLocked(app, true); });
    frame.commands().bind(cmd::UnlockProject, [&app] { SetAllObjectsLocked(app, false); });
    CMainFrame* f = &frame;
    frame.commands().bind(cmd::ShowCtrlNumbers, [&app, f] {
        // Any nonzero value turns into 0 and 0 into 1.
        app.m_bShowCtrlNumbers = app.m_bShowCtrlNumbers.load() != 0 ? 0 : 1;
        // The numbers are drawn in the documents' second pass: the active window repaints.
        if (CDrawDoc* doc = ActiveDrawDocument(*f))
            doc->UpdateAllViews(nullptr);
    });
}

void installRecentFiles(CMainFrame& frame, CEditorApp& app, RecentFileList& recent)
{
    CMainFrame* f = &frame;
    cmd::CommandActions::MenuEntries entries;
    entries.texts = [&recent] {
        QStringList texts;
        // The texts are rebuilt on each request, with the system's separators for display.
        for (const QString& path : recent.entries())
            texts.push_back(QDir::toNativeSeparators(path));
        return texts;
    };
    entries.run = [&app, &recent, f](int index) {
        // An index outside the list, as from a menu built before the list changed, does nothing.
        if (index < 0 || index >= recent.entries().size())
            return;
        // The path is copied out of the list, so it stays usable for remove after the open.
        const QString path = recent.entries()[index];
        const RecentOpen result = OpenRecentProject(app, toPath(path));
        // Only Gone and Failed drop the entry; any other result keeps it.
        if (result == RecentOpen::Gone || result == RecentOpen::Failed)
            recent.remove(path);
        f->RefreshCommands();
    };
    frame.commands().setMenuEntries(cmd::RecentFile, std::move(entries));
}

void bindRecipeManager(CMainFrame& frame, std::function<void(QWidget* parent)> open)
{
    CMainFrame* f = &frame;
    frame.commands().bind(cmd::RecipeManager, [f, open = std::move(open)] {
        // With no opener installed the command does nothing.
        if (!open)
            return;
        // The command is the view's: its dialogs belong to the active window's view.
        CSplitFrame* active = f->ActiveDocumentWindow();
        // The active window's widget becomes the parent when there is one, the main window
        // otherwise.
        open(active && active->widget() ? active->widget() : static_cast<QWidget*>(f));
    });
}

} // namespace qv
