// Character control and area control painters: layout, wrapping, shown classes, caret,
// conversion text, placeholder, run-mode hide and move, background copy and candidate bar.
#include "model/paint/controls/character_painters.h"
#include "tests/fixtures/param_bytes.h"
#include "model/paint/pinyin.h"
#include "model/vars/var_bank.h"
#include "paint_fixtures.h"

#include <climits>
#include <functional>

namespace qv {
namespace {

using namespace blocks::character;
using namespace test;

// These tests paint character (text) controls and area controls through PaintObject, then check
// the pixels on a Surface, the values PaintFeedback reports and the parameters the painter writes
// back into the block. The CharacterPaint fixture binds a control to a zero-terminated string at
// kTextAddress. It points the context at the live bank and gives the feedback both the live and
// the run bank. Each test changes block parameters or bank bytes, paints, and counts pixels of the
// exact ink, background or caret colour. The CandidateBar fixture pairs a candidate-bar area
// control with an edited character control and records every picture file the painter asks for.
// Table-driven tests call SetUp again between cases so that object settings from one case cannot
// leak into the next.
constexpr ColorRef kPaper = rgb(0, 90, 0);
constexpr ColorRef kBack = rgb(230, 230, 200);
constexpr ColorRef kInk = rgb(0, 0, 160);
constexpr ColorRef kCaret = rgb(250, 0, 250);
// Byte address of the bound string in the bank: SetUp writes it into block offset 40, and setText
// and textIn read and write the text there.
constexpr int kTextAddress = 100;

class CharacterPaint : public ::testing::Test {
protected:
    // Builds a 100 by 50 control at (10, 10) with a 16-pixel font, so the probe rectangles can
    // assume 8-pixel one-byte cells and 16-pixel two-byte cells. Calling it again replaces obj but
    // leaves the ctx fields a previous case set, such as runMode.
    void SetUp() override
    {
        ctx.varMem = &live;
        fb.liveBank = &live;
        fb.runBank = &run;
        ctx.feedback = &fb;
        obj = makeShape(ShapeKind::Character, {10, 10, 110, 60});
        obj->m_logfont.lfHeight = 16;  // full cell 16, one-byte cell 8
        obj->SetParam(kFontColor, static_cast<std::int32_t>(kInk));
        obj->SetParam(kBackColor, static_cast<std::int32_t>(kBack));
        SetParamI32(*obj, 36, 0);                 // string variable row
        SetParamI32(*obj, 40, kTextAddress);      // its address
        SetParamU8(*obj, 44, 1);
        obj->SetParam(kStringLength, 32);
        obj->SetParam(kEnglish, 1);
        obj->SetParam(kChinese, 1);
    }

    // Appends the zero terminator itself, because textIn and the painter both stop at the first
    // zero byte; a failed write shows up as a test failure rather than silently leaving old text
    // in place.
    void setText(std::string_view gbk, VarBank& bank)
    {
        std::vector<std::uint8_t> bytes(gbk.begin(), gbk.end());
        bytes.push_back(0);
        EXPECT_TRUE(bank.writeBytes(kTextAddress, bytes));
    }
    void setText(std::string_view gbk) { setText(gbk, live); }

    // Reads at most 40 bytes and stops at a zero or at an address readByte cannot serve, so text
    // with no terminator cannot run past that limit.
    std::string textIn(const VarBank& bank)
    {
        std::string t;
        for (int i = 0; i < 40; ++i) {
            const auto b = bank.readByte(kTextAddress + i);
            if (!b || *b == 0)
                break;
            t.push_back(static_cast<char>(*b));
        }
        return t;
    }

    void paint() { PaintObject(*obj, {surface}, 1, ctx); }
    // Counts only the exact font colour, so background, paper and caret pixels never add to the
    // result.
    int inkIn(const Rect& r) const { return countPixels(surface, kInk, r); }

    VarBank live, run;
    PaintFeedback fb;
    PaintContext ctx;
    // The surface is larger than any control box used here, which lets tests see ink that lands
    // outside the box.
    Surface surface{260, 160, kPaper};
    std::unique_ptr<CDrawObj> obj;
};

// The box is 40 pixels wide. "123" fills x 10 to 34, and the wide character is expected to start
// the second line at (10, 26) rather than be split. A click there puts the caret at byte index 3,
// the offset of that character.
TEST_F(CharacterPaint, TwoByteCharacterWrapsWhole)
{
    obj->m_rcPosition = {10, 10, 50, 60};
    setText("123中");
    ctx.runMode = true;
    ctx.inputTarget = obj.get();
    ctx.caret = {12, 30}; // a click on the second line's first cell
    paint();
    EXPECT_EQ(inkIn({34, 10, 50, 26}), 0) << "no half of the wide character at the line's end";
    EXPECT_GT(inkIn({10, 26, 26, 42}), 0);
    ASSERT_TRUE(fb.caret && fb.caretIndex);
    EXPECT_EQ(*fb.caret, (Point{10, 26}));
    EXPECT_EQ(*fb.caretIndex, 3);
}

// Each case turns on one shown class (all one-byte text, digits, decimal point or minus).
// Characters of hidden classes still take their 8-pixel cell: with only digits on, "a1." inks cell
// 1 and leaves cells 0 and 2 empty.
TEST_F(CharacterPaint, ShownClassesKeepTheirPlaces)
{
    struct Case {
        const char* text;
        int allSingle, digits, dot, minus;
        std::array<bool, 3> inked; // the first three one-byte cells
    };
    const Case cases[] = {
        {"a1.", 0, 1, 0, 0, {false, true, false}},
        {"a1.", 0, 0, 1, 0, {false, false, true}},
        {"-a1", 0, 0, 0, 1, {true, false, false}},
        {"a1.", 1, 0, 0, 0, {true, true, true}},
    };
    for (const Case& c : cases) {
        // Each case repaints on a cleared surface, so ink left by the previous case cannot satisfy
        // this case's checks.
        surface.clear(kPaper);
        obj->SetParam(kEnglish, c.allSingle);
        obj->SetParam(kDigits, c.digits);
        obj->SetParam(kDecimalPoint, c.dot);
        obj->SetParam(kMinus, c.minus);
        setText(c.text);
        paint();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(inkIn({10 + 8 * i, 10, 18 + 8 * i, 26}) > 0, c.inked[static_cast<std::size_t>(i)])
                << c.text << " cell " << i;
    }
}

TEST_F(CharacterPaint, StringLengthCapsTheTextAndCaretGoesAfterIt)
{
    setText("12345");
    // A length of 3 cuts "12345" to "123", which ends at x 34. A click after the text therefore
    // lands at (34, 10) with index 3, and a caret 2 pixels wide over the 16-pixel cell gives 32
    // caret pixels.
    obj->SetParam(kStringLength, 3);
    obj->SetParam(kShowCursor, 1);
    obj->SetParam(kCursorWidth, 2);
    obj->SetParam(kCursorColor, static_cast<std::int32_t>(kCaret));
    obj->m_nRunState = 1;
    ctx.runMode = true;
    ctx.inputTarget = obj.get();
    ctx.caret = {100, 50}; // inside the control, after the text
    paint();
    EXPECT_GT(inkIn({26, 10, 34, 26}), 0);
    EXPECT_EQ(inkIn({35, 10, 50, 26}), 0);
    ASSERT_TRUE(fb.caret && fb.caretIndex);
    EXPECT_EQ(*fb.caret, (Point{34, 10}));
    EXPECT_EQ(*fb.caretIndex, 3);
    EXPECT_EQ(countPixels(surface, kCaret, surface.bounds()), 2 * 16);
    EXPECT_EQ(surface.getPixel(34, 10), kCaret);

    // Outside run mode neither the caret nor the hit test moves anything.
    fb = {};
    // Assigning {} clears every feedback field, including both bank pointers; only the live bank
    // is put back, so this paint has no run bank.
    fb.liveBank = &live;
    ctx.runMode = false;
    ctx.caret = {-1, -1};
    surface.clear(kPaper);
    paint();
    EXPECT_FALSE(fb.caret);
    EXPECT_EQ(countPixels(surface, kCaret, surface.bounds()), 0);
}

// The masked "ab中" must match "***" pixel for pixel, so the two-byte character is masked as a
// single star, just like each one-byte letter.
TEST_F(CharacterPaint, MaskShowsTheSameAsStars)
{
    obj->SetParam(kPasswordStyle, 1);
    setText("ab中");
    paint();
    const Surface masked = surface;
    obj->SetParam(kPasswordStyle, 0);
    setText("***");
    surface.clear(kPaper);
    paint();
    int differing = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            differing += masked.getPixel(x, y) != surface.getPixel(x, y);
    EXPECT_EQ(differing, 0);
    // Guards against both renders being empty, which would also make the comparison above pass.
    EXPECT_GT(countNot(surface, kBack, {10, 10, 110, 60}), 0);
}

// Each case writes -1 into one reference and turns on the switch that uses it, where such a switch
// exists. The probe at (12, 57) inside the box is white when the placeholder is drawn and the
// background colour otherwise. "hide bound" and "further off" show that a switch alone, or an
// unbound reference whose switch is off, draws no placeholder.
TEST_F(CharacterPaint, UnboundReferencesShowThePlaceholder)
{
    struct Case {
        const char* what;
        std::function<void(CDrawObj&)> set;
        bool invalid;
    };
    const Case cases[] = {
        {"string row", [](CDrawObj& o) { SetParamI32(o, 36, -1); }, true},
        {"string address", [](CDrawObj& o) { SetParamI32(o, 40, -1); }, true},
        {"hide", [](CDrawObj& o) { o.SetParam(kHideOn, 1); SetParamI32(o, 68, -1); }, true},
        {"hide bound", [](CDrawObj& o) { o.SetParam(kHideOn, 1); }, false},
        {"move", [](CDrawObj& o) { o.SetParam(lowByte(kMoveOn), 1); SetParamI32(o, 56, -1); }, true},
        {"font colour", [](CDrawObj& o) { o.SetParam(kFontVarOn, 1); SetParamI32(o, 160, -1); }, true},
        {"background colour", [](CDrawObj& o) { o.SetParam(kBackVarOn, 1); SetParamI32(o, 180, -1); }, true},
        {"write enable", [](CDrawObj& o) { o.SetParam(kWriteOn, 1); SetParamI32(o, 192, -1); }, true},
        {"further", [](CDrawObj& o) { o.SetParam(kClickOn, 1); SetParamI32(o, 220, -1); }, true},
        {"further off", [](CDrawObj& o) { SetParamI32(o, 220, -1); }, false},
        {"conversion", [](CDrawObj& o) { o.SetParam(kConvertOn, 1); SetParamI32(o, 364, -1); }, true},
    };
    for (const Case& c : cases) {
        // Rebuilds the control so the switches and -1 values set by earlier cases are gone.
        SetUp();
        surface.clear(kPaper);
        c.set(*obj);
        paint();
        EXPECT_EQ(surface.getPixel(12, 57), c.invalid ? kWhite : kBack) << c.what;
    }
}

TEST_F(CharacterPaint, HideBitOnlyInLiveRunMode)
{
    obj->SetParam(kHideOn, 1);
    SetParamI32(*obj, 72, 300);
    obj->SetParam(kHideBit, 11); // bit 3 of byte 301
    struct Case {
        bool runMode, compiling, bit;
        bool drawn;
    };
    // Only run mode without compiling and with the bit clear hides the control; a set bit, the
    // editor or the compiler all draw it.
    const Case cases[] = {
        {true, false, false, false}, {true, false, true, true}, {false, false, false, true}, {true, true, false, true}};
    for (const Case& c : cases) {
        surface.clear(kPaper);
        // 0xF7 sets every bit of the byte except bit 3, so only the tested bit decides whether the
        // control is hidden.
        EXPECT_TRUE(live.writeByte(301, c.bit ? 0x08 : 0xF7));
        ctx.runMode = c.runMode;
        ctx.compiling = c.compiling;
        paint();
        EXPECT_EQ(surface.getPixel(12, 57) == kBack, c.drawn) << c.runMode << c.compiling << c.bit;
    }
    // A hide bit past the memory's end cannot be read: the placeholder, not a silent hide.
    obj->SetParam(kHideBit, INT_MAX);
    ctx.runMode = true;
    ctx.compiling = false;
    paint();
    EXPECT_EQ(surface.getPixel(12, 57), kWhite);
}

TEST_F(CharacterPaint, MoveVariableAndColourVariables)
{
    obj->SetParam(lowByte(kMoveOn), 1);
    // The move variable is read as two 2-byte values, 100 at 400 and 50 at 402, which shift only
    // the painted position.
    SetParamI32(*obj, 56, 400);
    EXPECT_TRUE(live.write(400, 2, 100));
    EXPECT_TRUE(live.write(402, 2, 50));
    obj->SetParam(kBackVarOn, 1);
    SetParamI32(*obj, 180, 500);
    SetParamU8(*obj, 184, 3);
    // Expanding red's 5 bits, 31, by a left shift of 3 gives the 248 that the next check expects.
    EXPECT_TRUE(live.write(500, 2, 0xF800)); // RGB565 red
    ctx.runMode = true;
    paint();
    EXPECT_EQ(surface.getPixel(140, 90), rgb(248, 0, 0)); // margins 38 + (100, 50)
    // The box's original place stays paper, so the control is painted only at its moved position.
    EXPECT_EQ(surface.getPixel(20, 20), kPaper);
    EXPECT_EQ(obj->m_rcPosition, (Rect{10, 10, 110, 60})); // only the painted rectangle moves
    // An RGB565 colour is the variable's 16-bit value, whatever its type code says.
    SetParamU8(*obj, 184, 0);
    surface.clear(kPaper);
    paint();
    EXPECT_EQ(surface.getPixel(140, 90), rgb(248, 0, 0));
    // The painter writes the 16-pixel cell size back into the block after painting.
    EXPECT_EQ(obj->Param(kCellHeight), 16);
    EXPECT_EQ(obj->Param(kCellWidth), 16);

    // A box lower than the font in run mode: the height is stored, the cell width is not.
    obj->m_logfont.lfHeight = 61;
    paint();
    EXPECT_EQ(obj->Param(kCellHeight), 61);
    EXPECT_EQ(obj->Param(kCellWidth), 16);
    ctx.runMode = false;
    paint();
    EXPECT_EQ(obj->Param(kCellWidth), 62);
}

TEST_F(CharacterPaint, ConversionRewritesBothBanksAndClampsOnlyWhileTheKeyboardIsIdle)
{
    obj->SetParam(kConvertOn, 1);
    // The conversion variable is at 200 and has type code 4; the tests read and write it as 4
    // bytes.
    SetParamI32(*obj, 368, 200);
    SetParamU8(*obj, 372, 4);
    obj->SetParam(kKeyboardWrite, 1);
    obj->SetParam(kConvertMin, 0);
    obj->SetParam(kConvertMax, 1000);
    struct Case {
        bool keyboardIdle;
        std::int32_t value, stored;
        const char* text;
    };
    // The value is clamped to [0, 1000] only while the keyboard is idle: 5000 becomes 1000 and -7
    // becomes 0, but while typing 5000 is kept as it is.
    const Case cases[] = {{true, 5000, 1000, "1000"}, {false, 5000, 5000, "5000"}, {true, -7, 0, "0"}, {true, 12, 12, "12"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(live.write(200, 4, static_cast<std::uint32_t>(c.value)));
        EXPECT_TRUE(run.write(200, 4, static_cast<std::uint32_t>(c.value)));
        // Starting the live text empty and the run text at "9" shows that each bank's text was
        // rewritten separately.
        setText("", live);
        setText("9", run);
        ctx.keyboardIdle = c.keyboardIdle;
        paint();
        EXPECT_EQ(static_cast<std::int32_t>(*live.read(200, 4)), c.stored);
        EXPECT_EQ(static_cast<std::int32_t>(*run.read(200, 4)), c.stored);
        EXPECT_EQ(textIn(live), c.text);
        EXPECT_EQ(textIn(run), c.text);
        ASSERT_TRUE(fb.convertClamp);
        EXPECT_TRUE(*fb.convertClamp);
    }
    // The compiler keeps no banks: the text still shows the value, nothing is written.
    ctx.feedback = nullptr;
    setText("", live);
    EXPECT_TRUE(live.write(200, 4, 77));
    surface.clear(kPaper);
    paint();
    EXPECT_EQ(textIn(live), "");
    EXPECT_GT(inkIn({10, 10, 26, 26}), 0);
}

TEST(InputValueText, FormatsParsesAndKeeps)
{
    struct Case {
        std::int32_t value;
        const char* current;
        int type;
        bool hex, zeroFill;
        int letterCase;
        bool caps;
        std::int32_t size;
        std::optional<std::string> expected;
    };
    // FormatInputValue returns nothing when the current text already holds the value (compared
    // case-blind, as "1f" shows) or when no character fits. An all-ones value for the type's width
    // gives an empty text. Type 1 reads the low byte, so -5 becomes 251, and type 5 reads the
    // value unsigned. Zero fill pads type 3 to four hex digits. Letter case 1 gives lower case,
    // and letter case 2 follows the caps flag. A size of 4 keeps 3 characters.
    const Case cases[] = {
        {1234, "", 4, false, false, 0, false, 32, "1234"},
        {1234, "1234", 4, false, false, 0, false, 32, std::nullopt},  // already holds the value
        {-1, "5", 4, false, false, 0, false, 32, ""},                 // all ones: empty
        {255, "7", 1, false, false, 0, false, 32, ""},                // all ones of one byte
        {255, "", 1, false, false, 0, false, 32, std::nullopt},
        {-5, "", 0, false, false, 0, false, 32, "-5"},
        {251, "-5", 1, false, false, 0, false, 32, "251"},
        {-2, "", 5, false, false, 0, false, 32, "4294967294"},
        {0x1F, "", 3, true, false, 0, false, 32, "1F"},
        {0x1F, "", 3, true, true, 0, false, 32, "001F"},
        {0x1F, "1f", 3, true, false, 0, false, 32, std::nullopt},
        {0xAB, "", 1, true, false, 1, true, 32, "ab"},
        {0xAB, "", 1, true, false, 2, false, 32, "ab"},
        {0xAB, "", 1, true, false, 2, true, 32, "AB"},
        {0, "", 4, true, false, 0, false, 32, "0"},                    // one digit, not an empty text
        {123456, "", 4, false, false, 0, false, 4, "123"},            // size - 1 characters
        {123456, "", 4, false, false, 0, false, 0, std::nullopt},     // no room at all
    };
    for (const Case& c : cases) {
        InputTextFormat f;
        f.typeCode = c.type;
        f.hex = c.hex;
        f.zeroFill = c.zeroFill;
        f.letterCase = c.letterCase;
        f.capsOrShift = c.caps;
        EXPECT_EQ(FormatInputValue(c.value, c.current, f, c.size), c.expected) << c.value << " '" << c.current << "'";
    }
}

// A lead byte right before the text's zero has no second byte: the walk ends there rather
// than taking the zero as one and going on over the bytes behind the text.
TEST_F(CharacterPaint, LoneLeadByteEndsTheText)
{
    // 0xB0 sits right before the terminator at offset 2. The "77" written after the terminator
    // must stay unpainted, and the caret index stops at 1, after the "1".
    setText("1\xB0");
    EXPECT_TRUE(live.writeBytes(kTextAddress + 3, std::vector<std::uint8_t>{'7', '7', 0}));
    ctx.runMode = true;
    ctx.inputTarget = obj.get();
    paint();
    EXPECT_GT(inkIn({10, 10, 18, 26}), 0);
    EXPECT_EQ(inkIn({18, 10, 110, 60}), 0);
    ASSERT_TRUE(fb.caretIndex);
    EXPECT_EQ(*fb.caretIndex, 1);
}

TEST_F(CharacterPaint, HostileBlockValuesEndTheWalk)
{
    struct Case {
        const char* what;
        std::function<void(CDrawObj&)> set;
    };
    const Case cases[] = {
        {"huge length", [](CDrawObj& o) { o.SetParam(kStringLength, INT_MAX); }},
        {"text at the memory's end", [](CDrawObj& o) { SetParamI32(o, 40, 0xFFFE); }},
        {"address past the memory", [](CDrawObj& o) { SetParamI32(o, 40, INT_MAX); }},
        {"huge font", [](CDrawObj& o) { o.m_logfont.lfHeight = INT_MIN; }},
        {"zero font", [](CDrawObj& o) { o.m_logfont.lfHeight = 0; }},
        {"zero width", [](CDrawObj& o) { o.m_rcPosition = {10, 10, 10, 60}; }},
        {"narrower than a cell", [](CDrawObj& o) { o.m_rcPosition = {10, 10, 14, 160}; }},
        {"negative spacing", [](CDrawObj& o) { o.SetParam(kCharSpacing, -100); o.SetParam(kLineSpacing, INT_MIN); }},
        {"huge spacing", [](CDrawObj& o) { o.SetParam(kCharSpacing, INT_MAX); o.SetParam(kLineSpacing, INT_MAX); }},
        {"edge rectangle", [](CDrawObj& o) { o.m_rcPosition = {INT_MIN, INT_MIN, INT_MAX, INT_MAX}; }},
        {"huge caret", [](CDrawObj& o) { o.SetParam(kCursorWidth, INT_MAX); }},
        {"conversion at the edge", [](CDrawObj& o) { o.SetParam(kConvertOn, 1); SetParamI32(o, 368, 0xFFFF); SetParamU8(o, 372, 9); }},
    };
    // The text repeats a pattern of CR, LF, '7', 0xB0, '7', '7', 0xB0 every seven bytes (i = 0 to
    // 6). This mixes line breaks, lone lead bytes and one-byte characters.
    std::string text(300, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = i % 7 == 0 ? '\r' : i % 7 == 1 ? '\n' : i % 3 == 0 ? static_cast<char>(0xB0) : '7';
    for (const Case& c : cases) {
        SetUp();
        // Fills the last 16 bytes with a non-zero value, so text placed near the memory's end
        // finds no terminator before the end.
        for (std::int64_t a = 0xFFF0; a < 0x10000; ++a)
            EXPECT_TRUE(live.writeByte(a, 0xC4));
        setText(text);
        obj->SetParam(kShowCursor, 1);
        obj->m_nRunState = 1;
        ctx.runMode = true;
        ctx.caret = {12, 12};
        c.set(*obj);
        surface.clear(kPaper);
        paint();
        // The walk ends inside the box: only the ink of a glyph drawn at a line's end may
        // overhang its cell, by less than a cell of this 16-pixel font.
        const Rect box = obj->m_rcPosition.normalized();
        // The right edge is widened by 16 in 64-bit arithmetic, so the edge-rectangle case with
        // right INT_MAX does not overflow int.
        EXPECT_EQ(test::inkOutside(surface, kPaper, Rect::saturated(box.left, box.top, std::int64_t{box.right} + 16, box.bottom)), 0)
            << c.what;
    }
}

// --- area control ---------------------------------------------------------------------------

TEST(AreaPaint, OutlineInTheEditorBackgroundCopyInRunMode)
{
    // In the editor the area control draws a black outline with a red fill. The (50, 50) and (60,
    // 60) probes check the outline and the fill separately.
    auto area = makeShape(ShapeKind::AreaControl, {50, 50, 70, 70});
    area->SetParam(blocks::area::kBehaviour, blocks::area::kBackgroundCopy);
    Surface back(100, 100, rgb(1, 2, 3));
    back.setPixel(12, 12, rgb(200, 100, 50));
    PaintContext ctx;
    Surface s(100, 100, kPaper);
    PaintObject(*area, {s}, 1, ctx);
    EXPECT_EQ(s.getPixel(50, 50), 0u);                 // the pen
    EXPECT_EQ(s.getPixel(60, 60), rgb(255, 0, 0));     // the brush

    struct Case {
        int option;
        bool withBackground;
        ColorRef corner, inside;
    };
    // In run mode a background copy takes its pixels from the run background: the corner shows the
    // pixel set at (12, 12) and the inside shows the background's fill. Without a background, or
    // with behaviour 0, nothing is drawn.
    const Case cases[] = {
        {blocks::area::kBackgroundCopy, true, rgb(200, 100, 50), rgb(1, 2, 3)},
        {blocks::area::kBackgroundCopy, false, kPaper, kPaper},
        {0, true, kPaper, kPaper},
    };
    ctx.runMode = true;
    for (const Case& c : cases) {
        s.clear(kPaper);
        area->SetParam(blocks::area::kBehaviour, static_cast<std::uint8_t>(c.option));
        ctx.runBackground = c.withBackground ? &back : nullptr;
        PaintObject(*area, {s}, 1, ctx);
        EXPECT_EQ(s.getPixel(50, 50), c.corner) << c.option << c.withBackground;
        EXPECT_EQ(s.getPixel(60, 60), c.inside);
        // The pixel just outside the box stays paper in every case, so nothing is painted past the
        // box.
        EXPECT_EQ(s.getPixel(49, 49), kPaper);
    }
}

class CandidateBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        edited = makeShape(ShapeKind::Character, {0, 0, 10, 10});
        edited->SetParam(kChinese, 1);
        bar = makeShape(ShapeKind::AreaControl, {0, 0, 253, 30}); // room for 8 candidates of pitch 24
        bar->m_logfont.lfHeight = 16;
        bar->SetParam(blocks::area::kBehaviour, blocks::area::kCandidateBar);
        bar->SetParam(blocks::area::kTextColor, static_cast<std::int32_t>(kInk));
        bar->SetParam(blocks::area::kBackColor, static_cast<std::int32_t>(kBack));
        ctx.runMode = true;
        ctx.pinyinMode = true;
        ctx.inputTarget = edited.get();
        ctx.feedback = &fb;
        ctx.baseDir = "/nonexistent-base";
        // Records the file name instead of loading it and returns a 2 by 2 green picture, so each
        // arrow can be found by its colour.
        ctx.loadPicture = [this](const std::filesystem::path& p) -> PicturePtr {
            arrows.push_back(p.filename().string());
            auto pic = std::make_shared<Picture>();
            pic->pixels.reset(2, 2, rgb(0, 250, 0));
            return pic;
        };
    }
    void paint() { PaintObject(*bar, {surface}, 1, ctx); }

    std::unique_ptr<CDrawObj> edited, bar;
    PaintContext ctx;
    PaintFeedback fb;
    Surface surface{300, 40, kPaper};
    std::vector<std::string> arrows;
};

TEST_F(CandidateBar, PagesOfSixWithArrowsAtBothEnds)
{
    ctx.pinyinLetters = "yi";
    std::string letters = "yi";
    // Candidates are two-byte characters, so the number of candidates is half the number of bytes
    // returned.
    const int count = static_cast<int>(LookupPinyin(letters).size() / 2);
    ASSERT_GT(count, 8);
    // Pages hold six candidates, which is count rounded up to sixes: for example 13 candidates
    // give (8 + 13 - 3) / 6 = 3 pages.
    const int pages = (8 + count - 3) / 6;
    struct Case {
        int askedPage, page;
        const char *up, *down;
    };
    // Page requests past either end are clamped to the first or last page. On the first page the
    // arrows are up0 and down1, on the last page up1 and down0.
    const Case cases[] = {{0, 0, "up0.bmp", "down1.bmp"}, {1000, pages - 1, "up1.bmp", "down0.bmp"}, {-3, 0, "up0.bmp", "down1.bmp"}};
    for (const Case& c : cases) {
        fb = {};
        arrows.clear();
        ctx.pinyinPage = c.askedPage;
        paint();
        ASSERT_TRUE(fb.pinyinPage);
        EXPECT_EQ(*fb.pinyinPage, c.page);
        EXPECT_EQ(fb.pinyinPitch, 16);  // the cell size: candidates are 8 pixels more apart
        EXPECT_EQ(static_cast<int>(fb.pinyinCandidates.size()) / 2, count);
        EXPECT_EQ(arrows, (std::vector<std::string>{c.up, c.down}));
    }
    // The eight 24-pixel cells end 4 pixels short of the bar's right edge (253 - 192 + 4 = 65 for
    // x0). The up arrow takes the first cell, the down arrow the last, and candidates fill the
    // cells between.
    const int x0 = 253 - 8 * 24 + 4;
    EXPECT_EQ(surface.getPixel(x0 + 1, 12), rgb(0, 250, 0));            // up arrow cell
    EXPECT_EQ(surface.getPixel(x0 + 7 * 24 + 1, 12), rgb(0, 250, 0));   // down arrow: the last cell
    EXPECT_GT(countPixels(surface, kInk, {x0 + 24, 0, x0 + 7 * 24, 40}), 0);
    EXPECT_GT(countPixels(surface, kInk, {0, 0, 20, 40}), 0);            // the typed letters
    EXPECT_EQ(surface.getPixel(0, 0), kBack);
}

TEST_F(CandidateBar, NothingWithoutAnEditedTwoByteControl)
{
    struct Case {
        const char* what;
        std::function<void()> set;
        bool clearsLatch;
    };
    // Only an edited one-byte control asks for the latch to be cleared. A box 120 wide leaves too
    // few cells, and a height of 10 is below the 16-pixel font.
    const Case cases[] = {
        {"one-byte control", [this] { edited->SetParam(kChinese, 0); }, true},
        {"no latch", [this] { ctx.pinyinMode = false; }, false},
        {"no target", [this] { ctx.inputTarget = nullptr; }, false},
        {"target not a character control", [this] { edited->SetKind(ShapeKind::NumericInput); }, false},
        {"too narrow for three", [this] { bar->m_rcPosition = {0, 0, 120, 30}; }, false},
        {"lower than the font", [this] { bar->m_rcPosition = {0, 0, 253, 10}; }, false},
    };
    for (const Case& c : cases) {
        // Rebuilds both controls and resets the context, so each lambda acts on fresh objects; the
        // arrows list is never filled in these cases and stays empty.
        SetUp();
        surface.clear(kPaper);
        fb = {};
        c.set();
        paint();
        EXPECT_EQ(fb.clearPinyinLatch, c.clearsLatch) << c.what;
        EXPECT_TRUE(fb.pinyinCandidates.empty()) << c.what;
        EXPECT_TRUE(arrows.empty()) << c.what;
    }
}

} // namespace
} // namespace qv
