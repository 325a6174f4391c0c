// Loading a sheet and committing it: every kind comes back byte for byte when nothing was
// changed, and each page field lands in its own place and nowhere else.
#include "props/sheet_values.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/curve_block.h"
#include "tests/fixtures/param_bytes.h"
#include "tests/props/props_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::test {
namespace {

// Tests LoadSheet and CommitSheet, which turn an object's parameter block, flags, pen, position
// and file names into SheetValues pages and write them back. They take a SheetContext holding the
// window frame, the project directory and a picture-copy callback. The first test requires that a
// load followed by a commit with no edits leaves the stored bytes of every kind unchanged. The
// others pin where each page field lands through the field tables, the pen and brush rules of the
// rectangle page, how positions are clamped into the window, the picture-size flag, and when a
// picture file is copied. context() builds a fresh frame from the document for each call, and
// picture tests replace its copy callback.
class SheetValuesTest : public PropsFixture {
protected:
    SheetContext context() { return {WindowFrameOf(38, 38, doc), app->m_strProjectDir, {}}; }
};

TEST_F(SheetValuesTest, LoadThenCommitLeavesEveryKindByteIdentical)
{
    // Walks every kind code, so a kind added to the enumeration is covered without editing this
    // test.
    for (int code = 0; code < kKindCount; ++code) {
        const ShapeKind kind = KindFromCode(code);
        SCOPED_TRACE(kind);
        CDrawObj& obj = addObject(kind);
        // Bytes and flags the pages must carry through untouched: a block full of noise,
        // flags that are not plain 0/1.
        for (std::size_t i = 0; i < obj.m_Params.size(); ++i)
            obj.m_Params[i] = static_cast<std::uint8_t>(i * 37 + code);
        // Flags with values other than 0 and 1 show that the pages carry each value through as
        // stored and do not reduce it to a bool.
        obj.m_bHasBrush = 5;
        obj.m_bHasPen = 3;
        obj.m_bLocked = 2;
        obj.m_bTransparent = 9;
        // Kinds whose sheet clears the picture-size flag have their own test below.
        obj.m_bOriginalSize = KindSheetOf(kind).originalSize == OriginalSizeRule::Cleared ? 0 : 4;
        // A pen width other than the default, so that a commit that rewrote the pen from page
        // defaults would show up in the bytes.
        obj.m_penInfo.widthX = 6;
        obj.m_penInfo.widthY = 6;
        if (kind == ShapeKind::Picture)
            obj.m_strFiles = {"\\UserPicture\\missing.bmp"};
        // Every OK stores a curve's interval in steps of 50 (pinned by the curve sheet's tests).
        if (kind == ShapeKind::Curve)
            blockWriteU(obj.m_Params, blocks::curve::kSamplePeriod.offset, 4, 4000);
        const std::string before = storedBytes(obj);

        const SheetContext ctx = context();
        // Load and commit back to back, with no edit in between.
        CommitSheet(LoadSheet(obj, ctx), obj, ctx);
        EXPECT_EQ(storedBytes(obj), before);
    }
}

TEST_F(SheetValuesTest, LineKeepsItsDirection)
{
    // The line is drawn from lower right to upper left. The page shows it relative to the window
    // (kX0 and kY0 subtracted) with the end points in the same order, and the commit restores them
    // unchanged. The rectangle built from the same points is loaded ordered, as {20, 10, 200,
    // 100}.
    CDrawObj& line = addObject(ShapeKind::Line, {kX0 + 200, kY0 + 100, kX0 + 20, kY0 + 10});
    const SheetContext ctx = context();
    SheetValues values = LoadSheet(line, ctx);
    EXPECT_EQ(values.position.position, (Rect{200, 100, 20, 10}));
    CommitSheet(values, line, ctx);
    EXPECT_EQ(line.m_rcPosition, (Rect{kX0 + 200, kY0 + 100, kX0 + 20, kY0 + 10}));

    CDrawObj& rect = addObject(ShapeKind::Rectangle, {kX0 + 200, kY0 + 100, kX0 + 20, kY0 + 10});
    EXPECT_EQ(LoadSheet(rect, ctx).position.position, (Rect{20, 10, 200, 100}));
}

// Where each page member must land in the block, written out here: offset and width.
template <class Page>
struct Slot {
    // Selects the uint32 page field that the slot describes.
    std::uint32_t Page::*member;
    int offset;
    // Number of bytes the field occupies in the block: 1 or 4 in these tables.
    int width;
};

// The page's table has exactly these slots, no two of its fields share a byte, and a marker
// written through one member lands in that slot's bytes alone and loads back.
template <class Page, std::size_t N, std::size_t M>
void expectSlots(const BlockField<Page> (&fields)[N], const Slot<Page> (&slots)[M])
{
    // The table and the slot list must have the same length, so a field added to a table without a
    // slot here fails.
    ASSERT_EQ(N, M);
    for (std::size_t a = 0; a < N; ++a)
        for (std::size_t b = a + 1; b < N; ++b) {
            // Two byte ranges are apart when one ends at or before the other begins. For example,
            // offset 0 with width 4 and offset 4 with width 4 touch but do not overlap.
            const bool apart = fields[a].offset + fields[a].width <= fields[b].offset ||
                               fields[b].offset + fields[b].width <= fields[a].offset;
            EXPECT_TRUE(apart) << "fields at " << fields[a].offset << " and " << fields[b].offset << " overlap";
        }
    for (const Slot<Page>& s : slots) {
        SCOPED_TRACE(s.offset);
        // Every other field is zero, so any nonzero byte outside the slot would come from the
        // wrong field.
        Page page{};
        page.*s.member = 0xA1B2C3D4u;
        ParamBlock block{};
        CommitBlockFields<Page>(fields, page, block);
        for (int i = 0; i < static_cast<int>(block.size()); ++i) {
            const bool inSlot = i >= s.offset && i < s.offset + s.width;
            // Bytes are stored low byte first: offset+0 holds 0xD4 and offset+3 holds 0xA1. A
            // 1-byte slot gets only 0xD4, and every other byte must stay 0.
            const std::uint8_t expected = inSlot ? static_cast<std::uint8_t>(0xA1B2C3D4u >> (8 * (i - s.offset))) : 0;
            ASSERT_EQ(block[i], expected) << "byte " << i;
        }
        Page back{};
        LoadBlockFields<Page>(fields, block, back);
        // A 1-byte field keeps only the low byte of the marker, so it loads back as 0xD4.
        EXPECT_EQ(back.*s.member, s.width == 1 ? 0xD4u : 0xA1B2C3D4u);
    }
}

TEST(PageFieldTables, EachFieldRoundTripsAtItsOffset)
{
    // Bytes 8 to 15 of the table block belong to none of these fields, so committing the table
    // page leaves them as they were.
    expectSlots(kTablePageFields, {Slot<TablePage>{&TablePage::lineColor, 0, 4},
                                   {&TablePage::lineWidth, 4, 4},
                                   {&TablePage::rows, 16, 4},
                                   {&TablePage::columns, 20, 4}});
    expectSlots(kPipePageFields, {Slot<PipePage>{&PipePage::outerColor, 0, 4},
                                  {&PipePage::fillColor, 4, 4},
                                  {&PipePage::vertical, 8, 4}});
    expectSlots(kPipeJointPageFields, {Slot<PipeJointPage>{&PipeJointPage::outerColor, 0, 4},
                                       {&PipeJointPage::fillColor, 4, 4},
                                       {&PipeJointPage::direction, 8, 4}});
    // The scale's direction is a single byte at offset 4, leaving bytes 5 to 7 to no field.
    expectSlots(kScalePageFields, {Slot<ScalePage>{&ScalePage::color, 0, 4},
                                   {&ScalePage::direction, 4, 1},
                                   {&ScalePage::showAxis, 8, 4},
                                   {&ScalePage::mainTicks, 12, 4},
                                   {&ScalePage::minorTicks, 16, 4},
                                   {&ScalePage::mainTickWidth, 20, 4},
                                   {&ScalePage::minorTickWidth, 24, 4},
                                   {&ScalePage::axisWidth, 28, 4}});
    // Password, left alignment and function are single bytes; bytes 16 to 23 belong to no field of
    // this page.
    expectSlots(kNumericInputPageFields, {Slot<NumericInputPage>{&NumericInputPage::textColor, 0, 4},
                                          {&NumericInputPage::password, 4, 1},
                                          {&NumericInputPage::backColor, 8, 4},
                                          {&NumericInputPage::leftAligned, 12, 1},
                                          {&NumericInputPage::function, 24, 1}});
    expectSlots(kRectangleBlockFields, {Slot<RectPage>{&RectPage::lineWidth, 0, 4},
                                        {&RectPage::lineColor, 4, 4},
                                        {&RectPage::lineType, 8, 1},
                                        {&RectPage::noFill, 12, 4},
                                        {&RectPage::fillColor, 16, 4}});
}

// Stored choices are loaded unchanged: joint direction 2 at offset 8, scale direction byte 3 at
// offset 4, input function byte 1 at offset 24. Committing the joint keeps its 2.
TEST_F(SheetValuesTest, StoredChoicesOpenAsTheyStandAndStayAfterOk)
{
    CDrawObj& joint = addObject(ShapeKind::PipeJoint);
    SetParamI32(joint, 8, 2);
    CDrawObj& scale = addObject(ShapeKind::Scale);
    SetParamU8(scale, 4, 3);
    CDrawObj& input = addObject(ShapeKind::NumericInput);
    SetParamU8(input, 24, 1);
    const SheetContext ctx = context();

    EXPECT_EQ(std::get<PipeJointPage>(LoadSheet(joint, ctx).appearance).direction, 2u);
    EXPECT_EQ(std::get<ScalePage>(LoadSheet(scale, ctx).appearance).direction, 3u);
    EXPECT_EQ(std::get<NumericInputPage>(LoadSheet(input, ctx).appearance).function, 1u);
    CommitSheet(LoadSheet(joint, ctx), joint, ctx);
    EXPECT_EQ(ParamI32(joint, 8), 2);
}

TEST_F(SheetValuesTest, RectPageOfShapesWithPenAndBrush)
{
    struct Case {
        ShapeKind kind;
        std::uint32_t width;
        std::int32_t hasPen, penWidth;
        ColorRef penColor;
    };
    // Width 0 takes the pen away but keeps its width and colour; any other width gives a
    // pen of that width in the chosen colour.
    const Case cases[] = {
        {ShapeKind::Ellipse, 0, 0, 2, 0x000011},
        {ShapeKind::RoundRect, 0, 0, 2, 0x000011},
        {ShapeKind::RoundRect, 4, 1, 4, 0x0000FF},
        {ShapeKind::Line, 7, 1, 7, 0x0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDrawObj& obj = addObject(c.kind);
        obj.m_bHasPen = 1;
        // Every case starts with a pen of width 2 in colour 0x000011, so the width-0 rows can show
        // that both are kept.
        obj.m_penInfo = {0, 2, 2, 0x000011};
        RectPage page = LoadRectPage(obj);
        // Lines have no fill, so their page hides the fill part; none of these kinds shows a line
        // type.
        EXPECT_EQ(page.showFill, c.kind != ShapeKind::Line);
        EXPECT_FALSE(page.showLineType);
        page.lineWidth = c.width;
        page.lineColor = 0x0000FF;
        // Asking for no fill clears the brush flag for every case, the line included.
        page.noFill = 1;
        CommitRectPage(page, obj);
        EXPECT_EQ(obj.m_bHasPen, c.hasPen);
        EXPECT_EQ(obj.m_penInfo.widthX, c.penWidth);
        EXPECT_EQ(obj.m_penInfo.widthY, c.penWidth);
        EXPECT_EQ(obj.m_penInfo.color, c.penColor);
        EXPECT_EQ(obj.m_bHasBrush, 0);
    }
}

// The Rectangle keeps its pen in its own block, unlike the shapes above. Width 0 is stored as 0 at
// offset 0, and the line type as a byte at offset 8.
TEST_F(SheetValuesTest, RectangleKeepsWidthZeroInItsBlock)
{
    CDrawObj& rect = addObject(ShapeKind::Rectangle);
    const SheetContext ctx = context();
    SheetValues values = LoadSheet(rect, ctx);
    auto& page = std::get<RectPage>(values.appearance);
    EXPECT_TRUE(page.showFill);
    EXPECT_TRUE(page.showLineType);
    page.lineWidth = 0;
    page.lineType = 1;
    CommitSheet(values, rect, ctx);
    EXPECT_EQ(ParamI32(rect, 0), 0);
    EXPECT_EQ(ParamU8(rect, 8), 1);
}

// Relative to the window, left -20 becomes 0 and bottom 900 becomes the frame's height of 480. Top
// 400 and right 300 are already inside and stay, so the rectangle is cut down, not shifted.
TEST_F(SheetValuesTest, PositionIsShrunkIntoTheWindowNotMoved)
{
    CDrawObj& obj = addObject(ShapeKind::Ellipse);
    const SheetContext ctx = context();
    SheetValues values = LoadSheet(obj, ctx);
    values.position.position = {-20, 400, 300, 900};
    CommitSheet(values, obj, ctx);
    EXPECT_EQ(obj.m_rcPosition, (Rect{kX0, kY0 + 400, kX0 + 300, kY0 + 480}));
}

// OK of a control's sheet clears the picture-size flag (which holds an object's size against
// its handles) from the position page's hidden check; the button keeps it, the pictures take
// the shown check, the plain shapes keep it.
TEST_F(SheetValuesTest, OkClearsThePictureSizeFlagOfEveryControlButTheButton)
{
    const struct {
        ShapeKind kind;
        int after;
    } cases[] = {
        {ShapeKind::Button, 3},       {ShapeKind::RealTimeNumber, 0}, {ShapeKind::NumericInput, 0},
        {ShapeKind::BitSwitch, 0},    {ShapeKind::Table, 0},          {ShapeKind::AreaControl, 0},
        {ShapeKind::Character, 0},    {ShapeKind::Rectangle, 3},      {ShapeKind::Text, 3},
        {ShapeKind::Picture, 3},      {ShapeKind::DynamicPicture, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CDrawObj& obj = addObject(c.kind);
        // A starting value of 3 distinguishes kept from cleared.
        obj.m_bOriginalSize = 3;
        const SheetContext ctx = context();
        CommitSheet(LoadSheet(obj, ctx), obj, ctx);
        EXPECT_EQ(obj.m_bOriginalSize, c.after);
    }
}

TEST_F(SheetValuesTest, PictureFittingToItsOwnSize)
{
    struct Case {
        Rect start;
        int pw, ph;
        Rect expected;
        int originalSizeAfter;
    };
    // The window used here is 800 wide. In the first row the 900-wide picture is clamped to the
    // full width with its height of 30 kept (10 to 40), and the flag drops to 0. In the second row
    // left 780 plus width 100 would end at 880, so it is moved to 700 to end at 800.
    const Case cases[] = {
        // Wider than the window: spans it, and the option is cleared.
        {{kX0 + 10, kY0 + 10, kX0 + 60, kY0 + 60}, 900, 30, {kX0, kY0 + 10, kX0 + 800, kY0 + 40}, 0},
        // Would pass the right edge: moved left to end there.
        {{kX0 + 780, kY0 + 10, kX0 + 790, kY0 + 20}, 100, 10, {kX0 + 700, kY0 + 10, kX0 + 800, kY0 + 20}, 1},
        // Size unknown (the picture could not be read): the page's values stand.
        {{kX0 + 10, kY0 + 10, kX0 + 60, kY0 + 60}, 0, 0, {kX0 + 10, kY0 + 10, kX0 + 60, kY0 + 60}, 1},
    };
    for (const Case& c : cases) {
        CDrawObj& pic = addObject(ShapeKind::Picture, c.start);
        const SheetContext ctx = context();
        SheetValues values = LoadSheet(pic, ctx);
        // Picture sheets show the original-size check, which is what the page's originalSize
        // drives here.
        ASSERT_TRUE(values.position.showOriginalSize);
        values.position.originalSize = 1;
        auto& page = std::get<PicturePage>(values.appearance);
        page.pictureWidth = c.pw;
        page.pictureHeight = c.ph;
        CommitSheet(values, pic, ctx);
        EXPECT_EQ(pic.m_rcPosition, c.expected);
        EXPECT_EQ(pic.m_bOriginalSize, c.originalSizeAfter);
    }
}

TEST_F(SheetValuesTest, PictureIsCopiedOnlyWhenAnotherWasChosen)
{
    CDrawObj& pic = addObject(ShapeKind::Picture);
    pic.m_strFiles = {"\\UserPicture\\old.bmp"};
    std::vector<std::filesystem::path> copied;
    std::optional<std::string> answer = std::string("\\UserPicture\\new.bmp");
    SheetContext ctx = context();
    // Records each call. `answer` decides whether the copy succeeds, returning the new stored
    // name, or fails with an empty optional.
    ctx.copyPicture = [&](const std::filesystem::path& p) {
        copied.push_back(p);
        return answer;
    };

    SheetValues values = LoadSheet(pic, ctx);
    // The stored name, which starts with a backslash, is resolved under the project directory for
    // the page.
    EXPECT_EQ(std::get<PicturePage>(values.appearance).path, app->m_strProjectDir / "UserPicture" / "old.bmp");
    CommitSheet(values, pic, ctx);
    // The path is unchanged from the one loaded, so no copy is attempted.
    EXPECT_TRUE(copied.empty());

    std::get<PicturePage>(values.appearance).path = dir.path() / "chosen.bmp";
    answer.reset();  // the copy fails: the old name stays
    CommitSheet(values, pic, ctx);
    ASSERT_FALSE(pic.m_strFiles.empty());
    EXPECT_EQ(pic.m_strFiles[0], "\\UserPicture\\old.bmp");

    answer = std::string("\\UserPicture\\new.bmp");
    CommitSheet(values, pic, ctx);
    ASSERT_FALSE(pic.m_strFiles.empty());
    EXPECT_EQ(pic.m_strFiles[0], "\\UserPicture\\new.bmp");
    // Only the two commits with a newly chosen path called the copy.
    EXPECT_EQ(copied.size(), 2u);
}

TEST_F(SheetValuesTest, PictureWithoutAnyStoredNameGetsTheChosenOne)
{
    CDrawObj& pic = addObject(ShapeKind::Picture);
    pic.m_strFiles.clear();
    SheetContext ctx = context();
    ctx.copyPicture = [](const std::filesystem::path&) { return std::optional<std::string>("\\UserPicture\\a.bmp"); };
    SheetValues values = LoadSheet(pic, ctx);
    // With no stored name the page's path is empty, and any chosen file counts as a change.
    EXPECT_TRUE(std::get<PicturePage>(values.appearance).path.empty());
    std::get<PicturePage>(values.appearance).path = dir.path() / "a.bmp";
    CommitSheet(values, pic, ctx);
    // The copy's result becomes the only entry in the file list.
    ASSERT_EQ(pic.m_strFiles.size(), 1u);
    EXPECT_EQ(pic.m_strFiles[0], "\\UserPicture\\a.bmp");
}

TEST(WindowFrameTest, PositionsNeverOverflow)
{
    // The frame spans 100 to 900 across and 100 to 580 down.
    const WindowFrame frame{100, 100, 900, 580};
    const Rect far{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // Converting to frame coordinates subtracts the frame origin. At the limits it saturates
    // instead of wrapping: INT32_MIN stays INT32_MIN, and INT32_MAX becomes INT32_MAX - 100.
    const Rect shown = ToFrameRect(far, frame);
    EXPECT_EQ(shown.left, INT32_MIN);
    EXPECT_EQ(shown.right, INT32_MAX - 100);
    // Adding the origin back to INT32_MAX saturates at INT32_MAX.
    EXPECT_EQ(FromFrameRect(Rect{0, 0, INT32_MAX, INT32_MAX}, frame).right, INT32_MAX);
    // A rectangle covering everything is clamped to exactly the frame.
    EXPECT_EQ(ClampToWindow(far, frame), (Rect{100, 100, 900, 580}));
}

} // namespace
} // namespace qv::test
