// Area control items: the 12-byte head of every function code and the editing form with its
// font tables, read back by the record's offsets.
#include "compiler/items/area_item.h"
#include "tests/fixtures/param_bytes.h"
#include "compiler/items/font_tables.h"
#include "model/paint/control_font_registry.h"
#include "tests/compiler/items_state_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <limits>

namespace qv::test {
namespace {

// Every function code compiles to a 12-byte record with nothing in the separate file. The write
// offset advances by exactly 12 and the file size stays 0.
TEST(ItemsArea, HeadOfEachFunctionCode)
{
    struct Case {
        std::uint8_t code;
        std::uint8_t flag;      // block +1
        const char* text;       // the window the control opens
        std::uint8_t argument;
    };
    // Code 1 looks its text up among the project's windows. "b.drw" is the second screen, giving
    // argument 1. "k.dlg" is the first sub-window, giving 0. An unknown name gives 0xFF. For code
    // 2, flag 7 gives argument 1 and flag 0 gives 0.
    const Case cases[]{
        {0, 1, "", 0},         {3, 1, "", 0},          {5, 1, "", 0},          {2, 0, "", 0},
        {2, 7, "", 1},         {1, 0, "b.drw", 1},     {1, 0, "k.dlg", 0},     {1, 0, "none.drw", 0xFF},
    };
    for (const Case& c : cases) {
        ItemFixture f;
        f.input.screens = windowsNamed({"a.drw", "b.drw"});
        f.input.subWindows = windowsNamed({"k.dlg"});
        ControlFontRegistry fonts;
        CDrawObj& o = f.addControl(ShapeKind::AreaControl, 5, 7, 30, 6);
        SetParamU8(o, 0, c.code);
        SetParamU8(o, 1, c.flag);
        o.m_strName = c.text;
        const std::uint32_t at =
            f.compile([&](screen::ItemCompileArgs& a) { items::CompileAreaControl(a, fonts); }, o);
        ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
        EXPECT_EQ(f.ctx.header().writeOffset(), at + 12) << int(c.code);
        // Byte 1 is 2 whatever the flag. The position 5, 7 and size 30 x 6 come straight from
        // addControl.
        expectFields(f, at, {{0, 1, 12}, {1, 1, 2}, {2, 1, c.code}, {3, 1, c.argument}, {4, 2, 5}, {6, 2, 7},
                             {8, 2, 30}, {10, 2, 6}});
        EXPECT_EQ(f.ctx.file().size(), 0u);
    }
}

// Below a page (mask + 1 bytes), the slot is the smallest power of two at least one byte larger
// than the glyph bits: 7 gives 8, 8 gives 16, 300 gives 512. The larger cases fix the expected
// slot at and past a page.
TEST(ItemsArea, GlyphSlotSizes)
{
    struct Case {
        std::uint32_t bytes, mask, slot;
    };
    const Case cases[]{{16, 2047, 32}, {32, 2047, 64}, {7, 511, 8}, {8, 511, 16}, {300, 511, 512},
                       {511, 511, 512}, {1022, 511, 1024}, {1023, 511, 1536}, {512, 511, 1024}, {1000, 511, 1024}, {2048, 2047, 4096}};
    for (const Case& c : cases)
        EXPECT_EQ(items::glyphSlotSize(c.bytes, c.mask), c.slot) << c.bytes << " " << c.mask;
}

// A single ControlFontRegistry lives as long as each test, so a second compile of the same font
// can reuse tables the first one registered.
class EditForm : public ::testing::Test {
protected:
    // Builds a function-code-4 area control with white text on a red background (0x000000FF) at
    // the given LOGFONT height, and returns the item's offset.
    std::uint32_t compileEditForm(ItemFixture& f, int fontHeight)
    {
        CDrawObj& o = f.addControl(ShapeKind::AreaControl, 0, 0, 40, 40);
        SetParamU8(o, 0, 4);
        SetParamI32(o, 4, 0x00FFFFFF);   // white: 0xFFFF would be the key
        SetParamI32(o, 8, 0x000000FF);
        o.m_logfont.lfHeight = fontHeight;
        return f.compile([&](screen::ItemCompileArgs& a) { items::CompileAreaControl(a, fonts); }, o);
    }
    ControlFontRegistry fonts;
};

TEST_F(EditForm, SixteenPixelFontTablesAndSharingTheSecondTime)
{
    ItemFixture f(2047);
    const std::uint32_t first = compileEditForm(f, -16);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // The editing form's record is 48 bytes, against 12 for the other codes.
    EXPECT_EQ(f.ctx.header().writeOffset(), first + 48);
    // 16-pixel font. Half cell 8 x 16 is 16 bytes, so slots are 32 bytes, and 128 slots make 4096.
    // Full cell 16 x 16 is 32 bytes, so slots are 64, and 8836 x 64 = 565504, raised to 277 pages
    // of 2048 = 567296. White text becomes 0xFFFE and the red background 0xF800.
    expectFields(f, first, {{3, 1, 0}, {12, 2, 16}, {14, 2, 16}, {16, 4, 4096}, {20, 4, 567296},
                            {24, 4, 0}, {28, 4, 0}, {32, 4, 0}, {36, 4, 0}, {40, 2, 0xFFFE}, {42, 2, 0xF800},
                            {44, 2, 32}, {46, 2, 64}});
    EXPECT_EQ(f.ctx.file().size(), 4096u + 567296u);
    EXPECT_EQ(f.ctx.fontCount(), 2u);

    // The same font a second time hits the registry. Byte 3 becomes 0xC0, offsets 16 and 20 hold
    // the registered tables' indexes 0 and 1, and neither the file nor the font count grows.
    const std::uint32_t second = compileEditForm(f, -16);
    ASSERT_FALSE(f.ctx.aborted());
    expectFields(f, second, {{3, 1, 0xC0}, {16, 4, 0}, {20, 4, 1}});
    EXPECT_EQ(f.ctx.file().size(), 4096u + 567296u);
    EXPECT_EQ(f.ctx.fontCount(), 2u);

    // Half-width slots of 32 bytes: 0x82, then 16 bytes of glyph bits.
    const std::string image = f.image();
    // Counts the lit bits in bytes 1 to 16 of a code's slot, after its leading 0x82.
    auto slotBits = [&](int code) {
        int lit = 0;
        for (int i = 1; i <= 16; ++i)
            lit += std::popcount(std::uint8_t(image[code * 32 + i]));
        return lit;
    };
    for (int code : {0, 32, 65, 127})
        EXPECT_EQ(std::uint8_t(image[code * 32]), 0x82) << code;
    EXPECT_EQ(slotBits(' '), 0);
    EXPECT_GT(slotBits('A'), 8);
    EXPECT_EQ(std::uint8_t(image[65 * 32 + 17]), 0x82);   // unused slot bytes stay 0x82
}

TEST_F(EditForm, OddFontHeightRoundsTheFullWidthCellUp)
{
    ItemFixture f(2047);
    // Full table: 8836 slots of 32 bytes = 282752, raised to the next 2048 page = 284672. The half
    // table is 128 x 16 = 2048.
    const std::uint32_t at = compileEditForm(f, 15);
    ASSERT_FALSE(f.ctx.aborted());
    // Half cell 8 x 15 = 15 bytes -> 16; full cell 16 x 15 = 30 bytes -> 32.
    expectFields(f, at, {{12, 2, 16}, {14, 2, 15}, {44, 2, 16}, {46, 2, 32}, {16, 4, 2048},
                         {20, 4, 8836 * 32 + 2048 - (8836 * 32) % 2048}});
}

TEST_F(EditForm, AFontOfHeightZeroHasTheCellItIsDrawnAt)
{
    // Height 0 draws at the default 16-pixel cell: the tables are laid out for that cell,
    // not for an empty one the glyphs would never fit.
    ItemFixture f(2047);
    const std::uint32_t at = compileEditForm(f, 0);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    expectFields(f, at, {{12, 2, 16}, {14, 2, 16}, {44, 2, 32}, {46, 2, 64}, {16, 4, 4096}, {20, 4, 567296}});
}

TEST_F(EditForm, ArrowPicturesFromTheSystemFolder)
{
    // Pages are 512 bytes. The loader returns a 2 x 2 green picture for the two arrow names only,
    // and null for any other path.
    ItemFixture f(511);
    f.paint.loadPicture = [](const std::filesystem::path& p) -> PicturePtr {
        if (p.filename() != "up1.bmp" && p.filename() != "down0.bmp")
            return nullptr;
        auto pic = std::make_shared<Picture>();
        pic->pixels.reset(2, 2, 0x0000FF00);
        return pic;
    };
    // Their contents never matter: the stub loader builds the picture without reading the file.
    std::filesystem::create_directories(f.dir.path() / "images" / "sys");
    for (const char* name : {"up1.bmp", "down0.bmp"})
        std::ofstream(f.dir.path() / "images" / "sys" / name) << "x";
    const std::uint32_t at = compileEditForm(f, -8);
    ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
    // An 8 x 8 cell: 0x82 and 128 pixel bytes, one page each.
    expectFields(f, at, {{24, 4, 0}, {28, 4, 512}, {32, 4, 512}, {36, 4, 0}});
    EXPECT_EQ(f.ctx.pictureCount(), 2u);   // one for each font lookup; the arrows count none
    const std::string image = f.image();
    // The arrows follow both font tables, whose sizes are stored at offsets 16 and 20. The two
    // 512-byte arrow pages end the image.
    const std::size_t arrows = f.u32(at + 16) + f.u32(at + 20);
    ASSERT_EQ(image.size(), arrows + 1024);
    // Offset + 1 skips the leading 0x82. Green 0x0000FF00 becomes 16-bit 0x07E0.
    EXPECT_EQ(pixelAt(image, arrows + 1), 0x07E0);
}

TEST_F(EditForm, TheTextColourAvoidsTheKeyAndTheBackgroundIsPlain)
{
    struct Case {
        std::int32_t text, back;
        std::uint16_t at40, at42;
    };
    // White text is moved off 0xFFFF to 0xFFFE, while a white background stays 0xFFFF. Red
    // 0x000000FF gives 0xF800, and green gives 0x07E0.
    const Case cases[]{{0x00FFFFFF, 0x00FFFFFF, 0xFFFE, 0xFFFF}, {0x000000FF, 0x0000FF00, 0xF800, 0x07E0}};
    for (const Case& c : cases) {
        ItemFixture f;
        CDrawObj& o = f.addControl(ShapeKind::AreaControl, 0, 0, 40, 40);
        SetParamU8(o, 0, 4);
        SetParamI32(o, 4, c.text);
        SetParamI32(o, 8, c.back);
        o.m_logfont.lfHeight = -8;
        const std::uint32_t at = f.compile([&](screen::ItemCompileArgs& a) { items::CompileAreaControl(a, fonts); }, o);
        ASSERT_FALSE(f.ctx.aborted()) << f.ctx.failureMessage();
        expectFields(f, at, {{40, 2, c.at40}, {42, 2, c.at42}});
    }
}

TEST_F(EditForm, RefusedControls)
{
    {
        ItemFixture f;
        // 6 x 5 is refused for size before any font work.
        CDrawObj& o = f.addControl(ShapeKind::AreaControl, 0, 0, 6, 5);
        f.compile([&](screen::ItemCompileArgs& a) { items::CompileAreaControl(a, fonts); }, o);
        EXPECT_EQ(f.ctx.failureMessage(), "编译出错!!\"区域控制\"控件的长宽太小");
    }
    // A full-width slot past 16 bits (713 pixels on 2048-byte pages) would wrap in the record.
    for (const std::int32_t height : {-713, 713, std::numeric_limits<std::int32_t>::min()}) {
        ItemFixture f(2047);
        // The smallest int32 is refused like 713. A refused form leaves the write offset at the
        // item's start and writes nothing to the file.
        const std::uint32_t at = compileEditForm(f, height);
        EXPECT_EQ(f.ctx.failureMessage(), "编译出错!!\"区域控制\"控件的字体太大") << height;
        EXPECT_EQ(f.ctx.header().writeOffset(), at);
        EXPECT_EQ(f.ctx.file().size(), 0u);
    }
}

TEST_F(EditForm, TheTallestFontWhoseSlotsTheRecordHoldsCompiles)
{
    // Stopped at its first glyph: the tables of a 712-pixel font take hundreds of megabytes.
    ItemFixture f(2047);
    // Setting the abort flag before compiling stops the table build early. No failure message
    // follows, and the record's cell and slot fields are still written.
    f.flags.abort.store(1);
    const std::uint32_t at = compileEditForm(f, -712);
    EXPECT_EQ(f.ctx.failureMessage(), "");
    // 712 x 712 bits = 63368 bytes: 31 pages of 2048.
    expectFields(f, at, {{12, 2, 712}, {14, 2, 712}, {46, 2, 31 * 2048}});
}

} // namespace
} // namespace qv::test
