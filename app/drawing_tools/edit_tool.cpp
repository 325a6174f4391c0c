/*
 * Handles mouse work in the editing view through one selection tool and one rectangle-creation
 * tool per non-selection tool shape. Each tool's constructor registers it in a static list, which
 * GetToolForShape searches. The drag state is static and shared by all tools: a press records the
 * point and takes capture, moves apply increments, and a release frees capture and takes one
 * snapshot if anything changed. A creation tool builds a zero-size object at the press and then
 * hands the drag to the selection tool in Size mode on handle 1, so that tool's resizing code
 * stretches the object. On release, a drag that is too small removes the object again. AbandonDrag
 * and ForgetObject reset this shared state when a drag ends early or its object leaves.
 */
#include "app/drawing_tools/edit_tool.h"

#include "app/drawing_tools/object_properties.h"
#include "app/drawing_tools/tool_shapes.h"
#include "app/view/draw_view.h"
#include "app/view/view_geometry.h"
#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/params/kind_defaults.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace qv {

// ---- shared state and the tool list ------------------------------------------------------

std::vector<CEditTool*> CEditTool::s_toolList;
int CEditTool::s_nCurShape = kSelectionShape;
int CEditTool::s_bChanged = 0;
Point CEditTool::s_ptDown;
unsigned CEditTool::s_nDownFlags = 0;
Point CEditTool::s_ptLast;

int CPointerTool::s_nMode = CPointerTool::None;
int CPointerTool::s_nSizingHandle = 0;
Point CPointerTool::s_ptLastDoc;

CDrawObj* CRectTool::s_pNewObject = nullptr;

// Registration is what lets GetToolForShape find a tool, so every tool must exist as a live object
// to be reachable.
CEditTool::CEditTool(int shape) : m_nShape(shape) { s_toolList.push_back(this); }

// Removing itself keeps the list from holding a pointer to a destroyed tool.
CEditTool::~CEditTool() { std::erase(s_toolList, this); }

// Linear search that returns the first match. The selection tool is defined before the creation
// tools and they skip its shape, so shape 0 finds it.
CEditTool* CEditTool::GetToolForShape(int shape)
{
    const auto it = std::find_if(s_toolList.begin(), s_toolList.end(), [&](CEditTool* t) { return t->m_nShape == shape; });
    return it == s_toolList.end() ? nullptr : *it;
}

void CEditTool::AbandonDrag(CDrawView& view)
{
    view.ReleaseCapture();
    view.SetRubberBand(std::nullopt);
    CDrawDoc* doc = view.GetDocument();
    // The exchange clears the pending object first, so a later ForgetObject or release sees none.
    if (CDrawObj* created = std::exchange(CRectTool::s_pNewObject, nullptr)) {
        // Never finished: it goes as if the press had not happened.
        if (doc != nullptr) {
            // The object is invalidated before removal so that the area it covered is repainted.
            view.InvalidateObject(created);
            doc->RemoveObject(created);
        }
        s_bChanged = 0;
    }
    if (s_bChanged != 0 && doc != nullptr)
        doc->SnapshotAndSetModified();
    s_bChanged = 0;
    // Resetting the mode and handle means the next press starts from a clean state.
    CPointerTool::s_nMode = CPointerTool::None;
    CPointerTool::s_nSizingHandle = 0;
}

void CEditTool::OnLButtonDown(CDrawView& view, unsigned flags, Point point)
{
    // Capture keeps moves and the release reaching this view even when the cursor leaves it.
    view.SetCapture();
    s_nDownFlags = flags;
    s_ptDown = point;
    s_ptLast = point;
}

void CEditTool::OnLButtonDblClk(CDrawView&, unsigned, Point) {}

void CEditTool::OnLButtonUp(CDrawView& view, unsigned, Point point)
{
    view.ReleaseCapture();
    // The snapshot is taken once per drag, at the release, not once per move.
    if (s_bChanged != 0) {
        if (CDrawDoc* doc = view.GetDocument())
            doc->SnapshotAndSetModified();
        s_bChanged = 0;
    }
    // A plain click ends a creation tool.
    if (point == s_ptDown)
        s_nCurShape = kSelectionShape;
}

void CEditTool::OnMouseMove(CDrawView& view, unsigned, Point point)
{
    s_ptLast = point;
    view.SetToolCursor(Qt::ArrowCursor);
}

void CEditTool::OnProperties(CDrawView&) {}

void CEditTool::OnCancelTool() { s_nCurShape = kSelectionShape; }

// ---- selection tool ----------------------------------------------------------------------

CPointerTool::CPointerTool() : CEditTool(kSelectionShape) {}

// The press picks a mode in priority order: a handle of the only selected object gives Size, an
// object under the point gives Move, and otherwise a rubber band gives NetSelect.
void CPointerTool::OnLButtonDown(CDrawView& view, unsigned flags, Point point)
{
    CDrawDoc* doc = view.GetDocument();
    if (doc == nullptr)
        return;
    const Point local = view.ClientToDocPoint(point);
    s_nMode = None;
    s_nSizingHandle = 0;

    // Handles act only when exactly one object is selected.
    if (view.m_selList.size() == 1) {
        s_nSizingHandle = view.m_selList.front()->HandleAtPoint(local, &view, true);
        if (s_nSizingHandle != 0)
            s_nMode = Size;
    }
    if (s_nMode == None) {
        if (CDrawObj* obj = doc->FindObjectAt(local)) {
            s_nMode = Move;
            // A press on a selected object keeps the whole selection, so it can be dragged.
            if (!view.IsSelected(obj))
                view.SelectShape(obj, (flags & kMkControl) != 0);
        }
    }
    if (s_nMode == None) {
        // Without Ctrl, a press on empty space clears the selection first. With Ctrl held, the
        // selection stays.
        if ((flags & kMkControl) == 0)
            view.SelectShape(nullptr);
        s_nMode = NetSelect;
        // The rubber band is in client coordinates and starts as an empty rectangle at the press.
        view.SetRubberBand(Rect{point.x, point.y, point.x, point.y});
    }
    // This is the origin for the first move's increment. The base call comes last to capture the
    // mouse and record the press.
    s_ptLastDoc = local;
    CEditTool::OnLButtonDown(view, flags, point);
}

void CPointerTool::OnMouseMove(CDrawView& view, unsigned flags, Point point)
{
    if (!view.HasCapture()) {
        // A creation tool's OnMouseMove sets the crosshair before calling here, so returning keeps
        // that cursor.
        if (s_nCurShape != kSelectionShape)
            return; // the creation tool has set its own cursor
        if (view.m_selList.size() == 1) {
            CDrawObj* obj = view.m_selList.front();
            const int handle = obj->HandleAtPoint(view.ClientToDocPoint(point), &view, true);
            if (handle != 0) {
                view.SetToolCursor(obj->HandleCursorFor(handle));
                return;
            }
        }
        CEditTool::OnMouseMove(view, flags, point);
        return;
    }

    if (s_nMode == NetSelect) {
        view.SetRubberBand(RectBetween(s_ptDown, point));
        CEditTool::OnMouseMove(view, flags, point);
        return;
    }

    Point local = view.ClientToDocPoint(point);
    // Each move applies only the increment since the last document point. For example, going from
    // (100,50) to (104,47) gives dx 4 and dy -3.
    const int dx = local.x - s_ptLastDoc.x;
    const int dy = local.y - s_ptLastDoc.y;
    // The loop walks a copy, so calls made with the view cannot change the sequence being walked.
    const std::vector<CDrawObj*> selection = view.m_selList;
    for (CDrawObj* obj : selection) {
        if (s_nMode == Move) {
            if (obj->m_bLocked != 0)
                continue;
            const Rect moved = view.KeepRectInWindow(obj->m_rcPosition.offset(dx, dy), obj->m_rcPosition);
            // If clamping leaves the object where it was, for example at a window edge, no change
            // is recorded.
            if (moved != obj->m_rcPosition) {
                s_bChanged = 1;
                obj->SetPosition(moved, &view);
            }
        } else if (s_nSizingHandle != 0) {
            if (obj->m_bLocked != 0 || obj->m_bOriginalSize != 0) {
                // Held where it was, so no progress accumulates while the object stays.
                local = s_ptLastDoc;
                continue;
            }
            obj->DragHandle(s_nSizingHandle, local, &view);
            s_bChanged = 1;
        }
    }
    s_ptLastDoc = local;
    s_ptLast = point;
    // While sizing with the selection tool, the cursor follows the handle. The shape check keeps
    // the creation tool's crosshair.
    if (s_nMode == Size && s_nCurShape == kSelectionShape && !view.m_selList.empty())
        view.SetToolCursor(view.m_selList.front()->HandleCursorFor(s_nSizingHandle));
}

void CPointerTool::OnLButtonUp(CDrawView& view, unsigned flags, Point point)
{
    if (view.HasCapture()) {
        if (s_nMode == NetSelect) {
            view.SetRubberBand(std::nullopt);
            // The rectangle runs from the press to the last point seen by a move, not to the
            // release point.
            view.SelectInRect(RectBetween(s_ptDown, s_ptLast), true);
        } else if (s_nMode != None) {
            if (CDrawDoc* doc = view.GetDocument())
                doc->UpdateAllViews(&view, 0);
        }
    }
    CEditTool::OnLButtonUp(view, flags, point);
}

void CPointerTool::OnLButtonDblClk(CDrawView& view, unsigned flags, Point point)
{
    if ((flags & kMkControl) != 0) {
        if (CDrawDoc* doc = view.GetDocument())
            if (CDrawObj* obj = doc->FindObjectAt(view.ClientToDocPoint(point)))
                view.DeselectShape(obj);
    } else if (!view.m_selList.empty()) {
        // Properties open for the first selected object, with the count of selected objects passed
        // along.
        EditObjectProperties(view, *view.m_selList.front(), static_cast<int>(view.m_selList.size()));
    }
    CEditTool::OnLButtonDblClk(view, flags, point);
}

void CPointerTool::OnProperties(CDrawView& view)
{
    if (!view.m_selList.empty())
        EditObjectProperties(view, *view.m_selList.front(), static_cast<int>(view.m_selList.size()));
}

// ---- creation tools ----------------------------------------------------------------------

bool IsTooSmallToCreate(ShapeKind kind, Point down, Point up)
{
    // The 64-bit arithmetic keeps the difference and the product from overflowing int.
    const long long dx = std::llabs(static_cast<long long>(up.x) - down.x);
    const long long dy = std::llabs(static_cast<long long>(up.y) - down.y);
    if (kind == ShapeKind::Line)
        return dx * dx + dy * dy < kMinCreateDrag;
    // Boxes use the area. A 4 by 4 drag gives 16 and is dropped, 5 by 4 gives 20 and is kept, and
    // a flat box of any width gives 0 and is dropped.
    return dx * dy < kMinCreateDrag;
}

CRectTool::CRectTool(int shape) : CEditTool(shape) {}

void CRectTool::ForgetObject(const CDrawObj* obj)
{
    // Only the pending new object is forgotten. A null pointer or any other object leaves the drag
    // alone.
    if (obj == nullptr || obj != s_pNewObject)
        return;
    s_pNewObject = nullptr;
    s_bChanged = 0; // the drag changed nothing but that object
}

void CRectTool::OnLButtonDown(CDrawView& view, unsigned flags, Point point)
{
    // The pending object is cleared first, so a refused press leaves none. A press outside the
    // window area returns before capture, so no drag begins.
    s_pNewObject = nullptr;
    CDrawDoc* doc = view.GetDocument();
    const Point local = view.ClientToDocPoint(point);
    if (doc == nullptr || !view.IsInWindowArea(local))
        return;
    CEditTool::OnLButtonDown(view, flags, point);

    auto obj = std::make_unique<CDrawRect>(Rect{local.x, local.y, local.x, local.y});
    const ToolShapeDef* def = toolShapeByShape(m_nShape);
    // With no definition or kind, an error is shown but the object is still made, as a rectangle.
    if (def == nullptr || !def->kind)
        view.App().Prompt().ShowMessage("CRectTool::OnLButtonDown", UiPrompts::Icon::Error);
    obj->SetKind(def != nullptr && def->kind ? *def->kind : ShapeKind::Rectangle);
    if (m_nShape == kPictureShape)
        obj->m_strFiles.push_back(view.App().m_strNewPicture);

    CDrawObj* added = doc->AddObject(std::move(obj));
    view.SelectShape(added);
    // Kind defaults are applied after the object is added and selected.
    SetKindDefaults(*added, view.App());
    s_pNewObject = added;

    // The drag moves the new object's first corner: the stored position is as dragged.
    CPointerTool::s_nMode = CPointerTool::Size;
    CPointerTool::s_nSizingHandle = 1;
    CPointerTool::s_ptLastDoc = local;
}

void CRectTool::OnMouseMove(CDrawView& view, unsigned flags, Point point)
{
    // The crosshair shows inside the window area and the arrow outside it. The selection tool's
    // move code then resizes the new object.
    view.SetToolCursor(view.IsInWindowArea(view.ClientToDocPoint(point)) ? Qt::CrossCursor : Qt::ArrowCursor);
    PointerTool().OnMouseMove(view, flags, point);
}

void CRectTool::OnLButtonUp(CDrawView& view, unsigned flags, Point point)
{
    CDrawObj* created = std::exchange(s_pNewObject, nullptr);
    if (created != nullptr) {
        CDrawDoc* doc = view.GetDocument();
        if (doc != nullptr && IsTooSmallToCreate(created->Kind(), s_ptDown, point)) {
            // Only the object this press made goes: never an object the user already had.
            view.InvalidateObject(created);
            doc->RemoveObject(created);
            s_bChanged = 0;
            // The release then acts as a click of the selection tool at that point. The release
            // below finds the press equal to this point, so the current shape returns to the
            // selection shape.
            PointerTool().OnLButtonDown(view, flags, point);
        } else {
            // The new object is the change, even where no move resized it: unmarked, a close
            // would drop it without asking.
            s_bChanged = 1;
        }
    }
    // Refreshes the other views, frees capture and takes the snapshot for the new object.
    PointerTool().OnLButtonUp(view, flags, point);
}

// ---- the tool objects --------------------------------------------------------------------

namespace {

// The single selection tool. It is defined before the creation tools, so it is first in the tool
// list.
CPointerTool g_pointerTool;

// Builds one creation tool per tool shape definition, skipping the selection shape, which belongs
// to the selection tool.
std::vector<std::unique_ptr<CRectTool>> makeRectTools()
{
    std::vector<std::unique_ptr<CRectTool>> tools;
    for (const ToolShapeDef& def : toolShapes())
        if (def.shape != kSelectionShape)
            tools.push_back(std::make_unique<CRectTool>(def.shape));
    return tools;
}

// Kept for the program's lifetime, since a destroyed tool would leave the list.
const std::vector<std::unique_ptr<CRectTool>> g_rectTools = makeRectTools();

} // namespace

CPointerTool& PointerTool() { return g_pointerTool; }

} // namespace qv
