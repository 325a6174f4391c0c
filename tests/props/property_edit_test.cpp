// The edit road: which selections open a sheet, what OK and Cancel do to the object and
// the document, and when the address adjustment follows.
#include "props/property_edit.h"
#include "props/control_pages.h"
#include "props/data_control_pages.h"
#include "model/app/simulation_services.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "tests/fixtures/param_bytes.h"
#include "model/vars/hmi_vars.h"
#include "tests/props/props_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace qv::test {
namespace {

// Tests the property-edit path. RouteEdit picks, from a shape kind and a selection count, whether
// a sheet opens, nothing opens, or a character batch edit runs. EditObjectProperties then runs the
// sheet through injected hooks. The fixture replaces the sheet, batch and address-adjust hooks
// with recorders, so each test sets `edit` and `answerOk`, calls EditObjectProperties, and checks
// the captions shown, the counters, the object's fields or bytes, and the document's modified and
// undo state. A SimulationServices stub records what the rebuild after OK reads from a dynamic
// picture.
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class PropertyEditTest : public PropsFixture {
protected:
    void SetUp() override
    {
        PropsFixture::SetUp();
        // Stands in for the dialog: it records the caption, applies the test's edit to the loaded
        // values, and reports OK only when answerOk is set and confirm() agrees. Because of the
        // short-circuit, a Cancel never calls confirm.
        hooks.runSheet = [this](const KindSheet& sheet, SheetValues& values, const std::function<bool()>& confirm) {
            captions.push_back(utf8(sheet.caption));
            if (edit)
                edit(values);
            return answerOk && confirm();
        };
        // Counts batch edits of several selected characters instead of opening anything.
        hooks.editCharacterBatch = [this](CDrawObj&) { ++batches; };
        // Counts address adjustments; the tests expect 0 or 1 after each call.
        hooks.adjustAddresses = [this] { ++adjustments; };
    }

    PropertyEditHooks hooks;
    // Left empty, the sheet is answered with the values exactly as LoadSheet produced them.
    std::function<void(SheetValues&)> edit;
    bool answerOk = true;
    // Kept as UTF-8 so they compare directly against the utf8(u8"...") literals in the
    // expectations.
    std::vector<std::string> captions;  // UTF-8
    int batches = 0;
    int adjustments = 0;
};

// With one selected, every listed kind opens its sheet. With more than one, RealTimeNumber still
// gets a sheet and Character goes to the batch edit, while Button and Rectangle get nothing.
TEST(EditRouteTest, SeveralSelectedGoOnOnlyForNumbersAndCharacters)
{
    struct Case {
        ShapeKind kind;
        int count;
        EditRoute route;
    };
    const Case cases[] = {
        {ShapeKind::Button, 1, EditRoute::Sheet},          {ShapeKind::Button, 2, EditRoute::Nothing},
        {ShapeKind::Rectangle, 3, EditRoute::Nothing},     {ShapeKind::RealTimeNumber, 2, EditRoute::Sheet},
        {ShapeKind::Character, 1, EditRoute::Sheet},       {ShapeKind::Character, 2, EditRoute::CharacterBatch},
    };
    // The kind and count are streamed so a failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(RouteEdit(c.kind, c.count), c.route) << c.kind << " x" << c.count;
}

TEST_F(PropertyEditTest, OkOnTheGenericSheetChangesTheObjectAndTakesOneUndoStep)
{
    CDrawObj& ellipse = addObject(ShapeKind::Ellipse);
    // The snapshot must come before the edit, so that the one Undo below returns to this state and
    // not to an earlier one.
    doc->TakeUndoSnapshot();  // the state the drawing tool left
    const Rect before = ellipse.m_rcPosition;
    // Changes both a page value (pen colour and width through the rectangle page) and the
    // position, so one OK is checked to carry both kinds of change.
    edit = [](SheetValues& v) {
        std::get<RectPage>(v.appearance).lineColor = 0x0000FF;
        std::get<RectPage>(v.appearance).lineWidth = 3;
        v.position.position.left -= 5;
    };
    ASSERT_TRUE(EditObjectProperties(*app, ellipse, 1, hooks));
    EXPECT_EQ(captions, std::vector<std::string>{utf8(u8"属性")});
    EXPECT_EQ(ellipse.m_penInfo.color, 0x0000FFu);
    EXPECT_EQ(ellipse.m_rcPosition.left, before.left - 5);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(adjustments, 0);  // the generic sheet never adjusts

    // After Undo, the object is read from the document's list rather than through the old
    // reference, and it must have both its position and its colour back.
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(doc->m_objects.size(), 1u);
    CDrawObj& restored = *doc->m_objects.front();
    EXPECT_EQ(restored.m_rcPosition, before);
    EXPECT_NE(restored.m_penInfo.color, 0x0000FFu);
}

// A per-kind sheet (here the table's) runs the address adjustment even when the answer is Cancel.
// The project setting kNoAutoAddressAdjust set to 1 turns it off.
TEST_F(PropertyEditTest, CancelChangesNothingButStillAdjustsAfterAPerKindSheet)
{
    CDrawObj& table = addObject(ShapeKind::Table);
    // Captured before the sheet runs, so the Cancel can be checked to leave every stored byte as
    // it was, including the rows value the edit changed.
    const std::string bytes = storedBytes(table);
    answerOk = false;
    edit = [](SheetValues& v) { std::get<TablePage>(v.appearance).rows = 77; };
    EXPECT_FALSE(EditObjectProperties(*app, table, 1, hooks));
    EXPECT_EQ(captions, std::vector<std::string>{utf8(u8"表格属性")});
    EXPECT_EQ(storedBytes(table), bytes);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(adjustments, 1);

    app->ProjectDoc()->SetSetting(settings::kNoAutoAddressAdjust, 1);
    // Same Cancel again; the counter must stay at 1 now that the setting is on.
    EditObjectProperties(*app, table, 1, hooks);
    EXPECT_EQ(adjustments, 1);
}

// Two buttons selected route to Nothing: false returned, no caption, no adjustment. Three
// characters selected route to the batch hook, which opens no sheet but is still followed by one
// adjustment.
TEST_F(PropertyEditTest, SeveralSelectedButtonsOpenNothingAtAll)
{
    CDrawObj& button = addObject(ShapeKind::Button);
    EXPECT_FALSE(EditObjectProperties(*app, button, 2, hooks));
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(adjustments, 0);

    CDrawObj& chars = addObject(ShapeKind::Character);
    EditObjectProperties(*app, chars, 3, hooks);
    EXPECT_EQ(batches, 1);
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(adjustments, 1);
}

TEST_F(PropertyEditTest, OkRefreshesTheCachedAddressesOfTheKindsReferences)
{
    // An Indicator's sheet refreshes cached addresses on OK. The reference index sits in the int32
    // at block offset 16 and its cached address at 20.
    CDrawObj& light = addObject(ShapeKind::Indicator);
    // The bit reference (16/20/24) pointed at a system row; its cache is stale.
    SetParamI32(light, 16, 3);
    SetParamI32(light, 20, 12345);
    ASSERT_TRUE(EditObjectProperties(*app, light, 1, hooks));
    std::int32_t address = 0;
    std::uint8_t type = 0;
    // The expected value is looked up the same way for index 3, so the check holds whatever
    // address that row has.
    GetVariableAddress(*app, 3, address, type);
    EXPECT_EQ(ParamI32(light, 20), address);
    EXPECT_EQ(captions, std::vector<std::string>{utf8(u8"指示灯属性")});
}

// A user-code file that is missing is told during the copy-back: the button and the document
// are still as they were while the message shows; the rest of the edit is stored after it.
TEST_F(PropertyEditTest, AMissingUserCodeFileIsToldBeforeTheEditIsShownAndSaved)
{
    CDrawObj& button = addObject(ShapeKind::Button);
    // Entry 3 marks the button's action as user code, and entry 4 names a file that the copy-back
    // reports as missing.
    button.m_strFiles = {"", "", "", kUserCodeAction, "\\nofile.hex"};
    doc->TakeUndoSnapshot();
    // Cleared after the snapshot so the message callback can see false, showing the edit has not
    // yet been stored when the message appears.
    doc->SetModifiedFlag(false);
    const Rect before = button.m_rcPosition;
    edit = [](SheetValues& v) { v.position.position.left -= 5; };
    // These stay empty unless the message callback runs, so the comparisons below fail rather than
    // pass when no message is shown.
    std::optional<bool> modifiedWhenTold;
    std::optional<Rect> positionWhenTold;
    prompts.onMessage = [&] {
        modifiedWhenTold = doc->IsModified();
        positionWhenTold = button.m_rcPosition;
    };
    ASSERT_TRUE(EditObjectProperties(*app, button, 1, hooks));
    // Detached before the captured locals go out of scope, so any later message cannot reach them.
    prompts.onMessage = nullptr;
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(modifiedWhenTold, false);
    EXPECT_EQ(positionWhenTold, before);
    EXPECT_EQ(button.m_rcPosition.left, before.left - 5);
    EXPECT_TRUE(doc->IsModified());
    // The missing file's name is kept as it was entered, not dropped.
    EXPECT_EQ(button.m_strFiles.at(4), "\\nofile.hex");
}

// Records what the rebuild reads of each dynamic picture.
class PictureLocations : public SimulationServices {
public:
    void BeginObjects() override {}
    // Only dynamic pictures are recorded, as the 4-byte value at their user-area offset; every
    // other override does nothing, so the rebuild runs without side effects.
    void RegisterObjectRequests(CDrawObj& obj) override
    {
        if (obj.Kind() == ShapeKind::DynamicPicture)
            seen.push_back(blockReadU(obj.m_Params, blocks::dynamic_picture::kUserArea.offset, 4));
    }
    void PrepareObject(CDrawObj&) override {}
    void FinishObjects() override {}
    void LoadSavedVars() override {}
    void LoadProtocolDrivers() override {}
    std::vector<std::uint8_t> ProtocolBlockImage() const override { return {}; }
    void RestartUserCode() override {}
    void StopUserCode() override {}
    void AnimateObjects() override {}
    void BlinkInputCaret() override {}
    std::vector<std::uint32_t> seen;
};

// The rebuild after a dynamic picture's OK reads the picture as the whole copy-back left it:
// the location the control page chose, not the one it held before.
TEST_F(PropertyEditTest, TheRebuildReadsTheDynamicPictureWhole)
{
    CDrawObj& picture = addObject(ShapeKind::DynamicPicture);
    // Starts the location at 0 so that the value 1 chosen on the control page is distinguishable
    // in what the rebuild reads.
    blockWriteU(picture.m_Params, blocks::dynamic_picture::kUserArea.offset, 4, 0);
    edit = [](SheetValues& v) { std::get<PictureDisplayControlPage>(v.control).location = 1; };
    PictureLocations simulation;
    // Installed only around the edit and removed before any assertion, so the application never
    // keeps a pointer to this local after the call.
    app->SetSimulationServices(&simulation);
    const bool changed = EditObjectProperties(*app, picture, 1, hooks);
    app->SetSimulationServices(nullptr);
    ASSERT_TRUE(changed);
    // Exactly one read, holding 1: the rebuild ran once, and only after the control page's
    // location had been written into the block.
    EXPECT_EQ(simulation.seen, std::vector<std::uint32_t>{1});
}

} // namespace
} // namespace qv::test
