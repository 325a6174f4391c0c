/*
 * Moves one curve record at a time between the parameter block and the curve page, using the
 * block's record layout for index i, and edits the page's own record array so that records [0,
 * count) stay packed. It also builds a list row's texts from the HMI variable table, turns the
 * minimum's text into a number, rounds the interval, and runs the checks OK makes on both curve
 * pages.
 */
#include "props/curve_records.h"


#include "model/params/blocks/curve_block.h"
#include "model/vars/hmi_var_table.h"
#include "props/props_texts.h"

#include <algorithm>
#include <cstdint>

namespace qv {

CurveRecord ReadCurveRecord(std::span<const std::uint8_t> block, int i)
{
    // Record i's five field positions come from the block layout; Write uses the same layout, so a
    // record read and written back keeps its place.
    const blocks::curve::Record f = blocks::curve::record(i);
    const CurveBlock curve(block);
    CurveRecord r;
    r.varIndex = curve.get(f.index);
    // The color is read as a signed value and cast to unsigned, and WriteCurveRecord casts it
    // back, so the bits are kept both ways.
    r.color = static_cast<std::uint32_t>(curve.get(f.color));
    r.style = curve.get(f.style);
    r.typeCode = curve.get(f.type);
    r.lineWidth = curve.get(f.lineWidth);
    return r;
}

void WriteCurveRecord(std::span<std::uint8_t> block, int i, const CurveRecord& r)
{
    const blocks::curve::Record f = blocks::curve::record(i);
    const CurveBlockEdit curve(block);
    curve.set(f.index, r.varIndex);
    curve.set(f.color, static_cast<std::int32_t>(r.color));
    curve.set(f.style, r.style);
    curve.set(f.type, r.typeCode);
    curve.set(f.lineWidth, r.lineWidth);
}

std::string AddCurve(CurveControlPage& page, const CurveRecord& record)
{
    if (page.count >= kMaxCurves)
        return kTooManyCurves;
    // A negative count is treated as zero: with count -3 the record lands in slot 0 and count
    // becomes 1.
    page.records[static_cast<std::size_t>(std::max(page.count, 0))] = record;
    page.count = std::max(page.count, 0) + 1;
    return {};
}

void DeleteCurve(CurveControlPage& page, int row)
{
    if (row < 0 || row >= page.count)
        return;
    // Shifts the tail left by one. With count 4 and row 1, records 2 and 3 move to 1 and 2 and
    // count becomes 3; slot 3 still holds its old record, outside the list.
    std::copy(page.records.begin() + row + 1, page.records.begin() + page.count, page.records.begin() + row);
    --page.count;
}

CurveRowText CurveRowTextOf(const CurveRecord& record, int i, std::uint32_t samples, const HmiVarTable& table)
{
    CurveRowText text{std::to_string(i), "?", "?", "?"};
    // An index outside the table, or a table whose columns are not parallel, leaves "?" in type,
    // start and end, while the number column is always i.
    if (record.varIndex < 0 || static_cast<std::size_t>(record.varIndex) >= table.size() || !table.IsParallel())
        return text;
    const auto row = static_cast<std::size_t>(record.varIndex);
    // The end is the extent's address plus width times samples: address 100, width 2 and 10
    // samples give 120.
    text.type = table.type[row];
    text.start = table.address[row];
    // An address that is no number, or a type with no width, has no end to show: any number
    // there would be wrong.
    if (const std::optional<VarExtent> extent = varExtentOf(table, record.varIndex))
        text.end = std::to_string(extent->address + static_cast<std::int64_t>(extent->width) * samples);
    return text;
}

std::int32_t CurveMinimumOf(std::string_view text)
{
    std::size_t at = 0;
    // Skips the space and '\t' through '\r', the blanks the C library skips in the C locale.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    // Past the 32-bit range the conversion stays at its edge.
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), std::int64_t{INT32_MAX} + 1);
    // A lone "-" or "+" reads no digits and gives 0.
    const std::int64_t value = negative ? -magnitude : std::min<std::int64_t>(magnitude, INT32_MAX);
    return static_cast<std::int32_t>(value);
}

std::uint32_t RoundCurveInterval(std::uint32_t interval)
{
    // Widened to 64 bits so adding 49 cannot wrap. 0 stays 0, 1 becomes 50, 50 stays 50 and 51
    // becomes 100.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(interval) + 49) / 50 * 50);
}

Result<void> CheckCurvePages(const CurveShapePage& shape, const CurveControlPage& control, const HmiVarTable& table)
{
    // The panel divides by the samples less one and by the range when it plots the curves
    // (the painter here guards itself).
    if (control.samples < kMinCurveSamples)
        return Failure{props::text::kTooFewSamples};
    // The maximum is taken as unsigned and the minimum as a signed 32-bit value; a maximum of 100
    // with a minimum of 100 is refused.
    if (static_cast<std::int64_t>(shape.maximum) == static_cast<std::int64_t>(static_cast<std::int32_t>(shape.minimum)))
        return Failure{props::text::kEmptyRange};
    // The panel would read the samples of a curve past the end of its variable memory.
    for (int i = 0; i < control.count && i < kMaxCurves; ++i) {
        // Only the first count records are checked. A variable with no extent passes, and an end
        // such as 1000 + 4 × 10 = 1040 is refused only when it passes kVarMemSize.
        const std::optional<VarExtent> extent = varExtentOf(table, control.records[static_cast<std::size_t>(i)].varIndex);
        if (extent && extent->address + static_cast<std::int64_t>(extent->width) * control.samples > kVarMemSize)
            return Failure{props::text::kCurveBefore + std::to_string(i) + props::text::kEndPastMemory};
    }
    return Done();
}

} // namespace qv
