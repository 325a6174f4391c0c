// Bit switch, indicator light, radio button and dynamic picture painters: the picture each
// state shows, forced states, captions, hints, placeholders, run-mode hide and move, and
// hostile block values.
#include "model/paint/controls/state_picture_painters.h"
#include "tests/fixtures/param_bytes.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/params/run_state.h"
#include "model/vars/var_bank.h"
#include "paint_fixtures.h"

#include <climits>
#include <functional>
#include <map>

namespace qv {
namespace {

using namespace test;

// The surface's starting colour, so a pixel still in this colour after a paint means nothing was
// drawn there.
constexpr ColorRef kPaper = rgb(0, 90, 0);
// In the tests below, a pixel one inside the box's top-left corner shows this colour when the
// outline placeholder is drawn.
constexpr ColorRef kRed = rgb(255, 0, 0); // the fixture's brush

// Pictures by file name, each one colour; unknown names fail to load.
struct PictureShelf {
    // Keyed by the file-name part of the path the painter asks for. Any name not in the map makes
    // the loader return null, which is how the tests make a picture go missing.
    std::map<std::string, ColorRef> colours;
    // The lambda captures this and reads the map on every call, so later changes to colours are
    // seen. The shelf must outlive any context holding the loader; in the fixture, ctx is declared
    // after shelf and is destroyed first.
    PictureLoader loader()
    {
        return [this](const std::filesystem::path& p) -> PicturePtr {
            const auto it = colours.find(p.filename().string());
            if (it == colours.end())
                return nullptr;
            // Each load builds a fresh 4x4 picture filled with one colour, so any pixel inside the
            // painted box shows which file was chosen.
            auto pic = std::make_shared<Picture>();
            pic->pixels.reset(4, 4, it->second);
            return pic;
        };
    }
};

// Each test gets a fresh variable bank, shelf, context and a 120x80 surface filled with kPaper.
class StatePaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The painters read variables through this pointer, so bytes written with mem.writeByte
        // are the ones they see.
        ctx.varMem = &mem;
        ctx.projectDir = "/nonexistent-project";
        shelf.colours = {{"on.bmp", rgb(0, 200, 0)}, {"off.bmp", rgb(0, 0, 200)}, {"f0.bmp", rgb(10, 0, 0)},
                         {"f1.bmp", rgb(20, 0, 0)},  {"f2.bmp", rgb(30, 0, 0)},   {"f3.bmp", rgb(40, 0, 0)}};
        // Set after the colours are filled. The loader looks names up at call time, so the order
        // only matters for the first paint.
        ctx.loadPicture = shelf.loader();
    }

    // Builds a switch or indicator with slot 0 as the ON picture and slot 1 as OFF. Slots 2 and 3
    // start empty; the caption test puts its text in slot 2.
    std::unique_ptr<CDrawObj> lamp(ShapeKind kind)
    {
        auto obj = makeShape(kind, {10, 10, 50, 40});
        obj->m_strFiles = {"\\UserPicture\\on.bmp", "\\UserPicture\\off.bmp", "", ""};
        SetParamI32(*obj, 20, 100); // bit variable address
        // Bit 9 falls 9 / 8 = 1 byte past 100, at bit 9 % 8 = 1. So 0x02 sets it and 0xFD clears
        // only that bit.
        SetParamU8(*obj, 25, 9);    // bit 9 of the word: byte 101, bit 1
        return obj;
    }

    VarBank mem;
    PictureShelf shelf;
    PaintContext ctx;
    Surface surface{120, 80, kPaper};
};

TEST_F(StatePaint, LampsShowTheStateOfTheirBit)
{
    const ColorRef on = rgb(0, 200, 0), off = rgb(0, 0, 200);
    struct Case {
        std::uint8_t byte101;
        int state;
        ColorRef shown;
    };
    const Case cases[] = {
        {0x02, -1, on},  {0xFD, -1, off}, // bit 1 of the byte after the address
        {0x02, 1, off},  {0x00, 0, on},   // forced states ignore the variable
        {0x02, 7, on},                    // any other state reads the variable
    };
    // Both kinds read the bit address and bit index at the same offsets, 20 and 25, so one case
    // table serves both.
    for (const ShapeKind kind : {ShapeKind::BitSwitch, ShapeKind::Indicator}) {
        for (const Case& c : cases) {
            auto obj = lamp(kind);
            EXPECT_TRUE(mem.writeByte(101, c.byte101));
            // The surface is shared by all cases, so it is reset before each paint.
            surface.clear(kPaper);
            if (kind == ShapeKind::BitSwitch)
                PaintBitSwitch(*obj, {surface}, ctx, c.state);
            else
                PaintIndicator(*obj, {surface}, ctx, c.state);
            EXPECT_EQ(surface.getPixel(30, 25), c.shown) << kind << " state " << c.state;
        }
        // The document's paint takes the state from the variable.
        auto obj = lamp(kind);
        EXPECT_TRUE(mem.writeByte(101, 0x02));
        PaintObject(*obj, {surface}, 1, ctx);
        EXPECT_EQ(surface.getPixel(30, 25), on);
    }
}

TEST_F(StatePaint, LampCaptionHintAndMissingPicture)
{
    const ColorRef caption = rgb(250, 250, 0);
    struct Case {
        ShapeKind kind;
        int captionColourOffset;
    };
    // The caption colour sits at a different block offset for each kind: 68 for the bit switch and
    // 48 for the indicator.
    for (const Case& c : {Case{ShapeKind::BitSwitch, 68}, Case{ShapeKind::Indicator, 48}}) {
        auto obj = lamp(c.kind);
        obj->m_logfont.lfHeight = 16;
        obj->m_strFiles[2] = "ON";
        SetParamI32(*obj, c.captionColourOffset, static_cast<std::int32_t>(caption));
        EXPECT_TRUE(mem.writeByte(101, 0x02));
        surface.clear(kPaper);
        PaintObject(*obj, {surface}, 1, ctx);
        EXPECT_GT(countPixels(surface, caption, {10, 10, 50, 40}), 0);

        // A missing ON picture: nothing at all, not even the caption.
        obj->m_strFiles[0] = "\\UserPicture\\gone.bmp";
        surface.clear(kPaper);
        PaintObject(*obj, {surface}, 1, ctx);
        // All 120 * 80 pixels still hold the paper colour.
        EXPECT_EQ(countPixels(surface, kPaper, surface.bounds()), 120 * 80);

        // One picture only: the outline with its hint in black.
        obj->m_strFiles = {"\\UserPicture\\on.bmp"};
        surface.clear(kPaper);
        PaintObject(*obj, {surface}, 1, ctx);
        EXPECT_EQ(surface.getPixel(11, 11), kRed);
        // 0 is black, the hint text colour.
        EXPECT_GT(countPixels(surface, 0, {12, 12, 48, 38}), 0);
        EXPECT_EQ(countPixels(surface, kWhite, {12, 12, 48, 38}), 0) << "the hint is drawn transparent";
        EXPECT_EQ(countPixels(surface, rgb(0, 200, 0), surface.bounds()), 0);
    }
}

// The dynamic picture's hint keeps the surface's background mode: on a fresh surface the
// text stands on its white background box.
TEST_F(StatePaint, DynamicPictureHintInTheSurfacesBackgroundMode)
{
    auto obj = makeShape(ShapeKind::DynamicPicture, {10, 10, 110, 40});
    obj->m_logfont.lfHeight = 16;
    obj->m_strFiles.clear();
    // The frame variable's address, the same offset the later frame tests use.
    SetParamI32(*obj, 48, 100);
    PaintObject(*obj, {surface}, 1, ctx);
    EXPECT_GT(countPixels(surface, 0, {12, 12, 108, 38}), 0);
    EXPECT_GT(countPixels(surface, kWhite, {12, 12, 108, 38}), 0);
    // The hint paints both black text and a white box. The surface must still be in OPAQUE mode
    // afterwards, so the painter leaves the mode as it found it.
    EXPECT_EQ(surface.bkMode(), OPAQUE);
}

TEST_F(StatePaint, UnboundAndHiddenControls)
{
    struct Case {
        const char* what;
        ShapeKind kind;
        std::function<void(CDrawObj&)> set;
        bool runMode;
        ColorRef centre;
    };
    const ColorRef on = rgb(0, 200, 0);
    // Each set lambda writes into the block at raw byte offsets. A white centre means the
    // placeholder was drawn, paper means nothing was drawn, and the ON colour means the picture
    // for bit 1 was shown.
    const Case cases[] = {
        {"bit switch bit unbound", ShapeKind::BitSwitch, [](CDrawObj& o) { SetParamI32(o, 16, -1); }, false, kWhite},
        {"indicator bit address", ShapeKind::Indicator, [](CDrawObj& o) { SetParamI32(o, 20, -1); }, false, kWhite},
        {"bit switch hide unbound", ShapeKind::BitSwitch, [](CDrawObj& o) { SetParamU8(o, 30, 1); SetParamI32(o, 48, -1); }, false, kWhite},
        {"indicator hide unbound", ShapeKind::Indicator, [](CDrawObj& o) { SetParamU8(o, 27, 1); SetParamI32(o, 44, -1); }, false, kWhite},
        {"bit switch write enable", ShapeKind::BitSwitch, [](CDrawObj& o) { SetParamI32(o, 52, 1); SetParamI32(o, 56, -1); }, false, kWhite},
        {"indicator has no write enable", ShapeKind::Indicator, [](CDrawObj& o) { SetParamI32(o, 52, 1); SetParamI32(o, 56, -1); }, false, on},
        {"hidden in run mode", ShapeKind::BitSwitch, [](CDrawObj& o) { SetParamU8(o, 30, 1); SetParamI32(o, 48, 300); }, true, kPaper},
        {"hide ignored in the editor", ShapeKind::BitSwitch, [](CDrawObj& o) { SetParamU8(o, 30, 1); SetParamI32(o, 48, 300); }, false, on},
        {"shown while the bit is 1", ShapeKind::Indicator, [](CDrawObj& o) { SetParamU8(o, 27, 1); SetParamI32(o, 44, 300); SetParamI32(o, 100, 8); }, true, on},
        {"unreadable hide bit", ShapeKind::Indicator, [](CDrawObj& o) { SetParamU8(o, 27, 1); SetParamI32(o, 44, 300); SetParamI32(o, 100, INT_MAX); }, true, kWhite},
    };
    EXPECT_TRUE(mem.writeByte(101, 0x02));
    EXPECT_TRUE(mem.writeByte(300, 0x00));
    // In the two hide cases that set the bit index at offset 100 to 8, the index falls 8 / 8 = 1
    // byte past 300, at bit 0, and 0x01 sets that bit. INT_MAX instead lands outside what can be
    // read, which gives the placeholder.
    EXPECT_TRUE(mem.writeByte(301, 0x01));
    for (const Case& c : cases) {
        auto obj = lamp(c.kind);
        c.set(*obj);
        // runMode is fixture state that carries from one case to the next, so every case sets it.
        ctx.runMode = c.runMode;
        surface.clear(kPaper);
        PaintObject(*obj, {surface}, 1, ctx);
        EXPECT_EQ(surface.getPixel(46, 36), c.centre) << c.what; // clear of the placeholder's text
    }
}

TEST_F(StatePaint, RadioSelectedByItsOwnValue)
{
    struct Case {
        bool pictureMode;
        std::int32_t variable;
        int state;
        ColorRef centre;
    };
    // Picture mode shows ON when the variable equals the own value of 3, and forced states 1 and 0
    // override that. Without pictures, a selected button shows a black (0) dot at the centre, and
    // an unselected one stays white.
    const Case cases[] = {
        {true, 3, -1, rgb(0, 200, 0)}, {true, 2, -1, rgb(0, 0, 200)}, {true, 3, 1, rgb(0, 0, 200)},
        {true, 2, 0, rgb(0, 200, 0)},  {false, 3, -1, 0},             {false, 2, -1, kWhite},
        {false, 2, 0, 0},
    };
    for (const Case& c : cases) {
        auto obj = makeShape(ShapeKind::RadioButton, {10, 10, 50, 50});
        obj->m_strFiles = {"\\UserPicture\\on.bmp", "\\UserPicture\\off.bmp"};
        SetParamI32(*obj, 8, 200);
        SetParamU8(*obj, 12, 2);   // signed 16-bit
        obj->SetParam(blocks::radio::kOwnValue, 3);
        obj->SetParam(blocks::radio::kPictureMode, c.pictureMode ? 1 : 0);
        // Writes two bytes at address 200, matching the 16-bit type set at offset 12.
        EXPECT_TRUE(mem.write(200, 2, static_cast<std::uint32_t>(c.variable)));
        surface.clear(kPaper);
        PaintRadioButton(*obj, {surface}, ctx, c.state);
        EXPECT_EQ(surface.getPixel(31, 31), c.centre) << c.pictureMode << " " << c.variable << " " << c.state;
        if (!c.pictureMode)
            EXPECT_EQ(surface.getPixel(14, 30), kWhite); // the ring's inside stays white
    }

    auto obj = makeShape(ShapeKind::RadioButton, {10, 10, 50, 50});
    SetParamI32(*obj, 0, -1);
    surface.clear(kPaper);
    PaintObject(*obj, {surface}, 1, ctx);
    EXPECT_EQ(surface.getPixel(46, 46), kWhite) << "unbound value shows the placeholder";
}

TEST_F(StatePaint, DynamicPictureFrames)
{
    struct Case {
        const char* what;
        std::function<void(CDrawObj&)> set;
        bool runMode;
        ColorRef centre;
    };
    // Frames f0 to f3 are 10, 20, 30 and 40 in red. An index past the end shows the last frame,
    // f3, as in the cases with 9 and 0xFFFF.
    const Case cases[] = {
        {"frame from the variable", [this](CDrawObj&) { EXPECT_TRUE(mem.writeByte(100, 2)); }, false, rgb(30, 0, 0)},
        {"frame beyond the list", [this](CDrawObj&) { EXPECT_TRUE(mem.writeByte(100, 9)); }, false, rgb(40, 0, 0)},
        {"fixed frame", [](CDrawObj& o) { SetParamU8(o, 44, 1); SetParamI32(o, 72, 1); }, false, rgb(20, 0, 0)},
        {"fixed frame beyond", [](CDrawObj& o) { SetParamU8(o, 44, 2); SetParamI32(o, 72, 0xFFFF); }, false, rgb(40, 0, 0)},
        // The simulator's stepping is no edit: a save keeps the stored frame, and the editor shows
        // what a save would keep.
        {"stepped fixed frame, editor", [](CDrawObj& o) { SetParamU8(o, 44, 1); SetParamI32(o, 72, 1);
             SetRunParam(o, blocks::dynamic_picture::kFrame, 3); }, false, rgb(20, 0, 0)},
        {"stepped fixed frame, run mode", [](CDrawObj& o) { SetParamU8(o, 44, 1); SetParamI32(o, 72, 1);
             SetRunParam(o, blocks::dynamic_picture::kFrame, 3); }, true, rgb(40, 0, 0)},
        {"frame address unbound", [](CDrawObj& o) { SetParamI32(o, 48, -1); }, false, kWhite},
        {"frame row unbound", [](CDrawObj& o) { SetParamI32(o, 64, -1); }, false, kWhite},
        {"fixed frame needs no row", [](CDrawObj& o) { SetParamU8(o, 44, 1); SetParamI32(o, 64, -1); }, false, rgb(10, 0, 0)},
        {"frame address past the memory", [](CDrawObj& o) { SetParamI32(o, 48, 0x10000); }, false, kPaper},
        {"user area", [](CDrawObj& o) { SetParamI32(o, 200, 1); }, false, kWhite},
        {"hidden", [](CDrawObj& o) { SetParamU8(o, 77, 1); SetParamI32(o, 96, 300); }, true, kPaper},
        {"missing picture", [](CDrawObj& o) { o.m_strFiles[0] = "\\UserPicture\\gone.bmp"; }, false, kPaper},
        {"empty list in the editor", [](CDrawObj& o) { o.m_strFiles.clear(); }, false, kRed},
        {"empty list in run mode", [](CDrawObj& o) { o.m_strFiles.clear(); }, true, kPaper},
    };
    // The hide variable for the "hidden" case. A zero byte at 300 hides the control in run mode.
    EXPECT_TRUE(mem.writeByte(300, 0));
    for (const Case& c : cases) {
        auto obj = makeShape(ShapeKind::DynamicPicture, {10, 10, 50, 40});
        obj->m_strFiles = {"\\UserPicture\\f0.bmp", "\\UserPicture\\f1.bmp", "\\UserPicture\\f2.bmp",
                           "\\UserPicture\\f3.bmp"};
        // Every case starts from frame address 100 holding 0, so a case that changes nothing else
        // shows f0.
        SetParamI32(*obj, 48, 100);
        EXPECT_TRUE(mem.writeByte(100, 0));
        c.set(*obj);
        ctx.runMode = c.runMode;
        surface.clear(kPaper);
        PaintObject(*obj, {surface}, 1, ctx);
        // A pixel near the bottom-right of the 10..50 by 10..40 box.
        EXPECT_EQ(surface.getPixel(48, 38), c.centre) << c.what;
    }
}

TEST_F(StatePaint, DynamicPictureMovesAndAsksTheTableAgain)
{
    auto obj = makeShape(ShapeKind::DynamicPicture, {10, 10, 30, 30});
    obj->m_strFiles = {"\\UserPicture\\f0.bmp", "\\UserPicture\\f1.bmp"};
    // The block still holds address 100, which has frame 0. The check below expects frame 1, which
    // is read from address 500, the address the lookup table gives for row 5.
    SetParamI32(*obj, 48, 100);    // stale cached address
    SetParamI32(*obj, 64, 5);
    SetParamU8(*obj, 76, 1);       // move by the variable at 400
    SetParamI32(*obj, 92, 400);
    // Stores -30 as the 16-bit pattern 65506. The test relies on the painter reading it back as a
    // signed shift.
    EXPECT_TRUE(mem.write(400, 2, static_cast<std::uint16_t>(-30)));
    EXPECT_TRUE(mem.write(402, 2, 2));
    EXPECT_TRUE(mem.writeByte(100, 0));
    EXPECT_TRUE(mem.writeByte(500, 1));
    ctx.runMode = true;
    // Only row 5 resolves, to address 500, which holds 1. Any other row gets -1, the unbound
    // address.
    ctx.lookupVar = [](std::int32_t row) { return VarBinding{row == 5 ? 500 : -1, 1}; };
    PaintObject(*obj, {surface}, 1, ctx);
    EXPECT_EQ(surface.getPixel(10, 42), rgb(20, 0, 0)); // (38 - 30, 38 + 2), frame 1 from the table's address
    // The unmoved box's centre stays paper, so the picture is drawn only at its shifted place.
    EXPECT_EQ(surface.getPixel(25, 25), kPaper);
}

TEST_F(StatePaint, HostileValuesDoNotFault)
{
    // A work surface is passed in as well, so both the direct and the composed paint paths get the
    // hostile values.
    Surface work(120, 80);
    for (const ShapeKind kind : {ShapeKind::BitSwitch, ShapeKind::Indicator, ShapeKind::RadioButton, ShapeKind::DynamicPicture}) {
        // The three boxes are the full int range, a mirrored box and an empty box.
        for (const Rect pos : {Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Rect{50, 50, 10, 10}, Rect{5, 5, 5, 5}}) {
            auto obj = makeShape(kind, pos);
            obj->m_strFiles = {"\\UserPicture\\on.bmp", "\\UserPicture\\off.bmp", "", ""};
            // Fills every four-byte slot in the first 220 bytes with a different value, from
            // 0xFFFF down to 0xFFFF - 216 = 65319. Every address, flag and count therefore reads a
            // large, arbitrary value.
            for (int offset = 0; offset < 220; offset += 4)
                SetParamI32(*obj, static_cast<std::size_t>(offset), 0xFFFF - offset);
            // Bit index 255 lies 31 bytes past the bit address.
            SetParamU8(*obj, 25, 255);
            for (const bool run : {true, false}) {
                surface.clear(kPaper);
                ctx.runMode = run;
                PaintObject(*obj, {surface, &work}, 1, ctx);
                // The paint must leave every pixel outside pos in the paper colour, in both run
                // mode and the editor.
                EXPECT_EQ(test::inkOutside(surface, kPaper, pos), 0) << kind << " at " << pos.left << " run " << run;
            }
        }
    }
}

} // namespace
} // namespace qv
