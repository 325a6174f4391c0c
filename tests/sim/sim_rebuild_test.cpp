// The simulation rebuild with the run time installed: start values of the controls, sample
// curves, strings, the PLC requests of every window's controls, the shown windows, the PLC
// block at start, and the user code restarted with one runner thread.
#include <gtest/gtest.h>
#include "tests/fixtures/settings_bytes.h"

#include <dirent.h>

#include <cstdlib>
#include <fstream>

#include "compiler/hex/hex_texts.h"
#include "model/app/emulator_flags.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/progress_bar_block.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "sim/runtime/sim_runtime.h"
#include "tests/model/vars_fixture.h"
#include "config/plcmap/driver_file.h"

namespace qv::sim {
namespace {

// Each test gets the project fixture with a SimRuntime installed as the app's simulation services
// and one screen window, "s0.drw", that the tests put controls on.
class SimRebuild : public qv::test::ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        runtime = std::make_unique<SimRuntime>(*app);
        app->SetSimulationServices(runtime.get());
        screen = addWindow("s0.drw");
    }
    // The services pointer is cleared before the runtime is destroyed, so the app never points at
    // a freed runtime between tests.
    void TearDown() override
    {
        app->SetSimulationServices(nullptr);
        runtime.reset();
    }
    // The document keeps the object; the reference returned stays usable until the test clears
    // that document's objects.
    CDrawObj& add(CDrawDoc& doc, ShapeKind kind, Rect position)
    {
        auto obj = std::make_unique<CDrawRect>(position);
        obj->SetKind(kind);
        return *doc.AddObject(std::move(obj));
    }
    // Controls name variables by row index, so this returns the index of the row just appended
    // (size minus one) for storing in their parameter blocks.
    int row(const char* address, const char* type, const char* name, const char* initial = "0")
    {
        table().AppendRow(address, type, name, initial, "");
        return static_cast<int>(table().size()) - 1;
    }
    // The tests pass 4 for "signed int" rows and 2 for "signed short" rows.
    std::int64_t live(int address, int type) { return app->m_VarMemRun.readTyped(address, type).value(); }
    // The project stores, at 4 + 4 × the system variable's number, the row index bound to it; this
    // sets that row's initial-value text, which the rebuild reads as the start value.
    void setSystemInitial(SystemVar var, const char* value)
    {
        table().initValue[static_cast<std::size_t>(test::storedInt(*project, 4 + 4 * static_cast<int>(var)))] = value;
    }

    std::unique_ptr<SimRuntime> runtime;
    CDrawDoc* screen = nullptr;
};

// Whatever window sits at the position: a system sub-window, one of the third layer, one whose
// file is not open; an unbound screen variable reads as 0.
TEST_F(SimRebuild, ShownWindowsFollowTheSystemVariables)
{
    addWindow("s1.drw");
    addWindow("w0.dlg", true);
    addWindow("系统键盘.dlg", true);
    addWindow("w2.dlg", true)->SetSetting(settings::kThirdLayer, 1);
    ASSERT_TRUE(project->AddSubWindowName("closed.dlg")); // listed, its file not open
    struct Case {
        const char* screen;
        const char* child;
        std::string shownScreen, shownSub;
        bool screenBound = true;
    } cases[] = {
        {"1", "255", "s1.drw", ""},
        {"0", "0", "s0.drw", "w0.dlg"},
        {"7", "9", "", ""},
        {"1", "1", "s1.drw", "系统键盘.dlg"},
        {"1", "2", "s1.drw", "w2.dlg"},
        {"1", "3", "s1.drw", "closed.dlg"},
        {"1", "255", "s0.drw", "", false},
    };
    // Kept so each case can bind the screen variable again after the last case unbinds it with -1.
    const std::int32_t screenRow = test::storedInt(*project, 4 + 4 * static_cast<int>(SystemVar::HuaMian));
    // Positions 7 and 9 have no window, so nothing is shown; child 1 is the second sub-window, 2
    // the third-layer one, 3 the listed window whose file is not open, and 255 shows no
    // sub-window.
    for (const Case& c : cases) {
        setSystemInitial(SystemVar::HuaMian, c.screen);
        setSystemInitial(SystemVar::ChildWindow, c.child);
        test::storeInt(*project, 4 + 4 * static_cast<int>(SystemVar::HuaMian), c.screenBound ? screenRow : -1);
        app->RebuildSimulation();
        EXPECT_EQ(app->m_strSimScreen, c.shownScreen) << c.screen;
        EXPECT_EQ(app->m_strSimSubWindow, c.shownSub) << c.child;
        // These two flags are set to 1 by every rebuild, whatever the windows.
        EXPECT_EQ(app->m_nSerialOption.load(), 1);
        EXPECT_EQ(app->m_AutoRefresh.load(), 1);
    }
}

// A control's move position is packed as (y << 16) + x, measured from 38 plus the window's origin:
// the number at (48, 58) gives x 10, y 20; the text in the window at origin (5, 6) at (44, 46)
// gives x 1, y 2.
TEST_F(SimRebuild, MovePositionsBecomeValuesAndInitialValues)
{
    const int move = row("400", "signed int", "m_Move");
    CDrawObj& number = add(*screen, ShapeKind::RealTimeNumber, {38 + 10, 38 + 20, 100, 100});
    // Byte 106 turns the move option on; the row index goes at 108.
    number.m_Params[106] = 1;
    blockWriteI32(number.m_Params, 108, move);
    CDrawDoc* sub = addWindow("w0.dlg", true);
    sub->m_ptWindowOrigin = {5, 6};
    const int move2 = row("404", "signed int", "m_Move2");
    CDrawObj& text = add(*sub, ShapeKind::Character, {38 + 5 + 1, 38 + 6 + 2, 100, 100});
    text.m_Params[48] = 1;
    blockWriteI32(text.m_Params, 52, move2);
    // Its option byte is never set, so the value at 400 is still the number's.
    CDrawObj& off = add(*screen, ShapeKind::DynamicPicture, {0, 0, 10, 10}); // move option off: nothing written
    blockWriteI32(off.m_Params, 80, move);

    app->RebuildSimulation();
    // The position lands in three places: the run memory, the base memory and the row's
    // initial-value text.
    EXPECT_EQ(live(400, 4), (20 << 16) + 10);
    EXPECT_EQ(app->m_VarMem.readTyped(400, 4).value(), (20 << 16) + 10);
    EXPECT_EQ(table().initValue[static_cast<std::size_t>(move)], std::to_string((20 << 16) + 10));
    EXPECT_EQ(live(404, 4), (2 << 16) + 1);
}

TEST_F(SimRebuild, SampleCurvesAndStrings)
{
    struct Case {
        const char* what;
        int maximum, minimum, samples;
        const char* address;
        std::vector<std::int64_t> expected; // the first elements
    } cases[] = {
        {"triangle", 20, 0, 8, "1000", {4, 8, 12, 16, 20, 20, 16, 12}},
        {"flat (step 0)", 3, 0, 4, "1000", {0, 0, 0, 0}},
        {"last element past 0xFFFC", 20, 0, 4, "65530", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table().Clear();
        project->InitSystemVariables();
        const int series = row(c.address, "signed short", "m_Series");
        screen->m_objects.clear();
        CDrawObj& curve = add(*screen, ShapeKind::Curve, {0, 0, 50, 50});
        blockWriteI32(curve.m_Params, 36, c.maximum);
        blockWriteI32(curve.m_Params, 48, c.minimum);
        blockWriteI32(curve.m_Params, 76, c.samples);
        blockWriteI32(curve.m_Params, 80, 2);
        blockWriteI32(curve.m_Params, 84, series);
        blockWriteI32(curve.m_Params, 96, -1);
        app->RebuildSimulation();
        const int base = std::atoi(c.address);
        // Element k of a "signed short" series is at base + 2k.
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(live(base + 2 * static_cast<int>(k), 2), c.expected[k]) << k;
    }

    struct Text {
        std::string text;
        int capacity;
        std::vector<std::uint8_t> stored; // bytes at the string address
    } texts[] = {
        {"ab", 8, {'a', 'b', 0}},
        {"a" + qv::test::gbkText(u8"淺") + "b", 3, {'a', 0, 0}},  // a two-byte character is not split
        {"a" + qv::test::gbkText(u8"淺") + "b", 4, {'a', 0x9C, 0x5C, 0}},
        {"abc", 0, {0, 0}},                                      // no room: nothing written
    };
    const int stringRow = row("3000", "unsigned char", "m_Text");
    for (const Text& t : texts) {
        screen->m_objects.clear();
        CDrawObj& str = add(*screen, ShapeKind::Character, {0, 0, 50, 50});
        str.m_strName = t.text;
        blockWriteI32(str.m_Params, 32, t.capacity);
        blockWriteI32(str.m_Params, 36, stringRow); // the rebuild derives the address at +40
        app->RebuildSimulation();
        std::vector<std::uint8_t> got(t.stored.size());
        EXPECT_TRUE(app->m_VarMemRun.readBytes(3000, got));
        EXPECT_EQ(got, t.stored) << t.capacity;
    }
}

// The samples are written once every window's start state is: a move position written by a
// later window's control is what an earlier window's curve starts from.
TEST_F(SimRebuild, SampleCurvesStartFromEveryWindowsMovePositions)
{
    // The move and the series share address 1000, so the curve's start comes from whatever the
    // sub-window's number wrote there.
    const int move = row("1000", "signed int", "m_Move");
    const int series = row("1000", "signed short", "m_Series");
    CDrawObj& curve = add(*screen, ShapeKind::Curve, {0, 0, 50, 50});
    blockWriteI32(curve.m_Params, 36, 1000); // top
    blockWriteI32(curve.m_Params, 48, 0);    // bottom: step 200
    blockWriteI32(curve.m_Params, 76, 2);
    blockWriteI32(curve.m_Params, 80, 2);
    blockWriteI32(curve.m_Params, 84, series);
    blockWriteI32(curve.m_Params, 96, -1);
    CDrawDoc* sub = addWindow("w0.dlg", true);
    CDrawObj& number = add(*sub, ShapeKind::RealTimeNumber, {38 + 10, 38 + 20, 100, 100});
    number.m_Params[106] = 1;
    blockWriteI32(number.m_Params, 108, move);

    app->RebuildSimulation();
    // The series starts from 10, the value the series' first element reads after the move position
    // is written, and adds the step of 1000/5 = 200 per element: 210, then 410.
    EXPECT_EQ(live(1000, 2), 10 + 200);
    EXPECT_EQ(live(1002, 2), 10 + 400);
}

// Every window's linked controls register their requests; each rebuild starts from empty tables.
TEST_F(SimRebuild, LinkedControlsOfEveryWindowFillTheRequestTablesAfresh)
{
    namespace bb = blocks::button;
    namespace pb = blocks::progress_bar;
    // Protocol 3 is set on the first port before any control is linked.
    project->SetSetting(settings::kPorts[0].protocol, 3);
    // Sets the link's target to 1, element type to 3 and the element number passed in.
    const auto link = [](CDrawObj& obj, auto fields, std::int32_t element) {
        blockWriteI32(obj.m_Params, fields.target().offset, 1);
        blockWriteI32(obj.m_Params, fields.elementType().offset, 3);
        blockWriteI32(obj.m_Params, fields.elementNumber().offset, element);
    };
    CDrawObj& button = add(*screen, ShapeKind::Button, {0, 0, 10, 10});
    blockWriteI32(button.m_Params, bb::kValueIndex.offset, row("100", "unsigned short", "m_Button"));
    link(button, bb::kValueLink, 40);
    CDrawDoc* sub = addWindow("w0.dlg", true);
    CDrawObj& bar = add(*sub, ShapeKind::ProgressBar, {0, 0, 10, 10});
    blockWriteI32(bar.m_Params, pb::kValueIndex.offset, row("102", "unsigned short", "m_Bar"));
    link(bar, pb::kValueLink, 41);

    // A second rebuild still finds two records, not four, so the tables are emptied before the
    // controls register again.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        SCOPED_TRACE(rebuild);
        app->RebuildSimulation();
        const auto& tables = runtime->RequestTables();
        ASSERT_EQ(tables[0].count(), 2);
        EXPECT_EQ(tables[1].count(), 0);
        EXPECT_EQ(tables[0].record(0).hmiAddress, 100);
        EXPECT_EQ(tables[0].record(0).elementNumber, 40);
        EXPECT_EQ(tables[0].record(1).hmiAddress, 102);
        EXPECT_EQ(tables[0].record(1).elementNumber, 41);
    }
    // With the sub-window's bar gone, only the screen's button registers.
    sub->m_objects.clear();
    app->RebuildSimulation();
    EXPECT_EQ(runtime->RequestTables()[0].count(), 1);
}

TEST_F(SimRebuild, StartLoadsDriversAndTheCompileTakesTheBlock)
{
    project->SetSetting(settings::kPorts[0].protocol, 3);
    std::filesystem::create_directory(dir / "NandFlash");
    std::vector<plcmap::MappingRecord> rows(3);
    // Three empty mapping records under the name the first port's protocol reads from NandFlash.
    std::ofstream(dir / "NandFlash" / "ModbusMasterCom1.mod", std::ios::binary)
        << plcmap::EncodeDriverFile("Modbus", rows);
    app->RebuildSimulation(); // no start request: drivers stay as they are
    EXPECT_EQ(runtime->Block().count(), 0);
    project->SetSetting(settings::kPorts[1].protocol, 5);
    drainOutput();
    // This flag is the start request; the rebuild clears it once the start has run.
    app->m_bLoadSavedVars = 1;
    app->RebuildSimulation();
    // The ports are linked where the user links them (the project's open, the settings page):
    // the start neither opens nor names one.
    EXPECT_EQ(project->m_bPort1Connected, 0);
    EXPECT_EQ(drainOutput().find("串口"), std::string::npos);
    EXPECT_EQ(app->m_bLoadSavedVars.load(), 0);
    EXPECT_EQ(runtime->Block().count(), 3);
    // The start also sets timer 0's period to 50.
    EXPECT_EQ(app->m_nTimer0Period.load(), 50);
    // A 0x30-byte head plus 16 bytes per record: 48 + 3 × 16 = 96 bytes.
    EXPECT_EQ(app->ProtocolBlockImage().size(), 0x30u + 3 * 16u);
}

// Counts the entries under /proc/self/task, one per thread of this process, skipping "." and "..";
// gives 0 where that folder cannot be opened.
int threadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST_F(SimRebuild, SecondStartReplacesTheRunningUserCode)
{
    std::filesystem::create_directories(dir / "MC8051");
    std::ofstream(dir / "MC8051" / "loop.c") << "void main(void) { for (;;) { } }\n";
    // Builds an endless loop into the MC8051.hex file that a start loads, so the runner thread
    // never ends by itself.
    const std::string command =
        "cd '" + (dir / "MC8051").string() + "' && sdcc -mmcs51 --iram-size 128 loop.c > sdcc.log 2>&1 && cp loop.ihx MC8051.hex";
    ASSERT_EQ(std::system(command.c_str()), 0) << "sdcc must be installed (scripts/setup-deps.sh)";

    app->m_bLoadSavedVars = 1;
    app->RebuildSimulation();
    ASSERT_TRUE(runtime->HasUserCodeThread());
    EXPECT_EQ(MC8051Running.load(), 1);
    // Counted once the first runner exists (a sanitizer may start a helper thread with it).
    const int running = threadCount();

    app->m_bLoadSavedVars = 1;
    app->RebuildSimulation(); // the endless loop is stopped and joined before the new start
    EXPECT_EQ(MC8051Running.load(), 1);
    // An equal count means the first runner was joined and exactly one new one runs.
    EXPECT_EQ(threadCount(), running);

    runtime->StopUserCode();
    EXPECT_EQ(MC8051Running.load(), 0);
    // Stopping the user code ends the runner thread, leaving one thread fewer.
    EXPECT_EQ(threadCount(), running - 1);
}

TEST_F(SimRebuild, RunStartsLoggedOutAndCalibratesUnlessTheProjectForbidsIt)
{
    struct Case {
        std::int32_t noPowerUpCalibration;
        std::int32_t protocol1;
        std::int32_t protocol2;
        std::uint8_t requestBefore;
        std::uint8_t requestAfter;
    };
    // The cases fit: byte 41 ends at 1 only when the forbid setting is 0 and either port has
    // protocol 2; any other forbid value, such as 7, gives 0, and a 1 left from before does not
    // survive otherwise.
    const Case cases[] = {
        {0, 2, 8, 0, 1}, {0, 1, 2, 0, 1}, {0, 2, 2, 1, 1}, {1, 2, 8, 0, 0}, {7, 1, 2, 1, 0},
        {0, 1, 8, 0, 0}, {0, 11, 13, 1, 0}, {1, 1, 8, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forbidden " << c.noPowerUpCalibration << ", protocols " << c.protocol1
                                        << "/" << c.protocol2 << ", request " << int(c.requestBefore));
        project->SetSetting(settings::kNoPowerUpCalibration, c.noPowerUpCalibration);
        project->SetSetting(settings::kPorts[0].protocol, c.protocol1);
        project->SetSetting(settings::kPorts[1].protocol, c.protocol2);
        // Set above 0 so the drop to 0 shows the run starts logged out.
        project->m_nUserLevel = 3;
        for (std::size_t i = 1; i <= 3; ++i)
            project->m_TouchCalibration[i] = 0x81;
        project->m_TouchCalibration[41] = c.requestBefore;
        app->RebuildSimulation();
        EXPECT_EQ(project->m_TouchCalibration[41], c.requestAfter);
        EXPECT_EQ(project->m_nUserLevel, 0);
        for (std::size_t i = 1; i <= 3; ++i)
            EXPECT_EQ(project->m_TouchCalibration[i], 0) << i;
    }
}

TEST_F(SimRebuild, TextKeyboardLatchesStartOff)
{
    // Every latch is set first so each cleared value is the rebuild's doing.
    for (std::atomic<int>* latch : {&app->m_bCapsLock, &app->m_bInsertMode, &app->m_bShiftLatch, &app->m_bPinyinMode})
        *latch = 1;
    // Only the first byte of the pinyin buffer is checked; a 0 there makes it empty.
    app->m_szPinyin[0] = 'n';
    app->m_szPinyin[1] = 'i';
    app->m_nPinyinPage = 2;
    app->RebuildSimulation();
    for (std::atomic<int>* latch : {&app->m_bCapsLock, &app->m_bInsertMode, &app->m_bShiftLatch, &app->m_bPinyinMode})
        EXPECT_EQ(latch->load(), 0);
    EXPECT_EQ(app->m_szPinyin[0], 0);
    EXPECT_EQ(app->m_nPinyinPage, 0);
}

// Without code nothing runs and nothing is said; a broken file shows the reader's text. The
// start empties the serial ring all the same.
TEST_F(SimRebuild, NoCodeMeansNoThreadAndABrokenFileIsShown)
{
    struct Case {
        const char* name;
        const char* hex; // null: no file
        std::string shown;
    };
    const Case cases[] = {
        {"no file", nullptr, ""},
        {"end record only", ":00000001FF\n", ""},
        {"no end record", ":0100000000FF\n", std::string(hex::text::kNoEndRecord)},
        {"bad character", ":01000000G0FF\n:00000001FF\n", std::string(hex::text::kBadCharacter)},
        {"above 64k", ":020000040000FA\n:00000001FF\n", std::string(hex::text::kOver64kUnsupported)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "MC8051");
        if (c.hex) {
            std::filesystem::create_directories(dir / "MC8051");
            std::ofstream(dir / "MC8051" / "MC8051.hex") << c.hex;
        }
        prompts.messages.clear();
        // A pending byte pushed before each start shows the start empties the ring even when no
        // code runs.
        runtime->SerialRing().push(1, 0x55);
        app->m_bLoadSavedVars = 1;
        app->RebuildSimulation();
        EXPECT_EQ(runtime->SerialRing().pending().load(), 0);
        EXPECT_FALSE(runtime->HasUserCodeThread());
        EXPECT_EQ(MC8051Running.load(), 0);
        // An empty expected text means no message at all, not one empty message.
        const std::vector<std::string> shown = c.shown.empty() ? std::vector<std::string>{} : std::vector{c.shown};
        EXPECT_EQ(prompts.messages, shown);
    }
}

} // namespace
} // namespace qv::sim
