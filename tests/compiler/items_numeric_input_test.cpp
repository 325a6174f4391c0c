// Numeric input box items read back by the offsets of their record, with their glyph blocks.
#include "compiler/items/install_items.h"
#include "tests/fixtures/param_bytes.h"
#include "compiler/items/numeric_input_item.h"
#include "tests/compiler/items_fixture.h"
#include "tests/compiler/items_state_fixture.h"

#include <gtest/gtest.h>

#include <bit>

namespace qv::test {
namespace {

// Adds a numeric input control at panel position (2, 3) with the glyph cell width and height in
// the parameter words at 16 and 20. The font height is stored negated, which a LOGFONT reads as a
// character height of cellH pixels.
CDrawObj& inputBox(ItemFixture& f, int w, int h, int cellW, int cellH)
{
    CDrawObj& o = f.addControl(ShapeKind::NumericInput, 2, 3, w, h);
    SetParamI32(o, 16, cellW);
    SetParamI32(o, 20, cellH);
    o.m_logfont.lfHeight = -cellH;
    return o;
}

// Counts set bits in count bytes starting at from. Each char goes through uint8_t first, so a byte
// above 0x7F is not sign-extended into extra high bits before popcount.
int litBits(const std::string& image, std::size_t from, std::size_t count)
{
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i)
        n += std::popcount(static_cast<unsigned>(std::uint8_t(image[i])));
    return n;
}

TEST(ItemsNumericInput, RecordFields)
{
    ItemFixture f(511);
    CDrawObj& o = inputBox(f, 20, 10, 8, 16);
    SetParamI32(o, 0, 0x00FFFFFF);   // white text: 0xFFFF, no substitution
    SetParamI32(o, 4, 1);            // password style
    // COLORREF keeps red in its low byte, so 0x000000FF reads back as the RGB565 red 0xF800 at
    // offset 16, while white becomes 0xFFFF at offset 12.
    SetParamI32(o, 8, 0x000000FF);   // red background
    SetParamI32(o, 12, 1);           // left aligned
    SetParamU8(o, 24, 3);            // function
    f.info.redrawFlags = 0x0110;
    const std::uint32_t at = f.compile(&items::CompileNumericInput, o);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // The header advances by exactly the 32-byte record. The glyph block goes to the image file
    // instead, as the size check at the end shows.
    EXPECT_EQ(f.ctx.header().writeOffset(), at + 32);
    // 8 x 16 cell: 16 bytes of bits, so 32-byte slots (16 would leave no room for the 0x82);
    // 13 x 32 = 416 bytes, one 512-byte page.
    expectFields(f, at, {{0, 1, 5}, {1, 1, 2}, {2, 1, 5}, {3, 1, 0x10}, {4, 2, 2}, {6, 2, 3}, {8, 2, 20},
                         {10, 2, 10}, {12, 4, 0xFFFF}, {16, 4, 0xF800}, {20, 2, 8}, {22, 2, 16}, {24, 4, 512},
                         {28, 2, 32}, {30, 1, 3}, {31, 1, 0}});
    EXPECT_EQ(f.ctx.file().size(), 512u);
}

TEST(ItemsNumericInput, GlyphBlockSlotsAndPages)
{
    struct Case {
        const char* what;
        std::uint32_t pageMask;
        int cellW, cellH;
        std::uint32_t stride, length;
    };
    // Worked stride: 8 x 16 gives 16 bytes of bits plus the 0x82 lead byte, 17 bytes, so 32-byte
    // slots. 64 x 72 gives 4608 bits, 576 bytes, more than a 512-byte page. An empty cell still
    // gets 8-byte slots.
    const Case cases[]{
        {"small cell", 511, 6, 8, 8, 512},                       // 6 bytes of bits
        {"8 x 16", 2047, 8, 16, 32, 2048},
        {"cell past a page", 511, 64, 72, 1024, 13 * 1024},      // 576 bytes: two pages a slot
        {"empty cell", 511, 0, 12, 8, 512},
    };
    for (const Case& c : cases) {
        ItemFixture f(c.pageMask);
        CDrawObj& o = inputBox(f, 30, 30, c.cellW, c.cellH);
        const std::uint32_t at = f.compile(&items::CompileNumericInput, o);
        ASSERT_FALSE(f.ctx.aborted()) << c.what << ": " << f.ctx.failureMessage();
        EXPECT_EQ(f.u16(at + 28), c.stride) << c.what;
        EXPECT_EQ(f.u32(at + 24), c.length) << c.what;
        const std::string image = f.image();
        // The image holds only this block, so its size must equal the length at offset 24, tail
        // padding included.
        ASSERT_EQ(image.size(), c.length) << c.what;
        // Bytes of glyph bits, rounded up: 6 x 8 gives 6, and 0 x 12 gives 0.
        const std::size_t bits = (std::size_t(c.cellW) * c.cellH + 7) / 8;
        for (std::size_t g = 0; g < 13; ++g) {
            const std::size_t slot = g * c.stride;
            EXPECT_EQ(std::uint8_t(image[slot]), 0x82) << c.what << " slot " << g;
            // A page start inside the slot is skipped, so the data ends later by one byte a page.
            const std::size_t end = slot + 1 + bits + bits / (c.pageMask + 1);
            // Everything after the data up to the next slot is 0x82 filler. For the 64 x 72 cell
            // the data ends at 1 + 576 + 1 = 578, so bytes 578 to 1023 of each slot are filler.
            for (std::size_t i = end; i < slot + c.stride; ++i)
                ASSERT_EQ(std::uint8_t(image[i]), 0x82) << c.what << " slot " << g << " byte " << i - slot;
            // Checks offsets a whole page past the slot start. Only the 1024-byte slots reach one,
            // at 512 with the 511 mask.
            for (std::size_t p = slot + c.pageMask + 1; p < slot + c.stride; p += c.pageMask + 1)
                EXPECT_EQ(std::uint8_t(image[p]), 0x82) << c.what << " page start in slot " << g;
        }
        // After the 13 slots the block is padded with 0x82 to its length, for example from 104 to
        // 512 bytes for the small cell.
        for (std::size_t i = 13 * std::size_t{c.stride}; i < image.size(); ++i)
            ASSERT_EQ(std::uint8_t(image[i]), 0x82) << c.what << " padding byte " << i;
    }
}

TEST(ItemsNumericInput, GlyphsAreTheBoxFontsCharacters)
{
    ItemFixture f(511);
    CDrawObj& o = inputBox(f, 30, 30, 8, 16);
    const std::uint32_t at = f.compile(&items::CompileNumericInput, o);
    ASSERT_FALSE(f.ctx.aborted());
    const std::string image = f.image();
    const std::uint32_t stride = f.u16(at + 28);
    // Counts ink in one slot's 16 bytes of bits, skipping its 0x82 lead byte. Slots 10 to 12 hold
    // '-', '.' and '*'.
    const auto lit = [&](int slot) { return litBits(image, std::size_t(slot) * stride + 1, 16); };
    EXPECT_GT(lit(1), 0) << "\"1\" draws something";
    EXPECT_GT(lit(8), lit(1)) << "\"8\" has more ink than \"1\"";
    EXPECT_GT(lit(12), 0) << "\"*\"";
    EXPECT_GT(lit(10), 0) << "\"-\"";
    EXPECT_GT(lit(11), 0) << "\".\"";
    // Ink counts alone cannot tell two glyphs apart, so the whole slots of '-' and '.' are
    // compared.
    EXPECT_NE(image.substr(10 * stride, stride), image.substr(11 * stride, stride));
}

TEST(ItemsNumericInput, RefusedBoxes)
{
    // 6 x 5 and 5 x 8 fail on size while 6 x 6 below compiles, so both sides must be at least 6. A
    // 1024 x 1024 cell needs 131072 bytes of bits, a stride the 16-bit field at offset 28 cannot
    // hold.
    const RefusedCase cases[]{
        {"6 x 5", {40, 40, 46, 45}, nullptr, "编译出错!!\"编辑框\"控件的长宽太小"},
        {"5 x 8", {40, 40, 45, 48}, nullptr, "编译出错!!\"编辑框\"控件的长宽太小"},
        {"negative cell", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 16, -4); },
         "编译出错!!\"编辑框\"控件的字符大小无效"},
        {"cell of a damaged block", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 20, 1 << 20); },
         "编译出错!!\"编辑框\"控件的字符大小无效"},
        {"stride beyond 16 bits", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 16, 1024); SetParamI32(o, 20, 1024); },
         "编译出错!!\"编辑框\"控件的字符大小无效"},
        {"beyond any canvas", {40, 40, 200000, 60}, nullptr, "编译出错!!\"编辑框\"控件的位置或大小无效"},
    };
    // Each case starts from a valid 8 x 16 cell, so only the rectangle or the case's own change
    // can cause the refusal.
    expectEachRefused(cases, [](Rect r) {
        auto o = controlAt(ShapeKind::NumericInput, r);
        SetParamI32(*o, 16, 8);
        SetParamI32(*o, 20, 16);
        return o;
    });
    const CompiledItem six = compileOneControl(controlAt(ShapeKind::NumericInput, {40, 40, 46, 46}));
    EXPECT_TRUE(six.ok) << six.log;
}

// In a whole window the box counts one picture and its block keeps the image page-aligned.
TEST(ItemsNumericInput, InAWindowTheBlockFollowsTheBackground)
{
    auto box = controlAt(ShapeKind::NumericInput, {40, 40, 70, 56});
    SetParamI32(*box, 16, 8);
    SetParamI32(*box, 20, 16);
    const CompiledItem c = compileOneControl(std::move(box));
    ASSERT_TRUE(c.ok) << c.log;
    EXPECT_EQ(c.u8(0), 5);
    EXPECT_EQ(c.u32(24), 512u);
    EXPECT_EQ(std::uint8_t(c.image[c.controlPicture]), 0x82);
    // The block starts on a page boundary: its offset is a multiple of the page size, pageMask +
    // 1.
    EXPECT_EQ(c.controlPicture % (c.pageMask + 1), 0u);
    EXPECT_EQ(startMapU32(c.image, 0xC4), 2u);   // the background's one tile and the box
}

} // namespace
} // namespace qv::test
