// Run-mode input on a fixture project: button operations, bit switches, radio buttons, the
// numeric keypad, permission refusal, login and logout, window switching; a recording port
// writer sees every change before the bank holds it.
#include <gtest/gtest.h>
#include "tests/fixtures/settings_bytes.h"

#include <clocale>
#include <cstring>
#include <optional>
#include <string>

#include "model/paint/number_format.h"
#include "tests/fixtures/param_bytes.h"
#include "model/params/block_bytes.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "sim/runtime/keypad_entry.h"
#include "sim/runtime/run_input.h"
#include "sim/runtime/var_write.h"
#include "tests/model/vars_fixture.h"

namespace qv::sim {
namespace {

// One announced change as the writer saw it: the address, the length word, a copy of the bytes,
// and the bank's byte at that address at the moment of the call. That byte shows whether the store
// had already happened.
struct Change {
    std::int64_t address;
    std::uint32_t length;
    std::vector<std::uint8_t> data;
    std::uint64_t bankBefore;
};

// A PortWriter that keeps every OnVarWrite call in order, so a test can count the writes a control
// makes and check what each one announced.
class RecordingWriter : public PortWriter {
public:
    explicit RecordingWriter(const VarBank& bank) : bank_(bank) {}
    void OnVarWrite(std::int64_t address, std::uint32_t length, std::span<const std::uint8_t> data) override
    {
        // Reads one byte with value_or(0), so an unreadable address records 0 rather than failing.
        // The data span is copied, so the record stays valid after the caller's buffer is gone.
        changes.push_back({address, length, {data.begin(), data.end()}, bank_.read(address, 1).value_or(0)});
    }
    std::vector<Change> changes;

private:
    // Held by reference: the bank must outlive the writer. SetUp passes app->m_VarMemRun, which
    // the fixture's app keeps alive for the whole test.
    const VarBank& bank_;
};

// Three windows are added: screen s0.drw, which receives every control the tests add, screen
// s1.drw, and w0.dlg, which is passed true. The table gets an unsigned char at 500 and an unsigned
// short at 502.
class RunInputTest : public qv::test::ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        screen = addWindow("s0.drw");
        addWindow("s1.drw");
        addWindow("w0.dlg", true);
        table().AppendRow("500", "unsigned char", "m_A", "0", "");
        table().AppendRow("502", "unsigned short", "m_B", "0", "");
        // The simulation is rebuilt after the two rows are appended. The writer and RunInput are
        // created only after that, over the rebuilt run bank.
        app->RebuildSimulation();
        writer = std::make_unique<RecordingWriter>(app->m_VarMemRun);
        in = std::make_unique<RunInput>(*app);
        in->writer = writer.get();
        // Counts key clicks so a test can check one click per press and none once the key sound is
        // off.
        in->keyClick = [this] { ++clicks; };
    }
    CDrawObj& add(ShapeKind kind)
    {
        // Every control shares the rectangle 100,100 to 200,150. The default click point 150,120
        // is inside it and 10,10 is outside, and the tests rely on both.
        auto obj = std::make_unique<CDrawRect>(Rect{100, 100, 200, 150});
        obj->SetKind(kind);
        return *screen->AddObject(std::move(obj));
    }
    // A button whose fourth file string names its function. Bytes 121 and 120 start at 1, and the
    // tests later expect 121 to read 2, 3 or 1 after refused, pending or run presses.
    CDrawObj& button(const std::string& function)
    {
        CDrawObj& b = add(ShapeKind::Button);
        b.m_strFiles = {"", "", "", function};
        b.m_Params[121] = 1;
        b.m_Params[120] = 1;
        // -1 at offset 164. The operation test replaces it with the variable address 502.
        blockWriteI32(b.m_Params, 164, -1);
        return b;
    }
    // A cleared screen with a number on it that takes input into variable 502.
    CDrawObj& numberEntry(int type, int decimals, int floatMode, int minimum, int maximum, int noRangeCheck)
    {
        // All controls share one rectangle, so clearing first keeps the new number the only object
        // under the click point.
        screen->m_objects.clear();
        CDrawObj& n = add(ShapeKind::RealTimeNumber);
        n.m_Params[36] = 1;
        blockWriteI32(n.m_Params, 72, decimals);
        n.m_Params[76] = static_cast<std::uint8_t>(type);
        // Offset 80 holds the target address, offset 76 the type code and offset 72 the decimal
        // count. The tests use 3 for unsigned short, 2 for signed short and 5 for a four-byte
        // unsigned.
        blockWriteI32(n.m_Params, 80, 502);
        blockWriteI32(n.m_Params, 200, minimum);
        blockWriteI32(n.m_Params, 204, maximum);
        blockWriteI32(n.m_Params, 396, floatMode);
        blockWriteI32(n.m_Params, 400, noRangeCheck);
        return n;
    }
    void pressKeys(const std::vector<const char*>& keys)
    {
        // Each key becomes a new button whose function quotes the key name. The button is executed
        // directly, not clicked, so overlapping buttons do not matter.
        for (const char* key : keys)
            ExecuteButtonFunction(button(std::string("键盘\"") + key + "\""), *in);
    }
    void click(CDrawObj& obj, Point p = {150, 120})
    {
        OnRunLButtonDown(obj, p, *in);
        OnRunLButtonUp(obj, p, *in);
    }
    // A failed read makes value() throw std::bad_optional_access, which fails the test instead of
    // comparing garbage.
    std::int64_t live(int address, int width) { return static_cast<std::int64_t>(app->m_VarMemRun.read(address, width).value()); }
    // Dereferences unchecked and asks for width 1, so an unknown system variable throws here.
    std::int64_t sysAddress(SystemVar v) { return *SystemVarAddress(*app, v, 1); }

    CDrawDoc* screen = nullptr;
    std::unique_ptr<RecordingWriter> writer;
    std::unique_ptr<RunInput> in;
    int clicks = 0;
};

TEST_F(RunInputTest, ButtonOperationsOnPressReleaseEnterLeave)
{
    struct Case {
        const char* what;
        int enable, value; // offsets of the event's enable and value
        std::uint8_t op;   // 0 set, 1 add, 2 subtract
        std::int64_t start, expected;
        std::function<void(RunInput&, CDrawObj&)> act;
    };
    // Each event has its own enable and value offsets: press 132/136, release 140/144, enter
    // 148/152, leave 156/160. Worked numbers: add gives 9+7=16, subtract gives 9-7=2, and wrap
    // gives 0xFFFF+7=0x10006, cut to 16 bits as 6.
    const Case cases[] = {
        {"press sets", 132, 136, 0, 9, 7, [](RunInput& t, CDrawObj& b) { OnRunLButtonDown(b, {150, 120}, t); }},
        {"release adds", 140, 144, 1, 9, 16, [](RunInput& t, CDrawObj& b) { OnRunLButtonUp(b, {150, 120}, t); }},
        {"enter subtracts", 148, 152, 2, 9, 2, [](RunInput& t, CDrawObj& b) { OnRunMouseMove(b, {150, 120}, t); }},
        {"leave sets", 156, 160, 0, 9, 7,
         [](RunInput& t, CDrawObj& b) {
             // Setting byte 120 to 2 marks the button as shown hovered, so the move to 10,10
             // counts as leaving it.
             b.m_Params[120] = 2; // the painter drew it hovered
             OnRunMouseMove(b, {10, 10}, t);
         }},
        {"add wraps at the width", 140, 144, 1, 0xFFFF, 6, [](RunInput& t, CDrawObj& b) { OnRunLButtonUp(b, {150, 120}, t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the objects and the recorded changes keeps each case's single write apart from
        // the last case's.
        screen->m_objects.clear();
        writer->changes.clear();
        CDrawObj& b = button("操作变量");
        blockWriteI32(b.m_Params, 164, 502);
        b.m_Params[161] = 3; // unsigned short
        b.m_Params[127] = c.op;
        blockWriteI32(b.m_Params, c.enable, 1);
        b.m_Params[static_cast<std::size_t>(c.value)] = 7;
        EXPECT_TRUE(app->m_VarMemRun.write(502, 2, static_cast<std::uint64_t>(c.start)));
        c.act(*in, b);
        EXPECT_EQ(live(502, 2), c.expected);
        // Exactly one announcement per event. Its length of 2 comes from the unsigned short code
        // written at byte 161.
        ASSERT_EQ(writer->changes.size(), 1u);
        EXPECT_EQ(writer->changes[0].length, 2u);
        // In the wrap case the byte read is 0xFF, the old value's low byte, not 0x06 from the new
        // one. So the writer ran while the bank still held the start value.
        EXPECT_EQ(writer->changes[0].bankBefore, static_cast<std::uint64_t>(c.start & 0xFF)); // announced before the store
    }
}

TEST_F(RunInputTest, WriteEnableClearKeepsStateChangeOnly)
{
    CDrawObj& b = button("s1.drw");
    // The i32 at 212 turns on the write-enable check. Offset 220 gives base 500 and offset 300
    // gives bit index 9; 9/8=1 selects byte 501 and 9%8=1 selects bit 1.
    blockWriteI32(b.m_Params, 212, 1);
    blockWriteI32(b.m_Params, 220, 500);
    blockWriteI32(b.m_Params, 300, 9); // bit 1 of byte 501
    // The bit is clear, so the press is refused: the screen stays s0.drw and byte 121 reads 2.
    click(b);
    EXPECT_EQ(ParamU8(b, 121), 2);
    EXPECT_EQ(app->m_strSimScreen, "s0.drw");
    // Writing 2 sets bit 1 of byte 501, so the same click now switches to s1.drw.
    EXPECT_TRUE(app->m_VarMemRun.writeByte(501, 2));
    click(b);
    EXPECT_EQ(app->m_strSimScreen, "s1.drw");
    EXPECT_EQ(live(sysAddress(SystemVar::HuaMian), 1), 1);
    EXPECT_EQ(live(sysAddress(SystemVar::ChildWindow), 1), 255);
    // The refused press clicked as well, so the count is two after two presses.
    EXPECT_EQ(clicks, 2); // one key click per press while m_KeySound is on
    // The key sound is switched off in m_VarMem, not the run bank, and the third press adds no
    // click.
    EXPECT_TRUE(app->m_VarMem.writeByte(*SystemVarAddress(*app, SystemVar::KeySound, 1), 0));
    click(b);
    EXPECT_EQ(clicks, 2);
}

TEST_F(RunInputTest, DoubleClickModeRunsOnlyOnDoubleClick)
{
    CDrawObj& b = button("w0.dlg");
    // Byte 122 set to 1 makes a single click only leave byte 121 at 3. The window opens only on
    // the double click, which puts 121 back to 1.
    b.m_Params[122] = 1;
    click(b);
    EXPECT_EQ(app->m_strSimSubWindow, "");
    EXPECT_EQ(ParamU8(b, 121), 3);
    OnRunLButtonDblClk(b, {150, 120}, *in);
    EXPECT_EQ(app->m_strSimSubWindow, "w0.dlg");
    EXPECT_EQ(ParamU8(b, 121), 1);
    EXPECT_EQ(live(sysAddress(SystemVar::ChildWindow), 1), 0);
}

TEST_F(RunInputTest, CursorEachKindAsksForUnderThePointer)
{
    struct Case {
        const char* what;
        ShapeKind kind;
        std::vector<std::pair<int, std::uint8_t>> bytes;
        bool runMode;
        std::optional<RunCursor> cursor;
    } cases[] = {
        {"button with the hand option", ShapeKind::Button, {{124, 1}}, false, RunCursor::Hand},
        {"button without it", ShapeKind::Button, {}, true, std::nullopt},
        {"character sensing the pointer", ShapeKind::Character, {{128, 1}}, true, RunCursor::IBeam},
        {"character in the editor", ShapeKind::Character, {{128, 1}}, false, std::nullopt},
        {"area dragging its window", ShapeKind::AreaControl, {{0, 2}, {1, 1}}, true, RunCursor::SizeAll},
        {"area opening a menu", ShapeKind::AreaControl, {{0, 1}, {1, 1}}, true, std::nullopt},
        {"bit switch", ShapeKind::BitSwitch, {{124, 1}, {128, 1}}, true, std::nullopt},
    };
    std::optional<RunCursor> asked;
    // asked is reset before each move, so a move that asks for no cursor leaves it empty.
    in->setCursor = [&](RunCursor c) { asked = c; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Controls pile up on the screen without clearing, but each move is sent to the new object
        // directly.
        CDrawObj& obj = add(c.kind);
        for (const auto& [offset, value] : c.bytes)
            obj.m_Params[static_cast<std::size_t>(offset)] = value;
        // The hand case runs with runMode false and still gets its cursor. The character's I-beam
        // needs run mode.
        in->runMode = c.runMode;
        asked.reset();
        OnRunMouseMove(obj, {150, 120}, *in);
        EXPECT_EQ(asked, c.cursor);
        asked.reset();
        OnRunMouseMove(obj, {10, 10}, *in); // off the control: none
        EXPECT_EQ(asked, std::nullopt);
    }
}

TEST_F(RunInputTest, AreaDragsOrOpensItsMenuAndCharacterDoubleClickOpensTheKeyboard)
{
    CDrawObj& drag = add(ShapeKind::AreaControl);
    drag.m_Params[0] = 2;
    // A press at 10,10 lies outside the area and does not start a drag, even in mode 2.
    OnRunLButtonDown(drag, {10, 10}, *in);
    EXPECT_FALSE(in->dragging);
    in->runMode = false;
    OnRunLButtonDown(drag, {150, 120}, *in);
    EXPECT_FALSE(in->dragging);
    in->runMode = true;
    // Only a press inside, in run mode, starts the drag. It records the press point as dragLast
    // for the next move.
    OnRunLButtonDown(drag, {150, 120}, *in);
    EXPECT_TRUE(in->dragging);
    EXPECT_EQ(in->dragLast, (Point{150, 120}));

    CDrawObj& menu = add(ShapeKind::AreaControl);
    menu.m_Params[0] = 1;
    menu.m_strName = "w0.dlg";
    // Mode 1 opens the window named by m_strName, and only on a right press inside the area.
    OnRunRButtonDown(menu, {10, 10}, *in);
    EXPECT_EQ(app->m_strSimSubWindow, "");
    OnRunRButtonDown(menu, {150, 120}, *in);
    EXPECT_EQ(app->m_strSimSubWindow, "w0.dlg");

    CDrawObj& text = add(ShapeKind::Character);
    OnRunLButtonDblClk(text, {150, 120}, *in); // without its option: nothing
    EXPECT_EQ(app->m_pInputTarget, nullptr);
    // The i32 at 152 enables the keyboard. The double click then makes the character the input
    // target and opens the system keyboard window.
    blockWriteI32(text.m_Params, 152, 1);
    OnRunLButtonDblClk(text, {150, 120}, *in);
    EXPECT_EQ(app->m_pInputTarget, &text);
    EXPECT_EQ(app->m_strSimSysWindow, "系统键盘.dlg");
}

// The clock takes its fields from the bank, so a run-mode write of a clock variable sets it
// once the new value is stored: set before, it kept the old value.
TEST_F(RunInputTest, AClockVariableWriteSetsTheClockToTheNewValue)
{
    WriteClockVariables(*app, PanelTime{2020, 1, 1, 0, 0, 0, 3});
    // Two bytes at the year variable. The clock then reads 2031.
    ASSERT_TRUE(WriteRunValue(*app, writer.get(), sysAddress(SystemVar::ClockYear), 2, 2031, false));
    EXPECT_EQ(app->m_PanelClock.now().year, 2031);
    // Sets bit 1 of the month variable, which held 1, giving 1|2=3. The year still reads 2031, so
    // the bit write did not bring back an older field.
    ASSERT_TRUE(WriteRunBit(*app, writer.get(), sysAddress(SystemVar::ClockMonth), 1, true));
    EXPECT_EQ(app->m_PanelClock.now().month, 3);
    EXPECT_EQ(app->m_PanelClock.now().year, 2031);
}

TEST_F(RunInputTest, BitSwitchActionsAnnounceTheBit)
{
    struct Case {
        std::uint8_t action, before, after;
    } cases[] = {{0, 0x00, 0x08}, {1, 0xFF, 0xF7}, {2, 0x08, 0x00}, {3, 0x08, 0x00}, {4, 0x08, 0x08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        screen->m_objects.clear();
        writer->changes.clear();
        CDrawObj& s = add(ShapeKind::BitSwitch);
        blockWriteI32(s.m_Params, 20, 500);
        // 11 splits as 11/8=1, selecting byte 501, and 11%8=3, selecting bit 3.
        s.m_Params[25] = 11; // byte 501, bit 3
        s.m_Params[26] = c.action;
        EXPECT_TRUE(app->m_VarMemRun.writeByte(501, c.before));
        click(s);
        EXPECT_EQ(live(501, 1), c.after);
        ASSERT_EQ(writer->changes.size(), 1u); // every action, also one that changes nothing
        EXPECT_EQ(writer->changes[0].address, 501);
        // The bit number is ORed into the length word with kBitChange. The data is the whole new
        // byte, not just the bit.
        EXPECT_EQ(writer->changes[0].length, kBitChange | 3u);
        EXPECT_EQ(writer->changes[0].data, std::vector<std::uint8_t>{c.after});
    }
}

TEST_F(RunInputTest, RadioWritesOnlyAChange)
{
    CDrawObj& r = add(ShapeKind::RadioButton);
    blockWriteI32(r.m_Params, 4, 5);
    blockWriteI32(r.m_Params, 8, 502);
    // Offset 4 holds the value 5, offset 8 the address 502 and byte 12 the type 3. The second
    // click finds 5 already stored and announces nothing.
    r.m_Params[12] = 3;
    click(r);
    EXPECT_EQ(live(502, 2), 5);
    click(r);
    EXPECT_EQ(writer->changes.size(), 1u);
}

// A touch writes through the control's second reference when its switch is on (set above its
// low byte too), and through the shown one when it is off; the character's click writes its
// value to its own address.
TEST_F(RunInputTest, ATouchWritesThroughTheReferenceItsSwitchChooses)
{
    struct Case {
        const char* name;
        std::uint32_t separate; // the switch of the second reference
        std::int64_t written;   // where the change lands
    } cases[] = {{"off", 0, 500}, {"on", 1, 510}, {"on above the low byte", 0x100, 510}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->m_objects.clear();
        // All six bytes are zeroed each pass, so a write left by the previous case cannot satisfy
        // this one's check.
        for (int a : {500, 501, 502, 510, 511, 512})
            EXPECT_TRUE(app->m_VarMemRun.writeByte(a, 0));

        CDrawObj& s = add(ShapeKind::BitSwitch);
        blockWriteI32(s.m_Params, 20, 500);    // shown bit: byte 500, bit 1
        s.m_Params[25] = 1;
        s.m_Params[26] = 0;                    // set
        // The whole i32 decides, so 0x100, with a zero low byte, still selects the second
        // reference.
        blockWriteI32(s.m_Params, 96, static_cast<std::int32_t>(c.separate));
        // Offset 124 gives base 510 and offset 132 gives bit 10; 10/8=1 selects byte 511 and
        // 10%8=2 selects bit 2, so the expected byte is 0x04. The shown bit is bit 1 of byte 500,
        // or 0x02.
        blockWriteI32(s.m_Params, 124, 510);   // second bit: byte 511, bit 2
        blockWriteI32(s.m_Params, 132, 10);
        click(s);
        EXPECT_EQ(live(c.written == 500 ? 500 : 511, 1), c.written == 500 ? 0x02 : 0x04);

        screen->m_objects.clear();
        CDrawObj& r = add(ShapeKind::RadioButton);
        blockWriteI32(r.m_Params, 4, 7);
        blockWriteI32(r.m_Params, 8, 501);     // shown: one byte at 501
        r.m_Params[12] = 0;
        blockWriteI32(r.m_Params, 100, static_cast<std::int32_t>(c.separate));
        blockWriteI32(r.m_Params, 128, 512);   // second: two bytes at 512
        r.m_Params[132] = 3;
        click(r);
        // The second reference is two bytes wide at 512, so 7 lands in the byte read at 512.
        EXPECT_EQ(live(c.written == 500 ? 501 : 512, 1), 7);
    }

    screen->m_objects.clear();
    CDrawObj& t = add(ShapeKind::Character);
    t.m_Params[216] = 1;                       // the click writes 9 to byte 510
    t.m_Params[217] = 9;
    blockWriteI32(t.m_Params, 212, 0);
    blockWriteI32(t.m_Params, 220, 510);
    click(t);
    EXPECT_EQ(live(510, 1), 9);
}

TEST_F(RunInputTest, PermissionRefusalLoginAndLogout)
{
    CDrawObj& r = add(ShapeKind::RadioButton);
    blockWriteI32(r.m_Params, 4, 5);
    blockWriteI32(r.m_Params, 8, 502);
    r.m_Params[12] = 3;
    // Without the right level the value at 502 stays 0. The window opened depends on whether the
    // project holds the warning window.
    r.m_Params[13] = 2; // advanced users only
    click(r);
    EXPECT_EQ(app->m_strSimSysWindow, "系统登陆.dlg"); // no warning window in the project
    EXPECT_EQ(live(502, 2), 0);
    app->m_strSimSysWindow.clear();
    addWindow("权限警告.dlg", true);
    click(r);
    EXPECT_EQ(app->m_strSimSysWindow, "权限警告.dlg");

    // Login at level 2 with its password (the row's initial value).
    app->m_strSimSysWindow = "系统登陆.dlg";
    // The login level comes from the current-user variable in m_VarMem.
    const auto level = SystemVarAddress(*app, SystemVar::CurrentUser, 1);
    ASSERT_TRUE(level);
    EXPECT_TRUE(app->m_VarMem.writeByte(*level, 2));
    const std::string password = "4321";
    // The password is the initial value of the table row found via storedInt for the advanced
    // user's entry, at 4 + 4 × its index.
    table().initValue[static_cast<std::size_t>(test::storedInt(*project, 4 + 4 * int(SystemVar::AdvancedUser)))] = password;
    CDrawObj& ok = button("键盘\"确定\"");
    // strncpy pads the rest of the 33 bytes with zeros, so no earlier text lingers past "1".
    std::strncpy(app->m_szKeypadText.data(), "1", 33);
    ExecuteButtonFunction(ok, *in);
    EXPECT_EQ(app->m_strSimSysWindow, "密码错误.dlg");
    app->m_strSimSysWindow = "系统登陆.dlg";
    std::strncpy(app->m_szKeypadText.data(), password.c_str(), 33);
    ExecuteButtonFunction(ok, *in);
    EXPECT_EQ(app->m_strSimSysWindow, "");
    EXPECT_EQ(project->m_nUserLevel, 2);
    // At level 2 the same radio click now stores 5.
    click(r);
    EXPECT_EQ(live(502, 2), 5);

    CDrawObj& logout = button("系统注销");
    ExecuteButtonFunction(logout, *in); // no confirmation window: out at once
    EXPECT_EQ(project->m_nUserLevel, 0);
    // Already at level 0, logout opens the already-logged-out window instead.
    ExecuteButtonFunction(logout, *in);
    EXPECT_EQ(app->m_strSimSysWindow, "已经注销.dlg");

    // An empty entry is the number 0, a password like any other.
    table().initValue[static_cast<std::size_t>(test::storedInt(*project, 4 + 4 * int(SystemVar::AdvancedUser)))] = "0";
    app->m_strSimSysWindow = "系统登陆.dlg";
    // An all-zero buffer is empty text, which matches the stored password "0".
    app->m_szKeypadText.fill(0);
    ExecuteButtonFunction(ok, *in);
    EXPECT_EQ(app->m_strSimSysWindow, "");
    EXPECT_EQ(project->m_nUserLevel, 2);
}

TEST_F(RunInputTest, NumericKeypadEntry)
{
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        int decimals, type, minimum, maximum;
        std::int64_t expected; // -1: nothing stored
        int noRangeCheck = 0;
        const char* refusal = nullptr; // the range the refusal names, when not the limits
    };
    // Stored values are the typed number times ten to the decimals: 5 with one decimal gives 50.
    // Signed -3 is stored as 0xFFFD and -10 as 0xFFF6. Limits are in stored units, so a maximum of
    // 50 with one decimal accepts 5.0 (50) and refuses 5.1 (51). 7000 with one decimal needs
    // 70000, above 65535, so the refusal names 0.0到6553.5.
    const Case cases[] = {
        {"one decimal, 5", {"5"}, 1, 3, 0, 1000, 50},
        {"one decimal, 5.25", {"5", ".", "2", "5"}, 1, 3, 0, 1000, 52},
        {"two decimals, 12", {"1", "2"}, 2, 3, 0, 9999, 1200},
        {"point refused without decimals", {"1", ".", "2"}, 0, 3, 0, 1000, 12},
        {"minus only first and signed", {"-", "3"}, 0, 2, -10, 10, 0xFFFD},
        {"minus refused for unsigned", {"-", "3"}, 0, 3, -10, 10, 3},
        {"out of range dropped", {"9", "9"}, 0, 3, 0, 50, -1},
        {"the maximum itself", {"5", "0"}, 0, 3, 0, 50, 50},
        {"one above the maximum", {"5", "1"}, 0, 3, 0, 50, -1},
        {"the minimum itself", {"-", "1", "0"}, 0, 2, -10, 10, 0xFFF6},
        {"one below the minimum", {"-", "1", "1"}, 0, 2, -10, 10, -1},
        {"the scaled maximum itself", {"5", ".", "0"}, 1, 3, 0, 50, 50},
        {"just above the scaled maximum", {"5", ".", "1"}, 1, 3, 0, 50, -1},
        {"no range check", {"9", "9"}, 0, 3, 0, 50, 99, 1},
        {"a hundred decimals dropped", {"1"}, 100, 3, 0, 1000, -1, 1},
        {"backspace and clear", {"7", "8", "后退", "清除", "4"}, 0, 3, 0, 100, 4},
        // What the variable cannot hold would be stored cut to its width.
        {"past the 16 bits whatever the limits", {"7", "0", "0", "0"}, 1, 3, 0, 2147483647, -1, 0, "0.0到6553.5"},
        {"past the 16 bits with no range check", {"7", "0", "0", "0", "0"}, 0, 3, 0, 50, -1, 1, "0到65535"},
        {"the 16 bits' largest value", {"6", "5", "5", "3", "5"}, 0, 3, 0, 2147483647, 65535},
        {"below a signed short", {"-", "3", "2", "7", "6", "9"}, 0, 2, -2147483647, 0, -1, 0, "-32768到0"},
        {"21st digit ignored", {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "2"}, 0, 3, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0xABCD marks the variable, so "nothing stored" differs from a stored 0.
        EXPECT_TRUE(app->m_VarMemRun.write(502, 2, 0xABCD));
        CDrawObj& n = numberEntry(c.type, c.decimals, 0, c.minimum, c.maximum, c.noRangeCheck);
        click(n);
        ASSERT_EQ(app->m_strSimSysWindow, "数字键盘.dlg");
        EXPECT_EQ(app->m_pInputTarget, &n);
        pressKeys(c.keys);
        if (std::string(c.what) == "21st digit ignored")
            EXPECT_EQ(std::string(app->m_szKeypadText.data()), std::string(20, '1'));
        const std::string typed(app->m_szKeypadText.data());
        // Output is drained before OK, so the later drain holds only what OK said.
        drainOutput();
        CDrawObj& ok = button("键盘\"确定\"");
        ExecuteButtonFunction(ok, *in);
        // When the value is not stored, the marker is still there.
        EXPECT_EQ(live(502, 2), c.expected < 0 ? 0xABCD : c.expected);
        // What the limits refuse keeps the keypad and its text, and the output bar names the
        // limits; anything else closes it.
        const bool refused = c.expected < 0 && (c.noRangeCheck == 0 || c.refusal);
        // A case with no range check and no refusal text, such as a hundred decimals, stores
        // nothing yet still closes the keypad.
        EXPECT_EQ(app->m_strSimSysWindow, refused ? "数字键盘.dlg" : "");
        EXPECT_EQ(std::string(app->m_szKeypadText.data()), refused ? typed : "");
        EXPECT_EQ(app->m_nKeypadLength, refused ? static_cast<int>(typed.size()) : 0);
        const std::string said = drainOutput();
        EXPECT_EQ(said.empty(), !refused) << said;
        if (refused && c.refusal) {
            EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
        } else if (refused) {
            // Both limits appear formatted at the case's decimals. For example, 0 and 50 with no
            // decimals give "0到" and "到50".
            EXPECT_NE(said.find(FormatSignedDecimal2(c.minimum, c.decimals, 32, 0, false) + "到"), std::string::npos) << said;
            EXPECT_NE(said.find("到" + FormatSignedDecimal2(c.maximum, c.decimals, 32, 0, false)), std::string::npos) << said;
        }
        app->m_strSimSysWindow.clear();
    }
}

TEST_F(RunInputTest, RefusedEntryCanBeMendedInTheKeypad)
{
    CDrawObj& n = numberEntry(3, 1, 0, 0, 500, 0); // 0.0 .. 50.0
    click(n);
    pressKeys({"7", "7"});
    ExecuteButtonFunction(button("键盘\"确定\""), *in);
    ASSERT_EQ(app->m_strSimSysWindow, "数字键盘.dlg");
    // The refused 77, which would be 770, announced nothing.
    EXPECT_TRUE(writer->changes.empty());
    // Backspace leaves 7, stored as 70, which is inside 0 to 500.
    pressKeys({"后退"});
    ExecuteButtonFunction(button("键盘\"确定\""), *in);
    EXPECT_EQ(app->m_strSimSysWindow, "");
    EXPECT_EQ(live(502, 2), 70);
}

// The process locale as Qt leaves it for a user with a decimal-comma environment.
class DecimalCommaLocale {
public:
    // setlocale's returned name is copied into a string, because a later setlocale call may
    // overwrite the buffer it points to.
    DecimalCommaLocale() : before_(std::setlocale(LC_ALL, nullptr))
    {
        // The first name that both loads and uses ',' as its decimal point is kept.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',')
                return;
        // If none qualifies, the starting locale is restored and active() reports false.
        std::setlocale(LC_ALL, before_.c_str());
        active_ = false;
    }
    // The starting locale is always restored, whether or not a comma locale was found.
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    bool active() const { return active_; }

private:
    std::string before_;
    bool active_ = true;
};

TEST_F(RunInputTest, KeypadValuesReadWithAPointInADecimalCommaLocale)
{
    const DecimalCommaLocale locale;
    // The test is skipped, not failed, where no comma locale exists.
    if (!locale.active())
        GTEST_SKIP() << "no de_DE locale here (scripts/setup-deps.sh generates it)";
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        int floatMode, decimals;
        std::uint64_t expected; // the four bytes at the variable
    };
    // Float mode stores IEEE single bits. 3.5 is 1.75×2^1, giving exponent 128 and 0x40600000. 12
    // gives 0x41400000 and -0.25 gives 0xBE800000. Scaled mode stores 5.25 with 2 decimals as 525.
    const Case cases[] = {
        {"float 3.5", {"3", ".", "5"}, 1, 2, 0x40600000},
        {"float -0.25", {"-", "0", ".", "2", "5"}, 1, 2, 0xBE800000},
        {"float 12", {"1", "2"}, 1, 2, 0x41400000},
        {"scaled 5.25", {"5", ".", "2", "5"}, 0, 2, 525},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(app->m_VarMemRun.write(502, 4, 0xABCDABCD));
        click(numberEntry(5, c.decimals, c.floatMode, 0, 0, 1)); // unsigned int, no range check
        ASSERT_EQ(app->m_strSimSysWindow, "数字键盘.dlg");
        pressKeys(c.keys);
        ExecuteButtonFunction(button("键盘\"确定\""), *in);
        // Typing a point gave the same bits under the comma locale, so the keypad text is not read
        // with the locale's decimal comma.
        EXPECT_EQ(live(502, 4), static_cast<std::int64_t>(c.expected));
    }
}

TEST_F(RunInputTest, FloatLayoutsAndCancel)
{
    struct Case {
        int layout;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {0, {0x00, 0x00, 0xC0, 0x3F}},
        {1, {0x00, 0x00, 0x3F, 0xC0}},
        {2, {0x3F, 0xC0, 0x00, 0x00}},
        {3, {0xC0, 0x3F, 0x00, 0x00}},
        {4, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {6, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // 1.5 is 0x3FC00000 as a single. Layout 0 gives its bytes low byte first, layout 2 high
        // byte first, layout 1 swaps within each half and layout 3 swaps the halves. Layouts 4 and
        // 6 are the double 0x3FF8000000000000, low byte first and high byte first.
        const std::string got = FloatBytes(1.5, c.layout);
        EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), c.bytes) << c.layout;
    }

    app->m_strSimSubWindow = "w0.dlg";
    CDrawObj& cancel = button("键盘\"取消\"");
    // Cancel closes the open sub-window.
    ExecuteButtonFunction(cancel, *in);
    EXPECT_EQ(app->m_strSimSubWindow, "");
    EXPECT_EQ(live(sysAddress(SystemVar::ChildWindow), 1), 255);
    // Both banks then read 255 at the child-window variable.
    EXPECT_EQ(app->m_VarMem.readByte(sysAddress(SystemVar::ChildWindow)), 255);
}

} // namespace
} // namespace qv::sim
