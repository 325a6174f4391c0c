// The application's variable services on a real project: rebuild of the memory, screen and
// sub-window switching, login, clock, saving settings, find-or-add and the used memory.
#include "model/params/blocks/character_block.h"
#include "tests/fixtures/settings_bytes.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/block_bytes.h"
#include "model/params/var_refs.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "platform/text/gbk.h"
#include "tests/model/vars_fixture.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ProjectFixture;

class VarServices : public ProjectFixture {};

TEST_F(VarServices, RebuildWritesEveryUsableRowAndSkipsTheRest)
{
    // 16909060 is 0x01020304, and four bytes from 0xFFFC end exactly on the bank's last byte, so
    // this row is written.
    table().AppendRow("65532", "unsigned int", "m_Edge", "16909060", "");
    // Four bytes from 65533 would run one past 0xFFFF. This row is one of the three skipped, with
    // the address that isn't a number and the type that isn't known.
    table().AppendRow("65533", "unsigned int", "m_Past", "1", "");
    table().AppendRow("x", "unsigned char", "m_NoAddress", "1", "");
    table().AppendRow("200", "float", "m_NoType", "1", "");
    table().AppendRow("100", "signed short", "m_After", "-2", "");

    const RebuildReport report = RebuildSimulationMemory(*app);
    EXPECT_EQ(report.skipped.size(), 3u);
    EXPECT_EQ(app->m_VarMemRun.read(0xFFFC, 4), 0x01020304u);
    // Little-endian storage puts the lowest byte of 0x01020304 first, at 0xFFFC, so a one-byte
    // read there gives 4.
    EXPECT_EQ(app->m_VarMemRun.read(0xFFFD - 1, 1), 4u);
    // Type code 2 is signed short, so the stored -2 sign-extends back to -2.
    EXPECT_EQ(app->m_VarMemRun.readTyped(100, 2), -2);
    // The system rows are written as well: the year 2012 at address 2, the child window's 255 at
    // 1, and the super-user password at 24 read as code 5, unsigned int.
    EXPECT_EQ(app->m_VarMemRun.read(2, 2), 2012u);
    EXPECT_EQ(app->m_VarMemRun.readByte(1), 255);
    EXPECT_EQ(app->m_VarMemRun.readTyped(24, 5), 96103725);
    // After a rebuild both banks hold the same bytes.
    EXPECT_EQ(app->m_VarMem.snapshot(), app->m_VarMemRun.snapshot());
}

TEST_F(VarServices, RebuildClearsBothBanksAndRederivesEveryWindowsReferences)
{
    // These bytes lie outside every row in either bank, so they read 0 afterwards only if the
    // rebuild clears each whole bank.
    EXPECT_TRUE(app->m_VarMem.write(5000, 4, 0xDEADBEEF));
    EXPECT_TRUE(app->m_VarMemRun.write(6000, 4, 0xDEADBEEF));
    table().AppendRow("40", "unsigned short", "m_Value", "7", "");
    CDrawDoc* screen = addWindow("a.drw");
    auto obj = std::make_unique<CDrawRect>(Rect{0, 0, 10, 10});
    obj->SetKind(ShapeKind::ProgressBar);
    // Offset 28 holds row index 16, the first row after the 16 system rows: here m_Value at
    // address 40.
    blockWriteI32(obj->m_Params, 28, 16);
    blockWriteI32(obj->m_Params, 32, 999);  // stale cached address
    blockWriteI32(obj->m_Params, 56, -1);
    CDrawObj* bar = screen->AddObject(std::move(obj));

    RebuildSimulationMemory(*app);
    EXPECT_EQ(app->m_VarMem.read(5000, 4), 0u);
    EXPECT_EQ(app->m_VarMemRun.read(6000, 4), 0u);
    // The rebuild re-derives the cached address from the row, giving 40, and stores the row's type
    // code at byte 36: 3, for unsigned short.
    EXPECT_EQ(blockReadI32(bar->m_Params, 32), 40);
    EXPECT_EQ(bar->m_Params[36], 3);
    EXPECT_EQ(blockReadI32(bar->m_Params, 68), -1);
    // The screen variable's initial 0 selects the first screen listed.
    EXPECT_EQ(app->m_strSimScreen, "a.drw");
}

TEST_F(VarServices, ScreenNumbersBeyondTheListAreIgnored)
{
    addWindow("a.drw");
    addWindow("b.drw");
    // Value 1 picks the second screen. Values 2 and 255 name no screen in a list of two, so the
    // shown screen stays. Value 0 returns to the first screen.
    const struct {
        std::uint8_t value;
        const char* screen;
    } steps[] = {{1, "b.drw"}, {2, "b.drw"}, {255, "b.drw"}, {0, "a.drw"}};
    for (const auto& s : steps) {
        // This is set again each round so that every step shows whether a switch cleared it.
        app->m_strSimSubWindow = "sub.dlg";
        EXPECT_TRUE(app->m_VarMemRun.writeByte(0, s.value));
        OnScreenVarChanged(*app);
        EXPECT_EQ(app->m_strSimScreen, s.screen) << int(s.value);
    }
    // Switching clears the shown sub-window; staying does not.
    app->m_strSimSubWindow = "sub.dlg";
    // The screen byte still holds 0 and a.drw is already shown, so nothing switches.
    OnScreenVarChanged(*app);
    EXPECT_EQ(app->m_strSimSubWindow, "sub.dlg");
}

TEST_F(VarServices, ScreenVariableOutsideTheBankIsNotRead)
{
    addWindow("a.drw");
    addWindow("b.drw");
    app->m_strSimScreen = "a.drw";
    // An address where a one-byte read doesn't fit inside the 64 KiB bank, or one that isn't
    // decimal, leaves the shown screen as it was.
    for (const char* address : {"65536", "-1", "4294967296", "junk"}) {
        table().address[0] = address;
        OnScreenVarChanged(*app);
        EXPECT_EQ(app->m_strSimScreen, "a.drw") << address;
    }
    // Slot 4 keeps the screen variable's row index (see the system-row test in the table tests),
    // so 99 points past the table's rows.
    test::storeInt(*project, 4, 99);  // index beyond the table
    OnScreenVarChanged(*app);
    EXPECT_EQ(app->m_strSimScreen, "a.drw");
}

TEST_F(VarServices, SubWindowSwitching)
{
    const std::string keypad = test::gbkText(u8"数字键盘.dlg");
    addWindow("s1.dlg", true);
    addWindow(keypad, true);
    test::storeInt(*addWindow("s3.dlg", true), 80, 1);
    (void)project->AddSubWindowName("closed.dlg"); // the list in memory is what is switched by
    const struct {
        std::uint8_t value;
        const char* shown;
    } steps[] = {{0, "s1.dlg"}, {1, "s1.dlg"}, {2, "s1.dlg"}, {3, "s1.dlg"}, {9, "s1.dlg"}, {255, ""}};
    for (const auto& s : steps) {
        EXPECT_TRUE(app->m_VarMemRun.writeByte(1, s.value));
        OnSubWindowVarChanged(*app);
        EXPECT_EQ(app->m_strSimSubWindow, s.shown) << int(s.value);
    }
}

TEST_F(VarServices, Login)
{
    // level is the byte at address 13 (m_CurrentUser) in the design bank. result is what
    // CheckUserPassword returns, and loggedIn is the project's user level afterwards.
    const struct {
        std::uint8_t level;
        std::int64_t password;
        int result;
        int loggedIn;
    } cases[] = {
        {0, 1, 0, 0}, {4, 1, 0, 0}, {1, 1, -1, 0}, {1, 40719382, 0, 1}, {2, 40719382, -1, 1},
        {2, 58260417, 0, 2}, {3, 96103725, 0, 3},
    };
    // Levels 0 and 4 return 0 without changing the user level. Levels 1 to 3 log in only with
    // their own row's password (40719382, 58260417 or 96103725). A wrong password returns -1 and
    // keeps the level already reached.
    for (const auto& c : cases) {
        EXPECT_TRUE(app->m_VarMem.writeByte(13, c.level));
        EXPECT_EQ(CheckUserPassword(*app, c.password), c.result) << int(c.level) << " " << c.password;
        EXPECT_EQ(project->m_nUserLevel, c.loggedIn);
    }
    // A garbled password row lets nobody in, not even with 0.
    EXPECT_TRUE(app->m_VarMem.writeByte(13, 1));
    // Row 13 is m_JuniorUser. An initial value that isn't decimal matches no password.
    table().initValue[13] = "abc";
    EXPECT_EQ(CheckUserPassword(*app, 0), -1);
    table().address[12] = "65536";  // m_CurrentUser outside the bank: nothing to check
    // Password 1 was refused at level 1 above. When the level byte can't be read, the check
    // returns 0 instead.
    EXPECT_EQ(CheckUserPassword(*app, 1), 0);
}

class FixedWallClock : public WallClock {
public:
    std::int64_t localSeconds() const override { return now; }
    std::int64_t now = 1325419200;  // 2012-01-01 12:00:00, a Sunday
};

TEST_F(VarServices, ClockFollowsThePanelTimeTheCodeSets)
{
    FixedWallClock pc;
    // Before the running code writes anything, the panel time is the PC's time: 2012, month 1,
    // weekday 0 for Sunday, hour 12.
    PanelClock clock(pc);
    WriteClockVariables(*app, clock.now());
    EXPECT_EQ(app->m_VarMemRun.read(2, 2), 2012u);
    EXPECT_EQ(app->m_VarMemRun.readByte(4), 1);
    EXPECT_EQ(app->m_VarMemRun.readByte(6), 0);  // Sunday
    EXPECT_EQ(app->m_VarMemRun.readByte(7), 12);

    // The running code sets 2013-03-04 05:06:07.
    EXPECT_TRUE(app->m_VarMemRun.write(2, 2, 2013));
    for (const auto& [address, value] : {std::pair{4, 3}, {5, 4}, {7, 5}, {8, 6}, {9, 7}})
        EXPECT_TRUE(app->m_VarMemRun.writeByte(address, static_cast<std::uint8_t>(value)));
    // Only writes to the clock variables' addresses move the clock. Address 10 belongs to
    // m_BackLight.
    EXPECT_FALSE(OnClockVariableWritten(*app, clock, 10));  // the back light is no clock variable
    // A write to the seconds byte takes the six clock bytes together as one time. The last
    // PanelTime field, 1, is not the 0 still left in byte 6.
    EXPECT_TRUE(OnClockVariableWritten(*app, clock, 9));
    EXPECT_EQ(clock.now(), (PanelTime{2013, 3, 4, 5, 6, 7, 1}));

    // After 60 more PC seconds the panel reads minute 7, one past the 6 that was set.
    pc.now += 60;  // the PC's clock runs on; the panel keeps its offset
    EXPECT_EQ(clock.now().minute, 7);

    const std::int64_t offset = clock.offsetSeconds();
    // Month 13 makes no valid date, so this write is refused and the offset stays unchanged.
    EXPECT_TRUE(app->m_VarMemRun.writeByte(4, 13));
    EXPECT_FALSE(OnClockVariableWritten(*app, clock, 4));
    EXPECT_EQ(clock.offsetSeconds(), offset);
}

TEST_F(VarServices, SaveSettingsAsInitialNeverReadsPastTheBank)
{
    // The initial values are taken from the design bank m_VarMem, not from the running bank.
    EXPECT_TRUE(app->m_VarMem.writeByte(10, 100));
    EXPECT_TRUE(app->m_VarMem.write(16, 4, 12345678));
    EXPECT_TRUE(app->m_VarMem.write(0xFFFC, 4, 0xFFFFFFFF));
    table().address[14] = "65534";  // m_AdvancedUser: 4 bytes would leave the bank
    // Row 15, m_SuperUser, is moved to the last four bytes, which do fit.
    table().address[15] = "65532";
    SaveSystemVariablesAsInitial(*app);
    // Row 9 is m_BackLight at address 10. Row 13 is m_JuniorUser at 16.
    EXPECT_EQ(table().initValue[9], "100");
    EXPECT_EQ(table().initValue[13], "12345678");
    // The row whose four bytes would leave the bank keeps its own initial value.
    EXPECT_EQ(table().initValue[14], "58260417");
    EXPECT_EQ(table().initValue[15], "4294967295");
    // Saving the initial values also writes the project file.
    EXPECT_TRUE(fs::exists(dir / "p.hmi"));
}

// The settings and clock variables are served only strictly between 0 and 0xFFFF: one at the
// bank's last byte is neither saved as initial nor written or read as the clock.
TEST_F(VarServices, SettingAndClockVariablesAtTheLastByteAreLeftAlone)
{
    table().address[9] = "65535"; // m_BackLight
    table().address[8] = "65535"; // m_ClockSecond
    EXPECT_TRUE(app->m_VarMem.writeByte(0xFFFF, 77));
    SaveSystemVariablesAsInitial(*app);
    // m_BackLight keeps its initial 255 rather than the 77 at 0xFFFF.
    EXPECT_EQ(table().initValue[9], "255");

    FixedWallClock pc;
    PanelClock clock(pc);
    EXPECT_TRUE(app->m_VarMemRun.writeByte(0xFFFF, 99));
    WriteClockVariables(*app, clock.now());
    // The clock write skips the seconds row placed at 0xFFFF, so the 99 stays.
    EXPECT_EQ(app->m_VarMemRun.readByte(0xFFFF), 99);
    EXPECT_FALSE(OnClockVariableWritten(*app, clock, 0xFFFF));
}

TEST_F(VarServices, FindOrAddSavesOnlyWhenItCreates)
{
    bool created = false;
    // A new project's rows end at 28, so the first user variable lands there as row 16.
    EXPECT_EQ(FindOrAddHmiVar(*app, "unsigned char", "m_New", "0", "", &created), 16);
    EXPECT_TRUE(created);
    EXPECT_EQ(table().address[16], "28");
    ASSERT_TRUE(fs::exists(dir / "p.hmi"));
    // Removing the file shows whether the second call saves again.
    fs::remove(dir / "p.hmi");
    EXPECT_EQ(FindOrAddHmiVar(*app, "unsigned char", "m_New", "0", "", &created), 16);
    EXPECT_FALSE(created);
    EXPECT_FALSE(fs::exists(dir / "p.hmi"));
}

TEST_F(VarServices, FindOrAddWithoutAProjectIsRefusedWithAMessage)
{
    // This application has its templates but no project document open.
    CEditorApp bare(dir.path());
    test::RecordingPrompts shown;
    bare.SetPrompt(&shown);
    bare.InitDocTemplates();
    EXPECT_EQ(FindOrAddHmiVar(bare, "unsigned char", "m_New", "0", ""), -1);
    EXPECT_EQ(shown.messages.size(), 1u);
}

TEST_F(VarServices, UsedMemoryCoversCurveBuffersAndStrings)
{
    // The last system row starts at 24 and ends at 28. The reported size is twice that end.
    EXPECT_EQ(GetVariableMemorySize(*app), 56);
    const int curveVar = FindOrAddHmiVar(*app, "unsigned short", "m_Curve", "0", "");
    CDrawDoc* screen = addWindow("a.drw");
    auto curve = std::make_unique<CDrawRect>(Rect{});
    curve->SetKind(ShapeKind::Curve);
    blockWriteI32(curve->m_Params, blocks::curve::kPointCount.offset, 20);
    blockWriteI32(curve->m_Params, blocks::curve::kCurveCount.offset, 1);
    // The curve's record names m_Curve, at 28. Its 20 two-byte points run to 28 + 2 × 20 = 68, and
    // 2 × 68 = 136.
    blockWriteI32(curve->m_Params, blocks::curve::kRecordBase, curveVar);
    screen->AddObject(std::move(curve));
    EXPECT_EQ(GetVariableMemorySize(*app), 2 * (28 + 2 * 20));

    const int stringVar = FindOrAddHmiVar(*app, "signed char", "m_Text", "0", "");
    // Find-or-add places the new row after the curve's buffer, at 68, and not at 32.
    EXPECT_EQ(table().address[static_cast<std::size_t>(stringVar)], "68");
    auto text = std::make_unique<CDrawRect>(Rect{});
    text->SetKind(ShapeKind::Character);
    blockWriteI32(text->m_Params, blocks::character::kStringIndex.offset, stringVar);
    blockWriteI32(text->m_Params, blocks::character::kStringLength.offset, 50);
    addWindow("s.dlg", true)->AddObject(std::move(text));
    // A 50-byte string from 68 ends at 118, which gives 2 × 118 = 236. A text object in a
    // sub-window is counted as well.
    EXPECT_EQ(GetVariableMemorySize(*app), 2 * (68 + 50));
}

TEST_F(VarServices, FullMemoryIsRefusedWithAMessage)
{
    // This row ends at 0x10000, so no byte is left for another variable.
    table().AppendRow("65532", "unsigned int", "m_Top", "0", "");
    const std::size_t rows = table().size();
    EXPECT_EQ(FindOrAddHmiVar(*app, "unsigned char", "m_More", "0", ""), -1);
    // A refusal adds no row, and its one message names the variable.
    EXPECT_EQ(table().size(), rows);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("m_More"), std::string::npos);
}

TEST_F(VarServices, WindowIndexByFileName)
{
    addWindow("a.drw");
    addWindow("b.drw");
    addWindow("s.dlg", true);
    EXPECT_EQ(FindWindowIndex(*app, "b.drw"), 1);
    // Sub-windows are numbered in their own list, so s.dlg is 0 even with two screens listed.
    EXPECT_EQ(FindWindowIndex(*app, "s.dlg"), 0);
    EXPECT_EQ(FindWindowIndex(*app, "none.drw"), 0xFF);
    // Past the byte's range a window is "none", never window 256 taken for window 0.
    for (int i = 0; i < 256; ++i)
        (void)project->AddScreenName("f" + std::to_string(i) + ".drw");
    // a.drw and b.drw are 0 and 1, so f254 would be 256, which a byte can't hold.
    EXPECT_EQ(FindWindowIndex(*app, "f254.drw"), 0xFF);
}

// An edit's rebuild request: at once without a deferral; with one, a burst rebuilds once
// when the deferral runs, a full rebuild meanwhile takes its place, and a deferral that is
// taken away runs what was pending first. A byte the rebuild clears shows whether it ran.
TEST_F(VarServices, RebuildRequestsOfABurstRebuildOnce)
{
    // A rebuild clears the running bank, so a marked byte that reads 0 shows the rebuild ran.
    const auto mark = [&] { EXPECT_TRUE(app->m_VarMemRun.writeByte(6000, 0x5A)); };
    const auto rebuilt = [&] { return app->m_VarMemRun.readByte(6000) == 0; };

    mark();
    app->RequestSimulationRebuild();
    EXPECT_TRUE(rebuilt()) << "no deferral: at once";

    std::vector<std::function<void()>> deferred;
    // The deferral stores each callback it is handed. Only one is stored per burst of requests.
    app->SetRebuildDeferral([&](std::function<void()> run) { deferred.push_back(std::move(run)); });
    mark();
    for (int i = 0; i < 3; ++i)
        app->RequestSimulationRebuild();
    EXPECT_FALSE(rebuilt());
    ASSERT_EQ(deferred.size(), 1u);
    // Running the stored callback performs the single pending rebuild.
    deferred.front()();
    EXPECT_TRUE(rebuilt());

    app->RequestSimulationRebuild();
    ASSERT_EQ(deferred.size(), 2u);
    // A full rebuild made between the request and its deferred run serves that request.
    app->RebuildSimulation();
    mark();
    deferred.back()();
    EXPECT_FALSE(rebuilt()) << "the full rebuild served the request";
    app->RequestSimulationRebuild();
    ASSERT_EQ(deferred.size(), 3u) << "a new burst asks again";

    mark();
    // Removing the deferral runs the pending rebuild at once.
    app->SetRebuildDeferral(nullptr);
    EXPECT_TRUE(rebuilt()) << "pending when the deferral went";
    // The callback stored for this burst still runs after its request was served.
    deferred.back()();
}

} // namespace
} // namespace qv
