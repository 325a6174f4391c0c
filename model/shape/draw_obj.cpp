/*
 * Gives drawn shapes their selection handles, hit tests, moves and copies. Handles are numbered 1
 * to 8 clockwise from the top-left corner of the stored position box. A line uses only 1 and 2,
 * its 2 standing for corner 5; a round rectangle or button adds handle 9 for its corner size.
 * Every change of position or look repaints through the given view or, without one, the owner
 * document's views. A duplicate is built from its original's position and then given the stored
 * fields.
 */
#include "model/shape/draw_obj.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "model/document/draw_doc.h"
#include "model/params/block_bytes.h"
#include "model/params/run_state.h"
#include "model/shape/shape_kind.h"
#include "model/shape/shape_region.h"

namespace qv {

namespace {

// Clamps a 64-bit intermediate to the 32-bit coordinate range, so that sums such as right minus
// half a corner cannot wrap: INT32_MAX + 1 yields INT32_MAX.
std::int32_t saturate(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Middle of two coordinates, rounded toward the first as integer division does.
std::int32_t middle(std::int32_t a, std::int32_t b) { return saturate(a + (std::int64_t(b) - a) / 2); }

// Every field is zero, including the face name, for objects built without a position.
LogFont zeroFont()
{
    LogFont f;
    f.lfHeight = f.lfWidth = f.lfEscapement = f.lfOrientation = f.lfWeight = 0;
    f.lfItalic = f.lfUnderline = f.lfStrikeOut = f.lfCharSet = 0;
    f.lfOutPrecision = f.lfClipPrecision = f.lfQuality = f.lfPitchAndFamily = 0;
    f.lfFaceName.fill(0);
    return f;
}

// Shapes built from a position get this font: 16 high, 8 wide, weight 400.
LogFont defaultFont()
{
    LogFont f = zeroFont();
    f.lfHeight = 16;
    f.lfWidth = 8;
    f.lfWeight = 400;
    f.lfCharSet = 134;   // GB2312
    f.setFaceName("黑体");
    return f;
}

// Only these kinds get corner handle 9.
bool hasRoundCorner(ShapeKind kind) { return kind == ShapeKind::RoundRect || kind == ShapeKind::Button; }
// These kinds hold four state texts, which PadStateTexts completes.
bool holdsFourStateTexts(ShapeKind kind) { return kind == ShapeKind::BitSwitch || kind == ShapeKind::Indicator; }

// What every Duplicate copies: pen, brush, strings and the parameter block.
void copyDuplicatedBase(const CDrawObj& from, CDrawObj& to)
{
    to.m_bHasPen = from.m_bHasPen;
    to.m_penInfo = from.m_penInfo;
    to.m_bHasBrush = from.m_bHasBrush;
    to.m_brushInfo = from.m_brushInfo;
    to.m_strFiles = from.m_strFiles;
    // A copy starts from the stored block, not from where a run left the original.
    ParamBlock scratch;
    to.m_Params = StoredParams(from, scratch);
}

} // namespace

CDrawObj::CDrawObj() : m_logfont(zeroFont()) {}

// Duplicate builds its copies through this constructor too, so fields it does not copy keep these
// starting values.
CDrawObj::CDrawObj(const Rect& position)
    : m_strName("文字"),
      m_rcPosition(position),
      m_bHasPen(1),
      m_penInfo{PS_INSIDEFRAME, 3, 3, 0},
      m_bHasBrush(1),
      m_brushInfo{BS_SOLID, 0x00FFFFFF, 0},
      m_logfont(defaultFont()),
      m_clrTransparent(0x00FFFFFF)
{
}

CDrawObj::CDrawObj(std::string nameGbk) : m_strName(std::move(nameGbk)), m_logfont(zeroFont()) {}

// A new CDrawRect is a rectangle with the default corner size until its kind is changed.
CDrawRect::CDrawRect(const Rect& position) : CDrawObj(position)
{
    SetKind(ShapeKind::Rectangle);
    m_cornerSize = kDefaultCornerSize;
}

namespace {
// Both exactly a `T` (a class derived further may hold fields of its own that `T`'s
// comparison does not see) with every field equal.
template <class T>
bool sameExactly(const T& self, const CDrawObj& other)
{
    // Both dynamic types must be exactly T, so a CDrawRect compared with a plain CDrawObj, in
    // either order, is never the same.
    if (typeid(self) != typeid(T) || typeid(other) != typeid(T))
        return false;
    return self == static_cast<const T&>(other);
}
} // namespace

bool CDrawObj::IsSameAs(const CDrawObj& other) const { return sameExactly(*this, other); }

bool CDrawRect::IsSameAs(const CDrawObj& other) const { return sameExactly(*this, other); }

// Only prefetch hints, 64-byte lines over sizeof(CDrawRect) bytes and the two string buffers; no
// value is read or changed.
void prefetchWholeObject(const CDrawObj& obj)
{
    constexpr std::size_t kLine = 64;
    const auto* bytes = reinterpret_cast<const char*>(&obj);
    for (std::size_t offset = 0; offset < sizeof(CDrawRect); offset += kLine)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(obj.m_strName.data());
    __builtin_prefetch(obj.m_strFiles.data());
}

// ---- handles -----------------------------------------------------------------------------

Point CDrawObj::HandlePoint(int handle) const
{
    // Midpoints use 64-bit arithmetic: for box (0,0,10,7), cy = 3, and handle 4 is (10,3). Any
    // number outside 1..8 gives the centre.
    const Rect& r = m_rcPosition;
    const std::int32_t cx = middle(r.left, r.right);
    const std::int32_t cy = middle(r.top, r.bottom);
    switch (handle) {
    case 1: return {r.left, r.top};
    case 2: return {cx, r.top};
    case 3: return {r.right, r.top};
    case 4: return {r.right, cy};
    case 5: return {r.right, r.bottom};
    case 6: return {cx, r.bottom};
    case 7: return {r.left, r.bottom};
    case 8: return {r.left, cy};
    default: return {cx, cy};
    }
}

// Opposite handles share a cursor; 1, 5 and every other number get the diagonal NW-SE one.
HandleCursor CDrawObj::HandleCursorFor(int handle) const
{
    switch (handle) {
    case 2: case 6: return HandleCursor::SizeNS;
    case 3: case 7: return HandleCursor::SizeNESW;
    case 4: case 8: return HandleCursor::SizeWE;
    default: return HandleCursor::SizeNWSE;
    }
}

// With a view, the box is 6 client pixels around the handle, turned back into document units, so
// its document size follows the zoom. Without one, it is 6 document units.
Rect CDrawObj::HandleRect(int handle, const ShapeView* view) const
{
    Point p = HandlePoint(handle);
    if (view)
        p = view->DocToClientPoint(p);
    Rect r{p.x - 3, p.y - 3, p.x + 3, p.y + 3};
    return view ? view->ClientToDocRect(r) : r;
}

// An unselected object answers 1 for a point inside its box. A selected one answers the lowest
// handle whose box holds the point, so on a tiny shape lower numbers win; 0 means no hit.
int CDrawObj::HandleAtPoint(Point p, const ShapeView* view, bool selected) const
{
    if (!selected)
        return m_rcPosition.contains(p.x, p.y) ? 1 : 0;
    const int count = CountHandles();
    for (int h = 1; h <= count; ++h)
        if (HandleRect(h, view).normalized().contains(p.x, p.y))
            return h;
    return 0;
}

int CDrawRect::CountHandles() const
{
    if (Kind() == ShapeKind::Line)
        return 2;
    return hasRoundCorner(Kind()) ? 9 : 8;
}

// Handle 9 sits half the corner size in from the normalised bottom-right: box right 100, bottom 80
// and corner 20×16 give (90,72).
Point CDrawRect::HandlePoint(int handle) const
{
    if (Kind() == ShapeKind::Line && handle == 2)
        return CDrawObj::HandlePoint(5);
    if (handle == 9 && hasRoundCorner(Kind())) {
        const Rect n = m_rcPosition.normalized();
        return {saturate(std::int64_t(n.right) - m_cornerSize.cx / 2), saturate(std::int64_t(n.bottom) - m_cornerSize.cy / 2)};
    }
    return CDrawObj::HandlePoint(handle);
}

HandleCursor CDrawRect::HandleCursorFor(int handle) const
{
    if (Kind() == ShapeKind::Line && handle == 2)
        return CDrawObj::HandleCursorFor(5);
    if (handle == 9 && hasRoundCorner(Kind()))
        return HandleCursor::SizeAll;
    return CDrawObj::HandleCursorFor(handle);
}

// ---- position ----------------------------------------------------------------------------

void CDrawObj::Invalidate(ShapeView* view)
{
    // With a view, only that view repaints the object; otherwise every view of the owner document
    // does.
    if (view)
        view->InvalidateObject(this);
    else
        Redraw();
}

// An object with no owner document repaints nothing.
void CDrawObj::Redraw()
{
    // The owner's views show the object; another document's views would not.
    if (m_pOwnerDoc)
        m_pOwnerDoc->UpdateAllViews(nullptr, 0, this);
}

void CDrawObj::SetPenColor(ColorRef color)
{
    m_penInfo.color = color;
    Redraw();
}

void CDrawObj::SetBrushColor(ColorRef color)
{
    m_brushInfo.color = color;
    Redraw();
}

// The old area is invalidated before the move and the new area after it, so both places repaint;
// an unchanged position repaints nothing.
void CDrawObj::SetPosition(const Rect& position, ShapeView* view)
{
    if (position == m_rcPosition)
        return;
    Invalidate(view);
    m_rcPosition = position;
    Invalidate(view);
}

bool CDrawObj::Overlaps(const Rect& r) const
{
    return !m_rcPosition.normalized().intersected(r.normalized()).isEmpty();
}

bool CDrawRect::Overlaps(const Rect& r) const
{
    const Rect q = r.normalized();
    const Rect n = m_rcPosition.normalized();
    const ShapeKindInfo* info = kShapeKinds.find(Kind());
    // A kind missing from kShapeKinds is hit-tested as a plain box.
    switch (info ? info->outline : KindOutline::Box) {
    case KindOutline::LineBand: {
        // The band follows the line as drawn (not the normalised diagonal), and a
        // horizontal or vertical line, whose box has no area, can still be hit.
        const int dx = saturate((std::int64_t(m_penInfo.widthX) + 5) / 2);
        const int dy = saturate((std::int64_t(m_penInfo.widthY) + 5) / 2);
        return region::LineBandMeets({m_rcPosition.left, m_rcPosition.top}, {m_rcPosition.right, m_rcPosition.bottom}, dx, dy, q);
    }
    // A round shape is hit anywhere in its box once its region holds anything: the region
    // is met against the shape's own box, not the query.
    case KindOutline::RoundBox: return CDrawObj::Overlaps(r) && region::RoundRectMeets(n, m_cornerSize, n);
    case KindOutline::Ellipse: return CDrawObj::Overlaps(r) && region::EllipseMeets(n, n);
    case KindOutline::Box: break;
    }
    return CDrawObj::Overlaps(r);
}

bool CDrawObj::IsInsideRect(const Rect& r) const
{
    const Rect n = m_rcPosition.normalized();
    const Rect q = r.normalized();
    // The right and bottom edges must lie strictly inside: in query (0,0,100,100), a shape whose
    // right edge is 100 is not inside.
    return n.left >= q.left && n.top >= q.top && n.right < q.right && n.bottom < q.bottom;
}

// Edges move without normalising, so dragging past the opposite edge flips the stored box. Handle
// 0, 9 and other numbers leave the shape unchanged.
void CDrawObj::DragHandle(int handle, Point p, ShapeView* view)
{
    Rect r = m_rcPosition;
    switch (handle) {
    case 1: r.left = p.x; r.top = p.y; break;
    case 2: r.top = p.y; break;
    case 3: r.right = p.x; r.top = p.y; break;
    case 4: r.right = p.x; break;
    case 5: r.right = p.x; r.bottom = p.y; break;
    case 6: r.bottom = p.y; break;
    case 7: r.left = p.x; r.bottom = p.y; break;
    case 8: r.left = p.x; break;
    default: return;
    }
    if (view)
        r = view->ClampRectToWindow(r);
    SetPosition(r, view);
}

void CDrawRect::DragHandle(int handle, Point p, ShapeView* view)
{
    if (Kind() == ShapeKind::Line && handle == 2)
        handle = 5;
    if (handle == 9 && hasRoundCorner(Kind())) {
        const Rect n = m_rcPosition.normalized();
        // The corner point is held between the box's middle and one unit inside its right or
        // bottom edge. For box (0,0,100,80), p (90,70) gives corner 20×20, and p.x 120 gives width
        // 2.
        const std::int32_t x = p.x > n.right - std::int64_t(1) ? saturate(std::int64_t(n.right) - 1) : std::max(p.x, middle(n.left, n.right));
        const std::int32_t y = p.y > n.bottom - std::int64_t(1) ? saturate(std::int64_t(n.bottom) - 1) : std::max(p.y, middle(n.top, n.bottom));
        m_cornerSize = {saturate(2 * (std::int64_t(n.right) - x)), saturate(2 * (std::int64_t(n.bottom) - y))};
        // Only the corner size changes and it stays inside the box, so one repaint after the
        // change covers it.
        Invalidate(view);
        return;
    }
    CDrawObj::DragHandle(handle, p, view);
}

// ---- copies ------------------------------------------------------------------------------

std::unique_ptr<CDrawObj> CDrawObj::Duplicate() const
{
    // The plain copy takes its name, font and transparency from the position constructor, not from
    // the original.
    auto copy = std::make_unique<CDrawObj>(m_rcPosition);
    copyDuplicatedBase(*this, *copy);
    return copy;
}

std::unique_ptr<CDrawObj> CDrawRect::Duplicate() const
{
    auto copy = std::make_unique<CDrawRect>(m_rcPosition);
    copyDuplicatedBase(*this, *copy);
    // The kind is copied as stored, without going through SetKind.
    copy->m_nKind = m_nKind;
    copy->m_cornerSize = m_cornerSize;
    copy->m_clrTransparent = m_clrTransparent;
    copy->m_bTransparent = m_bTransparent;
    copy->m_bOriginalSize = m_bOriginalSize;
    copy->m_strName = m_strName;
    copy->m_logfont = m_logfont;
    copy->m_bControl = m_bControl;
    return copy;
}

CDrawObj* CDrawObj::DuplicateInto(CDrawDoc& doc) const
{
    // The document takes ownership of the copy; the pointer returned is the one AddObject gives
    // back.
    return doc.AddObject(Duplicate());
}

void CDrawRect::PadStateTexts()
{
    // Two empty texts are appended only when exactly two are held, so a second call, or any other
    // count, changes nothing.
    if (holdsFourStateTexts(Kind()) && m_strFiles.size() == 2) {
        m_strFiles.emplace_back();
        m_strFiles.emplace_back();
    }
}

} // namespace qv
