/*
 * Carries out the editing view's clipboard, selection, undo and lock commands on the view's
 * document, each returning whether it changed anything. Most of them first ask editableDoc, which
 * yields the document only when the view takes edits. Copy encodes the selection as payload bytes
 * and puts them on the shape clipboard. Paste decodes them, renumbers each object's variable
 * references against the project's table and adds the objects selected. BindEditCommands binds
 * each command to a closure that finds the active view when the command runs and drops the result.
 */
#include "app/edit/edit_commands.h"

#include "app/app_texts.h"
#include "app/commands/command_actions.h"
#include "app/edit/shape_clipboard.h"
#include "app/edit/shape_payload.h"
#include "app/drawing_tools/edit_tool.h"
#include "app/drawing_tools/tool_shapes.h"
#include "app/view/draw_view.h"
#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"

#include <QGuiApplication>
#include <vector>

namespace qv::edit {
namespace {

// Yields nullptr whenever ViewTakesEdits refuses, so the callers need only one null check.
CDrawDoc* editableDoc(const CDrawView& view) { return ViewTakesEdits(view) ? view.GetDocument() : nullptr; }

// The table the variable references of this program's objects index: the project's.
const HmiVarTable& referenceTable(const CDrawView& view)
{
    // When no project document is open, the view's own document table is used instead.
    const CDrawDoc* project = view.App().ProjectDoc();
    return project != nullptr ? project->m_varTable : view.GetDocument()->m_varTable;
}

// Shows a wait cursor for as long as it lives.
class WaitCursor {
public:
    // The override is pushed on construction and popped in the destructor, so every return path of
    // a paste restores the cursor, the early failures included.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

bool ViewTakesEdits(const CDrawView& view)
{
    const CDrawDoc* doc = view.GetDocument();
    // All four must hold: a document, edit mode and not the project document, and no compile
    // running at this moment (the flag is atomic, since a compile may be setting it).
    return doc != nullptr && !view.IsRunMode() && doc->m_bIsProjectDoc == 0 && view.App().m_bCompiling.load() == 0;
}

bool ClearSelection(CDrawView& view)
{
    CDrawDoc* doc = editableDoc(view);
    if (doc == nullptr || view.m_selList.empty())
        return false;
    // A copy is walked, because the views let go of these objects while the loops run and the live
    // selection list may change under them.
    const std::vector<CDrawObj*> selected = view.m_selList;
    // Every view repaints them and lets go of them before they go.
    for (CDrawObj* obj : selected)
        doc->UpdateAllViews(nullptr, 3, obj);
    for (CDrawObj* obj : selected)
        doc->RemoveObject(obj);
    view.SelectShape(nullptr);
    doc->SnapshotAndSetModified();
    return true;
}

std::string EncodeSelection(const CDrawView& view)
{
    // Names are written from the project's table, so a paste into another window of the same
    // project can find its rows again by name.
    return encodeShapePayload(view.m_selList, view.PageMargins(), &referenceTable(view));
}

bool CopySelection(CDrawView& view)
{
    if (editableDoc(view) == nullptr || view.m_selList.empty())
        return false;
    // Only a selection that may be edited is copied; the payload keeps the selection order.
    return putShapesOnClipboard(EncodeSelection(view));
}

// The && stops before ClearSelection when the copy failed, so a cut never loses objects that did
// not reach the clipboard.
bool CutSelection(CDrawView& view) { return CopySelection(view) && ClearSelection(view); }

bool PasteShapes(CDrawView& view, std::string_view bytes)
{
    CDrawDoc* doc = editableDoc(view);
    if (doc == nullptr)
        return false;
    // Shown before decoding, since a large payload may take a while to read.
    WaitCursor wait;
    auto payload = decodeShapePayload(bytes);
    if (!payload) {
        std::string message = app::text::kPasteFailed;
        message += payload.Message();
        view.App().Prompt().ShowMessage(message, UiPrompts::Icon::Error);
        return false; // the selection and the document stay as they were
    }
    // A payload with no objects is refused quietly: there is nothing to add and nothing worth a
    // message.
    if (payload->objects.empty())
        return false;

    // The old selection is dropped, so that only the pasted objects end up selected.
    view.SelectShape(nullptr);
    const Point margins = view.PageMargins();
    // Example: copied under margins (0,0) and pasted under (10,20), the shift is (10,20), so a
    // rectangle at left 5, top 5 lands at 15, 25; a payload without a trailer has no margins and
    // is not shifted.
    const Point shift = payload->margins ? Point{margins.x - payload->margins->x, margins.y - payload->margins->y} : Point{};
    const HmiVarTable& table = referenceTable(view);
    const auto* names = payload->varNames ? &*payload->varNames : nullptr;
    for (auto& obj : payload->objects) {
        // This runs before the object is added, so the document never holds an object whose
        // indexes point into the source project's table.
        renumberPastedReferences(*obj, names, table);
        // Copied under other page margins (full screen) they come back to the same place on
        // the device, not off by the margins' difference; from a larger window they are kept
        // where they can be seen and picked.
        const Rect moved = obj->m_rcPosition.offset(shift.x, shift.y);
        obj->m_rcPosition = view.KeepRectInWindow(moved, moved);
        view.SelectShape(doc->AddObject(std::move(obj)), true);
    }
    // One undo step covers the whole paste, recorded before the views redraw the new selection.
    doc->SnapshotAndSetModified();
    for (CDrawObj* obj : view.m_selList)
        doc->UpdateAllViews(nullptr, 2, obj);
    return true;
}

bool PasteFromClipboard(CDrawView& view)
{
    if (editableDoc(view) == nullptr)
        return false;
    const auto bytes = shapesFromClipboard();
    return bytes && PasteShapes(view, *bytes);
}

bool SelectAll(CDrawView& view)
{
    CDrawDoc* doc = editableDoc(view);
    if (doc == nullptr || doc->m_objects.empty())
        return false;
    // Each call adds one object to the selection; the document's order is kept.
    for (auto& obj : doc->m_objects)
        view.SelectShape(obj.get(), true);
    return true;
}

bool UndoEdit(CDrawView& view)
{
    CDrawDoc* doc = editableDoc(view);
    if (doc == nullptr || !doc->CanUndo())
        return false;
    // The selection is emptied before the document is restored, so after an undo nothing is
    // selected.
    view.SelectShape(nullptr);
    return doc->Undo();
}

bool RedoEdit(CDrawView& view)
{
    CDrawDoc* doc = editableDoc(view);
    if (doc == nullptr || !doc->CanRedo())
        return false;
    view.SelectShape(nullptr);
    // As with undo, the selection is emptied before the step is redone.
    return doc->Redo();
}

bool SetSelectionLocked(CDrawView& view, bool locked)
{
    // This goes through no editableDoc check, so locking also works in run mode and while
    // compiling.
    CDrawDoc* doc = view.GetDocument();
    if (doc == nullptr || view.m_selList.empty())
        return false;
    const std::int32_t flag = locked ? 1 : 0;
    bool changed = false;
    for (CDrawObj* obj : view.m_selList) {
        // Once changed is true it stays true, and every flag is still written. Example: with flags
        // {1,0} and locked set, the first leaves changed false, the second makes it true, and one
        // undo step is recorded.
        changed = changed || obj->m_bLocked != flag;
        obj->m_bLocked = flag;
    }
    if (changed)
        doc->SnapshotAndSetModified();
    return changed;
}

bool OpenSelectionProperties(CDrawView& view)
{
    // Only with the selection tool current, since the pointer tool opens the sheet.
    if (editableDoc(view) == nullptr || view.m_selList.empty() || CEditTool::s_nCurShape != kSelectionShape)
        return false;
    PointerTool().OnProperties(view);
    return true;
}

void BindEditCommands(cmd::CommandActions& actions, std::function<CDrawView*()> activeView)
{
    struct Binding {
        cmd::CommandKey key;
        bool (*run)(CDrawView&);
    };
    // Captureless lambdas convert to the plain function pointer in Binding, which is why the lock
    // and colour entries capture nothing.
    static constexpr Binding kBindings[] = {
        {cmd::Clear, ClearSelection},
        {cmd::Copy, CopySelection},
        {cmd::Cut, CutSelection},
        {cmd::Paste, PasteFromClipboard},
        {cmd::SelectAll, SelectAll},
        {cmd::Undo, UndoEdit},
        {cmd::Redo, RedoEdit},
        {cmd::Properties, OpenSelectionProperties},
        {cmd::LockSelection, [](CDrawView& v) { return SetSelectionLocked(v, true); }},
        {cmd::UnlockSelection, [](CDrawView& v) { return SetSelectionLocked(v, false); }},
        {cmd::BackgroundColor, [](CDrawView& v) {
             // The paper colour is not gated by editableDoc; the document's own
             // CanChangeBackground decides instead.
             CDrawDoc* doc = v.GetDocument();
             if (doc == nullptr || !doc->CanChangeBackground())
                 return false;
             doc->OnBackgroundColor();
             return true;
         }},
    };
    // activeView is called each time a command fires, not once at binding, so the command acts on
    // whichever view is active then.
    for (const Binding& b : kBindings)
        actions.bind(b.key, [activeView, run = b.run] {
            // A command with nothing to act on changes nothing and says nothing; a refused
            // paste has told the user why.
            if (CDrawView* view = activeView ? activeView() : nullptr)
                (void)run(*view);
        });
}

} // namespace qv::edit
