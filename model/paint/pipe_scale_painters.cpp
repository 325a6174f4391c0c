// Pipe, pipe joint and scale: decorative kinds painted with the shapes.
#include "model/paint/gradient.h"
#include "model/paint/paint_rules.h"
#include "model/paint/shape_painters.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qv {
namespace {

template <class Kind>
ColorRef colorAt(const CDrawObj& obj, ParamField<std::int32_t, Kind> f)
{
    return static_cast<ColorRef>(obj.Param(f)) & 0x00FFFFFF;
}

// Tick counts come from the file and may be 2^31: only the ticks that can reach the surface
// are drawn (they are one colour, so the others change no pixel), and a group of ticks
// never visits more than this many, for thicknesses far beyond the step.
constexpr std::int64_t kMaxTickVisits = 1 << 16;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Indices 0 .. count - 1 of marks at origin + dir x i x step, each covering `reach` pixels
// from its position away from the origin's side (dir -1: upwards, [p - reach, p); dir 1:
// [p, p + reach)), that can cross [0, extent). A step of 0 puts every mark on the first.
struct MarkRange {
    std::int64_t first, last;
};
MarkRange visibleMarks(std::int64_t origin, int dir, std::int64_t step, std::int64_t count, std::int64_t reach,
                       std::int64_t extent)
{
    if (count < 1)
        return {0, -1};
    if (step == 0)
        return {0, 0};
    std::int64_t first = 0, last = count - 1;
    if (dir < 0) { // p = origin - i step: p > 0 and p - reach < extent
        last = std::min(last, floorDiv(origin - 1, step));
        first = std::max(first, floorDiv(origin - reach - extent, step) + 1);
    } else {       // p = origin + i step: p + reach > 0 and p < extent
        first = std::max(first, floorDiv(-reach - origin, step) + 1);
        last = std::min(last, floorDiv(extent - 1 - origin, step));
    }
    last = std::min(last, first + kMaxTickVisits - 1);
    return {first, last};
}

} // namespace

// Positions come from files, so the painters work in 64 bits: a box may span the whole int
// range. Points between a box's edges fit an int again; anything else goes through
// Rect::saturated.
void PaintPipe(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    using namespace blocks::pipe;
    const Rect r = obj.m_rcPosition.normalized();
    const ColorRef edge = colorAt(obj, kEdgeColor), centre = colorAt(obj, kCentreColor);
    if (obj.Param(kOrientation) == 0) {
        const int mid = static_cast<int>(r.top + r.height64() / 2);
        FillGradientVertical(dcs.target, edge, centre, {r.left, r.top, r.right, mid});
        FillGradientVertical(dcs.target, centre, edge, {r.left, mid, r.right, r.bottom});
    } else {
        const int mid = static_cast<int>(r.left + r.width64() / 2);
        FillGradientHorizontal(dcs.target, edge, centre, {r.left, r.top, mid, r.bottom});
        FillGradientHorizontal(dcs.target, centre, edge, {mid, r.top, r.right, r.bottom});
    }
}

void PaintPipeJoint(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    using namespace blocks::pipe;
    const int corner = obj.Param(kOrientation);
    if (corner < 0 || corner > 3)
        return;
    const Rect r = obj.m_rcPosition.normalized();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const std::int64_t W = r.width64(), H = r.height64();
    const int mx = static_cast<int>(L + W / 2), my = static_cast<int>(T + H / 2);
    const bool right = corner == 1 || corner == 3;
    const bool bottom = corner == 2 || corner == 3;
    const ColorRef edge = colorAt(obj, kEdgeColor), centre = colorAt(obj, kCentreColor);
    const Rect half = bottom ? Rect{L, my, R, B} : Rect{L, T, R, my};
    const int cornerX = right ? R : L, cornerY = bottom ? B : T;

    Surface& dc = dcs.target;
    SurfaceStateGuard guard(dc);
    const Brush white{BS_SOLID, 0x00FFFFFF};
    dc.selectBrush(white);
    dc.selectPen(kNullPen);
    dc.rectangle(half);

    // Vertical arm, full height, in the left or right half.
    const int armX = right ? mx : L;
    const int armEnd = right ? R : mx;
    const int armSplit = static_cast<int>(armX + W / 4);
    FillGradientHorizontal(dc, edge, centre, {armX, T, armSplit, B});
    FillGradientHorizontal(dc, centre, edge, {armSplit, T, armEnd, B});
    const Point cutV[] = {{mx, my}, {mx, cornerY}, {cornerX, cornerY}};
    dc.polygon(cutV, 3);

    // Horizontal arm in work surface 1, cleared first so no earlier content can show
    // through the combine. Only the part of the half the target's clip lets through is
    // combined (a half wider than the int range could not be blitted whole); without a
    // work surface a scratch of just that size holds it, everything drawn shifted onto it.
    const Rect shown = half.intersected(dc.clipRect());
    if (shown.isEmpty())
        return;
    Surface scratch;
    Surface* work = dcs.work1;
    int ox = 0, oy = 0; // where the shown part lies in the work surface, relative to the target
    if (!work) {
        scratch.reset(shown.width(), shown.height(), 0x00FFFFFF);
        work = &scratch;
        ox = -shown.left;
        oy = -shown.top;
    }
    const auto at = [&](std::int64_t x, std::int64_t y) { return Point{saturateToInt(x + ox), saturateToInt(y + oy)}; };
    const auto box = [&](std::int64_t l, std::int64_t t, std::int64_t rr, std::int64_t b) {
        return Rect::saturated(l + ox, t + oy, rr + ox, b + oy);
    };
    SurfaceStateGuard workGuard(*work);
    work->fillRect(half.offset(ox, oy), 0x00FFFFFF);
    const int armY = bottom ? my : T;
    const int armBottom = bottom ? B : my;
    const std::int64_t armMid = armY + H / 4;
    FillGradientVertical(*work, edge, centre, box(L, armY, R, armMid));
    FillGradientVertical(*work, centre, edge, box(L, armMid, R, armBottom));
    work->selectBrush(white);
    work->selectPen(kNullPen);
    const Point cutH[] = {at(mx, my), at(cornerX, cornerY), at(cornerX, my)};
    work->polygon(cutH, 3);

    const Rect from = shown.offset(ox, oy);
    dc.bitBlt(shown.left, shown.top, shown.width(), shown.height(), *work, from.left, from.top, RasterOp::SrcAnd);
}

void PaintScale(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    using namespace blocks::scale;
    const Rect r = obj.m_rcPosition.normalized();
    const int orientation = obj.Param(kOrientation);
    const std::int64_t N = obj.Param(kMajorCount);
    if (orientation > 3 || N < 2)
        return; // one major tick has no step between ticks: nothing sensible to draw
    // A minor count below 0 would divide by M + 1 = 0 or less.
    const std::int64_t M = std::max(0, obj.Param(kMinorCount));
    const bool vertical = orientation <= 1;
    const std::int64_t side = vertical ? r.height64() : r.width64();
    const std::int64_t g = std::clamp<std::int64_t>(obj.Param(kMajorThickness), 0, side);
    const std::int64_t m = std::clamp<std::int64_t>(obj.Param(kMinorThickness), 0, side);
    const ColorRef color = colorAt(obj, kColor);
    Surface& dc = dcs.target;
    const auto fill = [&](std::int64_t l, std::int64_t t, std::int64_t rr, std::int64_t b) {
        dc.fillRect(Rect::saturated(l, t, rr, b), color);
    };
    const std::int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;

    const std::int64_t majorStep = (side - g) / (N - 1);
    const std::int64_t minorStep = majorStep / (M + 1);
    const std::int64_t extent = vertical ? dc.height() : dc.width();
    const int dir = vertical ? -1 : 1;
    const std::int64_t origin = vertical ? B : L;
    // A major tick with its minors reaches this far from its position.
    const std::int64_t reach = std::max(g, M * minorStep + m);
    const MarkRange majors = visibleMarks(origin, dir, majorStep, N, reach, extent);
    for (std::int64_t j = majors.first; j <= majors.last; ++j) {
        const std::int64_t p = origin + dir * j * majorStep;
        if (vertical)
            fill(L, p - g, R, p);
        else
            fill(p, T, p + g, B);
        if (j == N - 1)
            continue; // the last tick has no minors
        const MarkRange minors = visibleMarks(p + dir * minorStep, dir, minorStep, M, m, extent);
        for (std::int64_t k = minors.first; k <= minors.last; ++k) {
            const std::int64_t q = p + dir * (k + 1) * minorStep;
            if (vertical) {
                const std::int64_t x0 = orientation == 0 ? L + r.width64() / 2 : L;
                const std::int64_t x1 = orientation == 0 ? R : L + r.width64() / 2;
                fill(x0, q - m, x1, q);
            } else {
                const std::int64_t y0 = orientation == 2 ? T + r.height64() / 2 : T;
                const std::int64_t y1 = orientation == 2 ? B : T + r.height64() / 2;
                fill(q, y0, q + m, y1);
            }
        }
    }
    if (obj.Param(kBaseLine) == 0)
        return;
    const std::int64_t baseWidth = std::clamp<std::int64_t>(obj.Param(kBaseWidth), 0, r.width64());
    switch (orientation) {
    case 0: fill(R - baseWidth, T + g, R, B); break;
    case 1: fill(L, T + g, L + baseWidth, B); break;
    case 2: fill(L, B - g, R - g, B); break;
    default: fill(L, T, R - g, T + g); break;
    }
}

} // namespace qv
