// Bit switch, indicator light and radio button items, read back by the offsets of their
// records, and the two state pictures in the image.
#include "compiler/items/state_picture_items.h"
#include "tests/fixtures/param_bytes.h"
#include "compiler/screen/control_regions.h"
#include "tests/compiler/items_state_fixture.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// The quote mark that wraps the control name in the expected failure messages.
const std::string kQuote = "\"";

// A bound control: variable index 0 at the given address.
void bindBit(CDrawObj& o, std::int32_t address, std::uint8_t bit)
{
    // Parameter 16 holds the variable index, 20 the address and byte 25 the bit number counted
    // from that address.
    SetParamI32(o, 16, 0);
    SetParamI32(o, 20, address);
    SetParamU8(o, 25, bit);
}

TEST(ItemsState, BitSwitchRecordAndTwoPicturesBackToBack)
{
    ItemFixture f(511);
    CDrawObj& sw = f.addControl(ShapeKind::BitSwitch, 10, 4, 6, 6);
    // Bit 13 lies in the second byte, so the record holds address 100 + 13 / 8 = 101 at offset 16
    // and bit 13 % 8 = 5 at offset 3. The hide, write and separate-write pairs below are folded
    // the same way.
    bindBit(sw, 100, 13);
    SetParamU8(sw, 24, 2);                 // type code
    SetParamU8(sw, 26, 3);                 // momentary
    SetParamU8(sw, 27, 2);                 // password level
    SetParamU8(sw, 30, 1);                 // hide on
    SetParamI32(sw, 36, 4);
    SetParamI32(sw, 48, 200);
    SetParamI32(sw, 160, 19);              // byte 202, bit 3
    SetParamI32(sw, 52, 1);                // write enable, in range
    SetParamI32(sw, 56, 5);
    SetParamI32(sw, 60, 300);
    SetParamI32(sw, 188, 9);               // byte 301, bit 1
    SetParamU8(sw, 96, 1);                 // writes another bit
    SetParamI32(sw, 124, 400);
    SetParamI32(sw, 132, 17);              // byte 402, bit 1
    f.info.redrawFlags = screen::redraw::HideSwitch;
    // Region item 3 reappears as the 16-bit field at offset 26.
    f.info.regionItem = 3;

    const std::uint32_t at = f.compile(&items::CompileBitSwitch, sw);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // A bit switch record takes 44 header bytes.
    EXPECT_EQ(f.ctx.header().writeOffset(), at + 44);
    expectFields(f, at, {
        {0, 1, 9},
        {1, 1, 2},
        {2, 1, 2},
        {3, 1, 5},
        {4, 2, 10},
        {6, 2, 4},
        {8, 2, 6},
        {10, 2, 6},
        {12, 1, 3},
        {13, 1, 2},
        {16, 4, 101},
        {20, 1, 3},
        {22, 2, 202},
        {24, 1, 0x02 | 0x20},
        {26, 2, 3},
        {36, 1, 1},
        {38, 2, 301},
        {40, 1, 1},
        {41, 1, 1},
        {42, 2, 402},
    });

    // 36 pixels of two bytes behind one 0x82 each; both in one page, padded to its end.
    EXPECT_EQ(f.u32(at + 32), 73u);
    // The block length at offset 28 is one page, which covers both 73-byte pictures.
    EXPECT_EQ(f.u32(at + 28), 512u);
    EXPECT_EQ(f.ctx.pictureCount(), 2u);
    const std::string image = f.image();
    ASSERT_EQ(image.size(), 512u);
    EXPECT_EQ(std::uint8_t(image[0]), 0x82);
    // The second picture starts at 73, directly after the first, with its own 0x82 lead byte.
    EXPECT_EQ(std::uint8_t(image[73]), 0x82);
    // From 2 x 73 = 146 to the page end only 0x82 padding remains.
    for (std::size_t i = 146; i < image.size(); ++i)
        ASSERT_EQ(std::uint8_t(image[i]), 0x82) << i;
}

TEST(ItemsState, WriteEnableOutsideTheBankLeavesItsFieldsAndFlagUnwritten)
{
    ItemFixture f;
    CDrawObj& sw = f.addControl(ShapeKind::BitSwitch, 0, 0, 6, 6);
    bindBit(sw, 0, 0);
    SetParamI32(sw, 52, 1);
    SetParamI32(sw, 56, 1);
    // 0x10000 does not fit the 16-bit address field at offset 38. The compile still succeeds but
    // leaves the 0x20 flag, the bit and the address at zero.
    SetParamI32(sw, 60, 0x10000);
    const std::uint32_t at = f.compile(&items::CompileBitSwitch, sw);
    ASSERT_FALSE(f.ctx.aborted());
    EXPECT_EQ(f.u8(at + 24) & 0x20, 0);
    EXPECT_EQ(f.u8(at + 36), 0);
    EXPECT_EQ(f.u16(at + 38), 0);
}

// The flag byte the panel tests is the switch's low byte as stored; the upper bytes are not
// the panel's.
TEST(ItemsState, SeparateWriteFlagIsTheSwitchsLowByte)
{
    const struct {
        std::int32_t value;
        std::uint8_t flag;
    } cases[] = {{0, 0}, {1, 1}, {5, 5}, {0x100, 0}, {0x01000000, 0}, {0x201, 1}, {0x1FF, 0xFF}};
    for (const auto& c : cases) {
        ItemFixture f;
        CDrawObj& sw = f.addControl(ShapeKind::BitSwitch, 0, 0, 6, 6);
        bindBit(sw, 0, 0);
        SetParamI32(sw, 96, c.value);
        CDrawObj& radio = f.addControl(ShapeKind::RadioButton, 0, 8, 8, 8);
        // The radio is bound through the index at 0 and the address at 8. Its separate-write value
        // sits at parameter 100 where the switch's sits at 96, yet both land at record offset 40.
        SetParamI32(radio, 0, 2);
        SetParamI32(radio, 8, 0x1234);
        SetParamI32(radio, 100, c.value);
        const std::uint32_t swAt = f.compile(&items::CompileBitSwitch, sw);
        const std::uint32_t radioAt = f.compile(&items::CompileRadioButton, radio);
        ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
        EXPECT_EQ(f.u8(swAt + 40), c.flag) << std::hex << c.value;
        EXPECT_EQ(f.u8(radioAt + 40), c.flag) << std::hex << c.value;
    }
}

TEST(ItemsState, IndicatorAndRadioRecords)
{
    ItemFixture f;
    CDrawObj& lamp = f.addControl(ShapeKind::Indicator, 1, 2, 3, 3);
    bindBit(lamp, 7, 6);
    SetParamU8(lamp, 24, 1);
    SetParamI32(lamp, 44, 50);
    // Hide address 50 with bit 12 folds to byte 51, bit 4, which the record holds at offsets 18
    // and 16.
    SetParamI32(lamp, 100, 12);
    CDrawObj& radio = f.addControl(ShapeKind::RadioButton, 0, 8, 8, 8);
    SetParamI32(radio, 0, 2);          // variable index
    SetParamI32(radio, 8, 0x1234);     // address
    SetParamI32(radio, 4, 77);         // own value
    SetParamU8(radio, 12, 3);
    SetParamU8(radio, 13, 1);
    SetParamI32(radio, 56, 60);
    SetParamI32(radio, 160, 8);
    SetParamI32(radio, 64, 1);
    SetParamI32(radio, 68, 0);
    SetParamI32(radio, 72, 70);
    SetParamI32(radio, 188, 3);
    SetParamU8(radio, 100, 1);
    SetParamU8(radio, 132, 4);
    SetParamI32(radio, 128, 0x2000);

    const std::uint32_t l = f.compile(&items::CompileIndicator, lamp);
    const std::uint32_t r = f.compile(&items::CompileRadioButton, radio);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // The indicator record is 32 bytes, and the radio record follows it with no gap.
    EXPECT_EQ(r, l + 32);
    // Each indicator picture is 3 x 3 pixels of two bytes behind one 0x82 byte: 1 + 9 x 2 = 19.
    // Offset 22 holds the fixture's default region item 1.
    expectFields(f, l, {
        {0, 1, 8},
        {2, 1, 1},
        {3, 1, 6},
        {4, 2, 1},
        {6, 2, 2},
        {12, 4, 7},
        {16, 1, 4},
        {18, 2, 51},
        {22, 2, 1},
        {28, 4, 1u + 9 * 2},
        {24, 4, 512},
    });

    // Hide address 60 with bit 8 folds to byte 61, bit 0, and write-enable address 70 with bit 3
    // stays at byte 70, bit 3. The 0x20 flag marks that write enable is set.
    expectFields(f, r, {
        {0, 1, 10},
        {2, 1, 3},
        {3, 1, 1},
        {12, 4, 77},
        {16, 4, 0x1234},
        {20, 1, 0},
        {22, 2, 61},
        {24, 1, 0x20},
    });
    EXPECT_EQ(f.u32(r + 28), 512u);   // 2 x (1 + 128) bytes fit one page
    expectFields(f, r, {
        {32, 4, 129},
        {36, 1, 3},
        {38, 2, 70},
        {40, 1, 1},
        {41, 1, 4},
        {42, 2, 0x2000},
    });
    // Each item pads its own block to a page, so the indicator's 38 bytes and the radio's 258 take
    // 512 bytes each, 1024 in all.
    EXPECT_EQ(f.image().size(), 1024u);
}

TEST(ItemsState, RefusedControlsWriteNothing)
{
    struct Case {
        ShapeKind kind;
        int w, h;
        std::function<void(CDrawObj&)> set;
        const char* name;
        const char* what;
    };
    auto bound = [](CDrawObj& o) { bindBit(o, 0, 0); };
    // Covers sizes one short of the accepted 3 x 3 indicator and 6 x 6 switch, and a value, hide
    // or write variable whose index or address is -1.
    const std::vector<Case> cases{
        {ShapeKind::Indicator, 3, 2, bound, "指示灯", "控件的长宽太小"},
        {ShapeKind::BitSwitch, 6, 5, bound, "位开关", "控件的长宽太小"},
        {ShapeKind::RadioButton, 12, 3, [](CDrawObj&) {}, "单选按钮", "控件的长宽太小"},
        {ShapeKind::BitSwitch, 6, 6, [](CDrawObj& o) { bindBit(o, -1, 0); }, "位开关", "控件的基本控制属性缺乏HMI变量"},
        {ShapeKind::Indicator, 3, 3, [](CDrawObj& o) { bindBit(o, 0, 0); SetParamI32(o, 16, -1); }, "指示灯",
         "控件的基本控制属性缺乏HMI变量"},
        {ShapeKind::RadioButton, 6, 6, [](CDrawObj& o) { SetParamI32(o, 8, -1); }, "单选按钮",
         "控件的基本控制属性缺乏HMI变量"},
        {ShapeKind::Indicator, 3, 3, [&](CDrawObj& o) { bound(o); SetParamU8(o, 27, 1); SetParamI32(o, 44, -1); }, "指示灯",
         "控件的隐藏控制属性缺乏HMI变量"},
        {ShapeKind::BitSwitch, 6, 6, [&](CDrawObj& o) { bound(o); SetParamI32(o, 52, 1); SetParamI32(o, 56, -1); },
         "位开关", "控件的写入控制属性缺乏HMI变量"},
        {ShapeKind::RadioButton, 6, 6, [](CDrawObj& o) { SetParamI32(o, 64, 1); SetParamI32(o, 72, -1); }, "单选按钮",
         "控件的写入控制属性缺乏HMI变量"},
    };
    // Picks the item compiler for each case's kind; at() throws if a kind were missing.
    const std::map<ShapeKind, screen::ItemCompiler> compilers{{ShapeKind::BitSwitch, &items::CompileBitSwitch},
                                                        {ShapeKind::Indicator, &items::CompileIndicator},
                                                        {ShapeKind::RadioButton, &items::CompileRadioButton}};
    for (const Case& c : cases) {
        ItemFixture f;
        CDrawObj& o = f.addControl(c.kind, 0, 0, c.w, c.h);
        c.set(o);
        const std::uint32_t at = f.compile(compilers.at(c.kind), o);
        EXPECT_TRUE(f.ctx.aborted()) << c.name << c.what;
        // The expected message is the common prefix, then the control's name in quotes, then the
        // reason.
        EXPECT_EQ(f.ctx.failureMessage(), "编译出错!!" + kQuote + c.name + kQuote + c.what);
        // A refused control moves neither the header write offset nor the image file.
        EXPECT_EQ(f.ctx.header().writeOffset(), at);
        EXPECT_EQ(f.ctx.file().size(), 0u);
    }
}

TEST(ItemsState, SmallestAcceptedSizesCompile)
{
    // These are the smallest sides accepted, one above the sizes refused in the previous test.
    for (auto [kind, side] : {std::pair{ShapeKind::Indicator, 3}, std::pair{ShapeKind::BitSwitch, 6}}) {
        ItemFixture f;
        CDrawObj& o = f.addControl(kind, 0, 0, side, side);
        bindBit(o, 0, 0);
        f.compile(kind == ShapeKind::Indicator ? screen::ItemCompiler(&items::CompileIndicator)
                                         : screen::ItemCompiler(&items::CompileBitSwitch),
                  o);
        EXPECT_FALSE(f.ctx.aborted()) << kind << f.ctx.failureMessage();
    }
}

TEST(ItemsState, PlainRadioInARegionShowsOnlyItsCircle)
{
    ItemFixture f;
    CDrawObj& radio = f.addControl(ShapeKind::RadioButton, 0, 0, 12, 12);
    SetParamI32(radio, 0, 0);
    SetParamI32(radio, 8, 0);
    SetParamI32(radio, 60, 0);   // no pictures: the drawn circle
    f.info.redrawFlags = screen::redraw::ValueBackground;
    f.compile(&items::CompileRadioButton, radio);
    ASSERT_FALSE(f.ctx.aborted());
    const std::string image = f.image();
    // Both states: the corners are the key, the circle is drawn in other colours.
    for (std::size_t start : {std::size_t{0}, std::size_t{1 + 2 * 144}}) {
        EXPECT_EQ(pixelAt(image, start + 1), 0xFFFF);                // bottom-left corner
        EXPECT_EQ(pixelAt(image, start + 1 + 2 * 11), 0xFFFF);       // bottom-right corner
        int drawn = 0;
        for (int i = 0; i < 144; ++i)
            drawn += pixelAt(image, start + 1 + 2 * i) != 0xFFFF;
        // More than 10 of the 144 pixels differ from white, so the circle was drawn.
        EXPECT_GT(drawn, 10);
    }
}

TEST(ItemsState, TextColourEqualToTheKeyIsMovedOffItAndKept)
{
    ItemFixture f;
    CDrawObj& sw = f.addControl(ShapeKind::BitSwitch, 0, 0, 8, 8);
    bindBit(sw, 0, 0);
    const ColorRef key = 0x00123456;
    SetParamI32(sw, 0, 1);
    // Parameters 8, 68 and 72 all hold the same colour.
    SetParamI32(sw, 8, key);
    SetParamI32(sw, 68, key);
    SetParamI32(sw, 72, key);   // state 1 has no transparency: its text keeps the colour
    f.info.redrawFlags = screen::redraw::ValueBackground;
    f.compile(&items::CompileBitSwitch, sw);
    ASSERT_FALSE(f.ctx.aborted());
    // The compiler writes the change back into the control's parameters: 0x123456 ^ 1 = 0x123457,
    // one step off the key. State 1's colour at 72 is left as it was.
    EXPECT_EQ(static_cast<ColorRef>(ParamI32(sw, 68)), key ^ 1);
    EXPECT_EQ(static_cast<ColorRef>(ParamI32(sw, 72)), key);
}

} // namespace
} // namespace qv::test
