// The variable table: the 16 system rows, row look-ups, the used memory and find-or-add.
#include "model/document/draw_doc.h"
#include "tests/fixtures/result_check.h"
#include "tests/fixtures/settings_bytes.h"
#include "model/vars/hmi_var_table.h"
#include "model/vars/system_vars.h"
#include "model/vars/var_types.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

std::string gbk(std::u8string_view utf8)
{
    return utf8ToGbk(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size())).value();
}

// Builds a string from raw byte values, to spell out expected GBK bytes.
std::string bytes(std::initializer_list<unsigned> values)
{
    std::string s;
    for (unsigned v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Returns a copy of a new document's system rows.
HmiVarTable systemTable()
{
    CDrawDoc doc;
    doc.InitSystemVariables();
    return doc.m_varTable;
}

TEST(HmiVarTypes, NamesCodesAndWidths)
{
    const struct {
        const char* name;
        int code;
        int width;
    } expected[] = {{"signed char", 0, 1},  {"unsigned char", 1, 1}, {"signed short", 2, 2},
                    {"unsigned short", 3, 2}, {"signed int", 4, 4},   {"unsigned int", 5, 4}};
    for (const auto& e : expected) {
        EXPECT_EQ(hmiVarTypeCode(e.name), e.code) << e.name;
        EXPECT_EQ(hmiVarTypeWidth(e.name), e.width) << e.name;
    }
    // Only exact type names get a code. A different case, a doubled space or another name gives
    // none.
    for (const char* other : {"Unsigned char", "unsigned  char", "int", ""})
        EXPECT_FALSE(hmiVarTypeCode(other).has_value()) << other;
}

// A new project's rows as written down for the panel: address, type, name, initial value,
// description, and the ProjectSettings slot that keeps the row's index.
TEST(SystemVariables, RowsOfANewProjectAreExact)
{
    const struct {
        const char* address;
        const char* type;
        const char* name;
        const char* initial;
        std::u8string_view description;
        int slot;
    } expected[16] = {
        {"0", "unsigned char", "m_HuaMian", "0", u8"活动画面编号", 4},
        {"1", "unsigned char", "m_ChildWindow", "255", u8"活动子窗口", 8},
        {"2", "unsigned short", "m_ClockYear", "2012", u8"日期‘年’", 12},
        {"4", "unsigned char", "m_ClockMonth", "1", u8"日期‘月’", 16},
        {"5", "unsigned char", "m_ClockDay", "1", u8"日期‘日’", 20},
        {"6", "unsigned char", "m_ClockWeek", "7", u8"日期‘星期’", 36},
        {"7", "unsigned char", "m_ClockHour", "12", u8"时间‘时’", 24},
        {"8", "unsigned char", "m_ClockMinute", "12", u8"时间‘分’", 28},
        {"9", "unsigned char", "m_ClockSecond", "12", u8"时间‘秒’", 32},
        {"10", "unsigned char", "m_BackLight", "255", u8"背光亮度", 40},
        {"11", "unsigned char", "m_BackLightDly", "254", u8"背光延时", 44},
        {"12", "unsigned char", "m_KeySound", "1", u8"按键音控制", 48},
        {"13", "unsigned char", "m_CurrentUser", "0", u8"当前登陆用户,\"0=未登陆，1=初级用户，2=高级用户，3=超级用户\"", 52},
        {"16", "unsigned int", "m_JuniorUser", "40719382", u8"初级用户口令", 56},
        {"20", "unsigned int", "m_AdvancedUser", "58260417", u8"高级用户口令", 60},
        {"24", "unsigned int", "m_SuperUser", "96103725", u8"超级用户口令", 64},
    };
    CDrawDoc doc;
    doc.InitSystemVariables();
    const HmiVarTable& t = doc.m_varTable;
    ASSERT_EQ(t.size(), 16u);
    // All five columns have the same length.
    ASSERT_TRUE(t.IsParallel());
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(t.address[i], expected[i].address);
        EXPECT_EQ(t.type[i], expected[i].type);
        EXPECT_EQ(t.name[i], expected[i].name);
        EXPECT_EQ(t.initValue[i], expected[i].initial);
        EXPECT_EQ(t.description[i], gbk(expected[i].description));
        // Each row's index is stored in its settings slot. For example, m_ClockWeek, row 5, is
        // stored in slot 36.
        EXPECT_EQ(test::storedInt(doc, static_cast<std::size_t>(expected[i].slot)), static_cast<std::int32_t>(i));
    }
    // Two descriptions spelled out byte by byte: the quotes of the clock rows are GBK's A1AE/A1AF,
    // the login row mixes ASCII and full-width punctuation.
    EXPECT_EQ(t.description[2], bytes({0xC8, 0xD5, 0xC6, 0xDA, 0xA1, 0xAE, 0xC4, 0xEA, 0xA1, 0xAF}));
    EXPECT_EQ(t.description[12].substr(0, 16),
              bytes({0xB5, 0xB1, 0xC7, 0xB0, 0xB5, 0xC7, 0xC2, 0xBD, 0xD3, 0xC3, 0xBB, 0xA7, 0x2C, 0x22, 0x30, 0x3D}));
}

TEST(HmiVarTable, NewProjectUsesFiftySixBytesAndPlacesTheFirstUserVariableAt28)
{
    HmiVarTable t = systemTable();
    // The last system row starts at 24 and, like every row here, counts 4 bytes, so the rows end
    // at 28.
    EXPECT_EQ(varTableEnd(t), 28);
    // The last argument is twice the table's end. For a new project that is the 56 the application
    // reports as used memory.
    const Result<AddedVar> added = findOrAddVarRow(t, "unsigned char", "m_First", "0", "d", 2 * varTableEnd(t));
    ASSERT_TRUE(Succeeded(added));
    EXPECT_TRUE(added->created);
    EXPECT_EQ(added->row, 16);
    EXPECT_EQ(t.address[16], "28");
    // A one-byte variable still moves the end by 4.
    EXPECT_EQ(varTableEnd(t), 32);

    // A name already in the table is found at its row. The new type, initial value and description
    // are ignored, and no row is added.
    const Result<AddedVar> again = findOrAddVarRow(t, "signed int", "m_First", "9", "other", 2 * varTableEnd(t));
    ASSERT_TRUE(Succeeded(again));
    EXPECT_FALSE(again->created);
    EXPECT_EQ(again->row, 16);
    EXPECT_EQ(t.size(), 17u);

    // A type none of the six is appended as given, taking 4 bytes like every row.
    const Result<AddedVar> odd = findOrAddVarRow(t, "float", "m_Odd", "0", "", 2 * varTableEnd(t));
    ASSERT_TRUE(Succeeded(odd));
    EXPECT_EQ(t.type[static_cast<std::size_t>(odd->row)], "float");
    EXPECT_EQ(t.address[static_cast<std::size_t>(odd->row)], "32");
}

TEST(HmiVarTable, FindOrAddRefusesWhenTheMemoryIsFull)
{
    HmiVarTable t = systemTable();
    t.AppendRow("65528", "unsigned int", "m_Near", "0", "");
    // 0xFFF8 + 4 = 0xFFFC: the next 4-byte variable just fits.
    const Result<AddedVar> last = findOrAddVarRow(t, "unsigned int", "m_Last", "0", "", 2 * varTableEnd(t));
    ASSERT_TRUE(Succeeded(last));
    ASSERT_TRUE(last->created);
    EXPECT_EQ(t.address[static_cast<std::size_t>(last->row)], "65532");

    const std::size_t rows = t.size();
    // The rows now end at 0x10000, so even a single byte is refused with a message and no row is
    // added.
    const Result<AddedVar> full = findOrAddVarRow(t, "unsigned char", "m_Full", "0", "", 2 * varTableEnd(t));
    EXPECT_FALSE(full);
    EXPECT_FALSE(full.Message().empty());
    EXPECT_EQ(t.size(), rows);
    // An existing name is still found when the memory is full.
    EXPECT_EQ(findOrAddVarRow(t, "unsigned char", "m_HuaMian", "0", "", 2 * varTableEnd(t)).Value().row, 0);
}

TEST(HmiVarTable, BindingOfARow)
{
    HmiVarTable t = systemTable();
    // Rows 16 to 20 in order: an address that isn't decimal, an unknown type, a padded address,
    // and two addresses outside the 32-bit range.
    t.AppendRow("abc", "unsigned int", "m_BadAddress", "0", "");
    t.AppendRow("40", "float", "m_BadType", "0", "");
    t.AppendRow(" 44 ", "signed short", "m_Spaced", "0", "");
    t.AppendRow("9223372036854775807", "unsigned int", "m_Huge", "0", "");
    t.AppendRow("-2147483649", "unsigned int", "m_BelowRange", "0", "");
    // Rows 21, -1 and INT32_MAX don't exist, so each binds address -1 and type 0. An unknown type
    // binds no code at all.
    const struct {
        std::int64_t row;
        std::int32_t address;
        std::optional<std::uint8_t> type;
    } cases[] = {
        {0, 0, 1}, {2, 2, 3}, {15, 24, 5}, {16, -1, 5}, {17, 40, std::nullopt}, {18, 44, 2},
        {19, -1, 5}, {20, -1, 5}, {21, -1, 0}, {-1, -1, 0}, {INT32_MAX, -1, 0},
    };
    const VarBindingSnapshot snapshot(t);
    for (const auto& c : cases) {
        const VarBinding b = varBindingOf(t, c.row);
        EXPECT_EQ(b.address, c.address) << c.row;
        EXPECT_EQ(b.type, c.type) << c.row;
        // varExtentOf answers only where the case has an address and a type code other than 0.
        EXPECT_EQ(varExtentOf(t, c.row).has_value(), c.address >= 0 && c.type && *c.type != 0) << c.row;
        // The rebuild's snapshot answers every row as the table does.
        EXPECT_EQ(snapshot(c.row).address, c.address) << c.row;
        EXPECT_EQ(snapshot(c.row).type, c.type) << c.row;
    }
    // Columns that disagree bind no row, in the snapshot too.
    HmiVarTable uneven = t;
    // Removing one type value leaves the columns with unequal lengths.
    uneven.type.pop_back();
    const VarBindingSnapshot unevenSnapshot(uneven);
    for (const std::int64_t row : {std::int64_t{0}, std::int64_t{18}}) {
        EXPECT_EQ(unevenSnapshot(row).address, varBindingOf(uneven, row).address) << row;
        EXPECT_EQ(unevenSnapshot(row).type, varBindingOf(uneven, row).type) << row;
    }
    EXPECT_EQ(unevenSnapshot(0).address, -1);
    // The out-of-range address counts as the 32-bit edge: the table is full, nothing wraps.
    EXPECT_EQ(varTableEnd(t), 2147483652);
    // With the end that high, find-or-add refuses to add.
    EXPECT_FALSE(findOrAddVarRow(t, "unsigned char", "m_More", "0", "", 2 * varTableEnd(t)));
}

// A row binds only where all its bytes lie inside the 64 KiB bank (a type the table does not
// know takes 4 bytes); the rows past it are listed for the open's message, in order.
TEST(HmiVarTable, ARowPastTheBankBindsNothing)
{
    HmiVarTable t = systemTable();
    const struct {
        const char* address;
        const char* type;
        bool bound;
    } cases[] = {
        {"65535", "unsigned char", true}, {"65535", "unsigned short", false}, {"65534", "signed short", true},
        {"65532", "unsigned int", true},  {"65533", "signed int", false},     {"65535", "unsigned int", false},
        {"65532", "float", true},         {"65534", "float", false},          {"70000", "unsigned char", false},
        {"-1", "unsigned char", false},   {"abc", "unsigned char", false},
        // A type the table does not know takes 4 bytes.
        {"65532", "bogus", true},         {"65533", "bogus", false},
    };
    std::vector<std::size_t> outside;
    for (const auto& c : cases) {
        if (!c.bound && std::string_view(c.address) != "abc") // no number: not an address at all
            outside.push_back(t.size());
        t.AppendRow(c.address, c.type, std::string("m_") + c.address + c.type, "0", "");
    }
    const VarBindingSnapshot snapshot(t);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto row = static_cast<std::int64_t>(kSystemVarCount + i);
        // 65535 with a two-byte type ends one past 0xFFFF, so that row binds -1.
        const std::int32_t expected = cases[i].bound ? std::stoi(cases[i].address) : -1;
        EXPECT_EQ(varBindingOf(t, row).address, expected) << cases[i].address << " " << cases[i].type;
        EXPECT_EQ(snapshot(row).address, expected) << cases[i].address << " " << cases[i].type;
    }
    // 70000 and -1 are listed but abc is not, in the order the rows were appended.
    EXPECT_EQ(varRowsOutsideBank(t), outside);
}

TEST(HmiVarTable, RowsByNameFollowTheVariables)
{
    // Builds a table whose rows differ only in their names.
    const auto named = [](std::initializer_list<const char*> names) {
        HmiVarTable t;
        for (const char* n : names)
            t.AppendRow("0", "unsigned char", n, "0", "");
        return t;
    };
    const struct {
        const char* what;
        HmiVarTable from, to;
        // rows gives, for each row of from, its index in to, or -1 if it has none.
        std::vector<std::int32_t> rows;
    } cases[] = {
        {"same rows", named({"a", "b", "c"}), named({"a", "b", "c"}), {0, 1, 2}},
        {"b deleted", named({"a", "b", "c"}), named({"a", "c"}), {0, -1, 1}},
        {"b and c swapped", named({"a", "b", "c"}), named({"a", "c", "b"}), {0, 2, 1}},
        {"c cut and pasted first", named({"a", "b", "c"}), named({"c", "a", "b"}), {1, 2, 0}},
        {"rows added after", named({"a", "b"}), named({"a", "b", "c"}), {0, 1}},
        {"b renamed where it stood", named({"a", "b", "c"}), named({"a", "x", "c"}), {0, 1, 2}},
        // x is no rename of b when b itself is still there elsewhere
        {"b moved, x in its place", named({"a", "b", "c"}), named({"a", "x", "b"}), {0, 2, -1}},
        {"all cleared", named({"a", "b"}), named({}), {-1, -1}},
    };
    // A name still present follows it to its new row. A row whose name is gone keeps its index
    // only if the name now at that index is new. Otherwise, or past the end of to, it maps to -1.
    for (const auto& c : cases)
        EXPECT_EQ(rowsByName(c.from, c.to), c.rows) << c.what;
}

TEST(HmiVarTable, ParseDecimal)
{
    EXPECT_EQ(parseDecimal("28"), 28);
    EXPECT_EQ(parseDecimal("-1"), -1);
    EXPECT_EQ(parseDecimal(" +7 "), 7);
    EXPECT_EQ(parseDecimal("96103725"), 96103725);
    // Surrounding spaces and a sign are accepted. Blank text, trailing letters, hex and values too
    // large for the result are refused.
    for (const char* bad : {"", " ", "1x", "0x10", "--1", "99999999999999999999"})
        EXPECT_FALSE(parseDecimal(bad).has_value()) << bad;
}

} // namespace
} // namespace qv
