/*
 * Edge arithmetic runs in 64-bit integers and every result passes through clampInt, so sums such
 * as an edge plus a margin or a shift pin at the int limits instead of wrapping. The helpers below
 * work one axis at a time on a pair of edges; KeepRectInWindow chains them over both axes in a
 * fixed order.
 */
#include "app/view/view_geometry.h"

#include "model/document/draw_doc.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace qv {
namespace {

using i64 = std::int64_t;

// Saturates to the int range, e.g. INT_MAX + 25 becomes INT_MAX and INT_MIN - 1 becomes INT_MIN.
int clampInt(i64 v)
{
    constexpr i64 lo = std::numeric_limits<int>::min();
    constexpr i64 hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

Rect makeRect(i64 l, i64 t, i64 r, i64 b) { return {clampInt(l), clampInt(t), clampInt(r), clampInt(b)}; }

// Each shifted edge is clamped on its own, so a shift near the int limits can flatten the
// rectangle at that limit.
Rect shifted(const Rect& r, i64 dx, i64 dy)
{
    return makeRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// The two edges of one axis of KeepRectInWindow: `lo`/`hi` are the rectangle's edges on the
// axis (in either order), `extent` the size to keep.
void pushBelowLimit(int& a, int& b, i64 limit, i64 extent)
{
    // Fires when either edge passes the limit. The larger edge moves to the limit and the other to
    // limit - extent, e.g. edges 90 and 130 with limit 100 and extent 40 become 100 and 60. When
    // both edges are equal, `a` counts as the larger.
    if (limit < a || limit < b) {
        int& larger = (a >= b) ? a : b;
        int& other = (&larger == &a) ? b : a;
        larger = clampInt(limit);
        other = clampInt(limit - extent);
    }
}

void pushAboveLimit(int& a, int& b, i64 limit, i64 extent)
{
    // Mirror of pushBelowLimit: edges -10 and 30 with limit 0 and extent 40 become 0 and 40.
    if (a < limit || b < limit) {
        int& smaller = (a <= b) ? a : b;
        int& other = (&smaller == &a) ? b : a;
        smaller = clampInt(limit);
        other = clampInt(limit + extent);
    }
}

// `lo` is tested first, so if lo > hi every value below lo yields lo.
int clampEdge(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

Rect DeviceRect(Point margins, Size resolution)
{
    return makeRect(margins.x, margins.y, i64(margins.x) + resolution.cx, i64(margins.y) + resolution.cy);
}

Rect BezelRect(const Rect& device)
{
    return makeRect(i64(device.left) - 25, i64(device.top) - 25, i64(device.right) + 25, i64(device.bottom) + 50);
}

Rect WindowArea(const CDrawDoc& doc, Point margins)
{
    const i64 left = i64(margins.x) + doc.m_ptWindowOrigin.x;
    const i64 top = i64(margins.y) + doc.m_ptWindowOrigin.y;
    return makeRect(left, top, left + doc.m_nWindowWidth, top + doc.m_nWindowHeight);
}

// Up to the bezel, not twice the resolution: doubled, the largest screens would take four
// times the memory per surface for pixels never shown.
Size PaintBufferSize(Size resolution, Point margins, Size desktop)
{
    // Example: margins (100, 50) and resolution 800x480 give a bezel reaching right 925 and bottom
    // 580, so a 1920x1080 desktop wins. Negative bezel edges count as 0.
    const Rect bezel = BezelRect(DeviceRect(margins, resolution));
    return {std::max(clampInt(std::max<i64>(bezel.right, 0)), desktop.cx),
            std::max(clampInt(std::max<i64>(bezel.bottom, 0)), desktop.cy)};
}

bool IsInWindowArea(const Rect& window, Point p) { return window.contains(p.x, p.y); }

Rect ClampRectToWindow(const Rect& r, const Rect& window)
{
    Rect out = r;
    // Each edge is independent, so a rectangle spanning past both window edges becomes exactly the
    // window's span on that axis.
    out.bottom = clampEdge(out.bottom, window.top, window.bottom);
    out.top = clampEdge(out.top, window.top, window.bottom);
    out.left = clampEdge(out.left, window.left, window.right);
    out.right = clampEdge(out.right, window.left, window.right);
    return out;
}

Rect KeepRectInWindow(const Rect& r, const Rect& sizeFrom, const Rect& window)
{
    // llabs makes an inverted `sizeFrom` yield a positive size; 64-bit subtraction keeps extreme
    // edges from overflowing.
    const i64 width = std::llabs(i64(sizeFrom.right) - sizeFrom.left);
    const i64 height = std::llabs(i64(sizeFrom.bottom) - sizeFrom.top);
    Rect out = r;
    // The later pushes win: a rectangle taller than the window gets its bottom at the limit first,
    // then its top at window.top and its bottom at top + height.
    pushBelowLimit(out.top, out.bottom, window.bottom, height);
    pushBelowLimit(out.left, out.right, window.right, width);
    pushAboveLimit(out.left, out.right, window.left, width);
    pushAboveLimit(out.top, out.bottom, window.top, height);
    return out;
}

Rect ObjectRepaintRect(const Rect& clientRect, bool withHandles, int penWidth, bool controlNumber)
{
    // Example: (10,10,50,30) with handles and pen 3 gives band 2 and (4,3,57,36); with the control
    // number, left and top drop to -22 and -10; the result is (-23,-11,58,37).
    const Rect n = clientRect.normalized();
    i64 l = n.left, t = n.top, r = n.right, b = n.bottom;
    if (withHandles) {
        l -= 4;
        t -= 5;
        r += 5;
        b += 4;
    }
    // Wide pens of the centred styles reach half their width outside the position.
    const i64 band = penWidth > 1 ? (i64(penWidth) + 1) / 2 : 0;
    l -= band;
    t -= band;
    r += band;
    b += band;
    if (controlNumber) {
        l = std::min<i64>(l, i64(n.left) - 32);
        t = std::min<i64>(t, i64(n.top) - 20);
    }
    return makeRect(l - 1, t - 1, r + 1, b + 1);
}

std::array<Rect, 4> RectsAround(const Rect& r, const Rect& hole)
{
    if (r.isEmpty())
        return {};
    const Rect h = hole.intersected(r);
    if (h.isEmpty())
        return {r, Rect{}, Rect{}, Rect{}};
    // Top and bottom strips span the full width of `r`; side strips cover only the hole's rows, so
    // no two parts overlap.
    return {Rect{r.left, r.top, r.right, h.top}, Rect{r.left, h.bottom, r.right, r.bottom},
            Rect{r.left, h.top, h.left, h.bottom}, Rect{h.right, h.top, r.right, h.bottom}};
}

Rect RectBetween(Point a, Point b) { return Rect{a.x, a.y, b.x, b.y}.normalized(); }

bool RebaseObjects(CDrawDoc& doc, Point margins)
{
    if (doc.m_nMarginX == margins.x && doc.m_nMarginY == margins.y)
        return false;
    const i64 dx = i64(margins.x) - doc.m_nMarginX;
    const i64 dy = i64(margins.y) - doc.m_nMarginY;
    for (auto& obj : doc.m_objects)
        obj->m_rcPosition = shifted(obj->m_rcPosition, dx, dy);
    // Undo snapshots move too, so undoing later restores positions in the new origin.
    doc.EditUndoCopies([&](CDrawObj& obj) { obj.m_rcPosition = shifted(obj.m_rcPosition, dx, dy); });
    doc.m_nMarginX = margins.x;
    doc.m_nMarginY = margins.y;
    return true;
}

std::optional<Point> CalibrationTarget(int step, const Rect& device, Size resolution)
{
    if (step < 0 || step > 3)
        return std::nullopt;
    // Example: resolution 800x480 and device left 100, top 50: step 3 gives (100 + 720, 50 + 432)
    // = (820, 482).
    const i64 dx = resolution.cx / 10;
    const i64 dy = resolution.cy / 10;
    const bool right = step == 1 || step == 3;
    const bool bottom = step >= 2;
    const i64 x = i64(device.left) + (right ? i64(resolution.cx) - dx : dx);
    const i64 y = i64(device.top) + (bottom ? i64(resolution.cy) - dy : dy);
    return Point{clampInt(x), clampInt(y)};
}

} // namespace qv
