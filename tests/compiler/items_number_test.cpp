// Real-time number items read back from the image with the item layout written out here.
#include "tests/compiler/image_reader.h"
#include "tests/compiler/items_fixture.h"
#include "tests/fixtures/param_bytes.h"

namespace qv::test {
namespace {

std::unique_ptr<CDrawRect> number(Rect r)
{
    auto o = controlAt(ShapeKind::RealTimeNumber, r);
    SetParamI32(*o, 84, 1);              // value variable row
    SetParamI32(*o, 80, 400);            // its address
    SetParamU8(*o, 76, 4);               // its type code
    SetParamI32(*o, 96, 8);              // glyph cell 8 x 16
    SetParamI32(*o, 100, 16);
    SetParamI32(*o, 140, 4);             // decimal point cell width
    SetParamI32(*o, 32, 0x00FFFFFF);     // white digits
    SetParamI32(*o, 56, 0x000000FF);     // red background
    SetParamI32(*o, 68, 5);
    SetParamI32(*o, 72, 2);
    SetParamI32(*o, 64, 1);              // leading zeros
    SetParamI32(*o, 60, 2);              // right aligned
    SetParamU8(*o, 104, 2);
    return o;
}

// A hide bit above 7 names a later byte of the hide variable: bit & 7 in that byte.
TEST(ItemsNumber, HideBitsAboveSevenNameALaterByte)
{
    for (const int bit : {0, 7, 8, 11, 15, 31}) {
        SCOPED_TRACE(bit);
        auto o = number({40, 41, 80, 61});
        SetParamU8(*o, 107, 1);          // hide on
        SetParamI32(*o, 112, 2);
        SetParamI32(*o, 124, 0x300);
        SetParamI32(*o, 360, bit);
        const CompiledItem c = compileOneControl(std::move(o));
        ASSERT_TRUE(c.ok) << c.log;
        EXPECT_EQ(c.u8(44), bit % 8);
        EXPECT_EQ(c.u16(46), 0x300 + bit / 8);
    }
}

// Shown as a float: 0x80 with the byte order's five low bits, 0x40 with the limit.
TEST(ItemsNumber, FloatByteOrderKeepsItsFiveLowBits)
{
    const struct {
        int order, limit;
        std::uint8_t stored;
    } cases[] = {{0, 0, 0x80}, {3, 1, 0xC3}, {0x15, 0, 0x95}, {0x1F, 1, 0xDF}, {0x25, 0, 0x85}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.order);
        auto o = number({40, 41, 80, 61});
        SetParamI32(*o, 396, 1);
        SetParamI32(*o, 392, k.order);
        SetParamI32(*o, 400, k.limit);
        const CompiledItem c = compileOneControl(std::move(o));
        ASSERT_TRUE(c.ok) << c.log;
        EXPECT_EQ(c.u8(51), k.stored);
    }
}

// Slot bytes for n glyph bytes on pages of mask m + 1, as the panel lays them out.
std::uint32_t slotFor(std::uint32_t n, std::uint32_t m)
{
    if (n > m)
        return (n / m) * (m + 1) + ((n % m + m) & ~m);
    std::uint32_t s = 8;
    while (s <= n)
        s *= 2;
    return s;
}

TEST(ItemsNumber, PlainBackgroundFieldsAndGlyphTable)
{
    auto o = number({40, 41, 80, 61});
    SetParamI32(*o, 40, 0);              // no border: the background is a plain colour
    const CompiledItem c = compileOneControl(std::move(o));
    ASSERT_TRUE(c.ok) << c.log;
    EXPECT_EQ(c.u8(0), 3);
    EXPECT_EQ(c.u8(1), 2);
    EXPECT_EQ(c.u8(2), 2 << 6);
    EXPECT_EQ(c.u8(3), 2);
    EXPECT_EQ(c.u16(4), 2);
    EXPECT_EQ(c.u16(6), 3);
    EXPECT_EQ(c.u16(8), 40);
    EXPECT_EQ(c.u16(10), 20);
    EXPECT_EQ(c.u16(14), 0xFFFF);
    EXPECT_EQ(c.u8(16), 1 + 4 * 2);
    EXPECT_EQ(c.u8(17), 5);
    EXPECT_EQ(c.u8(19), 4);
    EXPECT_EQ(c.u32(20), 0xF800u);      // red as RGB565
    EXPECT_EQ(c.u8(50), 1);
    EXPECT_EQ(c.u16(24), 8);
    EXPECT_EQ(c.u16(26), 16);
    EXPECT_EQ(c.u32(28), 400u);
    EXPECT_EQ(c.u32(32), 0xFFFEu);      // white would read as the key colour
    EXPECT_EQ(c.u16(48), 4);

    // 8 x 16 bits = 16 bytes a glyph: 32-byte slots, 14 of them in one page at 512 bytes.
    const std::uint32_t slot = slotFor(16, c.pageMask);
    EXPECT_EQ(c.u32(40), slot);
    EXPECT_EQ(c.u32(36), (14 * slot + c.pageMask) & ~c.pageMask);
    // The table follows the background picture (no control picture here); every slot opens
    // with 0x82 and the space glyph has no lit pixel.
    const std::uint64_t table = c.controlPicture;
    ASSERT_LE(table + c.u32(36), c.image.size());
    for (std::uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(std::uint8_t(c.image[table + i * slot]), 0x82) << i;
    for (std::uint32_t k = 1; k <= 16; ++k)
        EXPECT_EQ(std::uint8_t(c.image[table + 12 * slot + k]), 0) << k;
    int lit = 0;
    for (std::uint32_t k = 1; k <= 16; ++k)
        lit += std::uint8_t(c.image[table + 8 * slot + k]) != 0;   // "8" has pixels
    EXPECT_GT(lit, 0);
}

// A decimal point wider than the digits (20 x 16 = 40 bytes beside the digits' 16) sizes the
// slots, so the "." glyph, the table's last, ends inside the table.
TEST(ItemsNumber, AWideDecimalPointSizesTheSlots)
{
    auto o = number({40, 41, 80, 61});
    SetParamI32(*o, 40, 0);
    SetParamI32(*o, 140, 20);
    const CompiledItem c = compileOneControl(std::move(o));
    ASSERT_TRUE(c.ok) << c.log;
    const std::uint32_t slot = slotFor(40, c.pageMask);
    EXPECT_EQ(c.u32(40), slot);
    EXPECT_EQ(c.u32(36), (14 * slot + c.pageMask) & ~c.pageMask);
    int lit = 0;
    for (std::uint32_t k = 1; k <= 40; ++k)
        lit += std::uint8_t(c.image[c.controlPicture + 13 * slot + k]) != 0;
    EXPECT_GT(lit, 0);
}

TEST(ItemsNumber, BorderGivesABackgroundPictureBeforeTheTable)
{
    auto o = number({40, 40, 46, 46});   // 6 x 6 is the smallest
    SetParamI32(*o, 40, 1);
    SetParamI32(*o, 44, 0x00F8FCF8);      // border in the key colour
    SetParamI32(*o, 36, 0);
    const CompiledItem c = compileOneControl(std::move(o));
    ASSERT_TRUE(c.ok) << c.log;
    const std::uint32_t picture = c.u32(20);
    EXPECT_EQ(picture, pictureBytes(2 * 36, c.pageMask));
    EXPECT_EQ(c.u8(50), 0);
    EXPECT_EQ(c.u8(2) & 0x3F, 1);
    EXPECT_EQ(std::uint8_t(c.image[c.controlPicture + picture]), 0x82);   // the table's first slot
}

// A three-dimensional border draws one ring per pixel of its width, past the 63 the item's
// width field holds too: the picture shows the frame the editor shows.
TEST(ItemsNumber, EveryRingOfAWideThreeDimensionalBorderIsDrawn)
{
    auto o = number({40, 40, 240, 240});
    SetParamI32(*o, 40, 70);              // border width past the field's six bits
    SetParamI32(*o, 44, 0);               // black border, white highlight
    SetParamI32(*o, 48, 1);               // three-dimensional
    const CompiledItem c = compileOneControl(std::move(o));
    ASSERT_TRUE(c.ok) << c.log;
    EXPECT_EQ(c.u8(2) & 0x3F, 70 & 0x3F);
    // Rows bottom up: the bottom edge of ring k (from 0) is row k; column 100 is inside it.
    const std::vector<std::uint16_t> px = readRunPixels(c.image, c.controlPicture, 200 * 70);
    ASSERT_EQ(px.size(), 200u * 70u);
    for (const int ring : {0, 62, 63, 64, 69})
        EXPECT_EQ(px[static_cast<std::size_t>(ring) * 200 + 100], 0xFFFF) << "ring " << ring;
}

TEST(ItemsNumber, WritingGroupAndVariableColours)
{
    auto o = number({40, 40, 80, 60});
    SetParamU8(*o, 36, 1);                // writing allowed
    SetParamI32(*o, 192, 10);
    SetParamI32(*o, 196, 20);
    SetParamI32(*o, 200, -100);
    SetParamI32(*o, 204, 100);
    SetParamI32(*o, 228, 1);
    SetParamU8(*o, 260, 3);
    SetParamI32(*o, 256, 0x1234);
    SetParamI32(*o, 144, 1);              // font colour from address 600
    SetParamI32(*o, 148, 0);
    SetParamI32(*o, 152, 600);
    SetParamI32(*o, 160, 1);              // background colour from address 700
    SetParamI32(*o, 164, 0);
    SetParamI32(*o, 168, 700);
    SetParamI32(*o, 396, 1);              // float, order 2, limited
    SetParamI32(*o, 392, 2);
    SetParamI32(*o, 400, 1);
    const CompiledItem c = compileOneControl(std::move(o));
    ASSERT_TRUE(c.ok) << c.log;
    EXPECT_EQ(c.u8(13) & 0xC0, 0xC0);
    EXPECT_EQ(c.u32(20), 700u);
    EXPECT_EQ(c.u32(32), 600u);
    EXPECT_EQ(c.u8(18) & 2, 2);
    EXPECT_EQ(c.u8(51), 0x80 + 2 + 0x40);
    EXPECT_EQ(c.u16(60), 10);
    EXPECT_EQ(c.u16(62), 20);
    EXPECT_EQ(c.u32(64), std::uint32_t(-100));
    EXPECT_EQ(c.u32(68), 100u);
    EXPECT_EQ(c.u8(72), 1);
    EXPECT_EQ(c.u8(73), 3);
    EXPECT_EQ(c.u16(74), 0x1234);
}

// Every reference switched on with an address of its own lands in its own field.
TEST(ItemsNumber, EachReferenceInItsOwnField)
{
    auto o = number({40, 40, 80, 60});
    SetParamU8(*o, 36, 1);                // writing allowed: the separate write group is written
    const struct {
        std::size_t on;
        int onWidth;
        std::size_t index, address;
        std::int32_t at;
    } refs[] = {
        {106, 1, 108, 120, 0x0100},   // move
        {107, 1, 112, 124, 0x0200},   // hide
        {144, 4, 148, 152, 0x0300},   // font colour
        {160, 4, 164, 168, 0x0400},   // background colour
        {176, 4, 180, 184, 0x0500},   // write enable
        {228, 4, 252, 256, 0x0600},   // separate write
    };
    for (const auto& r : refs) {
        if (r.onWidth == 1)
            SetParamU8(*o, r.on, 1);
        else
            SetParamI32(*o, r.on, 1);
        SetParamI32(*o, r.index, 2);
        SetParamI32(*o, r.address, r.at);
    }
    SetParamI32(*o, 360, 9);              // hide bit
    SetParamI32(*o, 388, 12);             // write-enable bit
    const CompiledItem c = compileOneControl(std::move(o));
    ASSERT_TRUE(c.ok) << c.log;
    EXPECT_EQ(c.u32(28), 400u);
    EXPECT_EQ(c.u32(52), 0x0100u);
    EXPECT_EQ(c.u8(44), 1);
    EXPECT_EQ(c.u16(46), 0x0201);
    EXPECT_EQ(c.u32(32), 0x0300u);
    EXPECT_EQ(c.u32(20), 0x0400u);
    EXPECT_EQ(c.u8(56), 4);
    EXPECT_EQ(c.u16(58), 0x0501);
    EXPECT_EQ(c.u16(74), 0x0600);
}

// Transparent digit pictures: the chosen colour becomes the key, and every other colour that
// would read as the key once in RGB565 (white and near white) becomes the substitute.
TEST(ItemsNumber, TransparentDigitPicturesKeyByTheMask)
{
    const struct {
        ColorRef colour;
        std::uint16_t written;
    } glyphs[] = {{0x00123456, 0xFFFF}, {0x00F8FCFC, 0xFFDF}, {0x00FFFFFF, 0xFFDF}, {0x00F8FCF8, 0xFFDF}};
    auto o = number({40, 40, 80, 60});
    SetParamI32(*o, 136, 1);              // picture font
    SetParamI32(*o, 128, 1);              // transparent, by this colour
    SetParamI32(*o, 132, 0x00123456);
    o->m_strFiles.clear();
    for (int i = 0; i < 14; ++i)
        o->m_strFiles.push_back("\\UserPicture\\g" + std::to_string(i) + ".bmp");
    screen::WindowRenderServices services{[&](const std::filesystem::path& p) -> PicturePtr {
                                              const std::string stem = p.stem().string();
                                              if (!stem.starts_with("g"))
                                                  return nullptr;   // the cursors
                                              const int i = std::stoi(stem.substr(1));
                                              auto pic = std::make_shared<Picture>();
                                              pic->pixels.reset(8, 16, i < static_cast<int>(std::size(glyphs)) ? glyphs[i].colour : 0x00000080);
                                              return pic;
                                          },
                                          {}};
    const CompiledItem c = compileOneControl(std::move(o), nullptr, std::move(services));
    ASSERT_TRUE(c.ok) << c.log;
    const std::uint32_t slot = c.u32(40);
    for (std::uint32_t i = 0; i < std::size(glyphs); ++i) {
        const std::uint64_t at = c.controlPicture + i * slot + 1;
        EXPECT_EQ(std::uint16_t(std::uint8_t(c.image[at]) | std::uint8_t(c.image[at + 1]) << 8), glyphs[i].written) << i;
    }
}

TEST(ItemsNumber, MissingDigitPictureStopsTheCompileWithAMessage)
{
    auto o = number({40, 40, 80, 60});
    SetParamI32(*o, 136, 1);              // picture font
    o->m_strFiles.assign(14, "\\UserPicture\\gone.bmp");
    screen::WindowRenderServices services{[](const std::filesystem::path&) -> PicturePtr { return nullptr; }, {}};
    const CompiledItem c = compileOneControl(std::move(o), nullptr, std::move(services));
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.log.find("编译出错!!\"实时数值\"控件的数字图片无法打开"), std::string::npos) << c.log;
}

TEST(ItemsNumber, RefusedControlsSayWhy)
{
    const RefusedCase cases[] = {
        {"no value address", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 80, -1); },
         "编译出错!!\"实时数值\"控件的基本控制属性缺乏HMI变量"},
        {"moving without variable", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamU8(o, 106, 1); SetParamI32(o, 120, -1); },
         "编译出错!!\"实时数值\"控件的移动控制属性缺乏HMI变量"},
        {"colour variable missing", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 160, 1); SetParamI32(o, 164, -1); },
         "编译出错!!\"实时数值\"控件的颜色控制属性缺乏HMI变量"},
        {"7 x 5", {40, 40, 47, 45}, nullptr, "编译出错!!\"实时数值\"控件的长宽太小"},
        {"6 x 5", {40, 40, 46, 45}, nullptr, "编译出错!!\"实时数值\"控件的长宽太小"},
        {"huge glyph cell", {40, 40, 80, 60}, [](CDrawRect& o) { SetParamI32(o, 96, 0x7FFFFFFF); },
         "编译出错!!\"实时数值\"控件的字符大小无效"},
    };
    expectEachRefused(cases, number);
}

// No address past the 64 KiB bank reaches the panel: a control whose variable's bytes (by
// the project's table; 4 for a type it does not know) leave the bank is refused, naming the
// variable, even when the control's cached address says otherwise; a variable ending on the
// bank's last byte compiles, and a switched-off reference is not looked at.
TEST(ItemsNumber, AVariablePastTheBankIsRefusedNamingIt)
{
    const struct {
        const char* address;
        const char* type;
        std::uint8_t code;
        bool hideOff = false; // the row is the hide variable's, with hiding switched off
        bool compiles;
    } cases[] = {
        {"65532", "unsigned int", 5, false, true},
        {"65535", "unsigned char", 1, false, true},
        {"65533", "unsigned int", 5, false, false},
        {"65535", "unsigned int", 5, false, false},
        {"65534", "float", 4, false, false},
        {"70000", "unsigned char", 1, false, false},
        {"70000", "unsigned char", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + c.type + (c.hideOff ? " hide off" : ""));
        auto o = number({40, 40, 80, 60});
        const std::int32_t address = std::stoi(c.address);
        if (c.hideOff) {
            SetParamI32(*o, 112, 2);         // hide variable row, hiding off
        } else {
            SetParamI32(*o, 84, 2);          // value variable row
            SetParamI32(*o, 80, address);    // the address an old file cached
            SetParamU8(*o, 76, c.code);
        }
        const CompiledItem item = compileOneControl(std::move(o), [&](compile::CompileInput& in) {
            in.variables.AppendRow("0", "unsigned char", "m_HuaMian", "0", "");
            in.variables.AppendRow("400", "signed int", "value", "0", "");
            in.variables.AppendRow(c.address, c.type, "far", "0", "");
        });
        EXPECT_EQ(item.ok, c.compiles) << item.log;
        if (c.compiles && !c.hideOff)
            EXPECT_EQ(item.u32(28), static_cast<std::uint32_t>(address));
        if (!c.compiles)
            EXPECT_NE(item.log.find(std::string("编译出错!!\"实时数值\"控件的HMI变量“far”的地址") + c.address +
                                    "超出64K字节的变量内存"),
                      std::string::npos)
                << item.log;
    }
}

} // namespace
} // namespace qv::test
