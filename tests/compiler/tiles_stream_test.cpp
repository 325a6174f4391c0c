// Picture tiles and the RGB565 pixel stream, checked against bytes worked out by hand.
#include "compiler/tiles/picture_tiles.h"
#include "platform/surface/surface.h"

#include <gtest/gtest.h>

namespace qv::tiles {
namespace {

using pixels::kPageStartByte;
using pixels::PageStream;

// Holds one rectangle with the expected column widths along the first row and the expected row
// heights down the first column; the sums of each must end exactly at the rectangle's right and
// bottom edges.
struct SplitCase {
    Rect rect;
    std::vector<int> widths;    // of the first row
    std::vector<int> heights;   // of the first column
};

TEST(TilesSplit, ColumnsAndRowsShareTheRemainder)
{
    // For the 800 x 480 rectangle (38..838), 800 / 3 is 266 with remainder 2, which goes to the
    // last column (266, 266, 268). The 360 x 256 case stays a single tile, while 361 x 257 splits
    // into 180 + 181 and 128 + 129, so the extra unit again lands in the last column or row.
    const SplitCase cases[] = {
        {{38, 38, 838, 518}, {266, 266, 268}, {240, 240}},
        {{0, 0, 1, 1}, {1}, {1}},
        {{0, 0, 360, 256}, {360}, {256}},
        {{0, 0, 361, 257}, {180, 181}, {128, 129}},
        {{0, 0, 1024, 768}, {341, 341, 342}, {256, 256, 256}},
    };
    for (const auto& c : cases) {
        const auto tiles = splitPictureTiles(c.rect);
        ASSERT_TRUE(tiles);
        ASSERT_EQ(tiles->size(), c.widths.size() * c.heights.size());
        int x = c.rect.left;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ((*tiles)[i].x, x);
            EXPECT_EQ((*tiles)[i].width, c.widths[i]);
            x += c.widths[i];
        }
        EXPECT_EQ(x, c.rect.right);
        int y = c.rect.top;
        for (std::size_t j = 0; j < c.heights.size(); ++j) {
            // Tiles are stored row by row, so index j * columns + columns - 1 is the last tile of
            // row j; this also checks that the last column carries the row's height.
            const auto& t = (*tiles)[j * c.widths.size() + c.widths.size() - 1];
            EXPECT_EQ(t.y, y);
            EXPECT_EQ(t.height, c.heights[j]);
            y += c.heights[j];
        }
        EXPECT_EQ(y, c.rect.bottom);
    }
}

TEST(TilesSplit, PicturesBeyondTheTableAreRefused)
{
    // A width of 27 * 360 + 27 needs a 28th column and is refused. The 27 x 10 grid is refused on
    // tile count (270) alone, while 15 x 17 = 255 tiles is accepted.
    EXPECT_FALSE(splitPictureTiles({0, 0, 27 * 360 + 27, 10}));      // 28 columns
    EXPECT_FALSE(splitPictureTiles({0, 0, 10, 27 * 256 + 27}));      // 28 rows
    EXPECT_FALSE(splitPictureTiles({0, 0, 27 * 360, 10 * 256}));     // 270 tiles
    EXPECT_TRUE(splitPictureTiles({0, 0, 15 * 360, 17 * 256}));      // 255 tiles
}

// Writes the 0x82 marker the tile data opens with, then the pixels, then pads to the end of the
// page; with the default mask of 511, pages are 512 bytes.
std::vector<std::uint8_t> streamOf(const Surface& s, const Rect& r, bool rotated, std::uint64_t start = 0,
                                   std::uint32_t pageMask = 511)
{
    PageStream out(start, pageMask);
    out.putRaw(kPageStartByte);
    EXPECT_TRUE(writePixelsRGB565(out, s, r, rotated, nullptr));
    out.padToPage();
    return out.bytes();
}

TEST(TilesStream, RowsBottomUpLowByteFirst)
{
    // 2 x 2: top row red, blue; bottom row green, white-ish.
    Surface s(2, 2);
    s.setPixel(0, 0, rgb(255, 0, 0));
    s.setPixel(1, 0, rgb(0, 0, 255));
    s.setPixel(0, 1, rgb(0, 255, 0));
    s.setPixel(1, 1, rgb(0x12, 0x34, 0x56));
    const auto bytes = streamOf(s, {0, 0, 2, 2}, false);
    // One marker byte plus four pixels of 2 bytes makes 9 bytes, padded to one 512-byte page with
    // 0x82 bytes.
    ASSERT_EQ(bytes.size(), 512u);
    // 0x123456 -> (0x10 << 8) | (0x34 << 3) | (0x56 >> 3) = 0x11AA.
    const std::vector<std::uint8_t> head{0x82, 0xE0, 0x07, 0xAA, 0x11, 0x00, 0xF8, 0x1F, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 9), head);
    for (std::size_t i = 9; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0x82) << i;

    // In rotated mode the top row is emitted right to left, so blue 0x001F comes before red
    // 0xF800.
    const auto rotated = streamOf(s, {0, 0, 2, 1}, true);
    const std::vector<std::uint8_t> rotatedHead{0x82, 0x1F, 0x00, 0x00, 0xF8};   // right pixel first
    EXPECT_EQ(std::vector<std::uint8_t>(rotated.begin(), rotated.begin() + 5), rotatedHead);
}

TEST(TilesStream, OnePixelFillsOnePageAndKeyColoursConvert)
{
    // A surface filled with kKeyColor streams as 0xFFFF, while kSubstituteColor converts to
    // 0xFFDF, the value the white paper takes in the window test.
    Surface s(1, 1, kKeyColor);
    auto bytes = streamOf(s, {0, 0, 1, 1}, false);
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(toRgb565(kSubstituteColor), 0xFFDF);

    // With mask 2047 the same one-pixel tile pads to a single 2048-byte page.
    bytes = streamOf(s, {0, 0, 1, 1}, false, 0, 2047);
    EXPECT_EQ(bytes.size(), 2048u);
}

TEST(TilesStream, NoPixelByteSitsOnAPageStart)
{
    Surface s(1, 1, rgb(0x12, 0x34, 0x56));
    // The tile opens at 510: 0x82 at 510, low byte at 511, the page at 512 starts with 0x82.
    const auto bytes = streamOf(s, {0, 0, 1, 1}, false, 510);
    ASSERT_EQ(bytes.size(), 2u + 512u);
    EXPECT_EQ(bytes[0], 0x82);
    EXPECT_EQ(bytes[1], 0xAA);
    EXPECT_EQ(bytes[2], 0x82);
    EXPECT_EQ(bytes[3], 0x11);
}

TEST(TilesStream, AbortStopsBeforeTheNextRow)
{
    Surface s(4, 4);
    PageStream out(0, 511);
    int rows = 0;
    // The abort callback returns true from its third call; the byte count shows that two complete
    // rows were written before the stop, and the call itself reports false.
    EXPECT_FALSE(writePixelsRGB565(out, s, {0, 0, 4, 4}, false, [&] { return ++rows > 2; }));
    EXPECT_EQ(out.bytes().size(), 1u + 2u * 4u * 2u);   // position 0 is a page start
}

TEST(TilesWrite, TableHoldsLengthOffsetsAndPanelCoordinates)
{
    Surface s(500, 60, rgb(0, 0, 0));
    // Each tile is 200 x 1 at y = 50; the tiles start at x = 40 and x = 240.
    auto tiles = splitPictureTiles({40, 50, 440, 51});   // 400 x 1: two tiles of 200
    ASSERT_TRUE(tiles);
    PageStream out(4096, 511);
    const auto length = writePictureTiles(out, s, *tiles, {38, 38}, false, nullptr);
    ASSERT_TRUE(length);
    // 2 x (1 + 400) bytes and one 0x82 for the page start at 4096 + 512 = 802 + 1 -> 1024.
    EXPECT_EQ(*length, 1024u);
    EXPECT_EQ(out.bytes().size(), 1024u);

    // The table is prefilled with 0xEE so any byte left unwritten would show. In each 16-byte
    // entry, the leading u32 is 1024 (the total length) for the first tile and 0x191 = 401 = 1 +
    // 200 * 2 for the second (its data offset). Then come x and y relative to the panel origin (40
    // - 38 = 2, 50 - 38 = 12, 240 - 38 = 202), then the width and height.
    std::vector<std::uint8_t> table(32, 0xEE);
    storeTileTable(table, *tiles);
    const std::vector<std::uint8_t> expected{
        0x00, 0x04, 0x00, 0x00, 2, 0, 12, 0, 200, 0, 1, 0, 2, 0, 0, 0,
        0x91, 0x01, 0x00, 0x00, 202, 0, 12, 0, 200, 0, 1, 0, 2, 0, 0, 0,
    };
    EXPECT_EQ(table, expected);
}

} // namespace
} // namespace qv::tiles
