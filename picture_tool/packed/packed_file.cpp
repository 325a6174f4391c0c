/*
 * Writes and reads the packed picture-and-font file. PackedFileWriter streams the file in file
 * order: it keeps the 0x40000-byte header in memory and fills in its directory and font table as
 * each record or font is sent. For this, begin must come first, and the header is copied over the
 * zeros at the end. buildPackedFile runs this into memory. readPackedHeader checks a header
 * against the file size before any of it is used.
 */
#include "picture_tool/packed/packed_file.h"

#include "picture_tool/packed/packed_texts.h"
#include "compiler/image/le_bytes.h"
#include "picture_tool/records/picture_record.h"

#include <algorithm>
#include <array>

namespace qv::picture_tool {
namespace {

// Cell width and height for each font slot; slots from 23 on have none, and fixedFontCell gives
// them 0 x 0.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 23> kCells{{
    {12, 12}, {6, 12}, {16, 16}, {8, 16}, {24, 24}, {12, 24}, {32, 32}, {16, 32}, {40, 40}, {20, 40}, {48, 48}, {24, 48},
    {64, 64}, {32, 64}, {6, 12}, {8, 16}, {12, 24}, {16, 32}, {20, 40}, {24, 48}, {32, 64}, {0, 0}, {2, 2},
}};

} // namespace

std::pair<std::uint16_t, std::uint16_t> fixedFontCell(int slot)
{
    return slot >= 0 && slot < static_cast<int>(kCells.size()) ? kCells[static_cast<std::size_t>(slot)]
                                                              : std::pair<std::uint16_t, std::uint16_t>{0, 0};
}

Result<PackedContents> readPackedHeader(std::span<const std::uint8_t> header, std::uint64_t fileSize)
{
    const auto fail = [] { return Failure{text::kPackedBroken}; };
    if (header.size() < kPackedHeader || fileSize < kPackedHeader)
        return fail();
    PackedContents c;
    c.baud = header[kPackedBaudAt];
    c.flashType = header[kPackedFlashTypeAt];
    const auto g = flashGeometry(c.flashType);
    if (!g)
        return fail();
    c.geometry = *g;
    // Picture records must follow one another with no gap, starting at the end of the header. With
    // a first record of 0x1000 bytes, the second must start at 0x41000.
    std::uint64_t expected = kPackedHeader;
    const auto entries = static_cast<std::size_t>(g->directoryCapacity());
    for (std::size_t i = 0; i < entries; ++i) {
        // Directory entries are 24 bytes each; a zero unit field ends the list before the capacity
        // is reached.
        const std::uint16_t unit = image::getU16(header, 24 * i + 2);
        if (unit == 0)
            break;
        const std::uint16_t width = image::getU16(header, 24 * i + 4);
        const std::uint16_t heightWord = image::getU16(header, 24 * i + 6);
        // The offset is worked out from the unit and height word through the geometry, and the
        // length from the width and height, so neither is read from the file directly.
        PackedPicture p{entryAddress(unit, heightWord, *g), 0, width, static_cast<std::uint16_t>(heightWord & 0xFFF)};
        p.length = recordLength(p.width, p.height, *g);
        if (p.height > kMaxPictureRows || p.offset != expected || p.offset + p.length > fileSize)
            return fail();
        expected += p.length;
        c.pictures.push_back(p);
    }
    // Fonts may have gaps between them but must keep file order after the pictures; a slot with
    // zero length is treated as absent.
    for (int n = 0; n < kFontSlots; ++n) {
        const std::size_t at = kPackedFontTable + 12 * static_cast<std::size_t>(n);
        PackedFont f{n, image::getU32(header, at), image::getU32(header, at + 8), image::getU16(header, at + 4),
                     image::getU16(header, at + 6)};
        if (f.length == 0)
            continue;
        if (f.offset < expected || f.offset + f.length > fileSize)
            return fail();
        expected = f.offset + f.length;
        c.fonts.push_back(f);
    }
    return c;
}

PackedFileWriter::PackedFileWriter(const FlashGeometry& g, std::uint8_t baud, Sink out)
    : g_(g), out_(std::move(out)), header_(kPackedHeader, 0)
{
    header_[kPackedBaudAt] = baud;
    header_[kPackedFlashTypeAt] = static_cast<std::uint8_t>(g.type);
    // Every slot starts with its fixed cell, so a fixed font's entry only needs its offset and
    // length later; addFont overwrites the cell for own slots.
    for (int n = 0; n < kFontSlots; ++n) {
        const auto [w, h] = fixedFontCell(n);
        image::putU16(header_, kPackedFontTable + 12 * static_cast<std::size_t>(n) + 4, w);
        image::putU16(header_, kPackedFontTable + 12 * static_cast<std::size_t>(n) + 6, h);
    }
}

bool PackedFileWriter::put(std::span<const std::uint8_t> bytes)
{
    // size_ counts the bytes even when the sink refuses them. It is the file offset at which the
    // next record or font is entered.
    size_ += bytes.size();
    return bytes.empty() || out_(bytes);
}

bool PackedFileWriter::begin()
{
    return put(std::vector<std::uint8_t>(kPackedHeader, 0));
}

bool PackedFileWriter::addPicture(const Surface& s)
{
    // The pictures were decoded by decodeListedPicture, which refuses the too-wide ones.
    const auto record = pictureRecord(s, g_, WhiteRule::Packed).ValueOr({});
    // The entry holds the record's file offset, which is size_ before this record is put.
    const DirectoryEntry e = entryAt(static_cast<std::uint32_t>(size_), static_cast<std::uint32_t>(s.width()),
                                     static_cast<std::uint32_t>(std::min(s.height(), kMaxPictureRows)), g_);
    const std::size_t at = 24 * pictures_++;
    image::putU16(header_, at + 2, e.unit);
    image::putU16(header_, at + 4, e.width);
    image::putU16(header_, at + 6, e.heightWord);
    return put(record);
}

bool PackedFileWriter::addFont(int slot, std::span<const std::uint8_t> data)
{
    const std::size_t at = kPackedFontTable + 12 * static_cast<std::size_t>(slot);
    if (slot >= kFirstOwnFont) {
        // An own font too short to hold its cell is skipped but still returns success; its table
        // entry keeps a zero offset and length.
        if (data.size() < 4)
            return true;
        image::putU16(header_, at + 4, image::getU16(data, 0));
        image::putU16(header_, at + 6, image::getU16(data, 2));
        data = data.subspan(4);
    }
    // The data is padded with zeros to whole flash pages, and the table records the padded length.
    const auto length = static_cast<std::uint32_t>(g_.roundToPages(data.size()));
    image::putU32(header_, at, static_cast<std::uint32_t>(size_));
    image::putU32(header_, at + 8, length);
    return put(data) && put(std::vector<std::uint8_t>(length - data.size(), 0));
}

std::vector<std::uint8_t> buildPackedFile(const PackInput& in, const FlashGeometry& g)
{
    std::vector<std::uint8_t> file;
    PackedFileWriter w(g, in.baud, [&file](std::span<const std::uint8_t> bytes) {
        file.insert(file.end(), bytes.begin(), bytes.end());
        return true;
    });
    (void)w.begin(); // the sink takes everything
    for (const Surface* s : in.pictures)
        (void)w.addPicture(*s);
    for (const FontFile& f : in.fonts)
        (void)w.addFont(f.slot, f.bytes);
    // The header is only complete now, so it is copied over the zeroed room that begin left at the
    // front.
    std::copy(w.header().begin(), w.header().end(), file.begin());
    return file;
}

} // namespace qv::picture_tool
