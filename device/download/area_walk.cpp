/*
 * Places the variable-length areas each window item points to and rewrites the item fields in
 * place with the addresses an AreaSink returns. walkWindowRecords checks the window table, each
 * record and each item offset inside the header area, then hands each item to walkItemAreas and
 * finally stores the record's checksum. walkItemAreas picks a writer by the item's type byte. The
 * writers work through ItemWriter, which throws Failed when the sink refuses and NoShared when a
 * shared index is unknown; these, and a std::out_of_range, are caught and turned into a
 * WalkResult. A shared area is looked up among the areas remembered after earlier writes, so the
 * walk order decides which indices exist.
 */
#include "device/download/area_walk.h"

#include "compiler/image/image_layout.h"
#include "compiler/image/le_bytes.h"
#include "device/download/download_texts.h"
#include "platform/text/format_gbk.h"

#include <stdexcept>

namespace qv::device {
namespace {

using image::getU16;
using image::getU32;
using image::getU8;
using image::putU16;
using image::putU32;

// Marks a field that has no area; a writer leaves such a field alone or sets it to this value.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

struct Failed {};   // the sink ended the walk
struct NoShared {}; // a shared area index past the areas written before it

class ItemWriter {
public:
    // The span runs from the item's start to the end of its record, not just over the item.
    ItemWriter(std::span<std::uint8_t> item, AreaSink& sink) : b_(item), sink_(sink) {}

    std::uint32_t u32(std::size_t at) const { return getU32(b_, at); }
    std::uint8_t u8(std::size_t at) const { return getU8(b_, at); }
    void set(std::size_t at, std::uint32_t v) { putU32(b_, at, v); }
    // Turns a stored relative offset into an address by adding the area's address, modulo 2^32.
    void add(std::size_t at, std::uint32_t v) { putU32(b_, at, u32(at) + v); }

    // Asks the sink to place length bytes and returns the address it chose; a refusal aborts the
    // whole item.
    std::uint32_t write(std::uint32_t length)
    {
        std::uint32_t address = 0;
        if (!sink_.write(length, address))
            throw Failed{};
        return address;
    }
    // Writes the field's bytes and puts their address in its place.
    void writeField(std::size_t at) { set(at, write(u32(at))); }
    // A shareable area: the listed address when the flag is set, else written and listed.
    void sharedField(std::size_t at, bool isShared)
    {
        // Here the field holds an index into earlier remembered areas rather than a length.
        if (isShared) {
            std::uint32_t address = 0;
            if (!sink_.shared(u32(at), address))
                throw NoShared{};
            set(at, address);
            return;
        }
        // The field holds the length before this call and the address after it, so remember
        // receives the address; for example, 64 bytes placed at 0x1000 leave 0x1000 in the field
        // and remember(0x1000).
        writeField(at);
        sink_.remember(u32(at));
    }

private:
    std::span<std::uint8_t> b_;
    AreaSink& sink_;
};

using Writer = void (*)(ItemWriter&);

void backgroundPicture(ItemWriter& w)
{
    // Field 4 first holds the total length. It is then zeroed because tile 0's offset lives at the
    // same place, and each tile slot, 16 bytes apart from 4, gets the area's address added; for
    // example, offsets 0 and 0x100 with an address of 0x2000 become 0x2000 and 0x2100.
    const std::uint32_t tiles = w.u8(1);
    const std::uint32_t a = w.write(w.u32(4));
    w.set(4, 0);
    for (std::uint32_t i = 0; i < tiles; ++i)
        w.add(4 + 16 * i, a);
}

void button(ItemWriter& w)
{
    // The length is the low 31 bits. The area is written even when the top bit is set, but the
    // field then becomes kNone; fields 28 and 32 are offsets into that area unless their own top
    // bit is set.
    const std::uint32_t raw = w.u32(24);
    const std::uint32_t a = w.write(raw & 0x7FFFFFFF);
    w.set(24, (raw & 0x80000000u) != 0 ? kNone : a);
    for (std::size_t at : {28u, 32u}) {
        const std::uint32_t v = w.u32(at);
        w.set(at, (v & 0x80000000u) != 0 ? kNone : v + a);
    }
}

void realTimeNumber(ItemWriter& w)
{
    // Field 20 is placed only when all three tests hold; otherwise it keeps its value. Field 36 is
    // always placed.
    if (w.u32(20) != kNone && (w.u8(50) & 0x01) == 0 && (w.u8(13) & 0x80) == 0)
        w.writeField(20);
    w.writeField(36);
}

void dynamicPicture(ItemWriter& w)
{
    // One area per frame, with the fields 4 bytes apart starting at 32.
    const std::uint32_t frames = w.u32(16);
    for (std::uint32_t i = 0; i < frames; ++i)
        w.writeField(32 + 4 * std::size_t{i});
}

void numericInput(ItemWriter& w) { w.writeField(24); }

void curve(ItemWriter& w)
{
    if (w.u32(12) != kNone)
        w.writeField(12);
}

void progressBar(ItemWriter& w)
{
    if (w.u32(20) != kNone)
        w.writeField(20);
}

// Two state pictures in one area: the first field holds its length, the second the
// state-1 picture's offset inside it; both become flash addresses.
template <std::size_t First>
void statePictures(ItemWriter& w)
{
    // For example, with First 24, a length of 0x300, an offset of 0x180 and an address of 0x4000,
    // fields 24 and 28 become 0x4000 and 0x4180.
    const std::uint32_t a = w.write(w.u32(First));
    w.set(First, a);
    w.add(First + 4, a);
}

void region(ItemWriter& w)
{
    if (w.u8(2) != 0)
        w.writeField(12);
}

void areaControl(ItemWriter& w)
{
    // Only items with byte 2 equal to 4 have areas.
    if (w.u8(2) != 4)
        return;
    w.sharedField(16, (w.u8(3) & 0x40) != 0);
    w.sharedField(20, (w.u8(3) & 0x80) != 0);
    // A zero field has no area and stays zero.
    for (std::size_t at : {24u, 28u, 32u, 36u})
        if (w.u32(at) != 0)
            w.writeField(at);
}

void character(ItemWriter& w)
{
    // Bits 0x40 and 0x80 of byte 12 mark the two fields as shared; the second field exists only
    // when bit 0x40 of byte 3 is set.
    w.sharedField(20, (w.u8(12) & 0x40) != 0);
    if ((w.u8(3) & 0x40) != 0)
        w.sharedField(24, (w.u8(12) & 0x80) != 0);
}

void subWindowFrame(ItemWriter&) {}

// The writer of each item type byte; index = type.
constexpr Writer kWriters[] = {
    subWindowFrame, backgroundPicture, button,           realTimeNumber,    dynamicPicture,
    numericInput,   curve,             progressBar,      statePictures<24>, statePictures<28>,
    statePictures<28>, region,         areaControl,      character,
};

} // namespace

WalkResult walkItemAreas(std::span<std::uint8_t> item, AreaSink& sink)
{
    // An item offset that equals the record's end leaves an empty span.
    if (item.empty())
        return {WalkEnd::Damaged, text::kItemAtRecordEnd};
    const std::uint8_t type = item[0];
    // Types past the table are left unchanged and count as done.
    if (type >= std::size(kWriters))
        return {}; // any other type has no areas: skipped
    ItemWriter w(item, sink);
    try {
        // Fields rewritten before a throw stay rewritten; the returned result is the only sign
        // that the item is incomplete.
        kWriters[type](w);
    } catch (const Failed&) {
        return {WalkEnd::SinkFailed, {}};
    } catch (const NoShared&) {
        return {WalkEnd::Damaged, text::kSharedPastWritten};
    } catch (const std::out_of_range&) {
        return {WalkEnd::Damaged, formatGbk(text::kItemFieldOutside, unsigned{type})};
    }
    return {};
}

std::uint16_t recordChecksum(std::span<const std::uint8_t> record)
{
    // Sums every byte from index 2 onward, modulo 65536; the first two bytes hold the sum itself.
    std::uint16_t sum = 0;
    for (std::size_t i = 2; i < record.size(); ++i)
        sum = static_cast<std::uint16_t>(sum + record[i]);
    return sum;
}

WalkResult walkWindowRecords(std::span<std::uint8_t> header, AreaSink& sink)
{
    if (header.size() != image::kHeaderAreaSize)
        return {WalkEnd::Damaged, text::kHeaderAreaSize};
    const std::uint32_t count = getU16(header, image::kWindowCountOffset);
    const std::uint32_t tableEnd = image::windowTableEnd(count);
    // Both the count and the end of the window table must stay clear of the start map.
    if (count > image::kMaxWindows || tableEnd > image::kStartMapOffset)
        return {WalkEnd::Damaged, formatGbk(text::kBadWindowCount, count)};
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t entry = image::kWindowTableOffset + image::kWindowEntrySize * i;
        // 64-bit, so offset plus length cannot wrap around before the bound check.
        const std::uint64_t offset = getU32(header, entry);
        const std::uint64_t length = getU32(header, entry + 4);
        // A record must start after the window table, hold at least 4 bytes and end before
        // kStartMapOffset.
        if (offset < tableEnd || length < 4 || offset + length > image::kStartMapOffset)
            return {WalkEnd::Damaged, formatGbk(text::kRecordOutsideHeader, i)};
        auto record = header.subspan(offset, length);
        const std::uint32_t items = getU16(record, 2);
        // The item table needs 4 + 2 × items bytes; for example, 3 items need a length of at least
        // 10.
        if (4 + 2ull * items > length)
            return {WalkEnd::Damaged, formatGbk(text::kItemTablePastRecord, i)};
        for (std::uint32_t j = 0; j < items; ++j) {
            const std::uint32_t at = getU16(record, 4 + 2 * j);
            // With 3 items, an item must start between 10 and length - 1, past its own table.
            if (at < 4 + 2 * items || at >= length)
                return {WalkEnd::Damaged, formatGbk(text::kItemOutsideRecord, i, j)};
            WalkResult r = walkItemAreas(record.subspan(at), sink);
            if (r.end != WalkEnd::Done) {
                // Prefixes the window and item indices to the damage text; a sink failure passes
                // through unchanged.
                if (r.end == WalkEnd::Damaged)
                    r.what = formatGbk(text::kInItem, i, j) + r.what;
                // Stops at the first problem. Earlier records are already rewritten and
                // checksummed, while this one keeps its old checksum.
                return r;
            }
        }
        putU16(record, 0, 0);
        // Stores the sum of bytes 2 onward in the record's first two bytes, now that the item
        // fields are final.
        putU16(record, 0, recordChecksum(record));
    }
    return {};
}

} // namespace qv::device
