// Character control items read back by the offsets of their record, with their font tables.
#include "compiler/items/character_item.h"
#include "tests/fixtures/param_bytes.h"
#include "compiler/items/font_tables.h"
#include "compiler/items/install_items.h"
#include "model/paint/control_font_registry.h"
#include "tests/compiler/items_fixture.h"
#include "tests/compiler/items_state_fixture.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// A 40 x 20 field bound to its string at 0x300, 16-pixel font and cell.
CDrawObj& field(ItemFixture& f, int x = 2, int y = 3, int w = 40, int h = 20)
{
    CDrawObj& o = f.addControl(ShapeKind::Character, x, y, w, h);
    // String variable: row 5, address 0x300, which reaches offset 36 of the record.
    SetParamI32(o, 36, 5);
    SetParamI32(o, 40, 0x300);
    // Half-cell width and height of 16, read back at offsets 16 and 18.
    SetParamI32(o, 16, 16);
    SetParamI32(o, 20, 16);
    SetParamI32(o, 32, 20);
    o.m_logfont.lfHeight = -16;
    return o;
}

// Shares one ControlFontRegistry across a test's compiles, so later fields can reuse tables
// already registered.
class CharacterItems : public ::testing::Test {
protected:
    std::uint32_t compile(ItemFixture& f, CDrawObj& o)
    {
        return f.compile([&](screen::ItemCompileArgs& a) { items::CompileCharacter(a, fonts); }, o);
    }
    ControlFontRegistry fonts;
};

// Hide 0x10040 keeps its low 16 bits, 0x40, and bit 19 adds 19 / 8 = 2, giving 0x42 at offset 42
// and 19 % 8 = 3 at offset 40. Write address 0x400 with bit 10 gives 0x401 and 2. The minimum -5
// is stored as 0xFFFFFFFB.
TEST_F(CharacterItems, RecordFieldsOfAFullyOptionedField)
{
    ItemFixture f(511);
    CDrawObj& o = field(f);
    SetParamU8(o, 96, 2);            // advanced password
    SetParamI32(o, 0, 0x00FFFFFF);   // white font: 0xFFFE
    SetParamI32(o, 4, 0x00FFFFFF);   // white background stays 0xFFFF
    SetParamI32(o, 8, 1);            // transparent
    SetParamI32(o, 24, 3);
    SetParamI32(o, 28, 4);
    SetParamI32(o, 48, 1);           // move on
    SetParamI32(o, 52, 1);
    SetParamI32(o, 56, 0x1234);
    SetParamI32(o, 64, 1);           // hide on
    SetParamI32(o, 68, 2);
    SetParamI32(o, 72, 0x10040);     // low 16 bits only
    SetParamI32(o, 324, 19);         // byte +2, bit 3
    SetParamI32(o, 80, 1);           // show cursor
    SetParamI32(o, 84, 2);
    SetParamI32(o, 88, 0x0000FF00);  // green cursor
    for (int flag : {100, 104, 108, 128, 132, 136, 148, 152, 224})
        SetParamI32(o, flag, 1);
    SetParamI32(o, 188, 1);          // write control at 0x400, bit 10
    SetParamI32(o, 192, 3);
    SetParamI32(o, 196, 0x400);
    SetParamI32(o, 352, 10);
    SetParamI32(o, 204, 100);        // keyboard position
    SetParamI32(o, 208, 200);
    SetParamU8(o, 216, 1);           // click operation: write 7 to 0x500
    SetParamI32(o, 212, 4);
    SetParamU8(o, 217, 7);
    SetParamI32(o, 220, 0x500);
    SetParamI32(o, 356, 1);          // conversion to an unsigned short at 0x600, hex, zero fill
    SetParamI32(o, 360, 1);
    SetParamI32(o, 364, 6);
    SetParamI32(o, 368, 0x600);
    SetParamU8(o, 372, 3);
    SetParamI32(o, 376, 1);
    SetParamI32(o, 380, -5);
    SetParamI32(o, 384, 999);
    SetParamU8(o, 388, 2);
    // Redraw flags 0x0112 show up as 0x12 in byte 12. The region item 3 appears at offset 14.
    f.info.redrawFlags = 0x0112;
    f.info.regionItem = 3;

    const std::uint32_t at = compile(f, o);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // The full character record is 84 bytes.
    EXPECT_EQ(f.ctx.header().writeOffset(), at + 84);
    // Digits only: 13 slots of an 8 x 16 cell (16 bytes of bits, 32-byte slots), one page.
    expectFields(f, at, {
        {0, 1, 13}, {1, 1, 2}, {2, 1, 2}, {3, 1, 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x80},
        {4, 2, 2}, {6, 2, 3}, {8, 2, 40}, {10, 2, 20},
        {12, 1, 0x12 | 0x20}, {13, 1, 0x01 | 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x20},
        {14, 2, 3}, {16, 2, 16}, {18, 2, 16}, {20, 4, 512}, {24, 4, 0},
        {28, 4, 0xFFFE}, {32, 4, 0xFFFF}, {36, 4, 0x300}, {40, 1, 3}, {42, 2, 0x42}, {44, 4, 0x1234},
        {48, 2, 20}, {50, 1, 3}, {51, 1, 4}, {52, 2, 2}, {54, 2, 0x07E0}, {56, 2, 32}, {58, 2, 0},
        {60, 1, 2}, {62, 2, 0x401}, {64, 2, 100}, {66, 2, 200}, {68, 2, 0x500}, {70, 1, 7},
        {71, 1, 0x01 | 0x02 | 0x04 | 3 << 3 | 2 << 6}, {72, 4, 0xFFFFFFFBu}, {76, 4, 999}, {80, 2, 0x600},
    });
    // 13 slots of 32 bytes are 416, raised to one 512-byte page, and only one picture lookup is
    // made.
    EXPECT_EQ(f.ctx.file().size(), 512u);
    EXPECT_EQ(f.ctx.pictureCount(), 1u);
}

// A hide bit above 7 names a later byte of the hide variable: bit & 7 in that byte.
TEST_F(CharacterItems, HideBitsAboveSevenNameALaterByte)
{
    // Bit 11 lands at 0x41 with bit 3, and bit 31 lands at 0x43 with bit 7. Bits 0 to 7 keep
    // address 0x40.
    for (const int bit : {0, 7, 8, 11, 15, 31}) {
        SCOPED_TRACE(bit);
        ItemFixture f;
        CDrawObj& o = field(f);
        SetParamI32(o, 64, 1);
        SetParamI32(o, 68, 2);
        SetParamI32(o, 72, 0x40);
        SetParamI32(o, 324, bit);
        const std::uint32_t at = compile(f, o);
        ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
        expectFields(f, at, {{40, 1, static_cast<std::uint32_t>(bit % 8)}, {42, 2, static_cast<std::uint32_t>(0x40 + bit / 8)}});
    }
}

// With both colour variables on, the addresses 0x700 and 0x702 fill offsets 28 and 32 in place of
// colours, and byte 13 carries 0xC0.
TEST_F(CharacterItems, ColourVariablesTakeThePlaceOfTheColours)
{
    ItemFixture f;
    CDrawObj& o = field(f);
    SetParamI32(o, 156, 1);
    SetParamI32(o, 160, 1);
    SetParamI32(o, 164, 0x700);
    SetParamI32(o, 172, 1);
    SetParamI32(o, 176, 2);
    SetParamI32(o, 180, 0x702);
    const std::uint32_t at = compile(f, o);
    ASSERT_FALSE(f.ctx.aborted());
    expectFields(f, at, {{13, 1, 0xC0}, {28, 4, 0x700}, {32, 4, 0x702}, {64, 2, 0}, {71, 1, 0}});
}

// 0x10000 does not fit the 16-bit field. The compile still succeeds, but the write flag in byte 3
// and offsets 60 and 62 stay 0.
TEST_F(CharacterItems, WriteAddressOutsideTheBankLeavesItsFieldsUnwritten)
{
    ItemFixture f;
    CDrawObj& o = field(f);
    SetParamI32(o, 188, 1);
    SetParamI32(o, 192, 3);
    SetParamI32(o, 196, 0x10000);
    SetParamI32(o, 352, 9);
    const std::uint32_t at = compile(f, o);
    ASSERT_FALSE(f.ctx.aborted());
    expectFields(f, at, {{3, 1, 0}, {60, 1, 0}, {62, 2, 0}});
}

TEST_F(CharacterItems, TablesOfEnglishAndChineseAndTheirSharing)
{
    ItemFixture f(2047);
    CDrawObj& first = field(f);
    SetParamI32(first, 112, 1);   // English: 128 slots
    SetParamI32(first, 120, 1);   // Chinese: 8836 slots
    const std::uint32_t a = compile(f, first);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // Half cell 8 x 16: 16 bytes -> 32-byte slots, 4096 bytes; full 16 x 16: 32 -> 64,
    // 8836 x 64 = 565,504 raised to 277 pages.
    expectFields(f, a, {{3, 1, 0x60}, {12, 1, 0}, {20, 4, 4096}, {24, 4, 567296}, {56, 2, 32}, {58, 2, 64}});
    // The compile stores 4 in the control's m_nFontKey.
    EXPECT_EQ(first.m_nFontKey, 4);
    const std::uint64_t written = f.ctx.file().size();
    EXPECT_EQ(written, 4096u + 567296u);

    // The same font and options as the first field, so both tables come from the registry: byte 12
    // is 0xC0 and offsets 20 and 24 hold indexes 0 and 1.
    CDrawObj& second = field(f, 2, 30);
    SetParamI32(second, 112, 1);
    SetParamI32(second, 120, 1);
    const std::uint32_t b = compile(f, second);
    ASSERT_FALSE(f.ctx.aborted());
    // Registered in the order ASCII (0), full width (1): the second names them.
    expectFields(f, b, {{12, 1, 0xC0}, {20, 4, 0}, {24, 4, 1}, {56, 2, 32}, {58, 2, 64}});
    EXPECT_EQ(f.ctx.file().size(), written) << "no second table";

    // The digits table is another table (font key 1) even with the same font.
    CDrawObj& digits = field(f, 2, 60);
    const std::uint32_t c = compile(f, digits);
    ASSERT_FALSE(f.ctx.aborted());
    expectFields(f, c, {{12, 1, 0}, {20, 4, 2048}, {24, 4, 0}, {58, 2, 0}});
    // Two lookups for each of the first two fields and one for the digits field make five
    // pictures.
    EXPECT_EQ(f.ctx.pictureCount(), 5u);   // one for every lookup
    EXPECT_EQ(f.ctx.fontCount(), 3u);
}

TEST_F(CharacterItems, HashPasswordDrawsHashInTheLastDigitSlot)
{
    std::string slots[2];
    // Each pass uses its own registry, so the hash table cannot reuse the star one. Slot 12, the
    // last digit slot, must differ between the two.
    for (int hash : {0, 1}) {
        ControlFontRegistry own;
        ItemFixture f(511);
        CDrawObj& o = field(f);
        SetParamI32(o, 140, hash);
        const std::uint32_t at = f.compile([&](screen::ItemCompileArgs& a) { items::CompileCharacter(a, own); }, o);
        ASSERT_FALSE(f.ctx.aborted());
        EXPECT_EQ(f.u8(at + 13) & 0x20, hash ? 0x20 : 0);
        slots[hash] = f.image().substr(12 * 32, 32);
    }
    EXPECT_NE(slots[0], slots[1]);
}

TEST_F(CharacterItems, HashAndStarDigitTablesAreNeverShared)
{
    // The same font, but one field shows "#" where the other shows "*": each needs its own
    // table, while a second "#" field shares the first one's.
    ItemFixture f(511);
    CDrawObj& star = field(f);
    const std::uint32_t a = compile(f, star);
    CDrawObj& hash = field(f, 2, 30);
    SetParamI32(hash, 140, 1);
    const std::uint32_t b = compile(f, hash);
    CDrawObj& hashAgain = field(f, 2, 60);
    SetParamI32(hashAgain, 140, 1);
    const std::uint32_t c = compile(f, hashAgain);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    expectFields(f, a, {{12, 1, 0}, {20, 4, 512}});
    expectFields(f, b, {{12, 1, 0}, {20, 4, 512}});
    expectFields(f, c, {{12, 1, 0x40}, {20, 4, 1}});
    const std::string image = f.image();
    // Exactly two 512-byte digit tables, one for "*" and one for "#". The third field adds none.
    ASSERT_EQ(image.size(), 1024u);
    EXPECT_NE(image.substr(12 * 32, 32), image.substr(512 + 12 * 32, 32));
}

TEST_F(CharacterItems, RefusedFields)
{
    const RefusedCase cases[]{
        {"no string", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 40, -1); },
         "编译出错!!\"字符\"控件的基本控制属性缺乏HMI变量"},
        {"click operation unbound", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamU8(o, 216, 1); SetParamI32(o, 212, -1); },
         "编译出错!!\"字符\"控件的基本控制属性缺乏HMI变量"},
        {"conversion unbound", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 356, 1); SetParamI32(o, 368, -1); },
         "编译出错!!\"字符\"控件的基本控制属性缺乏HMI变量"},
        {"hide unbound", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 64, 1); SetParamI32(o, 72, -1); },
         "编译出错!!\"字符\"控件的隐藏控制属性缺乏HMI变量"},
        {"write unbound", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 188, 1); SetParamI32(o, 192, -1); },
         "编译出错!!\"字符\"控件的写入控制属性缺乏HMI变量"},
        {"move unbound", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 48, 1); SetParamI32(o, 56, -1); },
         "编译出错!!\"字符\"控件的移动控制属性缺乏HMI变量"},
        {"font colour unbound", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 156, 1); SetParamI32(o, 160, -1); },
         "编译出错!!\"字符\"控件的颜色控制属性缺乏HMI变量"},
        {"background colour unbound", {40, 40, 80, 60},
         [](CDrawRect& o) { SetParamI32(o, 172, 1); SetParamI32(o, 180, -1); },
         "编译出错!!\"字符\"控件的颜色控制属性缺乏HMI变量"},
        {"6 x 5", {40, 40, 46, 45}, nullptr, "编译出错!!\"字符\"控件的长宽太小"},
        {"cell of a damaged block", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 20, 100000); },
         "编译出错!!\"字符\"控件的字体太大"},
        {"negative cell", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 16, -2); },
         "编译出错!!\"字符\"控件的字体太大"},
        {"full-width glyphs in a 256-pixel cell", {40, 40, 80, 60},
         [](CDrawRect& o) { SetParamI32(o, 16, 256); SetParamI32(o, 20, 256); SetParamI32(o, 120, 1); },
         "编译出错!!\"字符\"控件的字体太大"},
        {"beyond any canvas", {40, 40, 200000, 60}, nullptr, "编译出错!!\"字符\"控件的位置或大小无效"},
        {"a stride past 16 bits", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 16, 1024); SetParamI32(o, 20, 1024); },
         "编译出错!!\"字符\"控件的字体太大"},
    };
    ControlFontRegistry fonts;
    for (const RefusedCase& k : cases) {
        ItemFixture f;
        // Offsetting by kMargin makes each case's rectangle a canvas position, the coordinates its
        // expected message concerns.
        CDrawObj& o = field(f, k.rect.left - kMargin, k.rect.top - kMargin, k.rect.width(), k.rect.height());
        if (k.change)
            k.change(static_cast<CDrawRect&>(o));
        const std::uint32_t at = compile(f, o);
        EXPECT_TRUE(f.ctx.aborted()) << k.name;
        EXPECT_EQ(f.ctx.failureMessage(), k.message) << k.name;
        // A refused field leaves the write offset where its record would have started.
        EXPECT_EQ(f.ctx.header().writeOffset(), at) << k.name;
    }
    // 6 x 6 is the smallest field that compiles, against the refused 6 x 5.
    ItemFixture f;
    compile(f, field(f, 0, 0, 6, 6));
    EXPECT_FALSE(f.ctx.aborted()) << "6 x 6 compiles";
    // A 600-pixel cell compiles when no full-width glyphs are asked for. Its slot at offset 56
    // equals glyphCell for a 300 x 600 half cell.
    ItemFixture large;
    CDrawObj& big = field(large);
    SetParamI32(big, 16, 600);
    SetParamI32(big, 20, 600);
    const std::uint32_t at = compile(large, big);
    ASSERT_FALSE(large.ctx.aborted()) << "a large font without full-width glyphs compiles: " << large.ctx.failureMessage();
    EXPECT_EQ(large.u16(at + 56), items::glyphCell(large.ctx, 300, 600).slot);
}

} // namespace
} // namespace qv::test
