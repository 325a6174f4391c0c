// Walks over every window of the project: the variable fix-ups after the variable table
// changed, the rescale after the resolution changed, and the simulator's sub-window moves.
// A window whose document is not open is loaded, fixed and saved too, so no file keeps
// references that point at other variables.
#include "model/app/editor_app.h"

#include "model/project/file_copies.h"
#include "model/params/var_refs.h"
#include "model/project/project_texts.h"
#include "model/vars/hmi_vars.h"
#include "platform/files/stored_path.h"

#include <algorithm>

namespace qv {

namespace fs = std::filesystem;
namespace txt = project::text;

// Visits screens first, then sub-windows. An open document is fixed in place and saved only under
// WalkSave::All. A stored file that is not open is loaded into a local document, fixed and saved
// back whatever `save` says, because that document is discarded afterwards. Every failure is
// collected, and the walk goes on. A non-empty list is shown as one error message and makes the
// result false. With no project open, the result is true.
bool CEditorApp::ForEachProjectWindow(const std::function<void(CDrawDoc&, bool screen)>& fix, WalkSave save)
{
    CDrawDoc* project = ProjectDoc();
    if (!project)
        return true;
    std::vector<std::string> failures;
    const fs::path windowFolder = m_strProjectDir / std::string(txt::kWindowFolder);
    for (const bool screen : {true, false}) {
        for (const auto& entry : screen ? project->m_screenNames : project->m_subWindowNames) {
            const std::string& name = entry->m_strName;
            // The open document is used rather than its file, so unsaved edits get the fix and are
            // not overwritten by a stale copy.
            if (CDrawDoc* open = FindWindowDocByFileName(name)) {
                fix(*open, screen);
                if (save != WalkSave::All)
                    continue;
                if (Result<void> saved = open->OnSaveDocument(open->GetPathName()); !saved)
                    failures.push_back(saved.Message());
                continue;
            }
            const auto file = resolveStoredPath(windowFolder, name);
            if (!file || !entryExists(*file))
                continue; // nothing stored that could point at the wrong variable
            CDrawDoc closed;
            if (Result<void> opened = closed.OnOpenDocument(*file); !opened) {
                failures.push_back(opened.Message());
                continue;
            }
            fix(closed, screen);
            if (Result<void> saved = closed.OnSaveDocument(*file); !saved)
                failures.push_back(saved.Message());
        }
    }
    if (failures.empty())
        return true;
    std::string text(txt::kWindowNotFixed);
    for (const auto& f : failures)
        text += "\n" + f;
    Prompt().ShowMessage(text, UiPrompts::Icon::Error);
    return false;
}

bool CEditorApp::OnHmiVarDeleted(int row)
{
    // Windows are renumbered before the system slots, and both are done before the simulation is
    // rebuilt.
    const bool ok = ForEachProjectWindow([row](CDrawDoc& d, bool) { d.RenumberAfterVarDelete(row); }, WalkSave::All);
    if (CDrawDoc* project = ProjectDoc()) {
        // The system variables' indices follow before the rebuild reads them.
        for (int k = 0; k < settings::kSystemVarIndexCount; ++k) {
            const auto slot = settings::SystemVarIndex(k);
            project->SetSetting(slot, indexAfterDelete(project->Setting(slot), row));
        }
        RebuildSimulation();
        // DoFileSave is evaluated before ok, so the project is saved even when some window failed.
        return project->DoFileSave() && ok;
    }
    return ok;
}

bool CEditorApp::OnHmiVarsCleared(int row)
{
    const bool ok = ForEachProjectWindow([row](CDrawDoc& d, bool) { d.ClearVarReferences(row); }, WalkSave::All);
    RebuildSimulation();
    CDrawDoc* project = ProjectDoc();
    // Without a project, only the window walk decides the result.
    return (!project || project->DoFileSave()) && ok;
}

bool CEditorApp::OnHmiVarMoved(int row)
{
    const bool ok = ForEachProjectWindow([row](CDrawDoc& d, bool) { d.RenumberAfterVarSwap(row); }, WalkSave::All);
    RebuildSimulation();
    return ok;
}

bool CEditorApp::OnHmiVarPasted(int row)
{
    const bool ok = ForEachProjectWindow([row](CDrawDoc& d, bool) { d.RenumberAfterVarMove(row); }, WalkSave::All);
    RebuildSimulation();
    return ok;
}

bool CEditorApp::OnHmiVarsChanged(int)
{
    // WalkSave::None leaves open windows unsaved, though closed window files are still rewritten
    // by the walk.
    const bool ok = ForEachProjectWindow([](CDrawDoc& d, bool) { d.RefreshVarReferences({}); }, WalkSave::None);
    RebuildSimulation();
    return ok;
}

void CEditorApp::RefreshVariableBindings(std::string_view text)
{
    // Counts the names the walk reports through its second callback, one message each after the
    // walk.
    std::size_t notOpen = 0;
    forEachOpenProjectWindow(*this, [&](CDrawDoc& doc) { doc.RefreshVarReferences(text); },
                             [&](const std::string&) { ++notOpen; });
    SayWindowsNotOpen(notOpen);
}

void CEditorApp::SayWindowsNotOpen(std::size_t count)
{
    // Told after the walk: a message's wait may let the window lists change.
    for (std::size_t i = 0; i < count; ++i)
        Prompt().ShowMessage(txt::kRefreshMissingWindow, UiPrompts::Icon::Error);
}

namespace {

int scaled(int value, int newSize, int oldSize)
{
    // The product is formed in 64 bits so a large value times a large size cannot overflow before
    // the division, which truncates toward zero. For example, scaled(100, 800, 1024) is 80000 /
    // 1024 = 78.
    return static_cast<int>(std::int64_t{value} * newSize / oldSize);
}

} // namespace

bool CEditorApp::RescaleWindowsToResolution(int oldWidth, int oldHeight, int newWidth, int newHeight)
{
    // Rejecting non-positive sizes keeps scaled from dividing by zero.
    if (oldWidth <= 0 || oldHeight <= 0 || newWidth <= 0 || newHeight <= 0)
        return false;
    return ForEachProjectWindow(
        [&](CDrawDoc& d, bool screen) {
            if (screen) {
                d.RescaleObjects(oldWidth, oldHeight, newWidth, newHeight, 0, 0);
                d.m_nWindowWidth = newWidth;
                d.m_nWindowHeight = newHeight;
                return;
            }
            const int w = d.m_nWindowWidth;
            const int h = d.m_nWindowHeight;
            const Point from = d.m_ptWindowOrigin;
            // If the sub-window no longer fits in either dimension, its origin and size scale with
            // the screen. For example, going from 1024x768 to 800x600, a window 900 wide at (62,
            // 100) moves to (48, 78) and becomes 703 wide.
            if (newWidth < w || newHeight < h) {
                // No longer fits: the window shrinks with the screen.
                const Point to{scaled(from.x, newWidth, oldWidth), scaled(from.y, newHeight, oldHeight)};
                d.RescaleObjects(oldWidth, oldHeight, newWidth, newHeight, from.x - to.x, from.y - to.y);
                d.m_ptWindowOrigin = to;
                d.m_nWindowWidth = scaled(w, newWidth, oldWidth);
                d.m_nWindowHeight = scaled(h, newHeight, oldHeight);
            } else {
                // A window that still fits keeps its size and is centred. For example, a 400x300
                // window on 800x600 goes to (200, 150), and its objects are shifted by the
                // origin's change without scaling.
                const Point to{(newWidth - w) / 2, (newHeight - h) / 2};
                d.RescaleObjects(w, h, w, h, from.x - to.x, from.y - to.y);
                d.m_ptWindowOrigin = to;
            }
        },
        WalkSave::All);
}

void CEditorApp::MoveSubWindowDoc(const std::string& title, int x, int y)
{
    CDrawDoc* doc = FindDocByTitle(title);
    if (!doc)
        return;
    const int mx = m_nMarginX.load();
    const int my = m_nMarginY.load();
    // Lower bound first, upper bound last: a window wider than the screen sits at the right.
    x = std::min(std::max(x, mx), mx + m_nResWidth - doc->m_nWindowWidth);
    y = std::min(std::max(y, my), my + m_nResHeight - doc->m_nWindowHeight);
    const Point from = doc->m_ptWindowOrigin;
    // The new origin is relative to the screen, without the margins. The drag totals add only the
    // change from the old origin.
    const Point to{x - mx, y - my};
    m_nSimDragX += to.x - from.x;
    m_nSimDragY += to.y - from.y;
    doc->MoveWindowForRun(to);
}

} // namespace qv
