/*
 * Pure geometry behind the layout commands: it maps command ids to align and cell modes, computes
 * the rectangle each align, cell or arrow command gives an object, and divides a table into cell
 * boundaries. Spans and sums are worked in 64-bit integers and each result is built through
 * Rect::saturated, so adding a size to a coordinate near the int limits happens in the wider type
 * first. tableGrid makes the boundaries that TableGrid::cellHolding searches, and placedInCell
 * then moves an object within the cell that search returns.
 */
#include "app/layout/layout_geometry.h"

#include "app/commands/command_table.h"

#include <algorithm>

namespace qv::layout {
namespace {

using I64 = std::int64_t;

// Each entry pairs a command id with its mode; the third value is 2 for the modes that work
// against another object and 1 for the two window-centring modes.
constexpr AlignCommandDef kAlignCommands[] = {
    {cmd::AlignLeft.key.id, AlignMode::Left, 2},
    {cmd::AlignRight.key.id, AlignMode::Right, 2},
    {cmd::AlignTop.key.id, AlignMode::Top, 2},
    {cmd::AlignBottom.key.id, AlignMode::Bottom, 2},
    {cmd::AlignOnVerticalLine.key.id, AlignMode::CentreOnVerticalLine, 2},
    {cmd::AlignOnHorizontalLine.key.id, AlignMode::CentreOnHorizontalLine, 2},
    {cmd::SameWidth.key.id, AlignMode::SameWidth, 2},
    {cmd::SameHeight.key.id, AlignMode::SameHeight, 2},
    {cmd::SameSize.key.id, AlignMode::SameSize, 2},
    {cmd::CentreInWindowH.key.id, AlignMode::WindowHorizontalLine, 1},
    {cmd::CentreInWindowV.key.id, AlignMode::WindowVerticalLine, 1},
};

constexpr CellCommandDef kCellCommands[] = {
    {cmd::CellLeft.key.id, CellMode::Left},
    {cmd::CellRight.key.id, CellMode::Right},
    {cmd::CellTop.key.id, CellMode::Top},
    {cmd::CellBottom.key.id, CellMode::Bottom},
    {cmd::CellCentreX.key.id, CellMode::CentreX},
    {cmd::CellCentreY.key.id, CellMode::CentreY},
    {cmd::CellSameWidth.key.id, CellMode::SameWidth},
    {cmd::CellSameHeight.key.id, CellMode::SameHeight},
};

// Linear search of a small fixed table: the first entry with the id wins, and an unknown id gives
// nullptr, which callers have to check.
template <class Def, std::size_t N> const Def* byId(const Def (&table)[N], int commandId)
{
    for (const Def& def : table)
        if (def.commandId == commandId)
            return &def;
    return nullptr;
}

// A span [start, end) moved so that it starts at `start` keeping `size`.
struct Span {
    I64 start;
    I64 end;
};
// keepSizeFrom(10, 30) is [10, 40) and keepSizeTo(100, 30) is [70, 100): one edge is pinned and
// the size kept.
Span keepSizeFrom(I64 start, I64 size) { return {start, start + size}; }
Span keepSizeTo(I64 end, I64 size) { return {end - size, end}; }
// Centre 10 and size 5 give [8, 13): the start rounds the half size down, so an odd size puts its
// extra pixel after the centre and the width stays 5.
Span centredOn(I64 centre, I64 size) { return {centredStart(centre, size), centre + size / 2 + size % 2}; }

Rect withX(const Rect& r, Span x) { return Rect::saturated(x.start, r.top, x.end, r.bottom); }
Rect withY(const Rect& r, Span y) { return Rect::saturated(r.left, y.start, r.right, y.end); }

} // namespace

std::span<const AlignCommandDef> alignCommands() { return kAlignCommands; }
const AlignCommandDef* alignCommandById(int commandId) { return byId(kAlignCommands, commandId); }
std::span<const CellCommandDef> cellCommands() { return kCellCommands; }
const CellCommandDef* cellCommandById(int commandId) { return byId(kCellCommands, commandId); }

std::int64_t centredStart(std::int64_t centre, std::int64_t size) { return centre - size / 2; }
// Halving the difference avoids forming the sum of two large coordinates; 0 and 9 give 4, rounding
// towards the start.
std::int64_t centreOf(std::int64_t start, std::int64_t end) { return start + (end - start) / 2; }

// Each mode moves or resizes r against ref, or against window for the two window modes: Right with
// ref.right 100 and a width of 30 gives left 70, right 100. The Same* modes keep r's top-left
// corner and take ref's width, height or both. A value outside the enum returns r unchanged.
Rect alignedRect(AlignMode mode, const Rect& r, const Rect& ref, const Rect& window)
{
    const I64 w = r.width64(), h = r.height64();
    switch (mode) {
    case AlignMode::Left: return withX(r, keepSizeFrom(ref.left, w));
    case AlignMode::Right: return withX(r, keepSizeTo(ref.right, w));
    case AlignMode::Top: return withY(r, keepSizeFrom(ref.top, h));
    case AlignMode::Bottom: return withY(r, keepSizeTo(ref.bottom, h));
    case AlignMode::CentreOnVerticalLine: return withX(r, centredOn(centreOf(ref.left, ref.right), w));
    case AlignMode::CentreOnHorizontalLine: return withY(r, centredOn(centreOf(ref.top, ref.bottom), h));
    case AlignMode::SameWidth: return withX(r, keepSizeFrom(r.left, ref.width64()));
    case AlignMode::SameHeight: return withY(r, keepSizeFrom(r.top, ref.height64()));
    case AlignMode::SameSize:
        return Rect::saturated(r.left, r.top, I64{r.left} + ref.width64(), I64{r.top} + ref.height64());
    case AlignMode::WindowHorizontalLine: return withY(r, centredOn(window.top + window.height64() / 2, h));
    case AlignMode::WindowVerticalLine: return withX(r, centredOn(window.left + window.width64() / 2, w));
    }
    return r;
}

// Edges start at start and end at start + inner, the first inner % count spans one pixel wider:
// inner 10, count 3 gives start, +4, +7, +10. Empty means inner or count was not positive. Capping
// the spans at inner + 1 keeps a huge count from a file from making a vector larger than the
// pixels it divides.
std::vector<int> cellBoundaries(int start, int inner, int count)
{
    std::vector<int> bounds;
    if (inner <= 0 || count <= 0)
        return bounds;
    const int spans = static_cast<int>(std::min<I64>(count, I64{inner} + 1));
    const I64 each = inner / count;
    const I64 wider = inner % count;
    bounds.reserve(static_cast<std::size_t>(spans) + 1);
    I64 x = start;
    bounds.push_back(saturateToInt(x));
    for (I64 i = 0; i < spans; ++i) {
        x += each + (i < wider ? 1 : 0);
        bounds.push_back(saturateToInt(x));
    }
    return bounds;
}

std::optional<TableGrid> tableGrid(const Rect& table, int lineWidth, int rows, int columns)
{
    TableGrid grid;
    // A negative width from a file draws no rule: no room is taken for it either, and no cell
    // reaches past the table.
    grid.lineWidth = std::max(0, lineWidth);
    // One rule width is taken off each direction, since cellHolding starts every cell one
    // lineWidth after its boundary; no room left gives nullopt.
    const I64 innerW = table.width64() - grid.lineWidth;
    const I64 innerH = table.height64() - grid.lineWidth;
    if (innerW <= 0 || innerH <= 0)
        return std::nullopt;
    grid.xs = cellBoundaries(table.left, saturateToInt(innerW), columns);
    grid.ys = cellBoundaries(table.top, saturateToInt(innerH), rows);
    // Both inner sizes are positive here, so an empty list can only come from a row or column
    // count that is not positive.
    if (grid.xs.size() < 2 || grid.ys.size() < 2)
        return std::nullopt;
    return grid;
}

// With lineWidth 1 and xs {0, 4, 7, 10} the cells start at 1, 5 and 8; an object from 5 to 7 lands
// in span 1, as its left is at or past 5 and before 8 and its right does not pass xs[2] = 7, so
// the returned cell runs 5 to 7.
std::optional<Rect> TableGrid::cellHolding(const Rect& r) const
{
    // The last span whose cell starts at or before the edge is the only one that can hold it.
    const auto spanHolding = [a = I64{lineWidth}](const std::vector<int>& bounds, int lo, int hi) -> std::optional<std::size_t> {
        const auto first = bounds.begin();
        const auto last = bounds.end() - 1; // the final boundary starts no span
        // Finds the first span whose cell start, boundary plus line width, lies beyond lo; it ==
        // first means lo is before the first cell, on the outer rule or outside the table.
        const auto it = std::upper_bound(first, last, I64{lo}, [a](I64 v, int b) { return v < b + a; });
        if (it == first)
            return std::nullopt;
        const std::size_t i = static_cast<std::size_t>(it - first) - 1;
        if (hi > bounds[i + 1])
            return std::nullopt;
        return i;
    };
    const auto col = spanHolding(xs, r.left, r.right);
    const auto row = spanHolding(ys, r.top, r.bottom);
    if (!col || !row)
        return std::nullopt;
    return Rect::saturated(I64{xs[*col]} + lineWidth, I64{ys[*row]} + lineWidth, xs[*col + 1], ys[*row + 1]);
}

Rect placedInCell(CellMode mode, const Rect& r, const Rect& cell)
{
    const I64 w = r.width64(), h = r.height64();
    switch (mode) {
    case CellMode::Left: return withX(r, keepSizeFrom(cell.left, w));
    case CellMode::Right: return withX(r, keepSizeTo(cell.right, w));
    case CellMode::Top: return withY(r, keepSizeFrom(cell.top, h));
    case CellMode::Bottom: return withY(r, keepSizeTo(cell.bottom, h));
    // This rounds differently from centredOn: cell 0..10 and width 3 give 5 - 1 = 4, so the object
    // runs 4..7.
    case CellMode::CentreX: return withX(r, keepSizeFrom(cell.left + cell.width64() / 2 - w / 2, w));
    case CellMode::CentreY: return withY(r, keepSizeFrom(cell.top + cell.height64() / 2 - h / 2, h));
    case CellMode::SameWidth: return withX(r, {cell.left, cell.right});
    case CellMode::SameHeight: return withY(r, {cell.top, cell.bottom});
    }
    return r;
}

// Without grow the whole rectangle shifts one pixel; with grow only the edge on the arrow's side
// moves outward, so Up on (10, 10, 20, 20) gives (10, 9, 20, 20) and Right gives (10, 10, 21, 20).
Rect arrowStep(Arrow arrow, bool grow, const Rect& r)
{
    const int dx = arrow == Arrow::Left ? -1 : arrow == Arrow::Right ? 1 : 0;
    const int dy = arrow == Arrow::Up ? -1 : arrow == Arrow::Down ? 1 : 0;
    if (!grow)
        return r.offset(dx, dy);
    return Rect::saturated(I64{r.left} + std::min(dx, 0), I64{r.top} + std::min(dy, 0), I64{r.right} + std::max(dx, 0),
                           I64{r.bottom} + std::max(dy, 0));
}

} // namespace qv::layout
