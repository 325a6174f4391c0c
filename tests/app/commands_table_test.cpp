// The command table: keys, layouts and the enable/check rules as one table of states.
#include "app/commands/command_table.h"
#include "app/commands/menu_layout.h"
#include "app/mainframe/toolbar_layout.h"
#include "res/icons/command_icons.h"
#include "tests/app/mainframe_fixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string_view>
#include <utility>
#include <vector>
#include <set>

namespace qv::cmd {
namespace {

// A key is an owner with an id. The same id, 32816, names two different commands under two owners
// and nothing under View.
TEST(CommandTable, KeysAreUniquePerOwnerAndIdsRepeatAcrossOwners)
{
    // Each key must be inserted only once; a second insert reports the duplicate id.
    std::set<CommandKey> keys;
    for (const CommandDef& def : commandTable())
        EXPECT_TRUE(keys.insert(def.key).second) << "duplicate id " << def.key.id;

    const CommandDef* drawingBar = findCommand({Owner::MainFrame, 32816});
    const CommandDef* newScreen = findCommand({Owner::ProjectTree, 32816});
    ASSERT_NE(drawingBar, nullptr);
    ASSERT_NE(newScreen, nullptr);
    // Texts are compared by content after conversion to std::u8string.
    EXPECT_TRUE(std::u8string(drawingBar->text) == u8"绘图栏");
    EXPECT_TRUE(std::u8string(newScreen->text) == u8"新建画面...");
    EXPECT_EQ(findCommand({Owner::View, 32816}), nullptr);
}

// The ids are the resource command ids: the menus and the toolbar state a user's settings
// keep name commands by them, so no id may move, nor two commands trade ids. The table holds
// these and no others.
TEST(CommandTable, IdsStayTheResourceIds)
{
    // Every owner's commands with their texts. Two ids may share a text, as 32825 and 32819 do
    // under App.
    const std::map<Owner, std::vector<std::pair<int, std::u8string_view>>> pinned = {
        {Owner::App, {
            {57664, u8"关于"}, {32825, u8"新建工程"}, {32826, u8"打开工程"}, {32819, u8"新建工程"},
            {32820, u8"打开工程"}, {32821, u8"关闭工程"}, {32822, u8"保存工程"}, {32823, u8"工程另存为"},
            {32865, u8"系统参数设置"}, {32893, u8"HMI变量"}, {32914, u8"工程属性"},
            {32894, u8"调试Velmora单片机协议"}, {32910, u8"锁定工程"}, {32911, u8"解锁工程"},
            {32828, u8"编译工程"}, {32798, u8"下载工程到系统区"}, {32912, u8"中止编译和下载"},
            {32925, u8"下载图片到用户区"}, {32797, u8"全屏仿真(Shift+Esc退出全屏)"}, {32922, u8"控件编号"},
            {32919, u8"同步PC和下位机时钟"}, {32920, u8"升级VGA驱动"}, {32921, u8"清除FLASH内的工程"},
            {32923, u8"测试蜂鸣器"}, {57665, u8"退出"}, {57616, u8"最近文件"},
        }},
        {Owner::MainFrame, {
            {59392, u8"标准工具栏"}, {59393, u8"状态栏"}, {32816, u8"绘图栏"}, {32838, u8"工程栏"},
            {32858, u8"输出栏"}, {32859, u8"控件栏"}, {32860, u8"布局栏"},
            {32795, u8"全屏显示(Shift+Esc退出全屏)"}, {32890, u8"退出全屏状态"}, {32891, u8"下一文件"},
            {32892, u8"上一文件"}, {1, u8"退出全屏"},
        }},
        {Owner::View, {
            {57643, u8"撤消"}, {57644, u8"重做"}, {57635, u8"剪切"}, {57634, u8"复制"}, {57637, u8"粘贴"},
            {57632, u8"消除"}, {57642, u8"全选"}, {32783, u8"属性"}, {32908, u8"锁定选中"},
            {32909, u8"解锁选中"}, {32774, u8"选择"}, {32773, u8"直线"}, {32775, u8"直角矩形"},
            {32776, u8"圆角矩形"}, {32777, u8"椭圆"}, {32778, u8"正圆"}, {32793, u8"图片"}, {32834, u8"文字"},
            {32883, u8"管道接口"}, {32882, u8"管道"}, {32881, u8"刻度"}, {32879, u8"表针"},
            {32839, u8"操作按钮"}, {32840, u8"动态图片"}, {32841, u8"实时数据"}, {32868, u8"数字输入框"},
            {32873, u8"曲线"}, {32877, u8"信号灯"}, {32875, u8"位开关"}, {32876, u8"单选按钮"},
            {32874, u8"进度条"}, {32895, u8"表格"}, {32906, u8"字符"}, {32907, u8"区域控制"}, {32794, u8"背景"},
            {32788, u8"后移一层"}, {32787, u8"前移一层"}, {32786, u8"移至底层"}, {32785, u8"移至顶层"},
            {32799, u8"靠左"}, {32801, u8"靠右"}, {32800, u8"顶端对齐"}, {32802, u8"底端对齐"},
            {32804, u8"垂直中心线上对齐"}, {32803, u8"水平中心线上对齐"}, {32807, u8"等宽度"},
            {32808, u8"等高度"}, {32809, u8"等宽高"}, {32810, u8"水平"}, {32811, u8"垂直"},
            {32897, u8"左对齐于单元格"}, {32898, u8"右对齐于单元格"}, {32899, u8"上对齐于单元格"},
            {32900, u8"下对齐于单元格"}, {32901, u8"垂直中心对齐于单元格"}, {32902, u8"水平中心对齐于单元格"},
            {32903, u8"等宽于单元格"}, {32904, u8"等高于单元格"}, {32886, u8"生成位图"}, {32916, u8"语音助手"},
            {32917, u8"计算器"}, {32926, u8"配方管理"},
        }},
        {Owner::ProjectTree, {
            {32816, u8"新建画面..."}, {32817, u8"删除画面..."}, {32872, u8"导入画面..."},
            {32818, u8"画面属性..."},
        }},
    };
    std::size_t count = 0;
    for (const auto& [owner, commands] : pinned)
        for (const auto& [id, text] : commands) {
            // A failure names the id and owner it came from.
            SCOPED_TRACE(testing::Message() << "id " << id << " of owner " << static_cast<int>(owner));
            const CommandDef* def = findCommand({owner, id});
            // ASSERT ends the test at the first missing command, before def is dereferenced.
            ASSERT_NE(def, nullptr);
            EXPECT_TRUE(std::u8string_view(def->text) == text);
            ++count;
        }
    // The table size must equal the number of pinned pairs, so the table holds no command beyond
    // them.
    EXPECT_EQ(commandTable().size(), count);
}

// Walks every entry reachable from both menu bars, the docked toolbars and the palette,
// breadth-first through submenus.
TEST(CommandTable, EveryMenuToolbarAndIconEntryExists)
{
    qv::test::guiApp(); // icons are pixmaps
    std::vector<std::span<const MenuEntry>> layouts;
    for (MenuBarId bar : {MenuBarId::NoDocument, MenuBarId::Document})
        for (const MenuDef& menu : menuBar(bar))
            layouts.push_back(menu.entries);
    for (const ToolbarDef& bar : dockedToolbars())
        layouts.push_back(bar.buttons);
    layouts.push_back(paletteToolbar().buttons);
    // The loop goes by index because push_back may reallocate layouts. The span is copied out
    // first, and it points into the layout data, not into the vector.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const std::span<const MenuEntry> entries = layouts[i]; // the list grows below
        for (const MenuEntry& e : entries) {
            // Submenus are queued instead of recursed into. Entries with id 0 are not looked up.
            if (e.submenu != nullptr)
                layouts.push_back(e.submenu->entries);
            else if (e.id != 0) {
                EXPECT_NE(findCommand({e.owner, e.id}), nullptr) << "missing command " << e.id;
            }
        }
    }

    for (const CommandDef& def : commandTable()) {
        // Each command that names an icon must find it and draw a non-null pixmap.
        if (def.icon != nullptr) {
            EXPECT_TRUE(qv::res::hasIcon(def.icon)) << def.icon;
            EXPECT_FALSE(qv::res::drawnIcon(def.icon).isNull()) << def.icon;
        }
    }
}

// One row per program state; the columns say what the View commands, full screen and the
// commands greyed by the busy flags show in that state.
struct StateCase {
    // The row's name, used as the test name.
    const char* name;
    // The state under test. The booleans that follow are, in the order of the column header, the
    // expected enabled or checked answers.
    ShellState state;
    bool fullScreenEnabled;
    bool nextFileEnabled;
    bool prevFileEnabled;
    bool exitEnabled;
    bool abortEnabled;
    bool compileEnabled;
    bool saveAsEnabled;
    bool drawingBarChecked;
    bool outputBarChecked;
    bool numbersChecked;
    bool lineToolEnabled;
    bool copyEnabled;
    bool simulateEnabled;
    bool voiceEnabled;
    bool calculatorEnabled;
    bool backgroundEnabled;
};

// Every bar starts visible, so only kNoDrawingBar and kNoOutputBar hide bars. The setters run left
// to right, so a later setter wins on a field they share.
ShellState make(auto&&... setters)
{
    ShellState s;
    for (std::size_t i = 0; i < s.barVisible.size(); ++i)
        s.barVisible[i] = true;
    (setters(s), ...);
    return s;
}

const auto kCompiling = [](ShellState& s) { s.compiling = true; };
const auto kDownloading = [](ShellState& s) { s.downloading = true; };
const auto kWindow = [](ShellState& s) { s.hasActiveDocument = true; };
// A project is also an active document, so kProject alone is enough for a row.
const auto kProject = [](ShellState& s) { s.hasActiveDocument = s.activeIsProject = true; };
// Run mode is likewise an active document.
const auto kSimulator = [](ShellState& s) { s.hasActiveDocument = s.activeIsRunMode = true; };
// Two selected objects, enough for commands that need a multiple selection.
const auto kSelected = [](ShellState& s) { s.selectionCount = 2; };
const auto kNoDrawingBar = [](ShellState& s) { s.setBar(Bar::Drawing, false); };
const auto kNoOutputBar = [](ShellState& s) { s.setBar(Bar::Output, false); };
const auto kNumbers = [](ShellState& s) { s.showCtrlNumbers = true; };

class CommandRules : public ::testing::TestWithParam<StateCase> {};

// For example, the Compiling row expects exit and compile greyed and abort enabled, while the
// calculator stays enabled.
TEST_P(CommandRules, MatchTheState)
{
    const StateCase& c = GetParam();
    // Looks up the command and asks its enable rule in this row's state.
    auto enabled = [&](CommandKey key) { return isEnabled(*findCommand(key), c.state); };
    // Same lookup, asking the check rule instead.
    auto checked = [&](CommandKey key) { return isChecked(*findCommand(key), c.state); };
    EXPECT_EQ(enabled(FullScreen), c.fullScreenEnabled);
    EXPECT_EQ(enabled(NextFile), c.nextFileEnabled);
    EXPECT_EQ(enabled(PrevFile), c.prevFileEnabled);
    EXPECT_EQ(enabled(Exit), c.exitEnabled);
    EXPECT_EQ(enabled(AbortCompile), c.abortEnabled);
    EXPECT_EQ(enabled(CompileProject), c.compileEnabled);
    EXPECT_EQ(enabled(ProjectSaveAs), c.saveAsEnabled);
    EXPECT_EQ(checked(ViewDrawingBar), c.drawingBarChecked);
    EXPECT_EQ(checked(ViewOutputBar), c.outputBarChecked);
    EXPECT_EQ(checked(ShowCtrlNumbers), c.numbersChecked);
    EXPECT_EQ(enabled(ToolLine), c.lineToolEnabled);
    EXPECT_EQ(enabled(Copy), c.copyEnabled);
    EXPECT_EQ(enabled(FullScreenSimulation), c.simulateEnabled);
    EXPECT_EQ(enabled(VoiceAssistant), c.voiceEnabled);
    EXPECT_EQ(enabled(Calculator), c.calculatorEnabled);
    EXPECT_EQ(enabled(BackgroundColor), c.backgroundEnabled);
    // Leaving full screen is never greyed while the window is full screen.
    ShellState full = c.state;
    full.fullScreen = true;
    EXPECT_TRUE(isEnabled(*findCommand(LeaveFullScreen), full));
}

// name                       state                               full next prev exit abrt comp svas draw out  num  line copy sim  voic calc back
INSTANTIATE_TEST_SUITE_P(States, CommandRules, ::testing::Values(
    StateCase{"NoDocument",   make(),                             true, true, true, true, false,true, true, true, true, false,false,false,true, false,true, false},
    StateCase{"Window",       make(kWindow),                       true, true, true, true, false,true, true, true, true, false,true, false,true, true, true, true},
    StateCase{"WindowSel",    make(kWindow, kSelected),             true, true, true, true, false,true, true, true, true, false,true, true, true, true, true, true},
    StateCase{"Project",      make(kProject),                      true, true, false,true, false,true, true, true, true, false,false,false,true, false,true, false},
    StateCase{"Simulator",    make(kSimulator),                    true, false,true, true, false,true, false,true, true, false,false,false,true, false,true, false},
    StateCase{"Compiling",    make(kWindow, kSelected, kCompiling),  false,false,false,false,true, false,false,true, true, false,false,false,false,false,true, false},
    StateCase{"Downloading",  make(kWindow, kDownloading),          true, true, true, false,true, false,true, true, true, false,true, false,true, true, true, true},
    StateCase{"BarsHidden",   make(kWindow, kNoDrawingBar, kNoOutputBar, kNumbers),
                                                                  true, true, true, true, false,true, true, false,false,true, true, false,true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// In run mode the edit and layout commands keep their rules, but properties, paste, the cells,
// the voice assistant, the recipes and the tools are greyed.
TEST(CommandRules, RunModeGreysOnlyWhatCannotActThere)
{
    // Objects, undo and redo depth, clipboard shapes and a single table are set, so the commands
    // tested here cannot be greyed for lack of them, only by run mode.
    ShellState s = make(kSimulator);
    s.objectCount = 3;
    s.undoDepth = s.redoCount = 1;
    s.clipboardHasShapes = s.singleTableSelected = true;
    const auto enabled = [&](CommandKey key) { return isEnabled(*findCommand(key), s); };
    // Runs the checks once with one selected object and once with two.
    for (const int selected : {1, 2}) {
        s.selectionCount = selected;
        // A failure names the selection count it came from.
        SCOPED_TRACE(selected);
        for (const CommandKey key : {Clear.key, Copy.key, Cut.key, LockSelection.key, UnlockSelection.key, SelectAll.key,
                                     Undo.key, Redo.key, CentreInWindowH.key, SaveAsBitmap.key})
            EXPECT_TRUE(enabled(key)) << key.id;
        for (const CommandKey key : {Properties.key, Paste.key, CellLeft.key, VoiceAssistant.key, RecipeManager.key,
                                     ToolLine.key})
            EXPECT_FALSE(enabled(key)) << key.id;
        // StackForward is expected only with one object selected, and AlignLeft only with two.
        EXPECT_EQ(enabled(StackForward.key), selected == 1);
        EXPECT_EQ(enabled(AlignLeft.key), selected == 2);
    }
}

} // namespace
} // namespace qv::cmd
