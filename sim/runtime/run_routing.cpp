/*
 * Routes run-mode mouse input to the draw objects of the topmost window: a system sub-window, else
 * the current sub-window, else the current screen. Most handlers report the input through onInput
 * first. They then hand the target document's objects to the matching OnRun handler, along with
 * the shared in_ state. While the system text keyboard is open, input outside it also reaches the
 * window beneath. ButtonDown sets pressClosedWindow_, and the next ButtonUp consumes it.
 */
#include "sim/runtime/run_routing.h"

#include <utility>
#include <vector>

#include "model/app/editor_app.h"
#include "model/document/draw_doc.h"
#include "model/shape/draw_obj.h"
#include "model/project/system_windows.h"

namespace qv::sim {
namespace {

constexpr std::string_view kTextKeyboard = syswin::SystemKeyboard;

bool isModeless(const CDrawDoc& doc) { return doc.Setting(settings::kModeless) != 0; }

// Widens to 64 bits before adding, so the sums cannot overflow int, and saturates into the Rect;
// e.g. margin 10,20, origin 100,50 and size 200x80 give 110,70 to 310,150.
Rect windowRect(const CDrawDoc& doc, int originX, int originY)
{
    return Rect::saturated(std::int64_t{originX} + doc.m_ptWindowOrigin.x, std::int64_t{originY} + doc.m_ptWindowOrigin.y,
                           std::int64_t{originX} + doc.m_ptWindowOrigin.x + doc.m_nWindowWidth,
                           std::int64_t{originY} + doc.m_ptWindowOrigin.y + doc.m_nWindowHeight);
}

} // namespace

// An empty window name means no window of that kind is open, so its lookup is skipped and the next
// level is tried.
CDrawDoc* RunRouting::topWindow() const
{
    CEditorApp& app = in_.app;
    if (CDrawDoc* sys = app.m_strSimSysWindow.empty() ? nullptr : app.FindSystemSubWindowDoc())
        return sys;
    if (CDrawDoc* sub = app.m_strSimSubWindow.empty() ? nullptr : app.FindCurrentSubWindowDoc())
        return sub;
    return app.FindCurrentScreenDoc();
}

void RunRouting::forObjects(CDrawDoc* doc, bool charactersOnly, const std::function<void(CDrawObj&)>& fn)
{
    if (!doc)
        return;
    // A handler may switch windows; the walk keeps to the objects it started with.
    std::vector<CDrawObj*> objects;
    for (const auto& obj : doc->m_objects)
        if (!charactersOnly || obj->Kind() == ShapeKind::Character)
            objects.push_back(obj.get());
    for (CDrawObj* obj : objects)
        fn(*obj);
}

// Null unless the text keyboard is the open system window and p lies outside it, so a point on the
// keyboard reaches only the keyboard.
CDrawDoc* RunRouting::belowKeyboard(Point p) const
{
    CEditorApp& app = in_.app;
    if (app.m_strSimSysWindow != kTextKeyboard)
        return nullptr;
    const CDrawDoc* keyboard = app.FindSystemSubWindowDoc();
    if (!keyboard || windowRect(*keyboard, app.m_nMarginX, app.m_nMarginY).contains(p.x, p.y))
        return nullptr;
    if (CDrawDoc* sub = app.m_strSimSubWindow.empty() ? nullptr : app.FindCurrentSubWindowDoc())
        return sub;
    return app.FindCurrentScreenDoc();
}

void RunRouting::inputSeen()
{
    if (onInput)
        onInput();
}

void RunRouting::ButtonDown(Point p)
{
    inputSeen();
    CEditorApp& app = in_.app;
    const bool sysOpen = !app.m_strSimSysWindow.empty();
    CDrawDoc* sub = sysOpen ? app.FindSystemSubWindowDoc()
                            : (app.m_strSimSubWindow.empty() ? nullptr : app.FindCurrentSubWindowDoc());
    // A press outside a modeless window clears the name that keeps it open, asks for a repaint and
    // ends there, so no control sees this press.
    if (sub && isModeless(*sub) && !windowRect(*sub, sub->m_nMarginX, sub->m_nMarginY).contains(p.x, p.y)) {
        (sysOpen ? app.m_strSimSysWindow : app.m_strSimSubWindow).clear();
        app.m_bSimRepaint = 1;
        pressClosedWindow_ = true;
        return;
    }
    pressClosedWindow_ = false;
    CDrawDoc* below = belowKeyboard(p);
    forObjects(topWindow(), false, [&](CDrawObj& obj) { OnRunLButtonDown(obj, p, in_); });
    // Beneath the keyboard only character controls receive the press.
    forObjects(below, true, [&](CDrawObj& obj) { OnRunLButtonDown(obj, p, in_); });
}

void RunRouting::ButtonUp(Point p)
{
    inputSeen();
    in_.dragging = false; // every release ends an area control's drag
    // std::exchange resets the flag as it reads it, so exactly one release is dropped.
    if (std::exchange(pressClosedWindow_, false))
        return; // the click only closed a modeless sub-window: its release would operate the control below
    CDrawDoc* below = belowKeyboard(p);
    CDrawDoc* top = topWindow();
    forObjects(top, false, [&](CDrawObj& obj) { OnRunLButtonUp(obj, p, in_); });
    // Keeps the same document from getting the release twice.
    if (below != top)
        forObjects(below, false, [&](CDrawObj& obj) { OnRunLButtonUp(obj, p, in_); });
}

void RunRouting::MouseMove(Point p)
{
    inputSeen();
    CDrawDoc* below = belowKeyboard(p);
    forObjects(topWindow(), false, [&](CDrawObj& obj) { OnRunMouseMove(obj, p, in_); });
    forObjects(below, false, [&](CDrawObj& obj) { OnRunMouseMove(obj, p, in_); });
}

void RunRouting::DoubleClick(Point p)
{
    inputSeen();
    forObjects(topWindow(), false, [&](CDrawObj& obj) { OnRunLButtonDblClk(obj, p, in_); });
}

// Reports no input and never targets a system sub-window: only the current sub-window, else the
// current screen.
void RunRouting::RightButtonDown(Point p)
{
    CEditorApp& app = in_.app;
    CDrawDoc* doc = app.m_strSimSubWindow.empty() ? nullptr : app.FindCurrentSubWindowDoc();
    if (!doc)
        doc = app.FindCurrentScreenDoc();
    forObjects(doc, false, [&](CDrawObj& obj) { OnRunRButtonDown(obj, p, in_); });
}

} // namespace qv::sim
