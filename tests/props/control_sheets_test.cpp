// The controls' sheets without a display: each page member lands at the block offset the
// layout of its kind gives, the sheet-wide checks refuse before anything is stored, and OK
// finds or creates the hidden variables of PLC links all at once.
#include "model/app/header_writers.h"
#include "model/params/block_bytes.h"
#include "props/control_sheets.h"
#include "props/property_edit.h"
#include "tests/props/landings.h"
#include "tests/props/props_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qv::test {
namespace {

// Counts the calls to the first header writer; SetUp and the tests reset it before the step being
// measured.
int g_headerWrites = 0;
// Installed as the first header writer during each test: it ignores its arguments, counts the call
// and returns Done so that commits go on.
Result<void> countSysVar(const std::filesystem::path&, const HmiVarTable&, std::int64_t)
{
    ++g_headerWrites;
    return Done();
}


class ControlSheetsTest : public PropsFixture {
protected:
    // The current writers are saved before the counter replaces them, so TearDown can put them
    // back; the second writer is set to null.
    void SetUp() override
    {
        PropsFixture::SetUp();
        project = app->ProjectDoc();
        ASSERT_NE(project, nullptr);
        saved = GetHeaderWriters();
        SetHeaderWriters({&countSysVar, nullptr});
        g_headerWrites = 0;
    }
    void TearDown() override
    {
        // The writers are restored before the base fixture tears down.
        SetHeaderWriters(saved);
        PropsFixture::TearDown();
    }

    // Reads the whole project file as raw bytes, so a test can search it for a name or compare it
    // before and after a step.
    std::string projectFileBytes() const
    {
        std::ifstream in(project->GetPathName(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // A real-time number on a Siemens port 1 whose read group links VB 10.
    struct SiemensNumber {
        SheetContext ctx;
        SheetValues values;
    };
    // Port 1's protocol is set before the object is added and before SheetContextFor runs, so the
    // context sees it. In the read state, the sixth field is the variable index that lands at
    // offset 16; -1 there leaves the group still needing a variable.
    SiemensNumber siemensNumberReadingVb10()
    {
        project->SetSetting(settings::kPorts[0].protocol, 6);
        CDrawObj& number = addObject(ShapeKind::RealTimeNumber);
        SiemensNumber n{SheetContextFor(*app, number), {}};
        n.values = LoadSheet(number, n.ctx);
        // std::get throws if the control page holds another kind's page.
        auto& ctl = std::get<NumberControlPage>(n.values.control);
        ctl.read.state = {1, 0, 1, 10, 0, -1, 0, 0};
        ctl.read.changed = true;
        return n;
    }

    CDrawDoc* project = nullptr;
    HeaderWriters saved;
};

// Landings below read as offset, byte width and value. For example, function 3 lands as one byte
// at 26, password 2 at 27, and differentWrite 1 as four bytes at 96.
TEST_F(ControlSheetsTest, BitSwitchPagesLandAtTheirOffsets)
{
    CDrawObj& sw = addObject(ShapeKind::BitSwitch);
    const auto before = sw.m_Params;
    const SheetContext ctx = SheetContextFor(*app, sw);
    SheetValues v = LoadSheet(sw, ctx);
    auto& shape = std::get<SwitchShapePage>(v.appearance);
    shape.transparentOn = 11, shape.transparentOff = 12, shape.transparentColorOn = 13, shape.transparentColorOff = 14;
    shape.textColorOn = 15, shape.textColorOff = 16;
    auto& ctl = std::get<SwitchControlPage>(v.control);
    ctl.function = 3, ctl.password = 2, ctl.differentWrite = 1;
    // The read state's first five fields land at 76, 80, 84, 88 and 92, its variable index 5 at
    // 16, and its seventh field 6 as one byte at 25. The write state lands the same way at 100 to
    // 116, with variable index 9 at 120 and 21 at 132.
    ctl.read.state = {1, 2, 3, 4, 1, 5, 6, 0};
    ctl.write.state = {2, 1, 7, 8, 0, 9, 21, 0};
    ctl.read.changed = ctl.write.changed = true;
    v.common.hide->use = 1;
    // The hide group's use flag lands at 30 and its variable index 33 at 36. Its fields 1 to 5 go
    // to 136 to 152, its eighth field 2 to 156, and its seventh field 3 to 160.
    v.common.hide->state = {1, 1, 31, 32, 1, 33, 3, 2};
    v.common.hide->changed = true;
    v.common.writeEnable->use = 1;
    // The write-enable group follows the same pattern: use at 52, index 43 at 56, fields 1 to 5 at
    // 164 to 180, eighth field 1 at 184, and seventh field 4 at 188.
    v.common.writeEnable->state = {2, 0, 41, 42, 1, 43, 4, 1};
    v.common.writeEnable->changed = true;
    CommitSheet(v, sw, ctx);

    const Landing landings[] = {
        {0, 4, 11}, {4, 4, 12}, {8, 4, 13}, {12, 4, 14}, {68, 4, 15}, {72, 4, 16},
        {26, 1, 3}, {27, 1, 2}, {96, 4, 1},
        {16, 4, 5}, {25, 1, 6}, {76, 4, 1}, {80, 4, 2}, {84, 4, 3}, {88, 4, 4}, {92, 4, 1},
        {120, 4, 9}, {132, 4, 21}, {100, 4, 2}, {104, 4, 1}, {108, 4, 7}, {112, 4, 8}, {116, 4, 0},
        {30, 1, 1}, {36, 4, 33}, {136, 4, 1}, {140, 4, 1}, {144, 4, 31}, {148, 4, 32}, {152, 4, 1}, {156, 4, 2}, {160, 4, 3},
        {52, 4, 1}, {56, 4, 43}, {164, 4, 2}, {168, 4, 0}, {172, 4, 41}, {176, 4, 42}, {180, 4, 1}, {184, 4, 1}, {188, 4, 4},
    };
    // The references' cached address and type (20/24, 124/128, 48/41, 60/64) are the
    // builder's refresh, not the pages'.
    auto after = sw.m_Params;
    // Copies the original bytes back over the cached fields, four bytes at 20, 124, 48 and 60 and
    // one byte at 24, 128, 41 and 64, so the builder's refresh of them does not count as a
    // landing.
    for (int cached : {20, 24, 124, 128, 41, 48, 60, 64})
        for (int i = 0; i < (cached == 24 || cached == 128 || cached == 41 || cached == 64 ? 1 : 4); ++i)
            after[static_cast<std::size_t>(cached + i)] = before[static_cast<std::size_t>(cached + i)];
    expectLandings(before, after, landings);
}

// A bit switch or indicator not saved yet holds its two pictures only; the state texts typed
// on its appearance page are stored all the same, and untouched ones add nothing.
TEST_F(ControlSheetsTest, StateTextsTypedForAControlWithTwoEntriesAreKept)
{
    // Runs each of the two kinds once with texts typed and once untouched.
    for (const ShapeKind kind : {ShapeKind::BitSwitch, ShapeKind::Indicator}) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + (typed ? " typed" : " untouched"));
            CDrawObj& obj = addObject(kind);
            obj.m_strFiles = {"\\UserPicture\\on.bmp", "\\UserPicture\\off.bmp"};
            const SheetContext ctx = SheetContextFor(*app, obj);
            SheetValues v = LoadSheet(obj, ctx);
            auto& shape = std::get<SwitchShapePage>(v.appearance);
            EXPECT_EQ(shape.texts[0].text, "");
            if (typed) {
                shape.texts[0].text = "ON";
                shape.texts[1].text = "OFF";
            }
            CommitSheet(v, obj, ctx);
            // Typed texts are appended after the two pictures, giving four entries; untouched
            // texts leave the two picture entries as they were.
            EXPECT_EQ(obj.m_strFiles, typed ? (std::vector<std::string>{"\\UserPicture\\on.bmp", "\\UserPicture\\off.bmp", "ON", "OFF"})
                                            : (std::vector<std::string>{"\\UserPicture\\on.bmp", "\\UserPicture\\off.bmp"}));
        }
    }
}

// Each case sets one kind's appearance and control pages and lists the offsets its values must
// reach.
TEST_F(ControlSheetsTest, NumberButtonIndicatorAndRadioFieldsLandAtTheirOffsets)
{
    struct Case {
        ShapeKind kind;
        std::function<void(SheetValues&)> set;
        std::vector<Landing> landings;
    };
    const Case cases[] = {
        {ShapeKind::RealTimeNumber,
         [](SheetValues& v) {
             auto& s = std::get<NumberShapePage>(v.appearance);
             s.fontColor = 0x112233, s.writeAllowed = 1, s.plusSign = 1, s.borderWidth = 3, s.borderColor = 0x445566;
             s.borderType = 1, s.backTransparent = 1, s.backColor = 0x778899, s.alignment = 2, s.leadingFill = 1;
             s.digits = 7, s.decimals = 2, s.rotated = 1, s.pictureFont = 1, s.keyboardX = 100, s.keyboardY = 200;
             // -5 cast to uint32 is stored as 0xFFFFFFFB at offset 200.
             s.minimum = static_cast<std::uint32_t>(-5), s.maximum = 500, s.byteOrder = 6, s.toFloat = 1, s.noLimit = 0;
             s.pictureFontTransparent = 1, s.pictureFontTransparentColor = 0xABCDEF;
             auto& c = std::get<NumberControlPage>(v.control);
             c.password = 3, c.differentWrite = 1;
         },
         {{32, 4, 0x112233}, {36, 1, 1}, {37, 1, 1}, {40, 4, 3}, {44, 4, 0x445566}, {48, 1, 1}, {52, 4, 1},
          {56, 4, 0x778899}, {60, 4, 2}, {64, 4, 1}, {68, 4, 7}, {72, 4, 2}, {105, 1, 1}, {136, 4, 1},
          {192, 4, 100}, {196, 4, 200}, {200, 4, static_cast<std::uint32_t>(-5)}, {204, 4, 500}, {392, 4, 6},
          {396, 4, 1}, {400, 4, 0}, {128, 4, 1}, {132, 4, 0xABCDEF}, {104, 1, 3}, {228, 4, 1}}},
        {ShapeKind::Button,
         [](SheetValues& v) {
             auto& s = std::get<ButtonShapePage>(v.appearance);
             s.textColor = 0x010203;
             // States 0, 1 and 2 are normal, over and pressed, and the block stores them in
             // reverse. For example, transparentColor 50, 51 and 52 land at 36, 32 and 28, which
             // is 36 minus 4 times the state number.
             for (std::uint32_t i = 0; i < 3; ++i) {
                 ButtonStateLook& st = s.states[i];
                 st.borderType = 1, st.borderWidth = 10 + i, st.borderColor = 20 + i, st.fillColor = 30 + i;
                 st.highlightColor = 40 + i, st.fillStyle = 1, st.usePicture = 1, st.transparent = 1;
                 st.transparentColor = 50 + i, st.noFill = 1, st.noBorder = 1;
             }
             auto& c = std::get<ButtonControlPage>(v.control);
             c.password = 2, c.operation = 1, c.doubleClick = 1, c.handCursor = 1;
             // Each flag takes four bytes, but its value lands as a single byte: pressFlag is at
             // 132 and pressValue 200 is at 136.
             c.pressFlag = 1, c.pressValue = 200, c.releaseFlag = 1, c.releaseValue = 201;
             c.enterFlag = 1, c.enterValue = 202, c.leaveFlag = 1, c.leaveValue = 203;
         },
         {{0, 4, 0x010203},
          // normal / over / pressed
          {4, 4, 1}, {8, 4, 1}, {12, 4, 1}, {16, 4, 1}, {20, 4, 1}, {24, 4, 1},
          {36, 4, 50}, {32, 4, 51}, {28, 4, 52}, {48, 4, 30}, {44, 4, 31}, {40, 4, 32},
          {60, 4, 40}, {56, 4, 41}, {52, 4, 42}, {66, 1, 1}, {64, 1, 1}, {65, 1, 1},
          {76, 4, 10}, {72, 4, 11}, {68, 4, 12}, {88, 4, 20}, {84, 4, 21}, {80, 4, 22},
          {94, 1, 1}, {92, 1, 1}, {93, 1, 1}, {188, 4, 1}, {192, 4, 1}, {196, 4, 1}, {200, 4, 1}, {204, 4, 1}, {208, 4, 1},
          {122, 1, 1}, {123, 1, 2}, {124, 1, 1}, {127, 1, 1},
          {132, 4, 1}, {136, 1, 200}, {140, 4, 1}, {144, 1, 201}, {148, 4, 1}, {152, 1, 202}, {156, 4, 1}, {160, 1, 203}}},
        {ShapeKind::Indicator,
         [](SheetValues& v) {
             auto& s = std::get<SwitchShapePage>(v.appearance);
             s.transparentOn = 1, s.transparentOff = 1, s.transparentColorOn = 7, s.transparentColorOff = 8;
             s.textColorOn = 9, s.textColorOff = 10;
             auto& c = std::get<IndicatorControlPage>(v.control);
             // The indicator's read fields 1 to 5 land at 56 to 72, its variable index 6 at 16,
             // and its seventh field 7 at 25.
             c.read.state = {1, 3, 4, 5, 1, 6, 7, 0};
             c.read.changed = true;
         },
         {{0, 4, 1}, {4, 4, 1}, {8, 4, 7}, {12, 4, 8}, {48, 4, 9}, {52, 4, 10},
          {16, 4, 6}, {25, 1, 7}, {56, 4, 1}, {60, 4, 3}, {64, 4, 4}, {68, 4, 5}, {72, 4, 1}}},
        {ShapeKind::RadioButton,
         [](SheetValues& v) {
             auto& s = std::get<RadioShapePage>(v.appearance);
             s.mode = 1, s.transparentOn = 1, s.transparentOff = 0, s.transparentColorOn = 5, s.transparentColorOff = 6;
             auto& c = std::get<RadioControlPage>(v.control);
             c.value = static_cast<std::uint32_t>(-3), c.password = 1, c.differentWrite = 1;
             // The radio's read fields land at 80 to 96 with variable index 4 at 0, and its write
             // fields land at 104 to 120 with index 7 at 124.
             c.read.state = {1, 1, 2, 3, 1, 4, 0, 0};
             c.write.state = {2, 0, 5, 6, 1, 7, 0, 0};
             c.read.changed = c.write.changed = true;
         },
         {{60, 4, 1}, {24, 4, 1}, {28, 4, 0}, {32, 4, 5}, {36, 4, 6}, {4, 4, static_cast<std::uint32_t>(-3)},
          {13, 1, 1}, {100, 4, 1}, {0, 4, 4}, {80, 4, 1}, {84, 4, 1}, {88, 4, 2}, {92, 4, 3}, {96, 4, 1},
          {124, 4, 7}, {104, 4, 2}, {108, 4, 0}, {112, 4, 5}, {116, 4, 6}, {120, 4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CDrawObj& obj = addObject(c.kind);
        obj.m_strFiles = {"\\UserPicture\\a.bmp", "\\UserPicture\\b.bmp"};  // no radio defaults
        // Byte i starts as (i*7+3) mod 256; for example, byte 40 starts at 283 mod 256, which is
        // 27.
        for (std::size_t i = 0; i < obj.m_Params.size(); ++i)
            obj.m_Params[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const auto before = obj.m_Params;
        const SheetContext ctx = SheetContextFor(*app, obj);
        SheetValues v = LoadSheet(obj, ctx);
        c.set(v);
        // The common pages are left alone here; their groups have their own test.
        v.common = {};
        // Only the kind's own pages are committed, so the common groups, cleared just above, write
        // nothing.
        CommitControlPages(v, obj, ctx);
        expectLandings(before, obj.m_Params, c.landings);
    }
}

// Two switches link bits 10 and 11 of M on port 2. They share byte 1, since 10/8 and 11/8 are both
// 1, at bits 2 and 3, so OK creates only one variable for both.
TEST_F(ControlSheetsTest, PlcLinkCreatesOneSharedHiddenVariableSavesAndRewritesHeaders)
{
    project->SetSetting(settings::kPorts[1].protocol, 5);  // port 2: the FX family, port 1 none
    CDrawObj& first = addObject(ShapeKind::BitSwitch);
    CDrawObj& second = addObject(ShapeKind::BitSwitch);
    const std::size_t rowsBefore = project->m_varTable.size();
    g_headerWrites = 0;
    // Confirms before committing and returns the state as it stands after confirmation, so the
    // chosen variable index and bit can be checked.
    auto linkToM = [&](CDrawObj& sw, std::uint32_t element) {
        const SheetContext ctx = SheetContextFor(*app, sw);
        SheetValues v = LoadSheet(sw, ctx);
        auto& ctl = std::get<SwitchControlPage>(v.control);
        ctl.read.state.linkTarget = 1;  // port 2 is the only PLC target
        ctl.read.state.elementType = 2; // "M"
        ctl.read.state.station = 1;
        ctl.read.state.elementNumber = element;
        ctl.read.state.allowOther = 0;
        ctl.read.changed = true;
        // ConfirmSheet is what adds the row, as the size check below shows; CommitSheet then
        // stores the link.
        EXPECT_TRUE(ConfirmSheet(*app, v, ctx));
        CommitSheet(v, sw, ctx);
        return ctl.read.state;
    };
    const LinkGroupState a = linkToM(first, 10);
    ASSERT_EQ(project->m_varTable.size(), rowsBefore + 1);
    const std::size_t row = rowsBefore;
    EXPECT_EQ(project->m_varTable.name[row], "m_PlcCom2SlaveAdr1MB1");
    EXPECT_EQ(project->m_varTable.type[row], "unsigned char");
    EXPECT_EQ(project->m_varTable.initValue[row], "1");
    EXPECT_EQ(project->m_varTable.description[row], "PLC专用HMI变量");
    EXPECT_EQ(a.varIndex, static_cast<int>(row));
    EXPECT_EQ(a.bit, 2u);
    // The new row's index lands at offset 16 and the bit 2 at offset 25.
    EXPECT_EQ(blockReadI32(first.m_Params, 16), static_cast<int>(row));
    EXPECT_EQ(first.m_Params[25], 2);
    // The new variable is already in the saved project file, and the headers were rewritten once.
    EXPECT_NE(projectFileBytes().find("m_PlcCom2SlaveAdr1MB1"), std::string::npos);
    EXPECT_EQ(g_headerWrites, 1);

    const LinkGroupState b = linkToM(second, 11);
    EXPECT_EQ(project->m_varTable.size(), rowsBefore + 1);
    EXPECT_EQ(b.varIndex, static_cast<int>(row));
    EXPECT_EQ(b.bit, 3u);
    // The second link reuses the same row, so nothing is saved and no header is written.
    EXPECT_EQ(g_headerWrites, 1);  // nothing created, nothing rewritten
}

// The write group is ignored because differentWrite is 0, the read group has no link target, and
// the hide group's use is 0, so no group asks for a variable.
TEST_F(ControlSheetsTest, WriteGroupWithoutDifferentWriteAndUnusedHideGroupCreateNothing)
{
    project->SetSetting(settings::kPorts[0].protocol, 3);
    CDrawObj& sw = addObject(ShapeKind::BitSwitch);
    const SheetContext ctx = SheetContextFor(*app, sw);
    SheetValues v = LoadSheet(sw, ctx);
    auto& ctl = std::get<SwitchControlPage>(v.control);
    ctl.differentWrite = 0;
    ctl.write.state = {1, 0, 1, 8, 0, -1, 0, 0};
    ctl.write.changed = true;
    ctl.read.state.linkTarget = 0;
    v.common.hide->use = 0;
    v.common.hide->state = {1, 0, 1, 8, 0, -1, 0, 0};
    v.common.hide->changed = true;
    EXPECT_TRUE(HiddenVarsNeeded(v, ctx).empty());
}

// New hidden variables join the table page by page in the sheet's order: the control page's
// groups, then the colour page (font before background), hide and move.
TEST_F(ControlSheetsTest, HiddenVariablesAreMadeInTheSheetsPageOrder)
{
    SiemensNumber n = siemensNumberReadingVb10();
    SheetValues& v = n.values;
    const SheetContext& ctx = n.ctx;
    // The groups are listed as hide, move, back colour, font colour, unlike the order the requests
    // must come out in.
    const std::pair<std::optional<AddressGroup>*, std::uint32_t> groups[] = {
        {&v.common.hide, 30}, {&v.common.move, 40}, {&v.common.backColor, 60}, {&v.common.fontColor, 50}};
    for (const auto& [group, element] : groups) {
        ASSERT_TRUE(group->has_value());
        (*group)->use = 1;
        (*group)->state = {1, 0, 1, element, 0, -1, 0, 0};
        (*group)->changed = true;
    }
    std::vector<std::string> elements;
    for (const HiddenVarRequest& r : HiddenVarsNeeded(v, ctx))
        elements.push_back(r.name.substr(r.name.find_last_not_of("0123456789") + 1));
    // The hide group's bit link names its byte: element 30 is byte 3.
    EXPECT_EQ(elements, (std::vector<std::string>{"10", "50", "60", "3", "40"}));
}

// VB 10 still fits but VD 20 does not, so ConfirmSheet fails. Every step before it is undone: the
// table's names, the project file's bytes and the header-write count stay as they were, and a
// message is shown.
TEST_F(ControlSheetsTest, RefusedHiddenVariableTakesBackTheOnesCreatedBeforeIt)
{
    SiemensNumber n = siemensNumberReadingVb10();  // VB 10 fits
    SheetValues& v = n.values;
    const SheetContext& ctx = n.ctx;
    auto& ctl = std::get<NumberControlPage>(v.control);
    ctl.differentWrite = 1;
    ctl.write.state = {1, 2, 1, 20, 0, -1, 0, 0};  // VD 20
    ctl.write.changed = true;
    // Fill the memory so that only one more byte-wide variable fits.
    HmiVarTable& table = project->m_varTable;
    table.AppendRow("65528", "unsigned int", "big", "0", "");
    // The table and the file are captured after the filler row is added, so only changes made by
    // ConfirmSheet would show up.
    const HmiVarTable tableBefore = table;
    const std::string fileBefore = projectFileBytes();
    prompts.messages.clear();
    g_headerWrites = 0;
    EXPECT_FALSE(ConfirmSheet(*app, v, ctx));
    EXPECT_EQ(table.name, tableBefore.name);
    EXPECT_EQ(projectFileBytes(), fileBefore);
    EXPECT_EQ(g_headerWrites, 0);
    EXPECT_FALSE(prompts.messages.empty());
}

// Decimals not below the digits are refused after the sheet closed (0 digits take any); a
// missing user-code file is not: OK keeps the button's stored action and file and stores the rest.
TEST_F(ControlSheetsTest, DecimalsAreCheckedAfterTheSheetClosedAndAMissingUserCodeKeepsItsEntries)
{
    CDrawObj& number = addObject(ShapeKind::RealTimeNumber);
    const SheetContext ctx = SheetContextFor(*app, number);
    SheetValues v = LoadSheet(number, ctx);
    auto& shape = std::get<NumberShapePage>(v.appearance);
    struct Digits {
        std::uint32_t digits, decimals;
        bool refused;
    } const digitCases[] = {{5, 5, true}, {5, 4, false}, {5, 9, true}, {1, 1, true}, {1, 0, false},
                                          {0, 0, false}, {0, 9, false}, {0, 10, false}, {0, 0xFFFFFFFFu, false}};
    for (const Digits& d : digitCases) {
        shape.digits = d.digits;
        shape.decimals = d.decimals;
        // CheckSheet accepts every case; only CheckClosedSheet refuses, with kDecimalsTooMany.
        EXPECT_TRUE(CheckSheet(v, ctx)) << d.digits << '/' << d.decimals;
        EXPECT_EQ(CheckClosedSheet(v).Message(), d.refused ? kDecimalsTooMany : "") << d.digits << '/' << d.decimals;
    }

    CDrawObj& button = addObject(ShapeKind::Button);
    button.m_strFiles = {"", "", "", "操作变量"};  // four entries: no file entry yet
    const SheetContext bctx = SheetContextFor(*app, button);
    // Reloads the sheet from the stored button each time, so the second attempt starts from what
    // the first commit left.
    const auto chooseUserCode = [&] {
        SheetValues b = LoadSheet(button, bctx);
        auto& ctl = std::get<ButtonControlPage>(b.control);
        ctl.action.text = kUserCodeAction;
        ctl.userCodeFile.text = "\\code\\a.hex";
        ctl.doubleClick = 1;
        return b;
    };
    SheetValues b = chooseUserCode();
    EXPECT_TRUE(CheckSheet(b, bctx));
    // The message starts with 用户代码文件, CRLF and an opening quote, then the chosen path, a closing
    // quote, CRLF and 不存在!!!.
    const std::string missing = KeepStoredUserCodeWhenMissing(b, bctx);
    EXPECT_EQ(missing.rfind("用户代码文件\r\n“", 0), 0u) << missing;
    EXPECT_NE(missing.find("\\code\\a.hex”\r\n不存在!!!"), std::string::npos);
    CommitSheet(b, button, bctx);
    // The stored action and the four entries stay as they were, while doubleClick still lands at
    // byte 122.
    EXPECT_EQ(button.m_strFiles, (std::vector<std::string>{"", "", "", "操作变量"}));
    EXPECT_EQ(button.m_Params[122], 1) << "the rest is stored";

    std::filesystem::create_directories(app->m_strProjectDir / "code");
    // Once the file exists in the project's code folder, no message is given and the commit stores
    // the action plus the file as a fifth entry.
    std::ofstream(app->m_strProjectDir / "code" / "a.hex") << ":00000001FF\n";
    b = chooseUserCode();
    EXPECT_EQ(KeepStoredUserCodeWhenMissing(b, bctx), "");
    CommitSheet(b, button, bctx);
    EXPECT_EQ(button.m_strFiles, (std::vector<std::string>{"", "", "", kUserCodeAction, "\\code\\a.hex"}));
}

// The operated group linked to a PLC gets its hidden variable whatever action the button ends
// with: one put back because its user-code file is missing stores the group's link too.
TEST_F(ControlSheetsTest, ButtonOperatedGroupGetsItsHiddenVariableWhateverTheAction)
{
    project->SetSetting(settings::kPorts[1].protocol, 5);  // port 2: the FX family
    struct Case {
        const char* what;
        const char* action;
        const char* stored; // the action stored once the sheet is committed
    } const cases[] = {
        {"operate a variable", kOperateVariableAction, kOperateVariableAction},
        {"user code whose file is missing", kUserCodeAction, kOperateVariableAction},
        {"a screen", "主画面.drw", "主画面.drw"},
    };
    // Each case links a different element (21, 22, then 23), and each is expected to add one row.
    std::uint32_t element = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj& button = addObject(ShapeKind::Button);
        button.m_strFiles = {"", "", "", kOperateVariableAction};
        const SheetContext ctx = SheetContextFor(*app, button);
        SheetValues v = LoadSheet(button, ctx);
        auto& ctl = std::get<ButtonControlPage>(v.control);
        ctl.operated.state.linkTarget = 1; // port 2 is the only PLC target
        ctl.operated.state.elementType = 0;
        ctl.operated.state.station = 1;
        ctl.operated.state.elementNumber = ++element;
        ctl.operated.state.allowOther = 0;
        ctl.operated.changed = true;
        ctl.action.text = c.action;
        ctl.userCodeFile.text = "\\code\\gone.hex";
        const std::size_t rowsBefore = project->m_varTable.size();
        // The order here is confirm, then put back a missing user code, then commit; the operated
        // group's variable index must still land at 128.
        ASSERT_TRUE(ConfirmSheet(*app, v, ctx));
        (void)KeepStoredUserCodeWhenMissing(v, ctx);
        CommitSheet(v, button, ctx);
        ASSERT_EQ(project->m_varTable.size(), rowsBefore + 1);
        EXPECT_EQ(blockReadI32(button.m_Params, 128), static_cast<std::int32_t>(rowsBefore));
        EXPECT_EQ(button.m_strFiles.at(3), c.stored);
    }
}

TEST_F(ControlSheetsTest, UserCodeFileMustLieInsideTheProjectFolder)
{
    namespace fs = std::filesystem;
    const fs::path dir = app->m_strProjectDir;
    struct Case {
        fs::path chosen;
        std::optional<std::string> stored;
    } const cases[] = {
        {dir / "code" / "a.hex", std::string("\\code\\a.hex")},
        {dir / "a.hex", std::string("\\a.hex")},
        {dir.parent_path() / (dir.filename().string() + "x") / "a.hex", std::nullopt},  // merely shares the prefix
        {dir.parent_path() / "a.hex", std::nullopt},
        {dir, std::nullopt},
    };
    // The file must be inside the project folder itself. A file there is stored as a backslash
    // path relative to that folder, while a sibling folder that merely shares the name prefix, the
    // parent folder, or the folder itself gives nullopt.
    for (const Case& c : cases)
        EXPECT_EQ(UserCodeStoredName(dir, c.chosen), c.stored) << c.chosen;
}

// A stored template line is shown as the choose-first text, and committing the unchanged sheet
// leaves the stored bytes exactly as they were.
TEST_F(ControlSheetsTest, ButtonTemplateLineShowsTheChooseFirstText)
{
    CDrawObj& button = addObject(ShapeKind::Button);
    button.m_strFiles = {"", "", "", kUserCodeAction, kUserCodeTemplateLine};
    const SheetContext ctx = SheetContextFor(*app, button);
    const SheetValues v = LoadSheet(button, ctx);
    EXPECT_EQ(std::get<ButtonControlPage>(v.control).userCodeFile.text, kUserCodeChooseFirst);
    const std::string before = storedBytes(button);
    CommitSheet(v, button, ctx);
    EXPECT_EQ(storedBytes(button), before);
}

TEST_F(ControlSheetsTest, RadioDefaultsAreStoredBeforeTheSheetAndStayOnCancel)
{
    namespace fs = std::filesystem;
    // The system radio pictures are created under images/sys in the fixture's folder.
    fs::create_directories(dir.path() / "images" / "sys");
    for (const char* name : {"Radio_ON.bmp", "Radio_OFF.bmp"})
        std::ofstream(dir.path() / "images" / "sys" / name) << "BM";
    CDrawObj& radio = addObject(ShapeKind::RadioButton);
    radio.m_strFiles.clear();
    radio.m_Params.fill(0);
    std::optional<RadioShapePage> shown;
    PropertyEditHooks hooks;
    // The hook records the appearance page as it was shown and then answers Cancel.
    hooks.runSheet = [&](const KindSheet&, SheetValues& values, const std::function<bool()>&) {
        shown = std::get<RadioShapePage>(values.appearance);
        return false; // Cancel
    };
    // The call reports false on Cancel, yet the defaults are already stored: both pictures are
    // under UserPicture, 1 sits at 24 and 28, and 0xFFFFFF sits at 32 and 36.
    EXPECT_FALSE(EditObjectProperties(*app, radio, 1, hooks));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->transparentOn, 1u);
    EXPECT_EQ(shown->transparentColorOff, 0xFFFFFFu);
    EXPECT_EQ(shown->pictures[0].path.filename(), "Radio_ON.bmp");
    ASSERT_EQ(radio.m_strFiles.size(), 2u);
    EXPECT_EQ(radio.m_strFiles[0], "\\UserPicture\\Radio_ON.bmp");
    EXPECT_EQ(radio.m_strFiles[1], "\\UserPicture\\Radio_OFF.bmp");
    EXPECT_EQ(blockReadU(radio.m_Params, 24, 4), 1u);
    EXPECT_EQ(blockReadU(radio.m_Params, 28, 4), 1u);
    EXPECT_EQ(blockReadU(radio.m_Params, 32, 4), 0xFFFFFFu);
    EXPECT_EQ(blockReadU(radio.m_Params, 36, 4), 0xFFFFFFu);

    // A radio with pictures keeps them: nothing is stored before its sheet; nor when the
    // system's pictures cannot be copied into the project.
    radio.m_Params.fill(0);
    radio.m_strFiles = {"\\UserPicture\\mine.bmp", "\\UserPicture\\yours.bmp"};
    std::string before = storedBytes(radio);
    EXPECT_FALSE(EditObjectProperties(*app, radio, 1, hooks));
    EXPECT_EQ(storedBytes(radio), before);
    // With one system picture removed, nothing at all is stored, not even the ON picture.
    fs::remove(dir.path() / "images" / "sys" / "Radio_OFF.bmp");
    radio.m_strFiles.clear();
    before = storedBytes(radio);
    EXPECT_FALSE(EditObjectProperties(*app, radio, 1, hooks));
    EXPECT_EQ(storedBytes(radio), before);
    EXPECT_TRUE(radio.m_strFiles.empty());
}

// Setting symbol 7 of a number that has two entries grows its list to fourteen entries; the file
// from outside the project is stored as UserPicture\seven.bmp, and the entries that were never set
// stay empty.
TEST_F(ControlSheetsTest, PictureFontKeepsFourteenEntries)
{
    namespace fs = std::filesystem;
    const fs::path pic = dir.path() / "seven.bmp";
    std::ofstream(pic) << "BM";
    CDrawObj& number = addObject(ShapeKind::RealTimeNumber);
    number.m_strFiles = {"\\UserPicture\\0.bmp", "\\UserPicture\\1.bmp"};
    const SheetContext ctx = SheetContextFor(*app, number);
    SheetValues v = LoadSheet(number, ctx);
    std::get<NumberShapePage>(v.appearance).symbols[7].path = pic;
    CommitSheet(v, number, ctx);
    ASSERT_EQ(number.m_strFiles.size(), 14u);
    EXPECT_EQ(number.m_strFiles[0], "\\UserPicture\\0.bmp");
    EXPECT_EQ(number.m_strFiles[1], "\\UserPicture\\1.bmp");
    EXPECT_EQ(number.m_strFiles[7], "\\UserPicture\\seven.bmp");
    EXPECT_EQ(number.m_strFiles[13], "");
}

} // namespace
} // namespace qv::test
