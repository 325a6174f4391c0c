#include "platform/picture/wmf_work.h"

#include <algorithm>
#include <cstdlib>

namespace qv::wmf {
namespace {

// The font engine draws no cell higher than this, nor a character wider than two cells.
constexpr std::int64_t kMaxCell = 512;
constexpr std::int64_t kDefaultCell = 16;

std::int64_t clippedArea(const Rect& clip, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b)
{
    const std::int64_t w = std::min<std::int64_t>(r, clip.right) - std::max<std::int64_t>(l, clip.left);
    const std::int64_t h = std::min<std::int64_t>(b, clip.bottom) - std::max<std::int64_t>(t, clip.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// [lo, hi] held to [from, to): its length, 0 when they miss.
std::int64_t clippedSpan(std::int64_t lo, std::int64_t hi, std::int64_t from, std::int64_t to)
{
    return std::max<std::int64_t>(0, std::min(hi + 1, to) - std::max(lo, from));
}

} // namespace

std::int64_t workBudget(Size size)
{
    return kBaseWork + kWorkPerPixel * std::max(0, size.cx) * std::max(0, size.cy);
}

std::int64_t shapeWork(const Rect& clip, const Rect& box, int penWidth)
{
    const Rect n = box.normalized();
    const std::int64_t reach = std::max(1, penWidth) / 2 + 1;
    return 1 + clippedArea(clip, n.left - reach, n.top - reach, std::int64_t{n.right} + reach, std::int64_t{n.bottom} + reach);
}

std::int64_t segmentWork(const Rect& clip, Point a, Point b, int penWidth)
{
    const std::int64_t dx = std::abs(std::int64_t{b.x} - a.x), dy = std::abs(std::int64_t{b.y} - a.y);
    const std::int64_t w = std::max(1, penWidth);
    if (w == 1) {
        // One step per pixel of the major axis that can reach the clip.
        return 1 + (dx >= dy ? clippedSpan(std::min(a.x, b.x), std::max(a.x, b.x), clip.left - 1, std::int64_t{clip.right} + 1)
                             : clippedSpan(std::min(a.y, b.y), std::max(a.y, b.y), clip.top - 1, std::int64_t{clip.bottom} + 1));
    }
    // A wide pen walks every clipped row its discs reach; on each it fills a span of about the
    // pen and the centres on one row, and searches the centre rows around it.
    const std::int64_t reach = w / 2 + 1;
    const std::int64_t rows = clippedSpan(std::int64_t{std::min(a.y, b.y)} - reach, std::int64_t{std::max(a.y, b.y)} + reach,
                                          clip.top, clip.bottom);
    const std::int64_t cols = clippedSpan(std::int64_t{std::min(a.x, b.x)} - reach, std::int64_t{std::max(a.x, b.x)} + reach,
                                          clip.left, clip.right);
    if (rows == 0)
        return 1;
    const std::int64_t run = dx / (dy + 1) + 1;
    return 1 + w + rows * (2 + std::min(cols, w + run) + std::min<std::int64_t>(w, clip.width()));
}

std::int64_t polygonFillWork(const Rect& clip, std::span<const Point> points)
{
    if (points.empty())
        return 1;
    auto [minX, maxX] = std::minmax_element(points.begin(), points.end(), [](Point p, Point q) { return p.x < q.x; });
    auto [minY, maxY] = std::minmax_element(points.begin(), points.end(), [](Point p, Point q) { return p.y < q.y; });
    const std::int64_t rows = clippedSpan(minY->y, maxY->y, clip.top, clip.bottom);
    return 1 + rows * static_cast<std::int64_t>(points.size()) + clippedArea(clip, minX->x, minY->y, std::int64_t{maxX->x} + 1,
                                                                               std::int64_t{maxY->y} + 1);
}

std::int64_t textWork(const Rect& clip, std::size_t bytes, int cellHeight)
{
    const std::int64_t cell = cellHeight == 0 ? kDefaultCell : std::min<std::int64_t>(std::abs(std::int64_t{cellHeight}), kMaxCell);
    const std::int64_t clipArea = std::int64_t{clip.width()} * clip.height();
    return 1 + static_cast<std::int64_t>(bytes) * (1 + std::min(2 * cell * cell, clipArea));
}

} // namespace qv::wmf
