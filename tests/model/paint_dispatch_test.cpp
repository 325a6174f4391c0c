// The paint dispatch and the shared painting rules.
#include "model/paint/shape_painters.h"
#include "model/params/blocks/table_block.h"
#include "model/vars/var_bank.h"
#include "paint_fixtures.h"

namespace qv {
namespace {

using namespace test;

// Blue fill written into shape parameters, so a painted shape leaves non-white pixels on the white
// surface.
constexpr auto kBlue = static_cast<std::int32_t>(rgb(0, 0, 255));

// Counts calls to probePainter. Tests reset it before each paint so they can tell whether the
// button painter ran, since that painter leaves no pixels.
int g_probeCalls = 0;
// Painter installed for the button kind while a ButtonProbe lives; it draws nothing and only bumps
// the counter.
void probePainter(CDrawObj&, const PaintSurfaces&, const PaintContext&)
{
    ++g_probeCalls;
}

// Installs the probe for the button kind while a test runs.
struct ButtonProbe {
    // The member initializer runs before the constructor body swaps in the probe, so this captures
    // the painter that was registered before.
    KindPainter saved = PaintRuleFor(ShapeKind::Button).painter;
    ButtonProbe()
    {
        g_probeCalls = 0;
        SetKindPainter(ShapeKind::Button, probePainter);
    }
    // Reinstalls the captured painter when the test scope ends, so later tests see the button
    // painter they started with.
    ~ButtonProbe() { SetKindPainter(ShapeKind::Button, saved); }
};

// The table encodes the dispatch rules. Rectangles and pipes paint on passes 0 and 2 but not on
// pass 1, and an ellipse paints on pass 7. Buttons paint only on passes 1 and 2. Reserved16 is not
// painted on pass 1. Codes 27 and -1 give kinds that paint nothing. Only the button and Reserved16
// rows expect the control flag.
TEST(PaintDispatch, PassAndKindDecideWhatIsPainted)
{
    ButtonProbe probe;
    struct Case {
        ShapeKind kind;
        int pass;
        bool painted, control;
    };
    const Case cases[] = {
        {ShapeKind::Rectangle, 0, true, false}, {ShapeKind::Rectangle, 1, false, false}, {ShapeKind::Rectangle, 2, true, false},
        {ShapeKind::Pipe, 0, true, false},      {ShapeKind::Pipe, 1, false, false},      {ShapeKind::Ellipse, 7, true, false},
        {ShapeKind::Button, 0, false, true},    {ShapeKind::Button, 1, true, true},      {ShapeKind::Button, 2, true, true},
        {ShapeKind::Reserved16, 1, false, true}, {KindFromCode(27), 0, false, false}, {KindFromCode(27), 1, false, false},
        {KindFromCode(-1), 2, false, false},
    };
    for (const Case& c : cases) {
        // A new white surface for each case keeps pixels from one case out of the next case's
        // count.
        Surface s(60, 60, kWhite);
        auto obj = makeShape(c.kind, {10, 10, 50, 50});
        // Every shape gets both the rectangle fill and the pipe centre colour, so whichever kind
        // is painted has a non-white colour to draw with.
        obj->SetParam(blocks::rectangle::kFillColor, static_cast<std::int32_t>(rgb(0, 0, 255)));
        obj->SetParam(blocks::pipe::kCentreColor, static_cast<std::int32_t>(rgb(0, 0, 255)));
        g_probeCalls = 0;
        PaintObject(*obj, {s}, c.pass, PaintContext{});
        // A case counts as painted if any pixel stopped being white or the probe painter ran.
        const bool painted = countNot(s, kWhite, s.bounds()) > 0 || g_probeCalls > 0;
        EXPECT_EQ(painted, c.painted) << "kind " << c.kind << " pass " << c.pass;
        // The flag is read after PaintObject, so the dispatch itself must set m_bControl by kind,
        // whatever the pass.
        EXPECT_EQ(obj->m_bControl != 0, c.control) << "kind " << c.kind << " pass " << c.pass;
    }
}

TEST(PaintDispatch, UncreatablePenOrBrushPaintsNothing)
{
    Surface s(40, 40, kWhite);
    auto obj = makeShape(ShapeKind::Ellipse, {0, 0, 30, 30});
    // This test expects pen style 77 not to be creatable, and the ellipse must then leave every
    // pixel white.
    obj->m_penInfo.style = 77;
    PaintObject(*obj, {s}, 0, {});
    EXPECT_EQ(countNot(s, kWhite, s.bounds()), 0);
}

// Only the button and Reserved17 are numbered, as 0 and 1 in list order. The pipe, scale and table
// get no number box.
TEST(PaintDispatch, ControlNumbersCountOnlyControlsInListOrder)
{
    ButtonProbe probe;
    std::vector<std::unique_ptr<CDrawObj>> objects;
    objects.push_back(makeShape(ShapeKind::Pipe, {40, 30, 80, 60}));
    objects.push_back(makeShape(ShapeKind::Button, {140, 30, 180, 60}));
    objects.push_back(makeShape(ShapeKind::Scale, {240, 30, 280, 60}));
    objects.push_back(makeShape(ShapeKind::Reserved17, {340, 30, 380, 60}));
    objects.push_back(makeShape(ShapeKind::Table, {440, 30, 480, 60}));
    Surface s(500, 80, kWhite);
    PaintContext ctx;
    ctx.showControlNumbers = true;
    PaintAll(objects, {s}, ctx);
    // A number box is 32 by 20 and sits above and to the left of the object's top-left corner. For
    // x 140 it is (108, 10, 140, 30).
    auto numberBox = [](int x) { return Rect{x - 32, 10, x, 30}; };
    constexpr ColorRef kRed = 0x0000FF;
    EXPECT_EQ(countPixels(s, kRed, numberBox(40)), 0);
    EXPECT_GT(countPixels(s, kRed, numberBox(140)), 0);
    EXPECT_EQ(countPixels(s, kRed, numberBox(240)), 0);
    EXPECT_GT(countPixels(s, kRed, numberBox(340)), 0);
    EXPECT_EQ(countPixels(s, kRed, numberBox(440)), 0);
    // "0" and "1": the digit shapes differ
    Surface zero(32, 20), one(32, 20);
    // Copies the button's box (x 108) and the Reserved17 box (x 308) out for comparison. Each
    // surface holds 32 times 20, or 640, pixels.
    zero.bitBlt(0, 0, 32, 20, s, 108, 10);
    one.bitBlt(0, 0, 32, 20, s, 308, 10);
    EXPECT_NE(std::vector<std::uint32_t>(zero.bits(), zero.bits() + 640), std::vector<std::uint32_t>(one.bits(), one.bits() + 640));
    // The single button ran the probe once. Reserved17 is numbered but does not go through the
    // button painter.
    EXPECT_EQ(g_probeCalls, 1);
}

// The callback answers reach for every object. Rectangle, pipe and table must vanish when it
// returns false, while scale and button are painted either way.
TEST(PaintDispatch, AnObjectThatCannotReachTheRepaintIsLeftOutOnlyWhenItStaysInItsBox)
{
    ButtonProbe probe;
    struct Case {
        ShapeKind kind;
        bool paintedOutOfReach;
        void (*setUp)(CDrawObj&);
    };
    const Case cases[] = {
        {ShapeKind::Rectangle, false, [](CDrawObj& o) { o.SetParam(blocks::rectangle::kFillColor, kBlue); }},
        {ShapeKind::Pipe, false, [](CDrawObj& o) { o.SetParam(blocks::pipe::kCentreColor, kBlue); }},
        {ShapeKind::Table, false, [](CDrawObj& o) {
             // The comma operator chains the three SetParam calls in one statement.
             o.SetParam(blocks::table::kLineWidth, 2), o.SetParam(blocks::table::kRows, 3), o.SetParam(blocks::table::kColumns, 3);
         }},
        {ShapeKind::Scale, true, [](CDrawObj& o) {
             o.SetParam(blocks::scale::kColor, kBlue), o.SetParam(blocks::scale::kBaseLine, 1);
             o.SetParam(blocks::scale::kBaseWidth, 2), o.SetParam(blocks::scale::kMajorCount, 5);
             o.SetParam(blocks::scale::kMajorThickness, 2);
         }},
        {ShapeKind::Button, true, [](CDrawObj&) {}},
    };
    for (const Case& c : cases) {
        for (const bool reach : {true, false}) {
            std::vector<std::unique_ptr<CDrawObj>> objects;
            objects.push_back(makeShape(c.kind, {40, 30, 80, 60}));
            c.setUp(*objects.back());
            Surface s(120, 80, kWhite);
            PaintContext ctx;
            ctx.showControlNumbers = true;
            g_probeCalls = 0;
            PaintAll(objects, {s}, ctx, nullptr, [&](const CDrawObj&) { return reach; });
            const bool painted = countNot(s, kWhite, s.bounds()) > 0 || g_probeCalls > 0;
            // Expected painted is reach || paintedOutOfReach. For the scale with reach false, that
            // is false || true, so paint is expected.
            EXPECT_EQ(painted, reach || c.paintedOutOfReach) << "kind " << c.kind << " reach " << reach;
        }
    }
}

TEST(PaintDispatch, NumberBoxAtThePageCornerIsClipped)
{
    auto obj = makeShape(ShapeKind::Button, {0, 0, 40, 40});
    Surface s(60, 60, kWhite);
    // Without clipping, this box would write at negative coordinates.
    PaintControlNumber(*obj, s, 3); // box (-32, -20, 0, 0): nothing on the page, no fault
    EXPECT_EQ(countNot(s, kWhite, s.bounds()), 0);
}

TEST(PaintRules, UnboundPlaceholder)
{
    // The rect is given with left above right and top above bottom; DrawInvalid normalises it in
    // place, as the next check shows.
    auto obj = makeShape(ShapeKind::Button, {50, 40, 10, 10});
    obj->m_logfont.lfHeight = 12;
    obj->m_penInfo.color = rgb(0, 0, 200);
    // A dark background tells untouched pixels apart from the white fill.
    Surface s(80, 60, rgb(9, 9, 9));
    DrawInvalid(*obj, s);
    EXPECT_EQ(obj->m_rcPosition, (Rect{10, 10, 50, 40}));
    EXPECT_EQ(s.getPixel(10, 38), kWhite);  // below the two text lines
    EXPECT_EQ(s.getPixel(48, 38), kWhite);
    // The fill reaches x 48 and y 38 but not the right and bottom edge pixel at (49, 39).
    EXPECT_EQ(s.getPixel(49, 39), rgb(9, 9, 9)); // the fill stops one short, as with a null pen
    EXPECT_GT(countPixels(s, rgb(0, 0, 200), {10, 10, 50, 40}), 0);  // text in the pen colour
    EXPECT_GT(countPixels(s, rgb(255, 0, 0), {10, 10, 50, 40}), 0);  // on the brush colour
    EXPECT_EQ(InvalidControlText(), "无效控件");
}

TEST(PaintRules, VariableReadsAreBoundsChecked)
{
    VarBank bank;
    // The value is written into the bank's last bytes, so the reads below can probe its end.
    EXPECT_TRUE(bank.writeTyped(0xFFFC, 4, -2));
    // 0x05 sets bits 0 and 2 of address 10.
    EXPECT_TRUE(bank.writeByte(10, 0x05));
    PaintContext ctx;
    EXPECT_FALSE(ctx.readVar(0, 1)); // no memory attached
    ctx.varMem = &bank;
    EXPECT_EQ(ctx.readVar(0xFFFC, 4), -2);
    EXPECT_FALSE(ctx.readVar(0xFFFD, 4));  // would leave the bank
    EXPECT_FALSE(ctx.readVar(0xFFFF, 2));
    EXPECT_FALSE(ctx.readVar(-1, 0));
    EXPECT_FALSE(ctx.readVar(0, 9));       // unknown type code
    // Bit 2 of 0x05 is set.
    EXPECT_EQ(ctx.readBit(10, 2), true);
    EXPECT_EQ(ctx.readBit(9, 9), false);   // bit 9 of address 9 is bit 1 of address 10
    // Bit 8 of 0xFFFF carries into the next address, which lies past the bank.
    EXPECT_FALSE(ctx.readBit(0xFFFF, 8));
}

TEST(PaintRules, HandlesInvertAndRestore)
{
    auto obj = makeShape(ShapeKind::Rectangle, {10, 10, 40, 30});
    Surface s(60, 60, kWhite);
    PaintHandles(*obj, s, 1);
    // Inverting white gives 0. The corner handle covers (7, 7) through (10, 10) but not (6, 6).
    EXPECT_EQ(s.getPixel(10, 10), 0u);
    EXPECT_EQ(s.getPixel(7, 7), 0u);
    EXPECT_EQ(s.getPixel(6, 6), kWhite);
    // A second inversion restores the pixels. Mode 0 must then leave the surface white too.
    PaintHandles(*obj, s, 2);
    EXPECT_EQ(countNot(s, kWhite, s.bounds()), 0);
    PaintHandles(*obj, s, 0);
    EXPECT_EQ(countNot(s, kWhite, s.bounds()), 0);
}

} // namespace
} // namespace qv
