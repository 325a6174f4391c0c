// The real-time number and numeric input painters: value text, byte orders, layout,
// background, turned text, picture characters, run-mode hide and move, the keypad box.
#include "model/paint/controls/number_painters.h"
#include "tests/fixtures/param_bytes.h"
#include "model/paint/number_format.h"
#include "model/vars/var_bank.h"
#include "paint_fixtures.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace qv {
namespace {

using namespace test;
using namespace blocks::number;

constexpr ColorRef kUnder = rgb(128, 128, 128);
constexpr ColorRef kBack = rgb(255, 255, 200);
constexpr ColorRef kInk = rgb(0, 0, 160);
// A box 140 pixels wide and 30 high, so a border of 15 is exactly half the height; the border and
// alignment tests measure the ink against these edges.
constexpr Rect kPos{10, 10, 150, 40};
// The value occupies at most eight bytes from 200. The hide, move and colour variables at 300,
// 302, 400 and 500 lie clear of those bytes, so writing one never changes another.
constexpr std::int32_t kValueAddress = 200;

// A real-time number bound to an unsigned short at kValueAddress, 16-pixel font, no border.
std::unique_ptr<CDrawObj> makeNumber(int type = 3)
{
    // Offset 80 takes the value's address and offset 76 its type-code byte; the unbound-reference
    // and unknown-type cases write these same offsets. Each test overrides only the defaults it
    // checks.
    auto obj = test::makeShape(ShapeKind::RealTimeNumber, kPos);
    obj->m_logfont.lfHeight = 16;
    SetParamI32(*obj, 84, 0);
    SetParamI32(*obj, 80, kValueAddress);
    SetParamU8(*obj, 76, static_cast<std::uint8_t>(type));
    obj->SetParam(kFontColor, static_cast<std::int32_t>(kInk));
    obj->SetParam(kBackColor, static_cast<std::int32_t>(kBack));
    obj->SetParam(kBorderWidth, 0);
    obj->SetParam(kDigits, 5);
    obj->SetParam(kAlignment, kAlignStart);
    return obj;
}

// Owns the variable bank that the context reads, and a target cleared to kUnder. The two work
// surfaces are filled magenta and cyan, so any of their content that reaches the target shows up
// as those colours.
struct Fixture {
    std::unique_ptr<VarBank> bank = std::make_unique<VarBank>();
    PaintContext ctx;
    Surface target{200, 100, kUnder};
    Surface work1{200, 100, rgb(255, 0, 255)};
    Surface work2{200, 100, rgb(0, 255, 255)};
    // The context keeps only a raw pointer, so the bank must outlive every paint made through ctx.
    Fixture() { ctx.varMem = bank.get(); }
    Surface& paint(CDrawObj& obj)
    {
        // Clearing before each paint lets one fixture be painted again and again, as the alignment
        // and border-size loops do, without leftovers from the previous paint.
        target.clear(kUnder);
        PaintObject(obj, {target, &work1, &work2}, 1, ctx);
        // Returns a reference to target, so a later paint on the same fixture overwrites what a
        // caller is still holding.
        return target;
    }
};

Rect inkBox(const Surface& s, ColorRef ink)
{
    // The box starts inverted at the int limits, so the first matching pixel sets all four edges.
    // Right and bottom are exclusive: ink in columns 12 to 14 gives left 12 and right 15.
    Rect b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.getPixel(x, y) == ink)
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
    // A left edge still at INT_MAX means no pixel matched; an empty Rect is returned instead of
    // the inverted sentinel box.
    return b.left == INT_MAX ? Rect{} : b;
}

bool samePixels(const Surface& a, const Surface& b)
{
    // Only a's size is walked, so callers pass surfaces of equal size.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return false;
    return true;
}

bool showsPlaceholder(const Surface& s, const Rect& r)
{
    // The placeholder is recognised as more than half of r in white. For kPos that is over 2100 of
    // its 4200 pixels, a share that no background or digit in these tests reaches.
    const int white = countPixels(s, 0x00FFFFFF, r);
    return white > r.width() * r.height() / 2;
}

TEST(RealTimeNumber, IntegerValueTextByTypeAndFormat)
{
    // The type codes are traced by the cases: 0 is a signed byte (0xFF reads -1), 1 an unsigned
    // byte (255), 2 a signed 16-bit value, 3 unsigned 16-bit, 4 a signed 32-bit value (0x80000000
    // reads -2147483648) and 5 unsigned 32-bit.
    struct Case {
        int type;
        std::int64_t stored;
        int decimals, digits, fill;
        bool plus;
        std::string text;
    };
    // 42 with five zero-filled digits becomes 00042; one decimal places the point before the last
    // digit, and the plus sign is prefixed, giving "+0004.2". The last case keeps the lowest three
    // digits of 123456 rather than showing hashes.
    const Case cases[] = {
        {2, 5, 2, 5, 0, false, "0.05"},
        {2, -5, 2, 5, 0, false, "-0.05"},
        {0, 0xFF, 0, 3, 0, false, "-1"},
        {1, 0xFF, 0, 3, 0, false, "255"},
        {5, 0xFFFFFFFF, 0, 10, 0, false, "4294967295"},
        {4, 0x80000000, 0, 10, 0, false, "-2147483648"},
        {3, 42, 1, 5, kFillZeros, true, "+0004.2"},
        {5, 123456, 0, 3, 0, false, "456"},
    };
    for (const Case& c : cases) {
        Fixture fx;
        auto obj = makeNumber(c.type);
        // The value is stored with the same type code the painter reads, so the byte count
        // matches. The result is checked because a write past the bank fails.
        EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, c.type, c.stored));
        obj->SetParam(kDecimals, c.decimals);
        obj->SetParam(kDigits, c.digits);
        obj->SetParam(kFill, c.fill);
        obj->SetParam(kPlusSign, c.plus ? 1 : 0);
        // value_or turns an unreadable value into "?", which matches no expected text, so the case
        // fails with the stored value printed.
        EXPECT_EQ(RealTimeValueText(*obj, fx.ctx).value_or("?"), c.text) << c.stored;
    }
}

// Stores the number's bytes so that the given order reads them back.
void storeInOrder(VarBank& bank, std::int64_t address, double value, int order)
{
    // Row n serves order n, and entry i is the offset at which the value's byte i is stored. Rows
    // 0 to 3 place a 4-byte float and use only their first four entries; rows 4 to 7 place an
    // 8-byte double.
    static const int orders[8][8] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1},
                                     {0, 1, 2, 3, 4, 5, 6, 7}, {1, 0, 3, 2, 5, 4, 7, 6},
                                     {7, 6, 5, 4, 3, 2, 1, 0}, {6, 7, 4, 5, 2, 3, 0, 1}};
    unsigned char bytes[8];
    // The float copy is made in every case, but only orders below 4 store it. The test values
    // -12.5, 3.25 and 2.5 are exact in a float, so rounding cannot change the expected text.
    const float f = static_cast<float>(value);
    order >= 4 ? std::memcpy(bytes, &value, 8) : std::memcpy(bytes, &f, 4);
    for (int i = 0; i < (order >= 4 ? 8 : 4); ++i)
        EXPECT_TRUE(bank.writeByte(address + orders[order][i], bytes[i]));
}

TEST(RealTimeNumber, FloatingPointByteOrders)
{
    for (int order = 0; order < 8; ++order) {
        Fixture fx;
        auto obj = makeNumber();
        // kToFloat switches the read from the integer type code to the floating-point byte orders.
        obj->SetParam(kToFloat, 1);
        obj->SetParam(kFloatOrder, order);
        obj->SetParam(kDecimals, 2);
        obj->SetParam(kDigits, 6);
        storeInOrder(*fx.bank, kValueAddress, -12.5, order);
        // Every order must give the same text: two decimals in a six-digit field render -12.5 as
        // "-12.50".
        EXPECT_EQ(RealTimeValueText(*obj, fx.ctx).value_or("?"), "-12.50") << "order " << order;
    }
    // Big-endian double (order 6) paints exactly as the little-endian one (order 4).
    Fixture little, big;
    auto a = makeNumber(), b = makeNumber();
    for (auto* o : {a.get(), b.get()}) {
        o->SetParam(kToFloat, 1);
        o->SetParam(kDecimals, 3);
    }
    a->SetParam(kFloatOrder, 4);
    b->SetParam(kFloatOrder, 6);
    storeInOrder(*little.bank, kValueAddress, 3.25, 4);
    storeInOrder(*big.bank, kValueAddress, 3.25, 6);
    // Equal pixels alone would also pass if neither number drew anything, so the next line
    // requires some ink in the little-endian paint.
    EXPECT_TRUE(samePixels(little.paint(*a), big.paint(*b)));
    EXPECT_GT(countPixels(little.target, kInk, kPos), 0);
}

TEST(RealTimeNumber, UnusualNumbersAndUnreadableValues)
{
    struct Case {
        const char* what;
        std::function<void(CDrawObj&, VarBank&)> setUp;
        std::optional<std::string> text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The five hashes match the five digits set by makeNumber. An 8-byte read at 0xFFFC and a
    // 4-byte read at 0xFFFE both run past the memory's end. Order 99 reproduces a value stored
    // with order 0.
    const Case cases[] = {
        {"NaN stays a word", [&](CDrawObj& o, VarBank& m) { o.SetParam(kToFloat, 1); o.SetParam(kFloatOrder, 4); storeInOrder(m, kValueAddress, nan, 4); }, "nan"},
        {"1e308 is too long: hashes", [](CDrawObj& o, VarBank& m) { o.SetParam(kToFloat, 1); o.SetParam(kFloatOrder, 4); storeInOrder(m, kValueAddress, 1e308, 4); }, "#####"},
        {"unknown order reads as order 0", [](CDrawObj& o, VarBank& m) { o.SetParam(kToFloat, 1); o.SetParam(kFloatOrder, 99); o.SetParam(kDecimals, 1); storeInOrder(m, kValueAddress, 2.5, 0); }, "2.5"},
        {"double past the memory's end", [](CDrawObj& o, VarBank&) { o.SetParam(kToFloat, 1); o.SetParam(kFloatOrder, 4); SetParamI32(o, 80, 0xFFFC); }, std::nullopt},
        {"int past the memory's end", [](CDrawObj& o, VarBank&) { SetParamU8(o, 76, 4); SetParamI32(o, 80, 0xFFFE); }, std::nullopt},
        {"unknown type code", [](CDrawObj& o, VarBank&) { SetParamU8(o, 76, 9); }, std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture fx;
        auto obj = makeNumber();
        c.setUp(*obj, *fx.bank);
        // The optionals are compared whole, so the unreadable cases must give nullopt and not
        // merely some text.
        EXPECT_EQ(RealTimeValueText(*obj, fx.ctx), c.text) << c.what;
        // Whatever cannot be read shows the control as unbound.
        EXPECT_EQ(showsPlaceholder(fx.paint(*obj), kPos), !c.text.has_value()) << c.what;
    }
}

std::vector<std::string_view> charsOf(std::string_view s)
{
    // Each view points into s, so s must outlive the result; here the texts are string literals.
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size(); ++i)
        out.push_back(s.substr(i, 1));
    return out;
}

TEST(RealTimeNumber, LineLayoutByAlignment)
{
    // Each case lays the text out with a pitch of 10 and a point 4 wide. The expected cells give
    // each kept character's index and its offset along the line.
    struct Case {
        const char* text;
        int alignment;
        std::int64_t length;
        bool vertical;
        std::vector<std::pair<std::size_t, std::int64_t>> cells;  // character, offset
    };
    // pitch 10, '.' 4
    const Case cases[] = {
        {"12.5", kAlignStart, 100, false, {{0, 0}, {1, 10}, {2, 20}, {3, 24}}},
        {"12.5", kAlignStart, 24, false, {{0, 0}, {1, 10}}},           // the dot would reach the end
        {"12.5", kAlignStart, 34, false, {{0, 0}, {1, 10}, {2, 20}}},  // across: ending on the edge reaches it
        {"12.5", kAlignStart, 34, true, {{0, 0}, {1, 10}, {2, 20}, {3, 24}}}, // turned: only passing stops
        {"12.5", kAlignStart, 35, false, {{0, 0}, {1, 10}, {2, 20}, {3, 24}}},
        {"12345", kAlignCentre, 50, false, {{0, 0}, {1, 10}, {2, 20}, {3, 30}}}, // exactly full: the last reaches the edge
        {"12345", kAlignCentre, 50, true, {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}}},
        {"12.5", kAlignCentre, 100, false, {{0, 33}, {1, 43}, {2, 53}, {3, 57}}},
        {"12.5", kAlignCentre, 101, false, {{0, 34}, {1, 44}, {2, 54}, {3, 58}}}, // the odd pixel goes first
        {"12.5", kAlignCentre, 101, true, {{0, 34}, {1, 44}, {2, 54}, {3, 58}}},
        {"12345", kAlignCentre, 31, false, {{2, 1}, {3, 11}}},           // leading ones dropped, the last reaches the edge
        {"12345", kAlignCentre, 31, true, {{2, 1}, {3, 11}, {4, 21}}},
        {"12.5", kAlignEnd, 100, false, {{3, 90}, {2, 86}, {1, 76}, {0, 66}}},
        {"12345", kAlignEnd, 25, false, {{4, 15}, {3, 5}}},
        {"12345", kAlignEnd, 20, false, {{4, 10}, {3, 0}}},               // from the end only passing stops
        {"12", 7, 100, false, {{0, 0}, {1, 10}}},                        // unknown: start
        {"12", kAlignCentre, 0, false, {}},
    };
    // Centre alignment with a length of 100: "12.5" spans 10+10+4+10 = 34, the spare 66 halves to
    // an offset of 33, and with 101 the spare 67 rounds up to 34. With "12345" in 31, two leading
    // characters are dropped so that 30 fits, starting at offset 1.
    for (const Case& c : cases) {
        const auto chars = charsOf(c.text);
        // Across the line, a cell whose end lands exactly on the length is dropped; turned, only
        // one that passes it is. From the end the cells come back last character first, and one
        // starting exactly at 0 is kept.
        const auto cells = LayoutNumberLine(chars, 10, 4, c.alignment, c.length, c.vertical);
        std::vector<std::pair<std::size_t, std::int64_t>> got;
        for (const NumberCell& cell : cells) {
            got.emplace_back(cell.charIndex, cell.offset);
            // Each cell's length is the point width for '.' and the pitch for anything else.
            EXPECT_EQ(cell.length, chars[cell.charIndex] == "." ? 4 : 10);
        }
        EXPECT_EQ(got, c.cells) << c.text << " alignment " << c.alignment << " length " << c.length
                                << (c.vertical ? " turned" : "");
    }
}

TEST(RealTimeNumber, AlignmentPlacesTheInk)
{
    Fixture fx;
    EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 7));
    auto obj = makeNumber();
    // A single digit per paint makes the ink box the digit itself, so it can be compared with the
    // box edges.
    obj->SetParam(kDigits, 1);
    std::map<int, Rect> boxes;
    for (int a : {kAlignStart, kAlignCentre, kAlignEnd}) {
        obj->SetParam(kAlignment, a);
        boxes[a] = inkBox(fx.paint(*obj), kInk);
    }
    EXPECT_LT(boxes[kAlignStart].left, kPos.left + 10);
    EXPECT_GT(boxes[kAlignEnd].right, kPos.right - 10);
    // The midpoints use integer division; kPos has its centre at (10+150)/2 = 80, and the ink
    // midpoint may stray by up to 6 pixels.
    EXPECT_NEAR((boxes[kAlignCentre].left + boxes[kAlignCentre].right) / 2, (kPos.left + kPos.right) / 2, 6);
    for (const auto& [a, box] : boxes)
        EXPECT_TRUE(box.top >= kPos.top && box.bottom <= kPos.bottom) << a;
}

TEST(RealTimeNumber, BackgroundBorderAndTooSmallBoxes)
{
    Fixture fx;
    EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 1));
    // 0xF800 keeps only the 5-bit red field at its maximum of 31, which is expected back as 31
    // shifted left by 3, that is 248: rgb(248, 0, 0).
    EXPECT_TRUE(fx.bank->writeTyped(300, 3, 0xF800));  // pure red in RGB565
    struct Case {
        const char* what;
        int border, threeD, transparent, fromVar;
        ColorRef corner, inside;  // kInvalidColor: nothing drawn
    };
    const ColorRef border = rgb(0, 100, 0);
    // A background colour from the variable also removes the border. A border of 16 exceeds half
    // the height of 30, so nothing is painted at all. A negative width still draws the border
    // colour.
    const Case cases[] = {
        {"plain background", 0, 0, 0, 0, kBack, kBack},
        {"flat border", 3, 0, 0, 0, border, kBack},
        {"3-D rings", 3, 1, 0, 0, border, kBack},
        {"transparent background", 0, 0, 1, 0, kUnder, kUnder},
        {"colour from the variable, no border", 3, 1, 0, 1, rgb(248, 0, 0), rgb(248, 0, 0)},
        {"border of more than half the height", 16, 0, 0, 0, kInvalidColor, kInvalidColor},
        {"negative border: a pen all the same", -3, 1, 0, 0, border, kBack},
    };
    for (const Case& c : cases) {
        auto obj = makeNumber();
        obj->SetParam(kBorderWidth, c.border);
        obj->SetParam(kBorderColor, static_cast<std::int32_t>(border));
        obj->SetParam(kBorderType, c.threeD);
        obj->SetParam(kTransparent, c.transparent);
        obj->SetParam(kBackVarOn, c.fromVar);
        // Offset 168 takes the background colour variable's address; it is set in every case but
        // read only when kBackVarOn is 1.
        SetParamI32(*obj, 168, 300);
        const Surface& s = fx.paint(*obj);
        if (c.corner == kInvalidColor) {
            EXPECT_EQ(countNot(s, kUnder, s.bounds()), 0) << c.what;
            continue;
        }
        EXPECT_EQ(s.getPixel(kPos.left, kPos.top), c.corner) << c.what;
        // (left+4, top+4) lies just inside a border three pixels wide, so it shows the background.
        EXPECT_EQ(s.getPixel(kPos.left + 4, kPos.top + 4), c.inside) << c.what;
        // Only a positive 3-D border that keeps its own colour paints the far corner in the
        // inverted border colour.
        if (c.threeD && !c.fromVar && c.border > 0)
            EXPECT_EQ(s.getPixel(kPos.right - 1, kPos.bottom - 1), invertColor(border)) << c.what;
    }
    // The size test takes the stored width, however wide: a box 9000 pixels across.
    for (const auto& [width, drawn] : {std::pair{4400, true}, std::pair{5000, false}}) {
        auto obj = makeNumber();
        obj->m_rcPosition = {-4400, -4400, 4600, 4600};
        obj->SetParam(kBorderWidth, width);
        EXPECT_EQ(countNot(fx.paint(*obj), kUnder, {0, 0, 200, 100}) > 0, drawn) << width;
    }
}

// The panel gets the border's width but not its type, and lays the characters out inside
// it: the editor does the same for a flat border as for 3-D rings, so no character covers
// the border.
TEST(RealTimeNumber, CharactersStartInsideTheBorderOfEitherType)
{
    Fixture fx;
    // The digit 8 is used for its wide ink, so the first inked column tracks the start of the
    // character cell.
    EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 8));
    // Captures fx by reference; each call repaints the same target, which paint clears first.
    const auto firstInk = [&](int width, int threeD) {
        auto obj = makeNumber();
        obj->SetParam(kBorderWidth, width);
        obj->SetParam(kBorderColor, static_cast<std::int32_t>(rgb(0, 100, 0)));
        obj->SetParam(kBorderType, threeD);
        return inkBox(fx.paint(*obj), kInk).left;
    };
    const int plain = firstInk(0, 0);
    ASSERT_GE(plain, kPos.left);
    for (int threeD : {0, 1}) {
        // For both border types, the first ink moves right by exactly the border width compared
        // with no border.
        EXPECT_EQ(firstInk(3, threeD), plain + 3) << "3-D " << threeD;
        EXPECT_EQ(firstInk(5, threeD), plain + 5) << "3-D " << threeD;
    }
}

TEST(RealTimeNumber, FontColourFromTheVariable)
{
    Fixture fx;
    EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 8));
    // 0x07E0 is the full 6-bit green field, 63, which is expected back shifted left by 2 as 252.
    EXPECT_TRUE(fx.bank->writeTyped(302, 3, 0x07E0));  // pure green in RGB565
    auto obj = makeNumber();
    obj->SetParam(kFontVarOn, 1);
    // Offset 152 takes the font colour variable's address.
    SetParamI32(*obj, 152, 302);
    const Surface& s = fx.paint(*obj);
    EXPECT_GT(countPixels(s, rgb(0, 252, 0), kPos), 0);
    // No pixel in kInk anywhere shows the variable's colour fully replaces the fixed font colour.
    EXPECT_EQ(countPixels(s, kInk, s.bounds()), 0);
}

TEST(RealTimeNumber, TurnedTextReadsBottomToTop)
{
    Fixture fx;
    EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 12345));
    auto obj = makeNumber();
    // The box is 30 wide and 90 high, so the five turned digits must run along its height.
    obj->m_rcPosition = {20, 5, 50, 95};
    obj->SetParam(kTurned, 1);
    const Surface& s = fx.paint(*obj);
    const Rect box = inkBox(s, kInk);
    EXPECT_GT(box.height(), 2 * box.width());
    EXPECT_GE(box.top, 5);
    EXPECT_LE(box.bottom, 95);
    // The first digit sits at the bottom: the last rows hold ink, the top of the box none.
    EXPECT_GT(countPixels(s, kInk, {20, 70, 50, 95}), 0);
    EXPECT_EQ(countPixels(s, kInk, {20, 5, 50, 12}), 0);
    // Neither work surface's fill colour may appear on the target, so none of their unpainted area
    // is copied across.
    EXPECT_EQ(countPixels(s, rgb(255, 0, 255), s.bounds()) + countPixels(s, rgb(0, 255, 255), s.bounds()), 0);
}

TEST(RealTimeNumber, RunModeHideMoveAndLowBoxes)
{
    enum Look { Drawn, Nothing, Placeholder };
    struct Case {
        const char* what;
        bool run;
        std::function<void(CDrawObj&, VarBank&)> setUp;
        Look look;
    };
    // Offset 124 takes the hide variable's address, here 400, with bit 2 tested. 0x04 sets just
    // that bit and the control is drawn; 0xFB clears just that bit and nothing is drawn.
    const auto hide = [](std::uint8_t byte) {
        return [byte](CDrawObj& o, VarBank& m) {
            o.SetParam(kHideOn, 1);
            SetParamI32(o, 124, 400);
            o.SetParam(kHideBit, 2);
            EXPECT_TRUE(m.writeByte(400, byte));
        };
    };
    // Offset 120 takes the move variable's address. x is 100 at 500 and y is 50 at 502, written as
    // 16-bit signed values in every case, so only the address decides the outcome.
    const auto move = [](std::int32_t address) {
        return [address](CDrawObj& o, VarBank& m) {
            o.SetParam(kMoveOn, 1);
            SetParamI32(o, 120, address);
            EXPECT_TRUE(m.writeTyped(500, 2, 100));
            EXPECT_TRUE(m.writeTyped(502, 2, 50));
        };
    };
    // A box 10 high is lower than the 16-pixel font.
    const auto low = [](CDrawObj& o, VarBank&) { o.m_rcPosition = {10, 10, 150, 20}; };
    const Case cases[] = {
        {"hide bit set", true, hide(0x04), Drawn},
        {"hide bit clear", true, hide(0xFB), Nothing},
        {"hide ignored while editing", false, hide(0x00), Drawn},
        {"moved to the margins plus x, y", true, move(500), Drawn},
        {"move variable past the memory: stays", true, move(0xFFFE), Drawn},
        {"move address outside 0..0xFFFE", true, move(0xFFFF), Drawn},
        {"lower than the font while editing", false, low, Drawn},
        {"lower than the font in the simulator", true, low, Nothing},
    };
    for (const Case& c : cases) {
        Fixture fx;
        fx.ctx.runMode = c.run;
        fx.ctx.margins = {38, 38};
        EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 42));
        auto obj = makeNumber();
        obj->SetParam(kBorderWidth, 1);
        obj->SetParam(kBorderColor, static_cast<std::int32_t>(rgb(0, 100, 0)));
        c.setUp(*obj, *fx.bank);
        const Surface& s = fx.paint(*obj);
        // The placeholder is tested first against the object's own normalised box. Drawn counts
        // ink anywhere on the surface, because a moved box leaves kPos.
        const Look look = showsPlaceholder(s, obj->m_rcPosition.normalized()) ? Placeholder
                          : countPixels(s, kInk, s.bounds()) > 0                ? Drawn
                                                                                 : Nothing;
        EXPECT_EQ(look, c.look) << c.what;
        // A cleared hide bit leaves every pixel at kUnder, the background included.
        if (std::string_view(c.what) == "hide bit clear")
            EXPECT_EQ(countNot(s, kUnder, s.bounds()), 0);  // not even the background
    }
    // The move places the box's top-left corner at (38 + 100, 38 + 50), size kept.
    Fixture fx;
    fx.ctx.runMode = true;
    fx.ctx.margins = {38, 38};
    auto obj = makeNumber();
    obj->m_rcPosition = {0, 0, 40, 20};
    move(500)(*obj, *fx.bank);
    const Surface& s = fx.paint(*obj);
    // The 40 by 20 box lands at (138, 88). Column 137 is still kUnder, 176 is inside, and 178 lies
    // past the exclusive right edge at 178. Row 99 is the surface's last row, since the box would
    // reach 108.
    EXPECT_EQ(s.getPixel(138, 88), kBack);
    EXPECT_EQ(s.getPixel(137, 88), kUnder);
    EXPECT_EQ(s.getPixel(176, 99), kBack);
    EXPECT_EQ(s.getPixel(178, 88), kUnder);
    // The move affects only where the box is painted; the stored position is left as it was.
    EXPECT_EQ(obj->m_rcPosition, (Rect{0, 0, 40, 20}));  // the object itself stays
}

TEST(RealTimeNumber, UnboundReferencesShowThePlaceholder)
{
    struct Case {
        const char* what;
        int option, optionWidth, addressOffset;
    };
    // Each address offset is set to -1. The value needs no option and always brings the
    // placeholder; the others bring it only while their option, one or four bytes wide, is on.
    const Case cases[] = {
        {"value", -1, 0, 80},
        {"hide", kHideOn.offset, 1, 124},
        {"write enable", kWriteOn.offset, 4, 184},
        {"move", kMoveOn.offset, 1, 120},
        {"font colour", kFontVarOn.offset, 4, 152},
        {"background colour", kBackVarOn.offset, 4, 168},
    };
    for (const Case& c : cases) {
        for (bool optionOn : {true, false}) {
            Fixture fx;
            auto obj = makeNumber();
            if (optionOn && c.option >= 0)
                c.optionWidth == 1 ? SetParamU8(*obj, c.option, 1) : SetParamI32(*obj, c.option, 1);
            SetParamI32(*obj, c.addressOffset, -1);
            // The placeholder is expected exactly when the broken reference is in use.
            const bool required = c.option < 0 || optionOn;
            EXPECT_EQ(showsPlaceholder(fx.paint(*obj), kPos), required) << c.what << " option " << optionOn;
        }
    }
}

// Fills m_strFiles with 14 picture paths and serves them through a loader that matches the file
// name alone, so the directory part does not matter. The entry numbered missing is skipped, and
// the loader returns nullptr for it.
struct PictureFont {
    std::map<std::string, PicturePtr> pictures;
    PictureFont(PaintContext& ctx, CDrawObj& obj, int missing = -1)
    {
        obj.m_strFiles.clear();
        for (int i = 0; i < 14; ++i) {
            const std::string name = "c" + std::to_string(i) + ".bmp";
            obj.m_strFiles.push_back("\\UserPicture\\" + name);
            if (i == missing)
                continue;
            auto pic = std::make_shared<Picture>();
            // Entry 13 is 4 wide, the others 8, and all are 12 high. The cases expect entries 1,
            // 13 and 5 for the value 15 with one decimal, so the narrow entry 13 serves the point.
            pic->pixels.reset(i == 13 ? 4 : 8, 12, colourOf(i));
            pic->pixels.setPixel(0, 0, 0x00FFFFFF);  // one pixel in the key colour
            pictures[name] = pic;
        }
        ctx.projectDir = "/project";
        // The loader captures this, so the PictureFont must stay in place and outlive every paint
        // that uses ctx.
        ctx.loadPicture = [this](const std::filesystem::path& p) -> PicturePtr {
            const auto it = pictures.find(p.filename().string());
            return it == pictures.end() ? nullptr : it->second;
        };
    }
    // Gives each entry its own colour so its presence can be counted; entry 5, for example, is
    // rgb(85, 150, 30).
    static ColorRef colourOf(int i) { return rgb(10 + 15 * i, 200 - 10 * i, 30); }
};

TEST(RealTimeNumber, PictureCharacters)
{
    struct Case {
        const char* what;
        int missing, transparent, vertical;
        std::vector<int> shown;  // picture entries whose colour appears
        std::vector<int> absent;
    };
    // Missing picture 5 keeps the '1' and the point but stops before the '5'. Without picture 0
    // nothing at all is drawn, even though 0 does not appear among the shown characters.
    const Case cases[] = {
        {"one picture per character", -1, 0, 0, {1, 13, 5}, {0, 10}},
        {"turned", -1, 0, 1, {1, 13, 5}, {0}},
        {"a missing picture ends the line there", 5, 0, 0, {1, 13}, {5}},
        {"without picture 0 no character is drawn", 0, 0, 0, {}, {1, 13, 5}},
    };
    for (const Case& c : cases) {
        Fixture fx;
        EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 15));
        auto obj = makeNumber();
        obj->m_rcPosition = c.vertical ? Rect{20, 5, 50, 95} : kPos;
        obj->SetParam(kPictureFont, 1);
        obj->SetParam(kDecimals, 1);
        obj->SetParam(kDigits, 3);
        obj->SetParam(kTurned, static_cast<std::uint8_t>(c.vertical));
        obj->SetParam(kPictureTransparent, c.transparent);
        PictureFont font(fx.ctx, *obj, c.missing);
        const Surface& s = fx.paint(*obj);
        for (int i : c.shown)
            EXPECT_GT(countPixels(s, PictureFont::colourOf(i), s.bounds()), 0) << c.what << " entry " << i;
        for (int i : c.absent)
            EXPECT_EQ(countPixels(s, PictureFont::colourOf(i), s.bounds()), 0) << c.what << " entry " << i;
        if (c.vertical) {
            const Rect one = inkBox(s, PictureFont::colourOf(1)), five = inkBox(s, PictureFont::colourOf(5));
            EXPECT_GT(one.top, five.top) << "the first character sits lowest";
            // Turned, a picture's 12-pixel height runs across the line, so its ink is 12 columns
            // wide.
            EXPECT_EQ(one.width(), 12);  // the picture's height runs across the line
        }
    }
    // With the transparent option the key colour of each picture leaves the background.
    Fixture fx;
    EXPECT_TRUE(fx.bank->writeTyped(kValueAddress, 3, 15));
    auto obj = makeNumber();
    obj->SetParam(kPictureFont, 1);
    obj->SetParam(kPictureTransparent, 1);
    obj->SetParam(kPictureKey, 0x00FFFFFF);
    PictureFont font(fx.ctx, *obj);
    const Surface& s = fx.paint(*obj);
    // kBack is not white, so any white pixel inside the box would be a key-coloured pixel that was
    // copied.
    EXPECT_EQ(countPixels(s, 0x00FFFFFF, kPos), 0);
    EXPECT_GT(countPixels(s, PictureFont::colourOf(5), kPos), 0);
}

TEST(RealTimeNumber, HostileBlocksDoNotCrash)
{
    // Positions covering the whole int range, an inverted box, and one mostly at negative
    // coordinates.
    const Rect positions[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {150, 40, 10, 10}, {-100, -100, 3, 3}};
    for (const Rect& pos : positions)
        for (int vertical : {0, 1})
            for (int pictures : {0, 1}) {
                Fixture fx;
                fx.ctx.runMode = true;
                auto obj = makeNumber(4);
                obj->m_rcPosition = pos;
                obj->m_logfont.lfHeight = INT_MIN;
                obj->SetParam(kTurned, static_cast<std::uint8_t>(vertical));
                obj->SetParam(kPictureFont, pictures);
                obj->SetParam(kBorderWidth, INT_MAX);
                obj->SetParam(kAlignment, INT_MIN);
                obj->SetParam(kDigits, INT_MAX);
                obj->SetParam(kDecimals, INT_MIN);
                obj->SetParam(kHideBit, INT_MIN);
                obj->SetParam(kMoveOn, 1);
                // Move on, with the move variable at 0 holding the extreme 16-bit values -32768
                // and 32767.
                SetParamI32(*obj, 120, 0);
                EXPECT_TRUE(fx.bank->writeTyped(0, 2, -32768));
                EXPECT_TRUE(fx.bank->writeTyped(2, 2, 32767));
                PictureFont font(fx.ctx, *obj);
                // The painter must leave everything outside pos unchanged, whatever the
                // combination of limits.
                EXPECT_EQ(test::inkOutside(fx.paint(*obj), kUnder, pos), 0) << pos.left << " " << vertical << pictures;
                // A border over half the height leaves the box unpainted, so repainting with 2
                // lets the other extreme values reach the drawing.
                obj->SetParam(kBorderWidth, 2);
                EXPECT_EQ(test::inkOutside(fx.paint(*obj), kUnder, pos), 0) << pos.left << " " << vertical << pictures;
            }
}

// --- numeric input box ---------------------------------------------------------------------

using namespace blocks::numeric_input;

std::unique_ptr<CDrawObj> makeInput(int mode = kInputBox)
{
    // A 180 by 30 box with the same 16-pixel font as the number.
    auto obj = test::makeShape(ShapeKind::NumericInput, {10, 10, 190, 40});
    obj->m_logfont.lfHeight = 16;
    obj->SetParam(kTextColor, static_cast<std::int32_t>(kInk));
    obj->SetParam(blocks::numeric_input::kBackColor, static_cast<std::int32_t>(kBack));
    obj->SetParam(kMode, static_cast<std::uint8_t>(mode));
    return obj;
}

// Returns a fresh surface by value, so successive paints never share pixels; the two work surfaces
// are filled with 0.
Surface paintInput(CDrawObj& obj, const PaintContext& ctx)
{
    Surface s(200, 60, kUnder);
    Surface w1(200, 60, 0), w2(200, 60, 0);
    PaintObject(obj, {s, &w1, &w2}, 1, ctx);
    return s;
}

// Keypad text is shown only in run mode, so the helper sets both together.
PaintContext keypad(std::string text)
{
    PaintContext ctx;
    ctx.runMode = true;
    ctx.keypadText = std::move(text);
    return ctx;
}

TEST(NumericInput, TextsByModeAndOptions)
{
    // Each case paints a box and the box that shows the expected text plainly.
    struct Case {
        const char* what;
        std::function<void(CDrawObj&, PaintContext&)> setUp;
        std::string expected;  // painted as a plain left-aligned run-mode input box
        bool leftAligned;
    };
    // The control being edited has a minimum of -150 and a maximum of 99999, formatted with two
    // decimals in four digits. -150 becomes "-1.50", and the maximum keeps its lowest four digits,
    // 9999, as "99.99".
    auto edited = std::make_shared<CDrawRect>(Rect{0, 0, 10, 10});
    edited->SetKind(ShapeKind::RealTimeNumber);
    edited->SetParam(kMinimum, -150);
    edited->SetParam(kMaximum, 99999);
    edited->SetParam(kDecimals, 2);
    edited->SetParam(kDigits, 4);
    const Case cases[] = {
        {"typed text", [](CDrawObj& o, PaintContext& c) { o.SetParam(kLeftAligned, 1); c = keypad("-12.5"); }, "-12.5", true},
        {"password: one star per character", [](CDrawObj& o, PaintContext& c) { o.SetParam(kLeftAligned, 1); o.SetParam(kPassword, 1); c = keypad("1234"); }, "****", true},
        {"sample while editing", [](CDrawObj& o, PaintContext& c) { o.SetParam(kLeftAligned, 1); c.runMode = false; }, "123456789", true},
        {"password sample", [](CDrawObj& o, PaintContext& c) { o.SetParam(kLeftAligned, 1); o.SetParam(kPassword, 1); }, "*********", true},
        {"minimum of the edited control",
         [&](CDrawObj& o, PaintContext& c) { o.SetParam(kMode, kShowMinimum); c = keypad(""); c.inputTarget = edited.get(); }, "-1.50", true},
        {"maximum keeps the lowest digits",
         [&](CDrawObj& o, PaintContext& c) { o.SetParam(kMode, kShowMaximum); c = keypad(""); c.inputTarget = edited.get(); }, "99.99", true},
        {"right-aligned keeps at most 33 characters",
         [](CDrawObj& o, PaintContext& c) { o.m_logfont.lfHeight = 8; c = keypad(std::string(33, '1') + "2222"); }, std::string(33, '1'), false},
    };
    for (const Case& c : cases) {
        auto obj = makeInput();
        PaintContext ctx;
        c.setUp(*obj, ctx);
        const Surface got = paintInput(*obj, ctx);

        auto plain = makeInput();
        // The plain box copies the font, so pitch and height match the case being checked.
        plain->m_logfont = obj->m_logfont;
        plain->SetParam(kLeftAligned, c.leftAligned ? 1 : 0);
        const Surface want = paintInput(*plain, keypad(c.expected));
        EXPECT_TRUE(samePixels(got, want)) << c.what;
        // Requiring ink stops two blank paints from passing as equal.
        EXPECT_GT(countPixels(got, kInk, got.bounds()), 0) << c.what;
    }
}

TEST(NumericInput, NothingWithoutAnEditedControlOrRoom)
{
    // Without an inputTarget, the minimum and maximum modes paint nothing, not even the
    // background.
    for (int mode : {kShowMinimum, kShowMaximum}) {
        auto obj = makeInput(mode);
        const Surface s = paintInput(*obj, keypad("12"));
        EXPECT_EQ(countNot(s, kUnder, s.bounds()), 0) << mode;
    }
    auto low = makeInput();
    low->m_rcPosition = {10, 10, 190, 20};
    // A box 10 high is too low for the 16-pixel font: it is left out at run time but drawn while
    // editing.
    EXPECT_EQ(countNot(paintInput(*low, keypad("12")), kUnder, {0, 0, 200, 60}), 0);
    EXPECT_GT(countNot(paintInput(*low, PaintContext{}), kUnder, {0, 0, 200, 60}), 0);  // editing: drawn
}

// The pitch is the widest advance + 1, also for a font of height 0 (the default size), whose
// characters a box of twice the height would squeeze onto one spot.
TEST(NumericInput, PitchAndHeightStoredAndRightAlignment)
{
    for (const int height : {-16, 0}) {
        auto obj = makeInput();
        obj->m_logfont.lfHeight = height;
        const Surface s = paintInput(*obj, keypad("7"));
        // Painting writes the pitch and character height back into the object's parameters, where
        // they are read here.
        const int pitch = obj->Param(kPitch);
        EXPECT_EQ(obj->Param(kCharHeight), std::abs(height));
        Surface measure(10, 10);
        measure.selectFont(obj->m_logfont);
        int widest = 0;
        for (char c : std::string_view("0123456789-.*"))
            widest = std::max(widest, measure.textExtent(std::string_view(&c, 1)).cx);
        EXPECT_GT(widest, 4) << height;
        EXPECT_EQ(pitch, widest + 1) << height;
        // Right-aligned: the one character sits in the last pitch of the box.
        const Rect ink = inkBox(s, kInk);
        // Without kLeftAligned the text is right-aligned, so the single '7' lies within the last
        // pitch before the right edge at 190.
        EXPECT_GE(ink.left, 190 - pitch) << height;
        EXPECT_LE(ink.right, 190) << height;
        // (10, 10) is the box's top-left pixel, and the input box paints it with the background
        // colour.
        EXPECT_EQ(s.getPixel(10, 10), kBack);
    }
}

TEST(NumericInput, HostileValuesDoNotCrash)
{
    auto edited = std::make_shared<CDrawRect>(Rect{0, 0, 10, 10});
    // The edited control carries int-limit minimum, decimals and digits, and the modes include an
    // unknown 200.
    edited->SetParam(kMinimum, INT_MIN);
    edited->SetParam(kDecimals, INT_MAX);
    edited->SetParam(kDigits, INT_MIN);
    for (const Rect& pos : {Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Rect{190, 40, 10, 10}, Rect{-5, -5, 2, 2}})
        for (int mode : {0, 1, 2, 200}) {
            auto obj = makeInput(mode);
            obj->m_rcPosition = pos;
            obj->m_logfont.lfHeight = INT_MIN;
            // 5000 nines followed by a single 0xB0 byte test long input and a truncated character.
            PaintContext ctx = keypad(std::string(5000, '9') + "\xB0");  // a lone lead byte at the end
            ctx.inputTarget = edited.get();
            // Each mode, in both alignments, must leave everything outside pos at kUnder.
            EXPECT_EQ(test::inkOutside(paintInput(*obj, ctx), kUnder, pos), 0) << pos.left << " mode " << mode;
            obj->SetParam(kLeftAligned, 1);
            EXPECT_EQ(test::inkOutside(paintInput(*obj, ctx), kUnder, pos), 0) << pos.left << " mode " << mode;
        }
}

} // namespace
} // namespace qv
