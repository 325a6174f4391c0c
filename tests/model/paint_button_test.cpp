// The operation button painter: state faces, pictures, caption, latched keys, hide bit,
// unbound placeholder and hostile blocks.
#include "model/paint/controls/button_painter.h"
#include "tests/fixtures/param_bytes.h"
#include "model/params/run_state.h"
#include "model/vars/var_bank.h"
#include "paint_fixtures.h"

#include <climits>
#include <functional>
#include <memory>

namespace qv {
namespace {

using namespace test;
using namespace blocks::button;

// Every surface starts in this grey, so any pixel that differs from it was painted.
constexpr ColorRef kUnder = rgb(128, 128, 128);  // what lies under the button
constexpr ColorRef kFrom = rgb(255, 0, 0), kTo = rgb(0, 0, 255), kBorder = rgb(0, 128, 0);
// An 80 by 40 button: its right and bottom edges lie outside it, since the tests expect (right,
// bottom) unpainted and (right-1, bottom-1) painted.
constexpr Rect kPos{10, 10, 90, 50};

// One state's appearance. The defaults give a red-to-blue gradient in direction 0, a 2-pixel green
// border and a rectangular face, with both border and face shown.
struct Face {
    ColorRef from = kFrom, to = kTo;
    int direction = 0, border = 2;
    ColorRef borderColor = kBorder;
    int style = kRectangularFace;
    int noBorder = 0, noFace = 0;
};

void setFace(CDrawObj& obj, int state, const Face& f)
{
    // States are numbered from 1, so state s uses kStates[s-1]; the tests pass 1 to 3.
    const StateFields& s = kStates[static_cast<std::size_t>(state - 1)];
    obj.SetParam(s.gradientFrom, static_cast<std::int32_t>(f.from));
    obj.SetParam(s.gradientTo, static_cast<std::int32_t>(f.to));
    obj.SetParam(s.gradientDirection, static_cast<std::uint8_t>(f.direction));
    obj.SetParam(s.borderWidth, f.border);
    obj.SetParam(s.borderColor, static_cast<std::int32_t>(f.borderColor));
    obj.SetParam(s.faceStyle, static_cast<std::uint8_t>(f.style));
    obj.SetParam(s.noBorder, f.noBorder);
    obj.SetParam(s.noFace, f.noFace);
}

// A button in state 1 with every reference bound (index and address 0) and no caption.
std::unique_ptr<CDrawObj> makeButton(const Face& face = {})
{
    auto obj = test::makeShape(ShapeKind::Button, kPos);
    obj->m_strName.clear();
    obj->m_cornerSize = {16, 16};
    obj->SetParam(kState, 1);
    // 9 is a value no paint here records, so a test can see whether a paint wrote the state it
    // drew; the picture cases expect 9 when nothing was drawn.
    obj->SetParam(kLastPaintedState, 9);
    setFace(*obj, 1, face);
    return obj;
}

struct Painted {
    Surface target{100, 60, kUnder};
    // Magenta and cyan mark the work surfaces, so any of their pixels found on the target means
    // the painter copied over work it never drew.
    Surface work1{100, 60, rgb(255, 0, 255)};  // stale content must never show
    Surface work2{100, 60, rgb(0, 255, 255)};
};

std::unique_ptr<Painted> paint(CDrawObj& obj, const PaintContext& ctx = {})
{
    auto p = std::make_unique<Painted>();
    PaintObject(obj, {p->target, &p->work1, &p->work2}, 1, ctx);
    return p;
}

bool untouched(const Surface& s)
{
    // countNot counts the pixels that are not kUnder; zero means the paint left the surface as it
    // was.
    return countNot(s, kUnder, s.bounds()) == 0;
}

// The placeholder: a white box with dark text, instead of the face.
bool showsPlaceholder(const Surface& s)
{
    const int white = countPixels(s, kWhite, kPos);
    // More than half of the button but not all of it must be white. For 80 × 40 = 3200 pixels,
    // that is between 1601 and 3199 white, so some dark text is present.
    return white > kPos.width() * kPos.height() / 2 && white < kPos.width() * kPos.height();
}

TEST(ButtonPainter, RectangularFaceRingsGradientAndOptions)
{
    struct Case {
        const char* what;
        Face face;
        ColorRef topLeft, bottomRight, centre;  // centre: kInvalidColor = a gradient colour
    };
    // Cells holding kInvalidColor are checked loosely, as some blend of the two gradient colours.
    const ColorRef gradient = kInvalidColor;
    const Case cases[] = {
        {"rings over the gradient", {}, kBorder, invertColor(kBorder), gradient},
        {"no border", {.noBorder = 1}, kFrom, gradient, gradient},
        {"no face: rings on what lies under", {.noFace = 1}, kBorder, invertColor(kBorder), kUnder},
        {"no gradient direction: what lies under shows", {.direction = 7}, kBorder, invertColor(kBorder), kUnder},
    };
    for (const Case& c : cases) {
        auto obj = makeButton(c.face);
        const auto p = paint(*obj);
        const Surface& s = p->target;
        EXPECT_EQ(s.getPixel(kPos.left, kPos.top), c.topLeft) << c.what;
        // One pixel right of the corner lies on the border's top edge, or on the gradient's first
        // colour (kFrom) when there is no border.
        EXPECT_EQ(s.getPixel(kPos.left + 1, kPos.top), c.face.noBorder ? kFrom : kBorder) << c.what;
        const ColorRef br = s.getPixel(kPos.right - 1, kPos.bottom - 1);
        const ColorRef mid = s.getPixel(50, 30);
        // The bottom-right corner is nearer the gradient's end, so its blue must exceed its red.
        if (c.bottomRight == gradient)
            EXPECT_GT(blueOf(br), redOf(br)) << c.what;
        else
            EXPECT_EQ(br, c.bottomRight) << c.what;
        if (c.centre == gradient)
            EXPECT_TRUE(redOf(mid) > 0 && blueOf(mid) > 0 && greenOf(mid) == 0) << c.what;
        else
            EXPECT_EQ(mid, c.centre) << c.what;
        EXPECT_EQ(s.getPixel(kPos.right, kPos.bottom), kUnder) << c.what;  // nothing outside
        EXPECT_EQ(countPixels(s, rgb(255, 0, 255), s.bounds()) + countPixels(s, rgb(0, 255, 255), s.bounds()), 0) << c.what;
        // Every case paints state 1 and records it as the last painted state.
        EXPECT_EQ(obj->Param(kLastPaintedState), 1) << c.what;
    }
}

TEST(ButtonPainter, HorizontalGradientRunsLeftToRight)
{
    auto obj = makeButton({.direction = 1, .noBorder = 1});
    const auto p = paint(*obj);
    // A horizontal gradient gives the whole left column kFrom, at any height.
    EXPECT_EQ(p->target.getPixel(kPos.left, 30), kFrom);
    EXPECT_EQ(p->target.getPixel(kPos.left, kPos.bottom - 1), kFrom);
    EXPECT_GT(blueOf(p->target.getPixel(kPos.right - 1, 20)), 200);
}

TEST(ButtonPainter, RoundFaceKeepsCornersAndDrawsTheOutline)
{
    // Sentinel pen and brush values that no paint writes, so a test can see whether a paint
    // replaced them.
    constexpr LogPen kUntouchedPen{PS_SOLID, 7, 7, rgb(1, 2, 3)};
    constexpr LogBrush kUntouchedBrush{BS_HATCHED, rgb(4, 5, 6), 2};
    constexpr LogBrush kWhiteBrush{BS_SOLID, 0x00FFFFFF, 0};
    struct Case {
        const char* what;
        Face face;
        ColorRef topMiddle;  // kInvalidColor: a gradient colour
        LogPen pen;          // what the object keeps from the paint
        LogBrush brush;
    };
    const Case cases[] = {
        {"outline in the border colour", {.border = 3, .style = 0}, kBorder, {PS_INSIDEFRAME, 3, 3, kBorder}, kWhiteBrush},
        {"no border option: the pen band stays see-through", {.border = 3, .style = 0, .noBorder = 1}, kUnder,
         {PS_INSIDEFRAME, 3, 3, 0}, kWhiteBrush},
        {"border width 0: no outline", {.border = 0, .style = 0}, kUnder, {PS_INSIDEFRAME, 0, 0, 0}, kWhiteBrush},
        {"no face: only the outline", {.border = 3, .style = 2, .noFace = 1}, kBorder, {PS_INSIDEFRAME, 3, 3, kBorder},
         kUntouchedBrush},
    };
    for (const Case& c : cases) {
        auto obj = makeButton(c.face);
        obj->m_penInfo = kUntouchedPen;
        obj->m_brushInfo = kUntouchedBrush;
        // The simulator's paint leaves the object's pen and brush alone.
        PaintContext run;
        // A run-mode paint comes first, so the object's pen and brush must still hold the
        // sentinels after it.
        run.runMode = true;
        (void)paint(*obj, run);
        EXPECT_EQ(obj->m_penInfo, kUntouchedPen) << c.what;
        EXPECT_EQ(obj->m_brushInfo, kUntouchedBrush) << c.what;
        const auto p = paint(*obj);
        const Surface& s = p->target;
        // A round face leaves the rectangle's corners unpainted.
        EXPECT_EQ(s.getPixel(kPos.left, kPos.top), kUnder) << c.what;
        EXPECT_EQ(s.getPixel(kPos.right - 1, kPos.bottom - 1), kUnder) << c.what;
        // The top middle shows the outline: the border colour, or kUnder when the border is
        // switched off or its width is 0.
        EXPECT_EQ(s.getPixel(50, kPos.top), c.topMiddle) << c.what;
        const ColorRef mid = s.getPixel(50, 30);
        if (c.face.noFace)
            EXPECT_EQ(mid, kUnder) << c.what;
        else
            EXPECT_TRUE(redOf(mid) > 0 && blueOf(mid) > 0 && greenOf(mid) == 0) << c.what;
        // The editor's paint keeps the pen and brush it drew with in the object.
        EXPECT_EQ(obj->m_penInfo, c.pen) << c.what;
        // With no face the brush keeps its sentinel; otherwise the editor's paint stores a solid
        // white brush.
        EXPECT_EQ(obj->m_brushInfo, c.brush) << c.what;
    }
}

TEST(ButtonPainter, BlackColoursAreRaisedToOneAndStoredBack)
{
    const StateFields& f = kStates[0];
    {
        // A gradient start of 0 is stored back as 1 and painted as 1, so black is kept apart from
        // the key colour.
        auto obj = makeButton({.from = 0, .noBorder = 1});
        const auto p = paint(*obj);
        EXPECT_EQ(obj->Param(f.gradientFrom), 1);
        EXPECT_EQ(p->target.getPixel(50, kPos.top), 1u);
    }
    {
        // The same happens to a black border colour on a round face: the parameter becomes 1 and
        // the outline pixel at the top middle is 1.
        auto obj = makeButton({.from = 0, .border = 2, .borderColor = 0, .style = 0});
        const auto p = paint(*obj);
        EXPECT_EQ(obj->Param(f.gradientFrom), 1);
        EXPECT_EQ(obj->Param(f.borderColor), 1);
        EXPECT_EQ(p->target.getPixel(50, kPos.top), 1u);  // the outline survives the black key
    }
}

TEST(ButtonPainter, StateByteSelectsTheAppearance)
{
    struct Case {
        int state;
        bool drawn;
    };
    // Only states 1 to 3 are drawn. 0, 4 and 255 leave the target untouched, yet each is still
    // recorded as the last painted state.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}, Case{255, false}}) {
        auto obj = makeButton();
        obj->m_strName = "OK";
        for (int s = 1; s <= 3; ++s)
            setFace(*obj, s, {.from = rgb(40 * s, 0, 0), .to = rgb(40 * s, 0, 0), .noBorder = 1});
        obj->SetParam(kState, static_cast<std::uint8_t>(c.state));
        const auto p = paint(*obj);
        if (!c.drawn) {
            EXPECT_TRUE(untouched(p->target)) << c.state;           // neither face nor caption
            EXPECT_EQ(obj->Param(kLastPaintedState), c.state) << c.state << ": recorded all the same";
            continue;
        }
        EXPECT_EQ(p->target.getPixel(kPos.left + 1, kPos.top + 1), rgb(40 * c.state, 0, 0)) << c.state;
        EXPECT_EQ(obj->Param(kLastPaintedState), c.state) << c.state;
    }
}

// Hover and press in the simulator are run state: the editing view shows the stored state,
// and the run view's record of what it last drew survives the editor's paint.
TEST(ButtonPainter, EditorShowsTheStoredStateNotTheSimulatorsOne)
{
    for (const int runState : {2, 3}) {
        SCOPED_TRACE(runState);
        auto obj = makeButton();
        for (int s = 1; s <= 3; ++s)
            setFace(*obj, s, {.from = rgb(40 * s, 0, 0), .to = rgb(40 * s, 0, 0), .noBorder = 1});
        // The simulator's copy of the state is set, while the stored state stays 1.
        SetRunParam(*obj, kState, static_cast<std::uint8_t>(runState));
        PaintContext run;
        run.runMode = true;
        EXPECT_EQ(paint(*obj, run)->target.getPixel(kPos.left + 1, kPos.top + 1), rgb(40 * runState, 0, 0));
        EXPECT_EQ(obj->Param(kLastPaintedState), runState);
        // The editor's paint draws stored state 1, rgb(40,0,0), whatever the run state is.
        EXPECT_EQ(paint(*obj)->target.getPixel(kPos.left + 1, kPos.top + 1), rgb(40, 0, 0));
        // The editor's paint does not overwrite the run view's record, and Param(kState) still
        // reads the run state.
        EXPECT_EQ(obj->Param(kLastPaintedState), runState);
        EXPECT_EQ(obj->Param(kState), runState);
    }
}

TEST(ButtonPainter, CaptionCentredInTheTextColour)
{
    auto obj = makeButton({.noBorder = 1, .noFace = 1});
    obj->m_strName = "按钮";
    obj->SetParam(kTextColor, static_cast<std::int32_t>(rgb(0, 0, 200)));
    const auto p = paint(*obj);
    const int ink = countPixels(p->target, rgb(0, 0, 200), kPos);
    EXPECT_GT(ink, 20);
    // All the caption's ink must lie inside the button.
    EXPECT_EQ(countPixels(p->target, rgb(0, 0, 200), p->target.bounds()), ink);
    // Centred: as much ink left of the middle as right of it, give or take a stroke.
    const int left = countPixels(p->target, rgb(0, 0, 200), {kPos.left, kPos.top, 50, kPos.bottom});
    // Ink left of x = 50 and ink right of it must agree to within a quarter of all the ink.
    EXPECT_NEAR(left, ink - left, ink / 4);
}

struct PictureFixture {
    ColorRef colour = rgb(0, 200, 0);
    std::shared_ptr<Picture> pic = std::make_shared<Picture>();
    PaintContext ctx;
    PictureFixture()
    {
        // A 4 × 2 picture: the left half is green and the right half white, the colour the cases
        // set as transparent.
        pic->pixels.reset(4, 2, colour);
        pic->pixels.fillRect({2, 0, 4, 2}, kWhite);  // right half in the key colour
        ctx.projectDir = "/project";
        // Returns the picture only for a file named a.bmp and null for any other, so "gone.bmp"
        // stands for a file that cannot be read.
        ctx.loadPicture = [this](const std::filesystem::path& p) -> PicturePtr {
            return p.filename() == "a.bmp" ? pic : nullptr;
        };
    }
};

TEST(ButtonPainter, PictureAppearanceAndMissingPictures)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        int transparent;
        ColorRef left, right;  // kInvalidColor: nothing drawn at all
    };
    const Case cases[] = {
        {"stretched over the button", {"\\UserPicture\\a.bmp"}, 0, rgb(0, 200, 0), kWhite},
        {"key colour left out", {"\\UserPicture\\a.bmp"}, 1, rgb(0, 200, 0), kUnder},
        {"no entry for the state", {}, 0, kInvalidColor, kInvalidColor},
        {"file cannot be read", {"\\UserPicture\\gone.bmp"}, 0, kInvalidColor, kInvalidColor},
    };
    for (const Case& c : cases) {
        PictureFixture fx;
        auto obj = makeButton();
        obj->m_strName = "OK";
        obj->m_strFiles = c.files;
        obj->SetParam(kStates[0].usePicture, 1);
        obj->SetParam(kStates[0].pictureTransparent, c.transparent);
        obj->SetParam(kStates[0].transparentColor, static_cast<std::int32_t>(kWhite));
        const auto p = paint(*obj, fx.ctx);
        // Without a picture nothing is drawn, not even the caption, and the last painted state
        // stays 9.
        if (c.left == kInvalidColor) {
            EXPECT_TRUE(untouched(p->target)) << c.what;  // not even the caption
            EXPECT_EQ(obj->Param(kLastPaintedState), 9) << c.what;
            continue;
        }
        EXPECT_EQ(p->target.getPixel(kPos.left + 2, kPos.top + 2), c.left) << c.what;
        // The picture is stretched, so each side of the button takes its half's colour; with
        // transparency on, the white half lets kUnder show.
        EXPECT_EQ(p->target.getPixel(kPos.right - 2, kPos.bottom - 2), c.right) << c.what;
        EXPECT_EQ(obj->Param(kLastPaintedState), 1) << c.what;
    }
}

TEST(ButtonPainter, LatchedKeyboardKeysAreDrawnPressedOnlyInTheSimulator)
{
    struct Case {
        const char* function;
        // A pointer to member picks which of the context's latch flags the case sets.
        bool PaintContext::*latch;
        bool run, compiling;
        int state;
    };
    const Case cases[] = {
        {"键盘\"Shift\"", &PaintContext::shiftLatch, true, false, 3},
        {"键盘\"Capslk\"", &PaintContext::capsLock, true, false, 3},
        {"键盘\"Ins\"", &PaintContext::insertMode, true, false, 3},
        {"键盘\"PingYinSwitch\"", &PaintContext::pinyinMode, true, false, 3},
        {"键盘\"Shift\"", &PaintContext::capsLock, true, false, 1},   // another key's latch
        {"键盘\"Shift\"", &PaintContext::shiftLatch, false, false, 1}, // editing view
        {"键盘\"Shift\"", &PaintContext::shiftLatch, true, true, 1},   // compile render
        {"Shift", &PaintContext::shiftLatch, true, false, 1},
    };
    for (const Case& c : cases) {
        auto obj = makeButton();
        setFace(*obj, 3, {.from = rgb(0, 90, 0), .to = rgb(0, 90, 0), .noBorder = 1});
        // The button's function is m_strFiles[3]. Only the quoted keyboard name matches, so a
        // plain "Shift" leaves the state at 1.
        obj->m_strFiles = {"", "", "", c.function};
        PaintContext ctx;
        ctx.runMode = c.run;
        ctx.compiling = c.compiling;
        ctx.*c.latch = true;
        const auto p = paint(*obj, ctx);
        // A key is drawn pressed only when its own latch is set in run mode and the paint is not
        // compiling; kState then becomes 3 and state 3's green face is drawn.
        EXPECT_EQ(obj->Param(kState), c.state) << c.function;
        EXPECT_EQ(p->target.getPixel(50, 30) == rgb(0, 90, 0), c.state == 3) << c.function;
    }
}

TEST(ButtonPainter, HideBitInTheSimulator)
{
    enum Look { Drawn, Hidden, Placeholder };
    struct Case {
        bool run;
        std::int32_t address, bit;
        std::uint8_t byte;
        Look look;
    };
    const Case cases[] = {
        {true, 100, 3, 0x08, Drawn},   {true, 100, 3, 0xF7, Hidden},     {false, 100, 3, 0x00, Drawn},
        {true, 100, 11, 0x00, Drawn},  // bit 11 is bit 3 of the next byte
        {true, 0x10000, 0, 0x00, Drawn},      // outside 0..0xFFFF: the hide test is not used
        {true, 0xFFFF, 8, 0x00, Placeholder}, // the bit's byte lies past the memory
        {true, 100, -1, 0x00, Placeholder},
    };
    for (const Case& c : cases) {
        auto bank = std::make_unique<VarBank>();
        // Byte 100 holds the case's byte and byte 101 has bit 3 set, so bit 11 (bit 3 of byte 101)
        // reads as set. With bit 3 set the button is drawn; clear (0xF7) hides it.
        EXPECT_TRUE(bank->writeByte(100, c.byte));
        EXPECT_TRUE(bank->writeByte(101, 0x08));
        auto obj = makeButton({.noBorder = 1});
        obj->SetParam(kHideOption, 1);
        // Offset 184 is written as a raw 32-bit value; the unbound cases name it the hide
        // reference's address.
        SetParamI32(*obj, 184, c.address);
        obj->SetParam(kHideBit, c.bit);
        PaintContext ctx;
        ctx.runMode = c.run;
        ctx.varMem = bank.get();
        const auto p = paint(*obj, ctx);
        // Untouched means hidden; a mostly white box means the placeholder; anything else counts
        // as drawn.
        const Look look = untouched(p->target) ? Hidden : showsPlaceholder(p->target) ? Placeholder : Drawn;
        EXPECT_EQ(look, c.look) << c.address << " bit " << c.bit;
    }
}

TEST(ButtonPainter, UnboundRequiredReferencesShowThePlaceholder)
{
    struct Case {
        const char* what;
        std::function<void(CDrawObj&)> setUp;
        bool placeholder;
    };
    // Each case writes -1 at one raw offset. Only a reference the button's options or function
    // require turns an unbound field into the placeholder.
    const Case cases[] = {
        {"all bound", [](CDrawObj&) {}, false},
        {"hide option, index -1", [](CDrawObj& o) { o.SetParam(kHideOption, 1); SetParamI32(o, 172, -1); }, true},
        {"hide option, address -1", [](CDrawObj& o) { o.SetParam(kHideOption, 1); SetParamI32(o, 184, -1); }, true},
        {"hide unbound, option off", [](CDrawObj& o) { SetParamI32(o, 172, -1); }, false},
        {"write enable unbound", [](CDrawObj& o) { o.SetParam(kWriteEnableOption, 1); SetParamI32(o, 220, -1); }, true},
        {"operates its variable, unbound",
         [](CDrawObj& o) { o.m_strFiles = {"", "", "", "操作变量"}; SetParamI32(o, 128, -1); }, true},
        {"another function, variable unbound",
         [](CDrawObj& o) { o.m_strFiles = {"", "", "", "切换画面"}; SetParamI32(o, 164, -1); }, false},
    };
    for (const Case& c : cases) {
        auto obj = makeButton({.noBorder = 1});
        c.setUp(*obj);
        const auto p = paint(*obj);
        EXPECT_EQ(showsPlaceholder(p->target), c.placeholder) << c.what;
    }
}

TEST(ButtonPainter, MissingWorkSurfacesGiveTheSamePixels)
{
    // Once with a round face and a 3-pixel border, once with the default rectangular face.
    for (const Face& face : {Face{.border = 3, .style = 0}, Face{}}) {
        auto a = makeButton(face);
        auto b = makeButton(face);
        const auto withWork = paint(*a);
        Surface alone(100, 60, kUnder);
        // Only the target is given, with no work surfaces.
        PaintObject(*b, {alone}, 1, PaintContext{});
        // Equal ink counts first, then every pixel must match.
        EXPECT_EQ(countNot(alone, kUnder, alone.bounds()), countNot(withWork->target, kUnder, alone.bounds()));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(alone.getPixel(x, y), withWork->target.getPixel(x, y)) << x << "," << y;
    }
}

TEST(ButtonPainter, HostileBlocksDoNotCrash)
{
    // Extreme positions: the full int range, a rectangle with its sides swapped, one partly off
    // the surface, and an empty one.
    const Rect positions[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {90, 50, 10, 10}, {-50, -50, 5, 5}, {0, 0, 0, 0}};
    const int widths[] = {INT_MAX, INT_MIN, -1, 1 << 20};
    for (const Rect& pos : positions)
        for (int width : widths)
            for (int style : {0, 1}) {
                auto obj = makeButton({.direction = 1, .border = width, .style = style});
                obj->m_rcPosition = pos;
                // Extreme corner sizes and font height are added on top, along with a caption too
                // long for the button.
                obj->m_cornerSize = {INT_MAX, INT_MIN};
                obj->m_strName = "很长的按钮文字很长的按钮文字";
                obj->m_logfont.lfHeight = INT_MIN;
                const auto p = paint(*obj);
                // inkOutside counts the painted pixels outside pos, and it must be zero for every
                // combination.
                EXPECT_EQ(test::inkOutside(p->target, kUnder, pos), 0)
                    << pos.left << "," << pos.top << " width " << width << " style " << style;
            }
}

} // namespace
} // namespace qv
