// PLC map rows follow their variables through the address adjustment: a row moves to the same
// offset inside its variable's new bytes, a row at bytes no variable holds is left and named,
// every driver file of the project is rewritten with its other bytes kept.
#include "tests/config/plcmap_follow_fixture.h"
#include "config/adjust/var_adjust.h"
#include "model/protocols/serial_protocols.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>

namespace qv::test {
namespace {

using plcmap::MappingRecord;

TEST_F(PlcRowsFollowTest, RowsMoveWithTheBytesTheyPointedInto)
{
    struct Case {
        const char* what;
        std::uint16_t before;
        std::uint16_t after;
        const char* line; // what the output bar says of the row; nullptr: nothing
        std::uint16_t count = 2;
        std::uint8_t type = 3; // holding registers; 1: coils
    };
    constexpr const char* kSeparated = "跨越的变量 m_C、m_D 被地址调整分开，没有移动";
    const Case cases[] = {
        {"start of a short", 64, 48, "随变量 m_Word 移到 48"},
        {"second byte of the short", 65, 49, "随变量 m_Word 移到 49"},
        {"first byte of the string", 100, 28, "随变量 m_Text 移到 28"},
        {"middle of the string", 105, 33, "随变量 m_Text 移到 33"},
        {"last byte of the string", 119, 47, "随变量 m_Text 移到 47"},
        {"one past the string", 120, 120, "不在任何HMI变量内，没有移动"},
        {"inside an int", 202, 54, "随变量 m_Far 移到 54"},
        {"a system variable that stays", 2, 2, nullptr},
        {"no variable at all", 300, 300, "不在任何HMI变量内，没有移动"},
        {"over two variables that stay side by side", 140, 58, "随变量 m_A 移到 58"},
        {"one byte into the next variable, which stays beside", 141, 59, "随变量 m_A 移到 59", 1},
        {"over two variables moved apart", 160, 160, kSeparated},
        {"one byte into a variable moved apart", 161, 161, kSeparated, 1},
        {"ending on the last byte before a variable moved apart", 160, 62, "随变量 m_C 移到 62", 1},
        {"16 coils: two bytes", 160, 62, "随变量 m_C 移到 62", 16, 1},
        {"17 coils reach a third byte", 160, 160, kSeparated, 17, 1},
    };
    std::vector<MappingRecord> rows;
    for (const Case& c : cases)
        rows.push_back(RowAt(c.before, c.count, c.type));
    // A Modbus table whose file carries another protocol's tag, and an FX table of port 2.
    writeDriver(driver(3, 1), "S7-PPI", rows);
    writeDriver(driver(5, 2), "FX2N  ", {RowAt(105)});

    ASSERT_TRUE(AdjustVarAddresses(*app));
    ASSERT_EQ(std::vector<std::string>(table().address.begin() + 16, table().address.end()),
              (std::vector<std::string>{"28", "48", "52", "56", "58", "60", "62"}));

    const plcmap::MappingTable modbus = readDriver(driver(3, 1));
    EXPECT_EQ(modbus.tag, "S7-PPI");
    ASSERT_EQ(modbus.rows.size(), std::size(cases));
    const auto lines = outputLines();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        MappingRecord expected = RowAt(c.before, c.count, c.type);
        expected.hmiAddress = c.after;
        EXPECT_EQ(modbus.rows[i], expected) << c.what; // every other field kept
        const std::string head = "PLC映射表 ModbusMasterCom1.mod 第" + std::to_string(i + 1) + "行：HMI变量地址 " +
                                 std::to_string(c.before) + " ";
        const auto said = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(head); });
        if (!c.line) {
            EXPECT_EQ(said, lines.end()) << c.what;
            continue;
        }
        ASSERT_NE(said, lines.end()) << c.what;
        EXPECT_NE(said->find(c.line), std::string::npos) << c.what << ": " << gbkToUtf8Lossy(*said);
    }
    const plcmap::MappingTable fx = readDriver(driver(5, 2));
    ASSERT_FALSE(fx.rows.empty());
    EXPECT_EQ(fx.rows.front().hmiAddress, 33);
}

TEST_F(PlcRowsFollowTest, NothingMovesWhenTheLayoutStays)
{
    ASSERT_TRUE(AdjustVarAddresses(*app));
    writeDriver(driver(3, 1), "Modbus", {RowAt(33), RowAt(300)});
    const std::string before = readText(driver(3, 1));
    outputLines();
    ASSERT_TRUE(AdjustVarAddresses(*app));
    EXPECT_EQ(readText(driver(3, 1)), before);
    EXPECT_TRUE(outputLines().empty());
}

TEST_F(PlcRowsFollowTest, AnUnwritableTableSaysItsRowsStayed)
{
    // "NandFlash" is a link to a folder holding the table: it reads, but no save goes through
    // a link in the project folder (whoever runs the test).
    const fs::path elsewhere = folder.parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "ModbusMasterCom1.mod", std::ios::binary)
        << plcmap::EncodeDriverFile("Modbus", {RowAt(105), RowAt(300)});
    fs::remove_all(folder / "NandFlash");
    fs::create_directory_symlink(elsewhere, folder / "NandFlash");

    EXPECT_TRUE(AdjustVarAddresses(*app));
    const plcmap::MappingTable followed = readDriver(driver(3, 1));
    ASSERT_FALSE(followed.rows.empty());
    EXPECT_EQ(followed.rows.front().hmiAddress, 105);
    const auto lines = outputLines();
    // The third: the stale saved variables are not deleted through the link either.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("PLC映射表文件写入失败，其中的映射没有随变量移动：ModbusMasterCom1.mod"))
        << gbkToUtf8Lossy(lines[0]);
    EXPECT_TRUE(lines[1].ends_with("第2行：HMI变量地址 300 不在任何HMI变量内，没有移动\r\n")) << gbkToUtf8Lossy(lines[1]);
    EXPECT_EQ(lines[2], "拒绝访问工程文件夹中的 NandFlash：是符号链接\r\n") << gbkToUtf8Lossy(lines[2]);
}

// A row's bytes run as far as its read stores them: Delta counters from C200 on are double
// words, a row starting below them stays at words throughout.
TEST(PlcRowsFollow, ARowCoversTheBytesItsReadStores)
{
    HmiVarTable before = systemRowsTable();
    before.AppendRow("100", "unsigned int", "m_A", "0", ""); // row 16: 100..103
    before.AppendRow("104", "unsigned int", "m_B", "0", ""); // row 17: 104..107
    before.AppendRow("108", "unsigned int", "m_C", "0", ""); // row 18: 108..111
    HmiVarTable after = before;
    after.address[16] = "200";
    after.address[17] = "204"; // m_A and m_B move together, m_C apart
    after.address[18] = "300";
    const VarByteMap bytes(before, std::vector<unsigned>(before.size(), 1));
    const struct {
        const char* what;
        std::uint8_t type;
        std::uint16_t number, count;
        std::uint16_t from;
        std::optional<std::uint16_t> to; // nullopt: left, covering m_B and m_C
    } cases[] = {
        {"C200, two double words over m_A and m_B", 5, 200, 2, 100, 200},
        {"C200, two double words reach m_C", 5, 200, 2, 104, std::nullopt},
        {"C255, one double word inside m_B", 5, 255, 1, 104, 204},
        {"C199 and C200, two words inside m_B", 5, 199, 2, 104, 204},
        {"C198 to C200, three words reach m_C", 5, 198, 3, 104, std::nullopt},
        {"D200, two words inside m_B", 4, 200, 2, 104, 204},
    };
    std::vector<MappingRecord> rows;
    for (const auto& c : cases) {
        MappingRecord r = RowAt(c.from, c.count, c.type);
        r.elementNumber = c.number;
        rows.push_back(r);
    }
    const auto plan = plcmap::PlanRowFollow(protocol::DeltaDvp, rows, bytes, after);
    ASSERT_EQ(plan.size(), std::size(cases));
    for (std::size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(plan[i].row, i);
        EXPECT_EQ(plan[i].to, cases[i].to);
        EXPECT_EQ(plan[i].separated, cases[i].to ? std::vector<int>{} : (std::vector<int>{17, 18}));
    }
}

} // namespace
} // namespace qv::test
