// Curve items read back by the offsets of their record, with their chart pictures.
#include "compiler/items/curve_item.h"
#include "tests/fixtures/param_bytes.h"
#include "compiler/screen/control_regions.h"
#include "tests/compiler/items_fixture.h"
#include "tests/compiler/items_state_fixture.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Row r of the project's table lives at 0x100 * (r + 1) with type code r % 6.
void projectTable(ItemFixture& f)
{
    // Rows outside 0 to 100 get an empty VarBinding. The refused "curve's row gone" case relies on
    // this: it points curve 0 at row 500.
    f.paint.lookupVar = [](std::int32_t row) {
        return row < 0 || row > 100 ? VarBinding{} : VarBinding{0x100 * (row + 1), static_cast<std::uint8_t>(row % 6)};
    };
}

// Builds a Curve control at (2, 3) with curves entries of 12 bytes each, starting at block byte
// 84. Entry i is bound to row i, so curve i reads address 0x100 * (i + 1). That is why the
// record's curve entries hold 0x100 and 0x200, and entry 63 holds 0x100 * 64.
CDrawObj& chart(ItemFixture& f, int w, int h, int curves)
{
    CDrawObj& o = f.addControl(ShapeKind::Curve, 2, 3, w, h);
    SetParamI32(o, 8, 0x00FFFFFF);    // white chart
    SetParamI32(o, 24, 2);
    SetParamI32(o, 28, 2);
    SetParamI32(o, 44, 2);
    // The curve count sits at byte 80. The compile refuses a count of 65 or a negative count.
    SetParamI32(o, 80, curves);
    for (int i = 0; i < curves; ++i)
        SetParamI32(o, 84 + 12 * i, i);
    return o;
}

// Reads a little-endian 16-bit value from two bytes of the parameter block. The compile writes the
// painted plot area back into the block, and this reads it out.
std::uint16_t blockU16(const CDrawObj& o, int at) { return std::uint16_t(ParamU8(o, at) | ParamU8(o, at + 1) << 8); }

TEST(ItemsCurve, RecordFieldsAndCurveEntries)
{
    ItemFixture f(511);
    projectTable(f);
    CDrawObj& o = chart(f, 30, 20, 2);
    SetParamI32(o, 4, 0x000000FF);    // red grid
    // Comes back at record offset 24. Likewise, -10 at byte 48 reads back as 0xFFFFFFF6 at offset
    // 28, and 50 at byte 76 reads back at offset 32.
    SetParamI32(o, 36, 100);
    SetParamI32(o, 48, -10);
    SetParamI32(o, 76, 50);
    SetParamU8(o, 853, 1);            // hide on: 0x20, bit 11 -> byte 0x21, bit 3
    SetParamI32(o, 860, 1);
    SetParamI32(o, 872, 0x20);
    SetParamI32(o, 916, 11);
    SetParamU8(o, 876, 1);            // shift right
    SetParamU8(o, 880, 1);            // history curve
    SetParamI32(o, 884, 1000);        // 20 intervals of 50 ms
    SetParamI32(o, 948, 1);
    SetParamI32(o, 88, 0x00FFFFFF);   // curve 0: white stays 0xFFFF
    SetParamU8(o, 92, 2);
    SetParamU8(o, 94, 0x34);
    SetParamU8(o, 95, 0x12);
    SetParamI32(o, 100, 0x00FF0000);  // curve 1: blue
    f.info.redrawFlags = 0x0110;
    // These two values come back as the byte at offset 40 (0x10, the low byte of 0x0110) and as
    // offset 42 (4).
    f.info.regionItem = 4;

    // The compile returns the record's offset, and the expectations below are measured from it.
    const std::uint32_t at = f.compile(&items::CompileCurve, o);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // The record is 56 fixed bytes plus 12 per curve: 56 + 2 * 12 = 80 here, and 56 + 64 * 12 =
    // 824 in the sixty-four-curve test.
    EXPECT_EQ(f.ctx.header().writeOffset(), at + 56 + 2 * 12);
    // Labels and grid on a filled chart: a one-bit mask, 600 bits in 75 bytes, one page.
    expectFields(f, at, {
        {0, 1, 6}, {1, 1, 2}, {2, 1, 2}, {3, 1, 1}, {4, 2, 2}, {6, 2, 3}, {8, 2, 30}, {10, 2, 20},
        {12, 4, 512}, {24, 4, 100}, {28, 4, 0xFFFFFFF6u}, {32, 4, 50}, {36, 1, 3}, {38, 2, 0x21},
        {40, 1, 0x10}, {41, 1, 1}, {42, 2, 4}, {44, 2, 20}, {46, 2, 20}, {48, 1, 2}, {49, 1, 1},
        {52, 2, 0xFFFF}, {54, 2, 0xF800},
        {56, 4, 0x100}, {60, 4, 0xFFFF}, {64, 1, 2}, {65, 1, 0}, {66, 2, 0x1234},
        {68, 4, 0x200}, {72, 4, 0x001F}, {76, 1, 0}, {77, 1, 1}, {78, 2, 0},
    });
    // The plot area as the painter laid it out, on the panel.
    expectFields(f, at, {{16, 2, std::uint16_t(blockU16(o, 64) - kMargin)}, {18, 2, std::uint16_t(blockU16(o, 66) - kMargin)},
                         {20, 2, blockU16(o, 68)}, {22, 2, blockU16(o, 70)}});
    // A nonzero width shows that the painter really wrote the plot area back into the block.
    EXPECT_GT(blockU16(o, 68), 0);
    // The one picture is the mask counted in the comment above the field list.
    EXPECT_EQ(f.ctx.pictureCount(), 1u);
}

TEST(ItemsCurve, PictureKindByBackgroundLabelsAndGrid)
{
    // keyed selects the ValueBackground redraw flag. bare switches off both labels and grid. kind
    // is the record byte at offset 48, and picture says whether anything reaches the file.
    struct Case {
        const char* what;
        bool keyed, transparent, bare;
        std::uint8_t kind;
        bool picture;
    };
    const Case cases[]{
        {"filled with labels: mask", false, false, false, 2, true},
        {"filled, bare: the panel fills it", false, false, true, 1, false},
        {"over what lies behind: colour picture", false, true, false, 0, true},
        {"over what lies behind, bare: still a picture", false, true, true, 0, true},
        {"over a changing background, bare: nothing", true, true, true, 0, false},
        {"over a changing background with labels: picture", true, true, false, 0, true},
        {"filled over a changing background: mask", true, false, false, 2, true},
    };
    for (const Case& c : cases) {
        ItemFixture f(511);
        projectTable(f);
        CDrawObj& o = chart(f, 30, 20, 1);
        // Bytes 20 and 32 take the same bare value, so labels and grid go away together.
        SetParamI32(o, 16, c.transparent);
        SetParamI32(o, 20, c.bare);
        SetParamI32(o, 32, c.bare);
        f.info.redrawFlags = c.keyed ? screen::redraw::ValueBackground : 0;
        const std::uint32_t at = f.compile(&items::CompileCurve, o);
        ASSERT_FALSE(f.ctx.aborted()) << c.what;
        EXPECT_EQ(f.u8(at + 48), c.kind) << c.what;
        // A colour picture holds 2 bytes per pixel, 30 * 20 * 2 = 1200 bytes, and is sized by
        // pictureBytes with the 511 the fixture was built with. A mask always fills one 512-byte
        // page.
        const std::uint32_t length = c.kind == 0 ? pictureBytes(30 * 20 * 2, 511) : 512;
        // With no picture, offset 12 holds 0xFFFFFFFF and the file stays empty.
        EXPECT_EQ(f.u32(at + 12), c.picture ? length : 0xFFFFFFFFu) << c.what;
        EXPECT_EQ(f.ctx.file().size(), c.picture ? length : 0u) << c.what;
        EXPECT_EQ(f.ctx.pictureCount(), c.picture ? 1u : 0u) << c.what;
    }
}

TEST(ItemsCurve, MaskOfATenByTenChartEndsWithItsLastFourBitsLow)
{
    ItemFixture f(511);
    projectTable(f);
    CDrawObj& o = chart(f, 10, 10, 1);
    // Making the grid the same colour as the background leaves every mask bit set, so the layout
    // of the bits can be checked exactly.
    SetParamI32(o, 32, 1);            // no labels; a grid in the background's own colour
    SetParamI32(o, 4, 0x00FFFFFF);
    const std::uint32_t at = f.compile(&items::CompileCurve, o);
    ASSERT_FALSE(f.ctx.aborted());
    ASSERT_EQ(f.u8(at + 48), 2);
    const std::string image = f.image();
    ASSERT_EQ(image.size(), 512u);
    // The page opens with 0x82 before the mask bits.
    EXPECT_EQ(std::uint8_t(image[0]), 0x82);
    // 100 background bits: twelve full bytes and a thirteenth holding four bits in its low half.
    for (std::size_t i = 1; i <= 12; ++i)
        EXPECT_EQ(std::uint8_t(image[i]), 0xFF) << i;
    EXPECT_EQ(std::uint8_t(image[13]), 0x0F);
    // The rest of the 512-byte page after the 13 mask bytes is filled with 0x82.
    for (std::size_t i = 14; i < image.size(); ++i)
        ASSERT_EQ(std::uint8_t(image[i]), 0x82) << i;
}

TEST(ItemsCurve, KeyColouredLabelAndGridColoursAreChangedForGood)
{
    ItemFixture f;
    projectTable(f);
    CDrawObj& o = chart(f, 30, 20, 1);
    SetParamI32(o, 0, 0x00F8FCF8);
    SetParamI32(o, 4, 0x00FFFFFF);   // reads as the key too after the mask
    SetParamI32(o, 16, 1);
    f.info.redrawFlags = screen::redraw::ValueBackground;
    f.compile(&items::CompileCurve, o);
    ASSERT_FALSE(f.ctx.aborted());
    // The check reads the control's own parameter block, so the colours stay replaced on the
    // object after the compile.
    EXPECT_EQ(ParamI32(o, 0), 0x00F8F8F8);
    EXPECT_EQ(ParamI32(o, 4), 0x00F8F8F8);
}

TEST(ItemsCurve, SixtyFourCurvesFillTheRecordAndMoreAreRefused)
{
    ItemFixture f;
    projectTable(f);
    // Sixty-four curves is the largest count the compile accepts.
    CDrawObj& o = chart(f, 30, 20, 64);
    const std::uint32_t at = f.compile(&items::CompileCurve, o);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    EXPECT_EQ(f.ctx.header().writeOffset(), at + 824);
    // Entry 63 is bound to row 63, so it holds address 0x100 * 64.
    EXPECT_EQ(f.u32(at + 56 + 12 * 63), 0x100u * 64);
}

TEST(ItemsCurve, RefusedCharts)
{
    struct Case {
        const char* what;
        int w, h;
        std::function<void(CDrawObj&)> change;
        const char* message;
    };
    const Case cases[]{
        {"hide unbound", 30, 20, [](CDrawObj& o) { SetParamU8(o, 853, 1); SetParamI32(o, 872, -1); },
         "编译出错!!\"曲线\"控件的隐藏控制属性缺乏HMI变量"},
        {"6 x 5", 6, 5, nullptr, "编译出错!!\"曲线\"控件的长宽太小"},
        {"curve unbound", 30, 20, [](CDrawObj& o) { SetParamI32(o, 84 + 12, -1); },
         "编译出错!!\"曲线\"控件的基本控制属性缺乏HMI变量"},
        {"curve's row gone", 30, 20, [](CDrawObj& o) { SetParamI32(o, 84, 500); },
         "编译出错!!\"曲线\"控件的基本控制属性缺乏HMI变量"},
        {"65 curves", 30, 20, [](CDrawObj& o) { SetParamI32(o, 80, 65); }, "编译出错!!\"曲线\"控件的曲线数量无效"},
        {"negative count", 30, 20, [](CDrawObj& o) { SetParamI32(o, 80, -1); }, "编译出错!!\"曲线\"控件的曲线数量无效"},
    };
    for (const Case& c : cases) {
        ItemFixture f;
        projectTable(f);
        // Every case starts from a valid two-curve chart, and change breaks one thing in it.
        CDrawObj& o = chart(f, c.w, c.h, 2);
        // The size cases pass no change; their width and height alone cause the refusal.
        if (c.change)
            c.change(o);
        const std::uint32_t at = f.compile(&items::CompileCurve, o);
        EXPECT_TRUE(f.ctx.aborted()) << c.what;
        EXPECT_EQ(f.ctx.failureMessage(), c.message) << c.what;
        // The write offset staying at the record's start shows that a refused chart leaves no part
        // of its record behind.
        EXPECT_EQ(f.ctx.header().writeOffset(), at) << c.what;
    }
}

} // namespace
} // namespace qv::test
