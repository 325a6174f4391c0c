// The pages of the character control, curve, dynamic picture, progress bar and area
// control without a display: each member lands at its offset, OK without changes keeps the
// stored object byte for byte, Cancel after editing the lists keeps it too, and the checks
// refuse what the painter and the compiler cannot take before anything is stored.
#include "model/params/blocks/curve_block.h"
#include "model/document/document_view.h"
#include "model/paint/controls/control_support.h"
#include "props/character_batch.h"
#include "props/control_sheets.h"
#include "props/curve_records.h"
#include "props/data_control_sheets.h"
#include "props/property_edit.h"
#include "props/window_frame.h"
#include "tests/props/landings.h"
#include "tests/props/props_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace qv::test {
namespace {

// Adds to the props fixture the project document, whose variable table the curve rows and the
// curve checks read and whose screen list the character batch tests extend.
class DataControlSheetsTest : public PropsFixture {
protected:
    void SetUp() override
    {
        PropsFixture::SetUp();
        project = app->ProjectDoc();
        // ASSERT_NE ends the set-up on a null project, so no test body dereferences it.
        ASSERT_NE(project, nullptr);
    }

    // A variable row at `address` of `type`; its index.
    int addVar(const std::string& name, const std::string& type, int address)
    {
        // The address goes in as decimal text. The row is appended last, so its index is the table
        // size less one.
        project->m_varTable.AppendRow(std::to_string(address), type, name, "0", "");
        return static_cast<int>(project->m_varTable.size()) - 1;
    }

    // Runs the edit road with a sheet that edits the values and answers `ok`; returns what
    // the sheet's confirm step said (nullopt when it was not reached).
    std::optional<bool> edit(CDrawObj& obj, const std::function<void(SheetValues&)>& change, bool ok = true)
    {
        // Stays nullopt when the hook cancels before the confirm step; the Cancel tests compare
        // against exactly that.
        std::optional<bool> confirmed;
        PropertyEditHooks hooks;
        // Takes the dialog's place: applies `change` to the loaded values. For Cancel it returns
        // false at once. For OK it runs the sheet's checks and answers their result, so a refused
        // check looks like a declined OK.
        hooks.runSheet = [&](const KindSheet&, SheetValues& values, const std::function<bool()>& confirm) {
            change(values);
            if (!ok)
                return false;
            confirmed = confirm();
            return *confirmed;
        };
        // The edit road loads the sheet from obj and calls runSheet; only the recorded confirm
        // result is returned here, not this call's own result.
        EditObjectProperties(*app, obj, 1, hooks);
        return confirmed;
    }

    std::filesystem::path writeFile(const std::string& name, const std::string& bytes = "BM")
    {
        // Source pictures go under "outside", apart from the project's "demo" folder that the edit
        // copies into, so a test can tell a copied file from its source.
        const std::filesystem::path p = dir.path() / "outside" / name;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    CDrawDoc* project = nullptr;
};

TEST_F(DataControlSheetsTest, PageFieldsLandAtTheirOffsets)
{
    struct Case {
        ShapeKind kind;
        std::function<void(SheetValues&)> set;
        std::vector<Landing> landings;
    };
    // Each case sets every member of its pages to a distinct value and lists where it must land as
    // offset, width and value; a one-byte landing takes only the low byte.
    const Case cases[] = {
        {ShapeKind::Character,
         [](SheetValues& v) {
             auto& s = std::get<CharacterShapePage>(v.appearance);
             // Comma-chained assignments; each value differs from the others, so two swapped
             // offsets would show.
             s.fontColor = 0x010203, s.backColor = 0x040506, s.backTransparent = 1, s.charSpacing = 3, s.lineSpacing = 4;
             s.maxChars = 300, s.showCursor = 1, s.cursorWidth = 9, s.cursorColor = 0x0A0B0C, s.allowDigits = 1;
             s.allowPoint = 1, s.allowMinus = 1, s.allowEnglish = 1, s.allowChinese = 1, s.mouseSensing = 1;
             s.keyboardInput = 1, s.passwordStyle = 1, s.hashPassword = 1, s.clickKeyboard = 1;
             s.doubleClickKeyboard = 1, s.keyboardX = 111, s.keyboardY = 222, s.verticalCentre = 1;
             // Control-page members land between the appearance ones: the string start at 36, and
             // the password and click value as single bytes at 96 and 217.
             auto& c = std::get<CharacterControlPage>(v.control);
             c.stringStart = 5, c.password = 3, c.operateOnClick = 1, c.operatedVar = 6, c.clickValue = 255;
             // A negative bound goes through the unsigned field, so offset 380 holds the two's
             // complement of -9.
             c.convert = 1, c.hex = 1, c.numberVar = 7, c.zeroFill = 1, c.minimum = static_cast<std::uint32_t>(-9);
             c.maximum = 99, c.letterCase = 2;
         },
         {{0, 4, 0x010203}, {4, 4, 0x040506}, {8, 4, 1}, {24, 4, 3}, {28, 4, 4}, {32, 4, 300}, {80, 4, 1},
          {84, 4, 9}, {88, 4, 0x0A0B0C}, {100, 4, 1}, {104, 4, 1}, {108, 4, 1}, {112, 4, 1}, {120, 4, 1},
          {128, 4, 1}, {132, 4, 1}, {136, 4, 1}, {140, 4, 1}, {148, 4, 1}, {152, 4, 1}, {204, 4, 111},
          {208, 4, 222}, {224, 4, 1}, {36, 4, 5}, {96, 1, 3}, {216, 1, 1}, {212, 4, 6}, {217, 1, 255},
          {356, 4, 1}, {360, 4, 1}, {364, 4, 7}, {376, 4, 1}, {380, 4, static_cast<std::uint32_t>(-9)},
          {384, 4, 99}, {388, 4, 2}}},
        {ShapeKind::Curve,
         [](SheetValues& v) {
             auto& s = std::get<CurveShapePage>(v.appearance);
             s.labelColor = 0x11, s.gridColor = 0x22, s.backColor = 0x33, s.gridWidth = 2, s.backTransparent = 1;
             s.noGrid = 1, s.hGrid = 5, s.vGrid = 6, s.noLabels = 1, s.maximum = 1000, s.decimals = 2;
             s.labelCount = 4, s.minimum = static_cast<std::uint32_t>(-20), s.bottomOffset = 7, s.leftOffset = 8;
             // An interval of 51 is stored as 100 at offset 884, the next step of 50 at or above
             // it.
             s.shift = 1, s.curveType = 1, s.interval = 51, s.stopOutOfRange = 1;
             auto& c = std::get<CurveControlPage>(v.control);
             c.samples = 10;
             // Count zero first, so the two records added next become rows 0 and 1 whatever the
             // new object's list held.
             c.count = 0;
             // Each record lands 12 bytes after the last: row 0 at 84..95 and row 1 at 96..107.
             // They follow the sample count at 76 and the row count at 80, which becomes 2.
             AddCurve(c, {3, 0x0000FF, 2, 0, 4});
             AddCurve(c, {4, 0x00FF00, 1, 0, 300});
         },
         {{0, 4, 0x11}, {4, 4, 0x22}, {8, 4, 0x33}, {12, 4, 2}, {16, 4, 1}, {20, 4, 1}, {24, 4, 5}, {28, 4, 6},
          {32, 4, 1}, {36, 4, 1000}, {40, 4, 2}, {44, 4, 4}, {48, 4, static_cast<std::uint32_t>(-20)}, {52, 4, 7},
          {56, 4, 8}, {876, 4, 1}, {880, 4, 1}, {884, 4, 100}, {948, 1, 1}, {76, 4, 10}, {80, 4, 2},
          {84, 4, 3}, {88, 4, 0x0000FF}, {92, 1, 2}, {94, 2, 4}, {96, 4, 4}, {100, 4, 0x00FF00}, {104, 1, 1},
          {106, 2, 300},
          // the cached type of a new record: 0 until the builder refreshes it
          {93, 1, 0}, {105, 1, 0}}},
        {ShapeKind::DynamicPicture,
         [](SheetValues& v) {
             auto& s = std::get<PictureGroupPage>(v.appearance);
             s.transparent = 1, s.transparentColor = 0x123456, s.effect = 3, s.timeStep = 8, s.areaStep = 9;
             auto& c = std::get<PictureDisplayControlPage>(v.control);
             c.playMode = 1, c.location = 1, c.lookup = 1;
             // The first five link values land at 100..116 and the sixth, 5, lands apart at 64;
             // the last two are zero.
             c.read.state = {1, 2, 30, 40, 1, 5, 0, 0};
             c.read.changed = true;
         },
         {{0, 4, 1}, {4, 4, 0x123456}, {32, 1, 3}, {36, 4, 8}, {40, 4, 9}, {44, 1, 1}, {200, 4, 1}, {204, 4, 1},
          {64, 4, 5}, {100, 4, 1}, {104, 4, 2}, {108, 4, 30}, {112, 4, 40}, {116, 4, 1}}},
        {ShapeKind::ProgressBar,
         [](SheetValues& v) {
             auto& s = std::get<ProgressShapePage>(v.appearance);
             s.usePicture = 1, s.noBackground = 1, s.fillColor = 0x21, s.highlightColor = 0x22, s.style = 1;
             s.foreColor = 0x23, s.direction = 3, s.inverted = 1;
             auto& c = std::get<ProgressControlPage>(v.control);
             c.maximum = 500, c.minimum = static_cast<std::uint32_t>(-100);
             // Here the sixth value, 9, lands at 28 and the five link values at 76..92. The zero
             // allow-other at 92 still overwrites the prefilled byte.
             c.read.state = {2, 1, 7, 8, 0, 9, 0, 0};
             c.read.changed = true;
         },
         {{0, 4, 1}, {4, 4, 1}, {8, 4, 0x21}, {12, 4, 0x22}, {16, 1, 1}, {20, 4, 0x23}, {24, 1, 3}, {72, 4, 1},
          {40, 4, 500}, {44, 4, static_cast<std::uint32_t>(-100)}, {28, 4, 9}, {76, 4, 2}, {80, 4, 1}, {84, 4, 7},
          {88, 4, 8}, {92, 4, 0}}},
        {ShapeKind::AreaControl,
         [](SheetValues& v) {
             auto& c = std::get<AreaControlPage>(v.control);
             // Only the control page is set for the area control; behaviour and mouse detection
             // land as single bytes at 0 and 1.
             c.behaviour = 4, c.mouseDetect = 1, c.textColor = 0x31, c.backColor = 0x32;
         },
         {{0, 1, 4}, {1, 1, 1}, {4, 4, 0x31}, {8, 4, 0x32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDrawObj& obj = addObject(c.kind);
        // Prefills each byte with i*7+3, so neighbouring bytes differ and any write outside the
        // landings changes a byte the check can see.
        for (std::size_t i = 0; i < obj.m_Params.size(); ++i)
            obj.m_Params[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const auto before = obj.m_Params;
        // Context and values come from the prefilled object, so unedited members load the pattern
        // and must store it back unchanged.
        const SheetContext ctx = SheetContextFor(*app, obj);
        SheetValues v = LoadSheet(obj, ctx);
        c.set(v);
        v.common = {};
        CommitControlPages(v, obj, ctx);
        expectLandings(before, obj.m_Params, c.landings);
    }
}

TEST_F(DataControlSheetsTest, OkWithoutChangesKeepsTheStoredObject)
{
    // The same check over the five data-control kinds, each on a fresh object.
    for (ShapeKind kind : {ShapeKind::Character, ShapeKind::Curve, ShapeKind::DynamicPicture, ShapeKind::ProgressBar, ShapeKind::AreaControl}) {
        SCOPED_TRACE(kind);
        CDrawObj& obj = addObject(kind);
        // Pictures that are not on this machine: stored names stay, nothing is copied.
        obj.m_strFiles = {"\\UserPicture\\gone0.bmp", "\\UserPicture\\gone1.jpg"};
        obj.m_strName = "text";
        const bool curve = kind == ShapeKind::Curve;
        // For the curve this stores 70, which is off the grid of 50. For the other kinds it writes
        // back the four bytes already at that offset (884, as the landings above show), so they
        // stay as they were.
        blockWriteU(obj.m_Params, blocks::curve::kSamplePeriod.offset, 4, curve ? 70 : blockReadU(obj.m_Params, 884, 4));
        const std::string before = storedBytes(obj);
        EXPECT_EQ(edit(obj, [](SheetValues&) {}), true);
        if (curve) {
            // Every OK stores the curve's interval in steps of 50, a stored one too.
            EXPECT_EQ(blockReadU(obj.m_Params, blocks::curve::kSamplePeriod.offset, 4), 100u);
            // Putting 70 back lets the rest of the object be compared byte for byte with the image
            // taken before the edit.
            blockWriteU(obj.m_Params, blocks::curve::kSamplePeriod.offset, 4, 70);
        }
        EXPECT_EQ(storedBytes(obj), before);
        // A stored name with no file behind it is not copied into the project's picture folder.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "demo" / "UserPicture" / "gone0.bmp"));
    }
}

TEST_F(DataControlSheetsTest, CancelAfterEditingTheListsKeepsTheObject)
{
    // A real file, so a frame or picture chosen in the lists could be copied if the edit were
    // confirmed.
    const std::filesystem::path picture = writeFile("new.bmp");
    struct Case {
        ShapeKind kind;
        std::function<void(SheetValues&)> change;
    };
    const Case cases[] = {
        {ShapeKind::Curve,
         [](SheetValues& v) {
             auto& c = std::get<CurveControlPage>(v.control);
             AddCurve(c, {1, 2, 0, 0, 3});
             c.records[0].color = 0x123456;
             // Add, recolour and delete: the list's rows change, while the count ends where it
             // started.
             DeleteCurve(c, 0);
         }},
        {ShapeKind::DynamicPicture,
         [&](SheetValues& v) {
             auto& p = std::get<PictureGroupPage>(v.appearance);
             p.frames.erase(p.frames.begin());
             p.frames.push_back({picture, {}});
         }},
        {ShapeKind::ProgressBar, [&](SheetValues& v) { std::get<ProgressShapePage>(v.appearance).picture.path = picture; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDrawObj& obj = addObject(c.kind);
        obj.m_strFiles = {"\\UserPicture\\a.bmp", "\\UserPicture\\b.bmp"};
        const std::string before = storedBytes(obj);
        // Cleared first, so the last check shows that Cancel does not mark the document.
        doc->SetModifiedFlag(false);
        // Cancel returns before the confirm step, so no check result is recorded.
        EXPECT_EQ(edit(obj, c.change, false), std::nullopt);
        EXPECT_EQ(storedBytes(obj), before);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(DataControlSheetsTest, StoredCurveCountOutsideTheListLoadsClampedAndStaysUntilEdited)
{
    // An out-of-range stored count shows clamped: 100 as kMaxCurves and -3 as 0.
    for (const auto& [stored, shown] : {std::pair{100, kMaxCurves}, std::pair{-3, 0}}) {
        SCOPED_TRACE(stored);
        CDrawObj& obj = addObject(ShapeKind::Curve);
        blockWriteI32(obj.m_Params, blocks::curve::kCurveCount.offset, stored);
        const SheetContext context = SheetContextFor(*app, obj);
        SheetValues values = LoadSheet(obj, context);
        const auto& control = std::get<CurveControlPage>(values.control);
        EXPECT_EQ(control.count, shown);
        CurveControlPage edited = control;
        // In the -3 case shown is 0, so this passes -1, which deletes nothing; hence the max with
        // 0 below.
        DeleteCurve(edited, shown - 1);  // the last row the list shows
        EXPECT_EQ(edited.count, std::max(shown - 1, 0));
        // Commits the loaded values, not the edited copy. With the list untouched, the stored
        // count keeps its out-of-range value rather than the clamped one.
        CommitDataControlPages(values, obj, context);
        EXPECT_EQ(blockReadI32(obj.m_Params, blocks::curve::kCurveCount.offset), stored);
    }
}

TEST_F(DataControlSheetsTest, CurveListAddsDeletesAndShowsItsAddresses)
{
    CurveControlPage page;
    // Fills the list to its limit; each add answers an empty message.
    for (int i = 0; i < kMaxCurves; ++i)
        ASSERT_EQ(AddCurve(page, {i, 0, 0, 0, 1}), "");
    // One more add is refused with kTooManyCurves, and the count stays at the limit.
    EXPECT_EQ(AddCurve(page, {99, 0, 0, 0, 1}), kTooManyCurves);
    EXPECT_EQ(page.count, kMaxCurves);

    CurveControlPage four;
    for (int i : {10, 11, 12, 13})
        AddCurve(four, {i, 0, 0, 0, 1});
    // Deleting a middle row shifts the later records down by one.
    DeleteCurve(four, 1);
    ASSERT_EQ(four.count, 3);
    EXPECT_EQ(four.records[0].varIndex, 10);
    EXPECT_EQ(four.records[1].varIndex, 12);
    EXPECT_EQ(four.records[2].varIndex, 13);
    DeleteCurve(four, 2);  // the last row: only the count goes down
    EXPECT_EQ(four.count, 2);
    // The dropped record's data stays in the array past the count.
    EXPECT_EQ(four.records[2].varIndex, 13);
    DeleteCurve(four, -1);  // no selected row
    EXPECT_EQ(four.count, 2);

    // Both variables start at 100. With 10 samples the end is 100 + 4 × 10 = 140 for the four-byte
    // int and 100 + 1 × 10 = 110 for the one-byte char.
    const int intVar = addVar("curveInt", "unsigned int", 100);
    const int charVar = addVar("curveChar", "unsigned char", 100);
    struct Row {
        std::int32_t index;
        const char* type;
        const char* end;
    };
    // The address and type columns show the table's texts as they stand; an address that is
    // no number or a type with no width has no end address.
    project->m_varTable.AppendRow("0100", "unsigned int", "leadingZero", "0", "");
    project->m_varTable.AppendRow("abc", "unsigned int", "noNumber", "0", "");
    project->m_varTable.AppendRow("100", "word", "noWidth", "0", "");
    // The three rows just appended are the last three of the table.
    const int rows = static_cast<int>(project->m_varTable.size());
    const struct {
        std::int32_t index;
        const char *type, *start, *end;
    } rowCases[] = {{intVar, "unsigned int", "100", "140"}, {charVar, "unsigned char", "100", "110"},
                    {rows - 3, "unsigned int", "0100", "140"}, {rows - 2, "unsigned int", "abc", "?"},
                    {rows - 1, "word", "100", "?"}, {-1, "?", "?", "?"}, {9999, "?", "?", "?"}};
    // Indexes -1 and 9999 name no row, so all three texts show "?".
    for (const auto& r : rowCases) {
        SCOPED_TRACE(r.index);
        // Row number 3 and sample count 10 are passed in; the number column shows the 3 as it is.
        const CurveRowText text = CurveRowTextOf({r.index, 0, 0, 0, 1}, 3, 10, project->m_varTable);
        EXPECT_EQ(text.number, "3");
        EXPECT_EQ(text.type, r.type);
        EXPECT_EQ(text.start, r.start);
        EXPECT_EQ(text.end, r.end);
    }
}

TEST_F(DataControlSheetsTest, IntervalIsStoredInStepsOf50)
{
    // Typed intervals round up to the next multiple of 50: 1 becomes 50 and 51 becomes 100, while
    // 0, 50 and 10000 stay.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{0, 0}, {1, 50}, {50, 50}, {51, 100}, {10000, 10000}};
    for (auto [typed, stored] : cases) {
        // A fresh curve each time, so an earlier case's stored interval cannot carry over.
        CDrawObj& curve = addObject(ShapeKind::Curve);
        edit(curve, [typed](SheetValues& v) { std::get<CurveShapePage>(v.appearance).interval = typed; });
        EXPECT_EQ(blockReadU(curve.m_Params, blocks::curve::kSamplePeriod.offset, 4), stored) << typed;
    }
}

TEST_F(DataControlSheetsTest, CurveInputThePanelCannotTakeIsRefusedWithNothingStored)
{
    // A one-byte variable at 65000. At one byte per sample, 536 samples end at 65536, which is
    // accepted; 600 samples end at 65600, which is refused.
    const int nearEnd = addVar("nearEnd", "unsigned char", 65000);
    struct Case {
        const char* what;
        std::function<void(CurveShapePage&, CurveControlPage&)> set;
        bool refused;
    };
    const Case cases[] = {
        {"1 sample", [](CurveShapePage&, CurveControlPage& c) { c.samples = 1; }, true},
        {"2 samples", [](CurveShapePage&, CurveControlPage& c) { c.samples = 2; }, false},
        // Only the painter here reads the label count, and it draws no labels below 2.
        {"1 label", [](CurveShapePage& s, CurveControlPage&) { s.noLabels = 0, s.labelCount = 1; }, false},
        {"maximum equal to minimum", [](CurveShapePage& s, CurveControlPage&) { s.maximum = 7, s.minimum = 7; }, true},
        {"end address past the memory",
         [nearEnd](CurveShapePage&, CurveControlPage& c) {
             c.samples = 600;
             // Count zero leaves the near-end variable as the only record, so it alone decides the
             // end address.
             c.count = 0;
             AddCurve(c, {nearEnd, 0, 0, 0, 1});
         },
         true},
        {"end address at the memory's end",
         [nearEnd](CurveShapePage&, CurveControlPage& c) {
             c.samples = 536;
             c.count = 0;
             AddCurve(c, {nearEnd, 0, 0, 0, 1});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj& curve = addObject(ShapeKind::Curve);
        const std::string before = storedBytes(curve);
        // Messages from an earlier case are dropped, so the count below belongs to this case.
        prompts.messages.clear();
        const std::optional<bool> confirmed = edit(curve, [&](SheetValues& v) {
            auto& shape = std::get<CurveShapePage>(v.appearance);
            auto& control = std::get<CurveControlPage>(v.control);
            // Valid values for every checked field first, so each case's one change is what
            // decides the answer.
            shape.maximum = 100, shape.minimum = 0, shape.labelCount = 5, shape.noLabels = 0;
            control.samples = 10;
            c.set(shape, control);
        });
        // Confirm answers false for a refusal and true for an accepted edit.
        EXPECT_EQ(confirmed, !c.refused);
        if (c.refused) {
            EXPECT_EQ(storedBytes(curve), before);
            // Each refusal shows exactly one message.
            EXPECT_EQ(prompts.messages.size(), 1u);
        }
    }
}

TEST_F(DataControlSheetsTest, FramesKeepStoredNamesAndCopyOnlyNewPictures)
{
    CDrawObj& pic = addObject(ShapeKind::DynamicPicture);
    // The stored frame has no file on disk; it must stay in the list through both edits.
    pic.m_strFiles = {"\\UserPicture\\absent.bmp"};
    const std::filesystem::path fresh = writeFile("fresh.bmp");

    // A new frame whose file is gone keeps the sheet open; nothing is stored.
    EXPECT_EQ(edit(pic, [&](SheetValues& v) {
                  std::get<PictureGroupPage>(v.appearance).frames.push_back({dir.path() / "outside" / "gone.bmp", {}});
              }),
              false);
    // The refused OK left the stored list as it was.
    EXPECT_EQ(pic.m_strFiles, std::vector<std::string>{"\\UserPicture\\absent.bmp"});

    // A frame whose file exists is accepted and copied into the project's picture folder. It is
    // stored by that folder's name after the kept one.
    EXPECT_EQ(edit(pic, [&](SheetValues& v) { std::get<PictureGroupPage>(v.appearance).frames.push_back({fresh, {}}); }),
              true);
    EXPECT_EQ(pic.m_strFiles, (std::vector<std::string>{"\\UserPicture\\absent.bmp", "\\UserPicture\\fresh.bmp"}));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "demo" / "UserPicture" / "fresh.bmp"));
}

TEST_F(DataControlSheetsTest, BatchAddTakesThePictureFilesOfTheFolder)
{
    // Four files plus a directory whose name ends like a picture.
    for (const char* name : {"a.bmp", "b.Bmp", "c.jpeg", "d.wmf"})
        writeFile(name);
    std::filesystem::create_directories(dir.path() / "outside" / "sub.bmp");
    // Only a.bmp and c.jpeg come back. The upper-case b.Bmp, the .wmf file and the sub.bmp
    // directory are left out.
    std::vector<std::filesystem::path> got = BatchFramesOf(dir.path() / "outside");
    std::vector<std::string> names;
    for (const auto& p : got)
        names.push_back(p.filename().string());
    // Sorted, because the folder's listing order is not fixed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "c.jpeg"}));
}

TEST_F(DataControlSheetsTest, ProgressPictureGoesToEntryZero)
{
    const std::filesystem::path picture = writeFile("bar.bmp");
    CDrawObj& bar = addObject(ShapeKind::ProgressBar);
    // An empty list first, so any entry afterwards comes from the edits.
    bar.m_strFiles.clear();
    // An edit that touches only the minimum.
    edit(bar, [](SheetValues& v) { std::get<ProgressControlPage>(v.control).minimum = 5; });
    EXPECT_TRUE(bar.m_strFiles.empty());  // no picture chosen: nothing to store
    edit(bar, [&](SheetValues& v) { std::get<ProgressShapePage>(v.appearance).picture.path = picture; });
    // The chosen picture is copied and stored as entry 0, by its name in the picture folder.
    EXPECT_EQ(bar.m_strFiles, std::vector<std::string>{"\\UserPicture\\bar.bmp"});
    // A stored name that the next edit does not replace.
    bar.m_strFiles = {"\\UserPicture\\kept.bmp"};
    edit(bar, [](SheetValues& v) { std::get<ProgressControlPage>(v.control).minimum = static_cast<std::uint32_t>(-100); });
    EXPECT_EQ(bar.m_strFiles, std::vector<std::string>{"\\UserPicture\\kept.bmp"});
    // The signed read shows the minimum of -100 round-trips through the unsigned field at 44.
    EXPECT_EQ(blockReadI32(bar.m_Params, 44), -100);
}

TEST(AreaChoices, FollowTheEditedWindow)
{
    struct Case {
        const char* title;
        std::array<bool, 4> enabled;
        bool textInput;
    };
    // The enabled choices and the text-input option follow the title. The .drw window enables the
    // first, third and fourth choices, and both .dlg windows enable the second and fourth. Only
    // the third title shows text input.
    const Case cases[] = {
        {"win0.drw", {true, false, true, true}, false},
        {"menu.dlg", {false, true, false, true}, false},
        {"系统键盘.dlg", {false, true, false, true}, true},
    };
    for (const Case& c : cases) {
        const AreaChoices got = AreaChoicesFor(c.title);
        EXPECT_EQ(got.enabled, c.enabled) << c.title;
        EXPECT_EQ(got.textInputShown, c.textInput) << c.title;
    }
    // The sub-window list leaves out three of the named dialogs and comes back sorted by name.
    EXPECT_EQ(AreaSubWindows({"b.dlg", "系统键盘.dlg", "a.dlg", "数字键盘.dlg", "串口2无响应.dlg"}),
              (std::vector<std::string>{"a.dlg", "b.dlg"}));
}

TEST(PictureReadGroup, CaptionFollowsModeLocationAndLookup)
{
    struct Case {
        std::uint32_t mode, location, lookup;
        const char8_t* caption;
        bool lookupShown;
    };
    // Mode 1 gives the first caption whatever the location and lookup. With mode 0, a set lookup
    // picks the second caption only when location is 1; otherwise the third caption shows. The
    // lookup option shows only for mode 0 with location 1.
    const Case cases[] = {
        {1, 1, 1, u8" 读取地址（时间间隔）", false},
        {1, 0, 0, u8" 读取地址（时间间隔）", false},
        {0, 1, 1, u8" 读取地址（图片文件名）", true},
        {0, 1, 0, u8" 读取地址（图片序号）", true},
        {0, 0, 1, u8" 读取地址（图片序号）", false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(reinterpret_cast<const char*>(PictureReadCaption(c.mode, c.location, c.lookup)),
                     reinterpret_cast<const char*>(c.caption));
        EXPECT_EQ(PictureLookupVisible(c.mode, c.location), c.lookupShown);
    }
}

// A view that only holds a selection and counts its updates.
class SelectionView : public DocumentView {
public:
    // Records the hint object of each update in order, so a test can count the updates per target.
    void OnUpdate(DocumentView*, int, CDrawObj* obj) override { updated.push_back(obj); }
    // Answers the selection the test set, which the batch reads as its targets in this window.
    std::vector<CDrawObj*> SelectedShapes() const override { return selected; }
    std::vector<CDrawObj*> selected;
    std::vector<CDrawObj*> updated;
};

// Use and index fields of the character's font-colour group (156, 160) and background-colour group
// (172, 176), as the common group rows list them.
constexpr int kColorGroupFields[] = {156, 160, 172, 176};

// Two windows with a view each. The model and a second control are selected in the first window,
// and a third control in the other.
class CharacterBatchTest : public DataControlSheetsTest {
protected:
    void SetUp() override
    {
        DataControlSheetsTest::SetUp();
        // A second window, registered in the project's screen names below, for the whole-project
        // option to reach.
        other = app->m_pWindowTemplate->OpenNewDocument("win1.drw");
        ASSERT_NE(other, nullptr);
        other->m_nWindowWidth = 800, other->m_nWindowHeight = 480, other->m_ptWindowOrigin = {100, 50};
        project->m_screenNames.push_back(std::make_unique<CDrawObj>(std::string("win1.drw")));
        doc->AddView(&views[0]);
        other->AddView(&views[1]);
        // The model is 50 × 30 and the second control 20 × 10, so copied sizes are easy to tell
        // apart.
        model = &addObject(ShapeKind::Character, {kX0 + 10, kY0 + 10, kX0 + 60, kY0 + 40});
        second = &addObject(ShapeKind::Character, {kX0 + 100, kY0 + 100, kX0 + 120, kY0 + 110});
        // The third control is built in the other window and given its kind's defaults.
        auto obj = std::make_unique<CDrawRect>(Rect{kX0 + 5, kY0 + 5, kX0 + 25, kY0 + 15});
        obj->SetKind(ShapeKind::Character);
        third = other->AddObject(std::move(obj));
        SetKindDefaults(*third, *app);
        // The model comes first in its window's selection, which the height test relies on.
        views[0].selected = {model, second};
        views[1].selected = {third};
        // Values unlike the defaults on each copied field: font height 33, and 0x50 plus the
        // offset at 0, 4, 8 and 32.
        model->m_logfont.lfHeight = 33;
        for (int offset : {0, 4, 8, 32})
            blockWriteU(model->m_Params, offset, 4, 0x50 + static_cast<std::uint32_t>(offset));
        // The model's colour groups: use, index, link fields (the cached address and type
        // follow the index when the simulation is rebuilt).
        for (int offset : kColorGroupFields)
            blockWriteU(model->m_Params, offset, 4, static_cast<std::uint32_t>(offset));
        // Twelve words: the font-colour link's six fields from 228 and the background link's six
        // from 252.
        for (int offset = 228; offset < 276; offset += 4)
            blockWriteU(model->m_Params, offset, 4, static_cast<std::uint32_t>(offset));
        // Cleared, so the tests can see which documents the batch marks.
        doc->SetModifiedFlag(false);
        other->SetModifiedFlag(false);
    }
    void TearDown() override
    {
        // The views are fixture members, so they come off the documents before the base tear-down.
        doc->RemoveView(&views[0]);
        other->RemoveView(&views[1]);
        DataControlSheetsTest::TearDown();
    }

    CDrawDoc* other = nullptr;
    SelectionView views[2];
    CDrawObj* model = nullptr;
    CDrawObj* second = nullptr;
    CDrawObj* third = nullptr;
};

TEST_F(CharacterBatchTest, EachOptionLandsOnEveryTargetWithOneUndoStepPerTarget)
{
    // The same call runs with and without the whole-project option. The second pass works on
    // objects the first already changed, with undo depths measured afresh.
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        const std::int32_t undo0 = doc->m_nUndoDepth, undo1 = other->m_nUndoDepth;
        views[0].updated.clear();
        views[1].updated.clear();
        CharacterBatchOptions o;
        o.sameFont = o.sameForeColor = o.sameBackColor = o.sameHeight = o.sameWidth = o.sameMaxChars = 1;
        o.wholeProject = whole ? 1 : 0;
        // A copy of the third control, to show that its block is untouched when the option is off.
        const CDrawObj thirdBefore = *third;
        ApplyCharacterBatch(*app, *model, o);
        std::vector<CDrawObj*> targets = {second};
        if (whole)
            targets.push_back(third);
        for (CDrawObj* t : targets) {
            EXPECT_EQ(t->m_logfont.lfHeight, 33);
            for (int offset : {0, 4, 8, 32})
                EXPECT_EQ(blockReadU(t->m_Params, offset, 4), 0x50u + static_cast<std::uint32_t>(offset)) << offset;
            for (int offset : kColorGroupFields)
                EXPECT_EQ(blockReadU(t->m_Params, offset, 4), static_cast<std::uint32_t>(offset)) << offset;
            for (int offset = 228; offset < 276; offset += 4)
                EXPECT_EQ(blockReadU(t->m_Params, offset, 4), static_cast<std::uint32_t>(offset)) << offset;
            // 50 × 30, the model's size.
            EXPECT_EQ(t->m_rcPosition.width(), 50);
            EXPECT_EQ(t->m_rcPosition.height(), 30);
        }
        // Each target updates its window's views with the model as the hint and takes its step.
        EXPECT_EQ(views[0].updated, (std::vector<CDrawObj*>{model, model}));
        EXPECT_EQ(doc->m_nUndoDepth, undo0 + 2);
        if (whole) {
            EXPECT_EQ(views[1].updated, std::vector<CDrawObj*>{model});
            EXPECT_EQ(other->m_nUndoDepth, undo1 + 1);
            EXPECT_TRUE(other->IsModified());
        } else {
            EXPECT_TRUE(views[1].updated.empty());
            // Without the option, the other window's control keeps every byte and takes no undo
            // step.
            EXPECT_EQ(third->m_Params, thirdBefore.m_Params);
            EXPECT_EQ(other->m_nUndoDepth, undo1);
        }
    }
}

TEST_F(CharacterBatchTest, EachOptionAloneCopiesOnlyItsOwnFields)
{
    using Field = std::function<std::int64_t(const CDrawObj&)>;
    // Builds a reader for the four-byte field at an offset.
    const auto at = [](int offset) -> Field {
        return [offset](const CDrawObj& o) { return std::int64_t{blockReadU(o.m_Params, offset, 4)}; };
    };
    struct Option {
        const char* name;
        // A pointer to the option's flag, so one loop can switch each option on alone.
        std::uint32_t CharacterBatchOptions::*flag;
        std::vector<Field> fields;
    };
    const Option options[] = {
        {"font", &CharacterBatchOptions::sameFont, {[](const CDrawObj& o) { return std::int64_t{o.m_logfont.lfHeight}; }}},
        {"font colour", &CharacterBatchOptions::sameForeColor, {at(0), at(156), at(160)}},
        {"background", &CharacterBatchOptions::sameBackColor, {at(4), at(8), at(172), at(176)}},
        {"height", &CharacterBatchOptions::sameHeight,
         {[](const CDrawObj& o) { return std::int64_t{o.m_rcPosition.normalized().height()}; }}},
        {"width", &CharacterBatchOptions::sameWidth,
         {[](const CDrawObj& o) { return std::int64_t{o.m_rcPosition.normalized().width()}; }}},
        {"maximum characters", &CharacterBatchOptions::sameMaxChars, {at(32)}},
    };
    // The second control as it was, restored before each option.
    const CDrawObj before = *second;
    for (const Option& chosen : options) {
        SCOPED_TRACE(chosen.name);
        second->m_Params = before.m_Params;
        second->m_logfont = before.m_logfont;
        second->m_rcPosition = before.m_rcPosition;
        CharacterBatchOptions o;
        o.*chosen.flag = 1;
        ApplyCharacterBatch(*app, *model, o);
        for (const Option& other : options)
            for (const Field& f : other.fields) {
                ASSERT_NE(f(*model), f(before)) << other.name;  // a copy shows
                // The chosen option's fields now match the model; every other option's fields
                // still hold the second control's own values.
                EXPECT_EQ(f(*second), f(&other == &chosen ? *model : before)) << other.name;
            }
    }
}

// An address adjustment after the batch moves the string variables; undo then brings back
// copies that read their text where the variables are now.
TEST_F(CharacterBatchTest, UndoAfterTheBatchAndAnAdjustmentReadsTheMovedStrings)
{
    // A snapshot before the batch, so undo has a state to return to.
    doc->SnapshotAndSetModified();
    // The second control's string variable: its table index and address.
    const ControlVarRef string = ReadControlRef(*second, "string");
    ASSERT_GE(string.index, 0);
    CharacterBatchOptions o;
    o.sameWidth = 1;
    ApplyCharacterBatch(*app, *model, o);
    HmiVarTable& table = project->m_varTable;
    // Moves the variable 400 bytes on by rewriting its table address text.
    const std::int32_t moved = string.address + 400;
    table.address[static_cast<std::size_t>(string.index)] = std::to_string(moved);
    app->RebuildSimulation();  // what the adjustment ends with
    // The live control now reads the moved address.
    ASSERT_EQ(ReadControlRef(*second, "string").address, moved);

    // Undo and redo replace the objects with copies; the second control is the one at its left.
    const auto secondNow = [&] {
        // Found by its left edge, because the earlier pointer does not name the copy that undo
        // puts in place.
        const auto it = std::find_if(doc->m_objects.begin(), doc->m_objects.end(),
                                     [](const auto& obj) { return obj->m_rcPosition.left == kX0 + 100; });
        return it == doc->m_objects.end() ? nullptr : it->get();
    };
    ASSERT_TRUE(doc->Undo());
    ASSERT_NE(secondNow(), nullptr);
    EXPECT_EQ(secondNow()->m_rcPosition.normalized().width(), 20) << "the width before the batch";
    // The restored copy has its old width, yet it reads the address the variable has now, not the
    // one saved with it.
    EXPECT_EQ(ReadControlRef(*secondNow(), "string").address, moved);
    ASSERT_TRUE(doc->Redo());
    ASSERT_NE(secondNow(), nullptr);
    EXPECT_EQ(ReadControlRef(*secondNow(), "string").address, moved);
}

// The model is a target too, first in its window's selection: one that reaches past its window
// is shrunk to it there, and the targets after it take that height.
TEST_F(CharacterBatchTest, TargetsAfterTheModelTakeItsHeightAsTheLoopLeftIt)
{
    // The window's frame, in the same coordinates as the controls' positions.
    const WindowFrame frame = WindowFrameOf(app->m_nMarginX.load(), app->m_nMarginY.load(), doc);
    model->m_rcPosition = {frame.x0 + 10, frame.y1 - 20, frame.x0 + 60, frame.y1 + 10};  // 30 high, 10 past
    CharacterBatchOptions o;
    o.sameHeight = 1;
    ApplyCharacterBatch(*app, *model, o);
    // The model, handled first, is cut at the frame's bottom, which leaves 20 of its 30.
    EXPECT_EQ(model->m_rcPosition.bottom, frame.y1);
    // The second control takes the 20 the model was left with, not its starting 30.
    EXPECT_EQ(second->m_rcPosition.normalized().height(), 20);
}

TEST_F(CharacterBatchTest, NoOptionChangesNothing)
{
    const std::string before = storedBytes(*second);
    CharacterBatchOptions o;
    // Whole project alone picks targets but copies no field.
    o.wholeProject = 1;
    ApplyCharacterBatch(*app, *model, o);
    EXPECT_EQ(storedBytes(*second), before);
    // Nothing is marked modified either.
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
} // namespace qv::test
