// SaveBitmapFile: the written file is read back pixel for pixel by an independent reader.
#include "platform/surface/bmp_file.h"
#include "platform/surface/surface.h"
#include "picture_fixtures.h"
#include "tests/fixtures/temp_dir.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Widths 1, 2, 3, 4 and 7 give 3-byte-per-pixel rows that need 1, 2, 3, 0 and 3 padding bytes, so
// every padding a 24-bit row can need is written and read back.
TEST(SaveBitmapFile, QImageReadsBackEveryPixelForEveryRowPadding)
{
    test::TempDir dir;
    // Each pixel gets its own pattern colour, so an offset or mirrored copy shows up as a
    // mismatch.
    Surface s(20, 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            s.setPixel(x, y, test::patternColor(x, y));
    for (int w : {1, 2, 3, 4, 7}) {
        // The rectangle runs from (3,2) up to but not including (3+w,7): w columns and 5 rows, so
        // pixel (x,y) of the file must equal surface pixel (3+x,2+y).
        const Rect r{3, 2, 3 + w, 2 + 5};
        const auto path = dir / ("out" + std::to_string(w) + ".bmp");
        ASSERT_TRUE(SaveBitmapFile(s, r, path));
        QImage back(QString::fromStdString(path.string()));
        ASSERT_FALSE(back.isNull());
        ASSERT_EQ(back.width(), w);
        ASSERT_EQ(back.height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb p = back.pixel(x, y);
                // QImage gives ARGB; rebuilding the colour with rgb() lets it be compared with the
                // surface's own colour value.
                EXPECT_EQ(rgb(qRed(p), qGreen(p), qBlue(p)), test::patternColor(3 + x, 2 + y)) << w << ":" << x << "," << y;
            }
        // Each row is rounded up to a multiple of 4 bytes: for w=7, 21 bytes become (21+3)/4*4 =
        // 24.
        const std::uintmax_t rowBytes = (3 * w + 3) / 4 * 4;
        // 54 is the 14-byte file header plus the 40-byte info header checked below.
        EXPECT_EQ(std::filesystem::file_size(path), 54 + rowBytes * 5) << w;
    }
}

TEST(SaveBitmapFile, HeaderFieldsForWidthOne)
{
    Surface s(1, 2, 0x00112233);
    const std::string b = encodeBitmap24(s, {0, 0, 1, 2});
    // One pixel is 3 bytes, padded to 4, for each of 2 rows: 54 + 8 = 62.
    ASSERT_EQ(b.size(), 54u + 4 * 2);
    // Reads a little-endian 32-bit field at the given offset.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                                          static_cast<unsigned char>(b[at + 2]) << 16 |
                                          static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
    };
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 62u);  // the file size counts the padding
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(22), 2u);  // positive height: bottom-up rows
    EXPECT_EQ(b[54], '\x11'); // blue first (COLORREF 0x00BBGGRR)
    // Bytes 54..56 hold the single pixel, so byte 57 can only be row padding.
    EXPECT_EQ(b[57], '\0');   // padding byte
}

TEST(SaveBitmapFile, EmptyRectangleIsRefusedInChineseAndKeepsTheOldFile)
{
    test::TempDir dir;
    const auto path = dir / "keep.bmp";
    Surface s(4, 4, 0);
    ASSERT_TRUE(SaveBitmapFile(s, {0, 0, 4, 4}, path));
    const auto before = std::filesystem::file_size(path);
    // A zero-width rectangle (left and right both 2) is refused, even though its bottom also lies
    // past the surface.
    const Result<void> empty = SaveBitmapFile(s, {2, 2, 2, 9}, path);
    ASSERT_FALSE(empty);
    // The file layer's form, in GBK: what failed, the path, why.
    EXPECT_EQ(empty.Message(), "无法写入 " + path.string() + ": 位图区域为空或过大");
    // A rectangle whose right and bottom lie before its left and top is refused as well.
    EXPECT_FALSE(SaveBitmapFile(s, {3, 3, 1, 1}, path));
    // Neither refusal touched the file that was already written.
    EXPECT_EQ(std::filesystem::file_size(path), before);
    // A missing parent folder makes the save fail; it is not created.
    EXPECT_FALSE(SaveBitmapFile(s, {0, 0, 4, 4}, dir / "no-such-folder" / "x.bmp"));
}

} // namespace
} // namespace qv
