/*
 * Converts the saved-variables slot table and decides where each slot's bytes lie in the file. All
 * of it works on the table or the whole file held in memory. Readability and writability checks
 * guard a slot against the file size and against overlap with other in-use slots. placeArea picks
 * the area for a new claim, and packAreas makes room by moving the areas together when placeArea
 * finds none.
 */
#include "sim/vtf/vtf_layout.h"

#include "compiler/image/le_bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qv::vtf {

using image::getU16;
using image::getU32;
using image::getU8;

Slot readSlot(std::span<const std::uint8_t> header, int slot)
{
    const std::size_t at = std::size_t(slot) * kSlotSize;
    const auto field = header.subspan(at, kSlotSize);
    Slot s;
    s.inUse = getU8(field, kSlotMarker) == kInUseMarker;
    s.address = getU16(field, kSlotAddress);
    s.length = getU16(field, kSlotLength);
    s.dataOffset = getU32(field, kSlotDataOffset);
    return s;
}

// Clearing all 16 bytes first means a free slot is written all zero and reserved bytes never keep
// old values.
void writeSlot(std::span<std::uint8_t> header, int slot, const Slot& value)
{
    auto field = header.subspan(std::size_t(slot) * kSlotSize, kSlotSize);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    if (!value.inUse)
        return;
    image::putU8(field, kSlotMarker, kInUseMarker);
    image::putU16(field, kSlotAddress, value.address);
    image::putU16(field, kSlotLength, value.length);
    image::putU32(field, kSlotDataOffset, value.dataOffset);
}

namespace {

// The sum is taken in 32 bits: 0xFFF0 + 0x20 = 0x10010 exceeds 0xFFFF and is refused instead of
// wrapping in 16 bits.
bool rangeFitsMemory(const Slot& s) { return std::uint32_t(s.address) + s.length <= kMaxRangeEnd; }

// Areas are half-open, so [600, 610) and [610, 620) do not overlap. An empty area overlaps
// nothing.
bool areasOverlap(const Slot& a, const Slot& b)
{
    const std::uint64_t aEnd = std::uint64_t(a.dataOffset) + a.length;
    const std::uint64_t bEnd = std::uint64_t(b.dataOffset) + b.length;
    return a.length != 0 && b.length != 0 && a.dataOffset < bEnd && b.dataOffset < aEnd;
}

} // namespace

bool isSlotReadable(const Slot& s, std::uint64_t fileSize)
{
    return s.inUse && rangeFitsMemory(s) && s.dataOffset >= kHeaderSize
           && std::uint64_t(s.dataOffset) + s.length <= fileSize;
}

bool isSlotWritable(std::span<const std::uint8_t> header, int slot, std::uint64_t fileSize)
{
    const Slot s = readSlot(header, slot);
    // dataOffset may equal fileSize, because a write there extends the file.
    if (!s.inUse || !rangeFitsMemory(s) || s.dataOffset < kHeaderSize || s.dataOffset > fileSize)
        return false;
    for (int other = 0; other <= kLastSlot; ++other) {
        if (other == slot)
            continue;
        const Slot o = readSlot(header, other);
        if (o.inUse && areasOverlap(s, o))
            return false;
    }
    return true;
}

namespace {

struct Area {
    std::uint64_t begin, end;
};

// The areas of the in-use slots other than `except`, by where they begin.
std::vector<Area> areasInUse(std::span<const std::uint8_t> header, int except)
{
    std::vector<Area> areas;
    for (int slot = 0; slot <= kLastSlot; ++slot) {
        const Slot s = readSlot(header, slot);
        if (slot != except && s.inUse && s.length != 0)
            areas.push_back({s.dataOffset, std::uint64_t(s.dataOffset) + s.length});
    }
    std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.begin < b.begin; });
    return areas;
}

} // namespace

std::optional<std::uint32_t> placeArea(std::span<const std::uint8_t> header, int slot, std::uint16_t length,
                                       std::uint64_t fileSize)
{
    // Freed areas are taken again: a file whose areas were never reused would grow with every
    // change of the non-volatile range, without bound.
    // `from` starts the stretch that no area covers, up to the next area or the file's end.
    std::uint64_t from = kHeaderSize;
    for (const Area& a : areasInUse(header, slot)) {
        // Example with areas [512, 522) and [600, 700) in a 700-byte file: for length 20, the gap
        // from 522 ends at 600 ≥ 542, so 522 is returned. For length 100, both gaps are too small
        // and from becomes 700.
        if (a.begin > from && std::min(a.begin, fileSize) >= from + length)
            return std::uint32_t(from);
        from = std::max(from, a.end);
    }
    if (fileSize >= from + length)
        return std::uint32_t(from);
    const std::uint64_t end = std::max(from, fileSize);
    // kMaxFileSize is 512 + 31 * 65,536 = 2,032,128 bytes.
    if (end + length > kMaxFileSize)
        return std::nullopt;
    return std::uint32_t(end);
}

bool packAreas(std::string& file)
{
    if (file.size() < kHeaderSize)
        return false;
    auto* header = reinterpret_cast<std::uint8_t*>(file.data());
    const std::span<const std::uint8_t> table(header, kHeaderSize);
    std::vector<std::pair<std::uint32_t, int>> order; // (offset, slot)
    for (int slot = 0; slot <= kLastSlot; ++slot) {
        const Slot s = readSlot(table, slot);
        if (!s.inUse)
            continue;
        // Every in-use slot is checked before any move, so a damaged slot returns false with
        // nothing changed.
        if (!isSlotReadable(s, file.size()) || !isSlotWritable(table, slot, file.size()))
            return false;
        order.emplace_back(s.dataOffset, slot);
    }
    std::sort(order.begin(), order.end());
    // Moving down in the order they lie never overwrites an area not yet moved.
    std::uint64_t to = kHeaderSize;
    for (const auto& [offset, slot] : order) {
        Slot s = readSlot(table, slot);
        // memmove, because the source and the destination may overlap.
        std::memmove(file.data() + to, file.data() + offset, s.length);
        s.dataOffset = std::uint32_t(to);
        writeSlot({header, kHeaderSize}, slot, s);
        to += s.length;
    }
    // Cuts off the freed bytes after the last area as well.
    file.resize(to);
    return true;
}

} // namespace qv::vtf
