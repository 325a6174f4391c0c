/*
 * Cuts a canvas rectangle into panel tiles, streams their pixels and packs their table entries.
 * splitPictureTiles picks the fewest equal columns and rows within the size limits, then moves the
 * last column and row so the division remainder is covered. writePictureTiles writes each tile's
 * data, records offsets from the first tile's data and shifts the coordinates by the margins.
 * storeTileTable packs the result into 16-byte entries, so it must run after writePictureTiles has
 * filled in the offsets.
 */
#include "compiler/tiles/picture_tiles.h"

#include "compiler/image/le_bytes.h"

#include <algorithm>

namespace qv::tiles {
namespace {

// The number of equal parts and the size of each part before the remainder is handed out.
struct Split {
    int count;
    int size;
};

// The fewest equal parts (at most 27) whose size fits the limit.
std::optional<Split> splitLength(int length, int limit)
{
    // For example, a length of 800 with limit 360 tries 800, then 400, then 266, giving 3 parts of
    // 266. A length of 0 gives one part of size 0. If even 27 parts are too large, the result is
    // nullopt.
    for (int parts = 1; parts <= kMaxTileSplits; ++parts)
        if (length / parts <= limit)
            return Split{parts, length / parts};
    return std::nullopt;
}

} // namespace

std::optional<std::vector<PictureTile>> splitPictureTiles(const Rect& r)
{
    const int w = std::max(0, r.width());
    const int h = std::max(0, r.height());
    const auto cols = splitLength(w, kMaxTileWidth);
    const auto rows = splitLength(h, kMaxTileHeight);
    if (!cols || !rows || cols->count * rows->count > kMaxTiles)
        return std::nullopt;

    std::vector<PictureTile> tiles;
    tiles.reserve(static_cast<std::size_t>(cols->count * rows->count));
    for (int row = 0; row < rows->count; ++row) {
        for (int col = 0; col < cols->count; ++col) {
            PictureTile t;
            t.x = r.left + col * cols->size;
            t.y = r.top + row * rows->size;
            t.width = std::min(cols->size, r.right - t.x);
            t.height = std::min(rows->size, r.bottom - t.y);
            tiles.push_back(t);
        }
    }
    // Tiles are stored row-major, so row r, column c is entry r * columns + c.
    auto at = [&](int row, int col) -> PictureTile& { return tiles[static_cast<std::size_t>(row * cols->count + col)]; };
    // Integer division leaves the remainder uncovered: the last two tiles of each row (and
    // of each column) share the rest of the rectangle.
    if (cols->count > 1) {
        for (int row = 0; row < rows->count; ++row) {
            PictureTile& a = at(row, cols->count - 2);
            PictureTile& b = at(row, cols->count - 1);
            // Tracing 800 wide from left 0: the tiles start at 0, 266 and 532, each 266 wide. Here
            // a stays 266, b moves to 532 and b's width becomes 800 - 532 = 268, which takes the 2
            // leftover pixels.
            a.width = (a.width + b.width) / 2;
            b.x = a.x + a.width;
            b.width = r.right - b.x;
        }
    }
    if (rows->count > 1) {
        for (int col = 0; col < cols->count; ++col) {
            PictureTile& a = at(rows->count - 2, col);
            PictureTile& b = at(rows->count - 1, col);
            a.height = (a.height + b.height) / 2;
            b.y = a.y + a.height;
            b.height = r.bottom - b.y;
        }
    }
    return tiles;
}

std::optional<std::uint32_t> writePictureTiles(pixels::PageStream& out, const Surface& s, std::vector<PictureTile>& tiles,
                                               Point margins, bool rotated, const AbortCheck& aborted)
{
    const std::uint64_t start = out.position();
    for (PictureTile& t : tiles) {
        // Offsets are measured from the stream position before the first tile, so tile 0 first
        // gets 0.
        t.offset = static_cast<std::uint32_t>(out.position() - start);
        // Each tile's data begins with the page start byte, followed by its pixels.
        out.putRaw(pixels::kPageStartByte);
        if (!writePixelsRGB565(out, s, Rect{t.x, t.y, t.x + t.width, t.y + t.height}, rotated, aborted))
            return std::nullopt;
        // The pixels are read first because reading needs canvas coordinates. Only after that are
        // the coordinates moved into panel space.
        t.x -= margins.x;
        t.y -= margins.y;
    }
    out.padToPage();
    const auto length = static_cast<std::uint32_t>(out.position() - start);
    // Tile 0's offset, which is always 0, is replaced by the padded total length.
    if (!tiles.empty())
        tiles.front().offset = length;
    return length;
}

void storeTileTable(std::span<std::uint8_t> out, std::span<const PictureTile> tiles)
{
    using namespace qv::image;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const std::size_t e = k * kTileEntrySize;
        const PictureTile& t = tiles[k];
        putU32(out, e + 0, t.offset);
        // Coordinates and sizes are cast to 16 bits. The entry holds the offset at 0, then x, y,
        // width and height at 4 to 10, the marker at 12, and zeros in bytes 13 to 15.
        putU16(out, e + 4, static_cast<std::uint16_t>(t.x));
        putU16(out, e + 6, static_cast<std::uint16_t>(t.y));
        putU16(out, e + 8, static_cast<std::uint16_t>(t.width));
        putU16(out, e + 10, static_cast<std::uint16_t>(t.height));
        putU8(out, e + 12, kTileMarker);
        putLe(out, e + 13, 0, 3);
    }
}

} // namespace qv::tiles
