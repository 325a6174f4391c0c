// The variable manager's edits: what enters the table, what is refused with the table and
// the project file untouched, and how rows move with every window's references following.
#include "model/vars/system_vars.h"
#include "tests/config/manager_fixture.h"
#include "config/manager/hmi_var_manager.h"

namespace qv::test {
namespace {

// The fixture's new project starts with 16 system rows, 0 to 15, which the tests rely on: user
// rows begin at index 16, and three added rows make 19.
class VarManagerTest : public VarProjectTest {
protected:
    // Members are built after the base constructor has run, so `*app` already holds the opened
    // project when the manager is made from it.
    HmiVarManager manager{*app};

    // Only name, type and initial value are set here; the description, the batch flag and the
    // count keep whatever `NewVarInput` gave them.
    HmiVarInput input(std::string name, std::string type = "unsigned char", std::string init = "0")
    {
        HmiVarInput in = manager.NewVarInput();
        in.name = std::move(name);
        in.type = std::move(type);
        in.initValue = std::move(init);
        return in;
    }
    // The five columns come back in table order (address, type, name, initial value, description),
    // so a whole row can be compared in one expectation.
    std::vector<std::string> rowTexts(std::size_t row)
    {
        return {table().address[row], table().type[row], table().name[row], table().initValue[row],
                table().description[row]};
    }
};

// Three unsigned shorts go in. The first sits at 28, just past the used memory, and each copy is 2
// bytes further on (30, 32). Names get the suffixes _1 and _2, and the initial values count up 10,
// 11, 12.
TEST_F(VarManagerTest, BatchAddPlacesCopiesAfterTheUsedMemoryAndSavesOnce)
{
    HmiVarInput in = input("m_Temp", "unsigned short", "10");
    in.addSeveral = true;
    in.count = 3;
    const VarEditOutcome out = manager.Add(in);
    ASSERT_TRUE(out.changed);
    EXPECT_TRUE(out.messageGbk.empty());
    ASSERT_EQ(table().size(), 19u);
    EXPECT_EQ(rowTexts(16), (std::vector<std::string>{"28", "unsigned short", "m_Temp", "10", "AD采样值"}));
    EXPECT_EQ(rowTexts(17), (std::vector<std::string>{"30", "unsigned short", "m_Temp_1", "11", "AD采样值"}));
    EXPECT_EQ(rowTexts(18), (std::vector<std::string>{"32", "unsigned short", "m_Temp_2", "12", "AD采样值"}));
    EXPECT_EQ(out.select, 18);
    // Comparing against a fresh load of the project file proves the batch was saved, not only
    // changed in memory.
    EXPECT_TRUE(sameTable(load(hmi())->m_varTable, table()));
    // The three rows cost a single header write.
    EXPECT_EQ(g_managerHeaderWrites, 1);
}

TEST_F(VarManagerTest, BatchSkipsCopiesWhoseNameExistsOrValueLeavesTheType)
{
    // `m_Temp_1` exists beforehand, so the batch's first copy collides with it.
    ASSERT_TRUE(manager.Add(input("m_Temp_1")).changed);
    // A signed char reaches 127. Four rows from 125 trace as: m_Temp (125) goes in, m_Temp_1 (126)
    // is skipped for its name, m_Temp_2 (127) goes in, and m_Temp_3 (128) is refused and named in
    // the message.
    HmiVarInput in = input("m_Temp", "signed char", "125");
    in.addSeveral = true;
    in.count = 4;
    const VarEditOutcome out = manager.Add(in);
    ASSERT_TRUE(out.changed);
    std::vector<std::string> names(table().name.begin() + 16, table().name.end());
    EXPECT_EQ(names, (std::vector<std::string>{"m_Temp_1", "m_Temp", "m_Temp_2"}));
    // A copy whose name exists is skipped without a word; one whose value leaves the type is named.
    const std::string msg = gbkToUtf8Lossy(out.messageGbk);
    EXPECT_EQ(msg.find("m_Temp_1"), std::string::npos) << msg;
    EXPECT_NE(msg.find("m_Temp_3"), std::string::npos) << msg; // 128 is no signed char

    // Only names that exist: the copies are skipped and nothing is said.
    ASSERT_TRUE(manager.Add(input("m_V_1")).changed);
    // With `m_V_1` taken, a batch of three yields only `m_V` and `m_V_2`. That makes two new rows,
    // an empty message, and still counts as a change.
    const std::size_t before = table().size();
    HmiVarInput batch = input("m_V");
    batch.addSeveral = true;
    batch.count = 3;
    const VarEditOutcome quiet = manager.Add(batch);
    ASSERT_TRUE(quiet.changed);
    EXPECT_EQ(quiet.messageGbk, "");
    EXPECT_EQ(table().size(), before + 2);
    EXPECT_EQ(table().name.back(), "m_V_2");
}

TEST_F(VarManagerTest, RefusedInputLeavesTableAndFileAlone)
{
    ASSERT_TRUE(manager.Add(input("m_A")).changed);
    // The snapshots are taken after the one accepted add, so the final comparisons cover only the
    // refused calls.
    const HmiVarTable before = table();
    const std::string file = readText(hmi());
    const int writes = g_managerHeaderWrites;
    auto batch = [&](int count) {
        HmiVarInput in = input("m_B");
        in.addSeveral = true;
        in.count = count;
        return in;
    };
    struct Case {
        HmiVarInput in;
        std::string message;
    };
    // The names `m_A` (a user row) and `m_HuaMian` (row 0, see the Find test) are both duplicates.
    // The ranges are checked one past each edge: 256 above unsigned char's 255, and -32769 below
    // signed short's -32768. Batch counts are checked on both sides of 1 to 30000.
    const Case cases[] = {
        {input("m_A"), "添加失败!存在相同的变量名字"},
        {input("m_HuaMian"), "添加失败!存在相同的变量名字"},
        {input(""), "添加失败!变量名字不能为空"},
        {input("m A"), "添加失败!变量名字不能含有空格、制表符或换行符"},
        {input("m_B", "short"), "添加失败!变量类型无效：short"},
        {input("m_B", "unsigned char", "1.5"), "添加失败!初始值必须是十进制整数：1.5"},
        {input("m_B", "unsigned char", "256"), "添加失败!初始值超出变量类型的范围：256"},
        {input("m_B", "signed short", "-32769"), "添加失败!初始值超出变量类型的范围：-32769"},
        {input("m_\xFF"), "添加失败!变量名字含有GBK编码不能表示的文字"},
        {batch(0), "添加失败!变量个数必须在1～30000之间"},
        {batch(30001), "添加失败!变量个数必须在1～30000之间"},
    };
    for (const Case& c : cases) {
        const VarEditOutcome out = manager.Add(c.in);
        // The GBK text is converted to UTF-8 only so that a failure prints readably.
        EXPECT_FALSE(out.changed) << gbkToUtf8Lossy(c.message);
        EXPECT_EQ(out.messageGbk, c.message) << gbkToUtf8Lossy(out.messageGbk);
    }
    EXPECT_TRUE(sameTable(table(), before));
    EXPECT_EQ(readText(hmi()), file);
    EXPECT_EQ(g_managerHeaderWrites, writes);
}

TEST_F(VarManagerTest, AFullMemoryRefusesTheVariable)
{
    // This unsigned int takes bytes 65532 to 65535, the last four of the 64K area, so not even one
    // byte is left. The row is appended without saving, which leaves the table at 16 + 1 = 17.
    table().AppendRow("65532", "unsigned int", "m_Last", "0", "");
    const VarEditOutcome out = manager.Add(input("m_New"));
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(out.messageGbk, std::string_view("添加失败!HMI变量存储区（64K字节）已满"));
    EXPECT_EQ(table().size(), 17u);
}

TEST_F(VarManagerTest, ModifyKeepsTheAddressAndChecksItsAlignment)
{
    // The row keeps its address; the new type must fit it.
    const struct {
        const char* address;
        const char* type;
        const char* refusal; // nullptr: taken
    } alignments[] = {
        {"29", "unsigned short", "修改失败!short类型的变量的地址必须是2的倍数"},
        {"29", "signed int", "修改失败!int类型的变量的地址必须是4的倍数"},
        {"30", "unsigned int", "修改失败!int类型的变量的地址必须是4的倍数"},
        {"30", "signed short", nullptr},
        {"32", "signed int", nullptr},
        {"29", "signed char", nullptr},
    };
    table().AppendRow("29", "unsigned char", "m_Odd", "0", "");
    for (const auto& a : alignments) {
        SCOPED_TRACE(std::string(a.address) + " " + a.type);
        // Both columns are reset on every pass because an accepted case has left a different type
        // behind.
        table().address[16] = a.address;
        table().type[16] = "unsigned char";
        const VarEditOutcome out = manager.Modify(16, input("m_Odd", a.type));
        EXPECT_EQ(out.messageGbk, std::string_view(a.refusal ? a.refusal : ""));
        EXPECT_EQ(out.changed, a.refusal == nullptr);
        EXPECT_EQ(rowTexts(16)[0], a.address);
        EXPECT_EQ(rowTexts(16)[1], a.refusal ? "unsigned char" : a.type);
    }
    table().address[16] = "29";
    table().type[16] = "unsigned char";
    // Renaming onto a system row's name is refused, just as adding that name is.
    EXPECT_EQ(manager.Modify(16, input("m_HuaMian")).messageGbk, std::string_view("修改失败!存在相同的变量名字"));
    // A system row takes another name, or a type of its width; another width would move the
    // bytes the panel's firmware reads at fixed addresses.
    const HmiVarInput screen = *manager.RowInput(0); // unsigned char
    for (const char* type : {"unsigned short", "signed int"}) {
        HmiVarInput wider = screen;
        wider.type = type;
        EXPECT_EQ(manager.Modify(0, wider).messageGbk, std::string_view("修改失败!系统变量不能改为其他长度的类型")) << type;
        EXPECT_EQ(table().type[0], "unsigned char");
    }
    HmiVarInput renamed = screen;
    renamed.name = "m_Screen";
    renamed.type = "signed char";
    // Signed char has unsigned char's width, so row 0 accepts it together with a new name, and its
    // address stays 0.
    ASSERT_TRUE(manager.Modify(0, renamed).changed);
    EXPECT_EQ(table().name[0], "m_Screen");
    EXPECT_EQ(table().type[0], "signed char");
    EXPECT_EQ(table().address[0], "0");
    EXPECT_EQ(rowTexts(16)[1], "unsigned char");

    HmiVarInput in = input("m_Odd", "signed char", "-3");
    // The CRLF and the lone LF each become a single space in the stored description.
    in.description = "first\r\nsecond\nthird";
    const VarEditOutcome out = manager.Modify(16, in);
    ASSERT_TRUE(out.changed) << gbkToUtf8Lossy(out.messageGbk);
    EXPECT_EQ(rowTexts(16), (std::vector<std::string>{"29", "signed char", "m_Odd", "-3", "first second third"}));
    // Row 9 is a system row. Changing only its initial value is allowed, and the change is saved
    // to the file.
    HmiVarInput sys = *manager.RowInput(9);
    sys.initValue = "100";
    EXPECT_TRUE(manager.Modify(9, sys).changed);
    EXPECT_EQ(load(hmi())->m_varTable.initValue[9], "100");
}

TEST_F(VarManagerTest, DeleteRenumbersEveryWindowOpenOrClosed)
{
    addUserRows(4); // rows 16..19
    CDrawDoc* open = addWindow("open.drw");
    // The open window binds row 19 and the closed one binds row 18. Deleting row 17 shifts both
    // down by one: the open one in memory (to 18) and the closed one in its file (to 17).
    open->AddObject(numberBoundTo(19));
    const fs::path closed = closedWindowWith("closed.drw", numberBoundTo(18));

    // Row 15 is the last system row.
    EXPECT_EQ(manager.Delete(15).messageGbk, std::string_view("不能删除系统变量"));
    const VarEditOutcome out = manager.Delete(17);
    ASSERT_TRUE(out.changed);
    // The selection moves to the row above the deleted one.
    EXPECT_EQ(out.select, 16);
    EXPECT_EQ(table().size(), 19u);
    EXPECT_EQ(boundRow(*open->m_objects.front()), 18);
    const auto reread = load(closed);
    ASSERT_FALSE(reread->m_objects.empty());
    EXPECT_EQ(boundRow(*reread->m_objects.front()), 17);
    EXPECT_EQ(load(hmi())->m_varTable.name[17], "u18");
    EXPECT_EQ(g_managerHeaderWrites, 1);
}

TEST_F(VarManagerTest, ClearNeedsThePasswordAndKeepsTheSystemRows)
{
    addUserRows(3);
    // A wrong password changes nothing and the 19 rows remain. The right one cuts the table, in
    // memory and in the file, back to exactly the system rows.
    EXPECT_EQ(manager.Clear("12345").messageGbk, std::string_view("密码错误!!!"));
    EXPECT_EQ(table().size(), 19u);
    EXPECT_TRUE(manager.Clear("70615283946").changed);
    EXPECT_TRUE(sameTable(table(), systemRowsTable()));
    EXPECT_TRUE(sameTable(load(hmi())->m_varTable, systemRowsTable()));
}

TEST_F(VarManagerTest, CutAndPasteLandsBelowTheSelectedRow)
{
    addUserRows(12); // rows 16..27
    CDrawDoc* window = addWindow("w.drw");
    window->AddObject(numberBoundTo(20));

    // Since row 0 is a system row and can never be cut, `CutRow() == 0` serves as "nothing
    // marked". The refused cut leaves it there.
    EXPECT_EQ(manager.Cut(3).messageGbk, std::string_view("不能剪贴系统变量"));
    EXPECT_EQ(manager.CutRow(), 0);
    manager.Cut(20);
    // Row 20 is already directly below row 19, so the paste moves nothing. The mark is still
    // dropped.
    EXPECT_FALSE(manager.Paste(19).changed); // already directly below row 19
    EXPECT_EQ(manager.CutRow(), 0);
    EXPECT_EQ(table().name[20], "u20");

    manager.Cut(20);
    // Tracing the paste: taking u20 out of row 20 shifts u21 to u27 up one, which puts u25 at 24.
    // u20 then lands below it at 25, and the bound object follows from 20 to 25.
    const VarEditOutcome down = manager.Paste(25);
    ASSERT_TRUE(down.changed);
    EXPECT_EQ(down.select, 25);
    EXPECT_EQ(table().name[24], "u25");
    EXPECT_EQ(table().name[25], "u20");
    EXPECT_EQ(boundRow(*window->m_objects.front()), 25);
    EXPECT_EQ(manager.CutRow(), 0);

    manager.Cut(25);
    // Pasting below row 15 puts the row at 16, the first user row.
    const VarEditOutcome up = manager.Paste(15); // below the last system row
    ASSERT_TRUE(up.changed);
    EXPECT_EQ(table().name[16], "u20");
    EXPECT_EQ(boundRow(*window->m_objects.front()), 16);
}

TEST_F(VarManagerTest, MovesStayOutOfTheSystemRows)
{
    addUserRows(3); // rows 16..18
    CDrawDoc* window = addWindow("w.drw");
    window->AddObject(numberBoundTo(17));
    struct Case {
        int row;
        VarButtonStates buttons;
    };
    // Row 17 is marked before the button checks, so paste shows wherever a cut row could land.
    manager.Cut(17);
    // The flags are, in order, remove, moveUp, moveDown, cut and paste, as compared below. Row 15
    // allows only a paste below it. Row 16 cannot move up into the system rows.
    const Case cases[] = {
        {14, {false, false, false, false, false}},
        {15, {false, false, false, false, true}},
        {16, {true, false, true, true, true}},
        {17, {true, true, true, true, true}},
        {18, {true, true, true, true, true}}, // the last row: 下移 shows, and does nothing
    };
    for (const Case& c : cases) {
        const VarButtonStates s = manager.ButtonsFor(c.row);
        EXPECT_EQ((std::array{s.remove, s.moveUp, s.moveDown, s.cut, s.paste}),
                  (std::array{c.buttons.remove, c.buttons.moveUp, c.buttons.moveDown, c.buttons.cut, c.buttons.paste}))
            << c.row;
    }
    // Each of these moves is refused: 16 up into a system row, 18 down past the end, and 15 down
    // out of the system rows.
    EXPECT_FALSE(manager.MoveUp(16).changed);
    EXPECT_FALSE(manager.MoveDown(18).changed);
    EXPECT_FALSE(manager.MoveDown(15).changed);
    EXPECT_EQ(manager.MoveUp(17).select, 16);
    // A successful move drops the pending cut mark.
    EXPECT_EQ(manager.CutRow(), 0);
    EXPECT_EQ(table().name[16], "u17");
    EXPECT_EQ(boundRow(*window->m_objects.front()), 16);
    EXPECT_EQ(manager.MoveDown(16).select, 17);
    EXPECT_EQ(boundRow(*window->m_objects.front()), 17);
    // Moving up and then down brings u17 back to row 17, and the file records it there.
    EXPECT_EQ(load(hmi())->m_varTable.name[17], "u17");
}

TEST_F(VarManagerTest, FindTakesTheLastExactMatchAndCloseStoresTheFlag)
{
    addUserRows(2);
    EXPECT_EQ(manager.Find("u17"), 17);
    // Matching is exact and case-sensitive.
    EXPECT_EQ(manager.Find("U17"), std::nullopt);
    EXPECT_EQ(manager.Find("m_HuaMian"), 0);

    // `Close(true)` stores 1 in the project's no-auto-adjust setting and returns false.
    // `Close(false)` stores 0 and returns true.
    EXPECT_FALSE(manager.Close(true));
    EXPECT_EQ(load(hmi())->Setting(settings::kNoAutoAddressAdjust), 1);
    EXPECT_TRUE(manager.NoAutoAdjust());
    EXPECT_TRUE(manager.Close(false));
    EXPECT_EQ(load(hmi())->Setting(settings::kNoAutoAddressAdjust), 0);
    EXPECT_TRUE(manager.HeaderPlaceText().ends_with("> 文件夹下的SysVar.h和HmiVar.h"));
}

} // namespace
} // namespace qv::test
