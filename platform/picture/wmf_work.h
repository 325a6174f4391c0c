#pragma once
// What playing a metafile may cost. A file of a few kilobytes can ask for millions of
// records or for lines with pens wider than the picture, each one across the whole picture;
// every drawing call is charged, before it runs, with the pixels it can reach inside the clip
// (and the rows a fill or a wide pen walks), every record with one unit more. The budget is a
// small multiple of the picture's surface, so what a picture costs follows its size, never
// what its file asks for.
#include "platform/surface/geometry.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::wmf {

// Units a picture of `size` may spend (every pass over its pixels counts).
inline constexpr std::int64_t kWorkPerPixel = 8;
inline constexpr std::int64_t kBaseWork = std::int64_t{1} << 20; // records of a small picture
std::int64_t workBudget(Size size);

// A rectangle, round rectangle or ellipse in `box` with a pen `penWidth` wide.
std::int64_t shapeWork(const Rect& clip, const Rect& box, int penWidth);
// One line segment from a to b.
std::int64_t segmentWork(const Rect& clip, Point a, Point b, int penWidth);
// The fill of a polygon: each clipped row of its box walks every edge.
std::int64_t polygonFillWork(const Rect& clip, std::span<const Point> points);
// A line of `bytes` characters in cells `cellHeight` high (held to what the font engine draws).
std::int64_t textWork(const Rect& clip, std::size_t bytes, int cellHeight);

} // namespace qv::wmf
