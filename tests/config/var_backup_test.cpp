// The variable backup file: exact export, round trip, the refusals of a damaged file (with
// the table untouched) and the import into an open project.
#include "model/app/header_writers.h"
#include "tests/fixtures/sparse_file.h"
#include "tests/model/project_fixture.h"
#include "tests/config/var_table_fixture.h"
#include "config/backup/var_backup.h"

namespace qv::test {
namespace {

// Adds two user rows after the system rows, at indices 16 and 17 (addresses 28 and 30). Their
// names are not ASCII and one description holds a backslash and braces, so a round trip must carry
// such bytes unchanged.
HmiVarTable withUserRows()
{
    HmiVarTable t = systemRowsTable();
    t.AppendRow("28", "signed short", "温度", "-5", "");
    t.AppendRow("30", "unsigned char", "淺", "0", "说明 with \\ and {}");
    return t;
}

// A formatting failure marks the test failed and then yields an empty string, so the caller
// carries on with no bytes instead of stopping.
std::string backupOf(const HmiVarTable& t)
{
    const Result<std::string> bytes = FormatHmiVarBackup(t);
    EXPECT_TRUE(bytes) << bytes.Message();
    return bytes.ValueOr({});
}

TEST(VarBackup, SystemRowsExportAsEightyTwoLines)
{
    // 82 line ends: the magic line, the count line, and five lines (address, type, name, initial
    // value, description) for each of the 16 system rows. The last value also ends in CR LF.
    const std::string bytes = backupOf(systemRowsTable());
    EXPECT_TRUE(bytes.starts_with("HmivarFile\r\n16\r\n0\r\nunsigned char\r\nm_HuaMian\r\n0\r\n活动画面编号\r\n"));
    EXPECT_TRUE(bytes.ends_with("\r\n24\r\nunsigned int\r\nm_SuperUser\r\n96103725\r\n超级用户口令\r\n"));
    std::size_t lineEnds = 0;
    // Each search resumes two bytes past the CR LF just found, so each line end is counted once.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++lineEnds;
    EXPECT_EQ(lineEnds, 2u + 80u);
}

TEST(VarBackup, RoundTripKeepsEveryValue)
{
    const HmiVarTable original = withUserRows();
    const std::string crlf = backupOf(original);
    std::string lfOnly;
    // Only a CR directly followed by LF is dropped; any other CR would stay in the LF-only copy.
    for (std::size_t i = 0; i < crlf.size(); ++i)
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n'))
            lfOnly += crlf[i];
    // Written with CR LF, edited to LF, or cut after its last value: all read back whole.
    for (const std::string& bytes : {crlf, lfOnly, crlf.substr(0, crlf.size() - 2)}) {
        // All three variants must parse and compare equal to the original table.
        const Result<HmiVarTable> back = ParseHmiVarBackup(bytes);
        ASSERT_TRUE(back) << back.Message();
        EXPECT_TRUE(sameTable(*back, original));
    }
}

// `lines` joined with CR LF.
std::string lines(std::initializer_list<std::string> ls)
{
    // Every line gets a CR LF, the last one too, just as the formatter ends its last value.
    std::string out;
    for (const std::string& l : ls)
        out += l + "\r\n";
    return out;
}

// The file's values go into the table as they stand, whatever the manager itself would
// refuse, and what was imported exports and imports again unchanged.
TEST(VarBackup, ValuesAreTakenAsTheyStand)
{
    const HmiVarTable user = withUserRows();
    const std::string good = backupOf(user);
    // "HmivarFile\r\n" is 12 bytes, so the search from offset 12 finds the CR LF that ends the
    // count line. For count "18" it sits at 14, and the body starts at 16 with the first row's
    // address.
    const std::string body = good.substr(good.find("\r\n", 12) + 2); // after the count line
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        // Only the first occurrence of `from` is replaced, so each pattern is chosen to hit the
        // intended row.
        return s.replace(s.find(from), from.size(), to);
    };
    // `column` of `row` of the user table set to `value`.
    auto with = [&](std::vector<std::string> HmiVarTable::*column, std::size_t row, std::string value) {
        // The column is chosen by pointer to member. The result is the expected table: the user
        // table with that one cell changed.
        HmiVarTable t = user;
        (t.*column)[row] = std::move(value);
        return t;
    };
    HmiVarTable first17 = user;
    // With count 17 only the first 17 rows are read, so the row at index 17 and the trailing
    // "more" line are ignored.
    first17.EraseRow(17);
    struct Case {
        const char* what;
        std::string bytes;
        HmiVarTable table;
    };
    // Each case changes the good backup in one place and expects the parser to take the value as
    // it stands. In the CR-ending case "温度\r\r\n", only the final CR LF ends the line, so the name
    // keeps one CR.
    const Case cases[] = {
        {"lines beyond the count", "HmivarFile\r\n17\r\n" + body + "more\r\n", first17},
        {"unknown type", replaced("\r\nsigned short\r\n", "\r\nshort\r\n"), with(&HmiVarTable::type, 16, "short")},
        {"address past the memory", replaced("\r\n28\r\n", "\r\n65535\r\n"), with(&HmiVarTable::address, 16, "65535")},
        {"address no number", replaced("\r\n28\r\n", "\r\n0x1C\r\n"), with(&HmiVarTable::address, 16, "0x1C")},
        {"system row renamed", replaced("m_KeySound", "m_Beep"), with(&HmiVarTable::name, 11, "m_Beep")},
        {"system row of its width", replaced("\r\nunsigned char\r\nm_KeySound", "\r\nsigned char\r\nm_KeySound"),
         with(&HmiVarTable::type, 11, "signed char")},
        {"not GBK", replaced("温度", "\xFF\xFF"), with(&HmiVarTable::name, 16, "\xFF\xFF")},
        {"a carriage return inside a value", replaced("温度", "a\rb"), with(&HmiVarTable::name, 16, "a\rb")},
        {"a carriage return ending a value", replaced("温度\r\n", "温度\r\r\n"), with(&HmiVarTable::name, 16, "温度\r")},
        {"two rows of one name", replaced("\r\n淺\r\n", "\r\n温度\r\n"), with(&HmiVarTable::name, 17, "温度")},
        {"a system row's name twice", replaced("\r\n淺\r\n", "\r\nm_KeySound\r\n"), with(&HmiVarTable::name, 17, "m_KeySound")},
        {"a name with a blank", replaced("\r\n淺\r\n", "\r\na b\r\n"), with(&HmiVarTable::name, 17, "a b")},
        {"initial value past unsigned char", replaced("\r\n淺\r\n0\r\n", "\r\n淺\r\n256\r\n"),
         with(&HmiVarTable::initValue, 17, "256")},
        {"initial value no number", replaced("\r\n淺\r\n0\r\n", "\r\n淺\r\nx\r\n"), with(&HmiVarTable::initValue, 17, "x")},
        {"a 4-byte variable at address 3", replaced("\r\n30\r\nunsigned char\r\n", "\r\n3\r\nunsigned int\r\n"), [&] {
             // This case changes two cells of row 17, its address and its type.
             HmiVarTable t = with(&HmiVarTable::address, 17, "3");
             t.type[17] = "unsigned int";
             return t;
         }()},
        {"overlapping the row before", replaced("\r\n30\r\n", "\r\n29\r\n"), with(&HmiVarTable::address, 17, "29")},
    };
    for (const Case& c : cases) {
        const Result<HmiVarTable> table = ParseHmiVarBackup(c.bytes);
        // Messages are shown through gbkToUtf8Lossy only to make the failure output readable.
        ASSERT_TRUE(table) << c.what << ": " << gbkToUtf8Lossy(table.Message());
        EXPECT_TRUE(sameTable(*table, c.table)) << c.what;
        // Exporting the imported table and parsing it again must give the same table. This shows
        // the formatter accepts every such value too.
        const Result<HmiVarTable> again = ParseHmiVarBackup(backupOf(*table));
        ASSERT_TRUE(again) << c.what << ": " << gbkToUtf8Lossy(again.Message());
        EXPECT_TRUE(sameTable(*again, c.table)) << c.what;
    }

    // As many rows as the memory has bytes.
    std::string full = "HmivarFile\r\n65536\r\n" + body;
    // Each appended row is five empty lines: the body ends in CR LF, so every "\r\n" adds one
    // empty line. The 18 rows of the body plus 65518 empty rows make the declared 65536.
    for (std::size_t row = user.size(); row < 65536; ++row)
        full += "\r\n\r\n\r\n\r\n\r\n";
    const Result<HmiVarTable> bank = ParseHmiVarBackup(full);
    ASSERT_TRUE(bank) << gbkToUtf8Lossy(bank.Message());
    // 65536 rows, one per byte of memory, is still accepted.
    EXPECT_EQ(bank->size(), 65536u);
}

TEST(VarBackup, DamagedFilesAreRefusedWithTheTableUntouched)
{
    const std::string good = backupOf(withUserRows());
    const std::string body = good.substr(good.find("\r\n", 12) + 2); // after the count line
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        return s.replace(s.find(from), from.size(), to);
    };
    std::string pastTheMemory = "HmivarFile\r\n65537\r\n" + body;
    // All 65537 rows are present, so the only refusal can come from the count itself.
    for (std::size_t row = 18; row < 65537; ++row)
        pastTheMemory += "\r\n\r\n\r\n\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    // Each case expects a refusal with an exact message. The magic is compared case-sensitively, a
    // count below the 16 system rows or beyond the rows present is refused, and the incomplete
    // message names both numbers. A system row may change its type only to one of the same width
    // at its fixed address. Rows are counted from 1 in messages.
    const Case cases[] = {
        {"magic in other case", "hmivarFile\r\n" + good.substr(12), "文件格式不对"},
        {"empty file", "", "文件格式不对"},
        {"count no number", "HmivarFile\r\nmany\r\n" + body, "备份文件的变量个数无效：many"},
        {"count below the system rows", "HmivarFile\r\n2\r\n" + body, "备份文件的变量个数无效：2"},
        {"count beyond the lines", "HmivarFile\r\n19\r\n" + body, "备份文件不完整：应有19个变量，文件中只有18个"},
        {"huge count", "HmivarFile\r\n4000000000\r\n" + body, "备份文件的变量个数无效：4000000000"},
        {"more rows than the memory has bytes", pastTheMemory, "备份文件的变量个数无效：65537"},
        // The panel's firmware reads the system variables at fixed addresses.
        {"a system row wider", replaced("\r\nunsigned char\r\nm_KeySound", "\r\nunsigned short\r\nm_KeySound"),
         "第12个变量是系统变量，应在地址12，长度与unsigned char相同，文件中为：12 unsigned short"},
        {"a system row moved", replaced("\r\n12\r\nunsigned char\r\nm_KeySound", "\r\n14\r\nunsigned char\r\nm_KeySound"),
         "第12个变量是系统变量，应在地址12，长度与unsigned char相同，文件中为：14 unsigned char"},
        {"system rows missing", lines({"HmivarFile", "17"}) + body.substr(body.find("m_ChildWindow") - 18),
         "第1个变量是系统变量，应在地址0，长度与unsigned char相同，文件中为：1 unsigned char"},
    };
    for (const Case& c : cases) {
        const Result<HmiVarTable> table = ParseHmiVarBackup(c.bytes);
        // Both the failed result and the exact text are checked, so a change of wording breaks
        // this test.
        EXPECT_FALSE(table) << c.what;
        EXPECT_EQ(table.Message(), c.error) << c.what << ": " << gbkToUtf8Lossy(table.Message());
    }
}

TEST(VarBackup, AnExportWithoutAnExtensionTakesTheDefaultOne)
{
    // The default extension is added only when the path has none; any existing extension is kept
    // as written.
    EXPECT_EQ(WithBackupExtension("/p/vars"), fs::path("/p/vars.BAK"));
    EXPECT_EQ(WithBackupExtension("/p/vars.bak"), fs::path("/p/vars.bak"));
    EXPECT_EQ(WithBackupExtension("/p/vars.txt"), fs::path("/p/vars.txt"));
}

TEST(VarBackup, ExportRefusesALineBreakAndKeepsTheOldFile)
{
    TempDir dir;
    const fs::path file = dir / "vars.bak";
    writeText(file, "old backup");
    HmiVarTable table = withUserRows();
    table.description.back() = "two\nlines";
    // The line break is refused before anything is written, so the old file keeps its bytes. The
    // message names row 18 counted from 1, together with its name.
    const Result<void> refused = ExportHmiVarBackup(table, file);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.Message().starts_with("第18个变量（淺）含有换行符")) << gbkToUtf8Lossy(refused.Message());
    EXPECT_EQ(readText(file), "old backup");

    table.description.back() = "one line";
    const Result<void> exported = ExportHmiVarBackup(table, file);
    ASSERT_TRUE(exported) << exported.Message();
    // The written file is byte for byte the formatter's output.
    EXPECT_EQ(readText(file), backupOf(table));
    // A missing directory makes the write fail, and the message starts with a fixed prefix.
    const Result<void> unwritable = ExportHmiVarBackup(table, dir / "missing" / "vars.bak");
    EXPECT_FALSE(unwritable);
    EXPECT_TRUE(unwritable.Message().starts_with("无法写入HMI变量备份文件：")) << gbkToUtf8Lossy(unwritable.Message());
}

// Counts calls to the header writer installed by ImportIntoProject. The counter is a global
// because the writer is a lambda with no captures.
int g_headerWrites = 0;

class ImportIntoProject : public ProjectTest {
protected:
    ImportIntoProject()
    {
        // Installs a counting writer in the second slot and leaves the first slot null. The
        // destructor restores an empty set, so later tests are not affected.
        SetHeaderWriters({nullptr, [](const fs::path&, const HmiVarTable&) -> Result<void> {
                              ++g_headerWrites;
                              return Done();
                          }});
        folder = newProject("imports");
        // Reset after newProject, so only writes made by the test itself are counted.
        g_headerWrites = 0;
    }
    ~ImportIntoProject() override { SetHeaderWriters({}); }
    fs::path hmi() const { return folder / "imports.hmi"; }
    fs::path folder;
};

TEST_F(ImportIntoProject, ReplacesTheTableSavesItAndRewritesTheHeaders)
{
    // Writes a HEX file that the import is expected to remove.
    writeText(folder / "MC8051" / "MC8051.HEX", ":00000001FF\r\n");
    const fs::path file = base() / "in.bak";
    // Values the manager would refuse come in as they stand.
    HmiVarTable odd = withUserRows();
    // A duplicate name, an unknown type and an address past the memory: the import must keep all
    // three as they stand.
    odd.name[17] = odd.name[16];
    odd.type[16] = "short";
    odd.address[17] = "70000";
    writeText(file, backupOf(odd));
    const Result<void> imported = ImportHmiVarBackup(*app, file);
    ASSERT_TRUE(imported) << gbkToUtf8Lossy(imported.Message());
    EXPECT_TRUE(sameTable(app->ProjectDoc()->m_varTable, odd));
    EXPECT_TRUE(sameTable(load(hmi())->m_varTable, odd));
    // The document's table, the saved project file and exactly one header write must all show the
    // import.
    EXPECT_EQ(g_headerWrites, 1);
    // The HEX file is gone after the import.
    EXPECT_FALSE(fs::exists(folder / "MC8051" / "MC8051.HEX"));
}

TEST_F(ImportIntoProject, ARefusedOrMissingFileChangesNothing)
{
    const std::string savedProject = readText(hmi());
    const fs::path file = base() / "bad.bak";
    writeText(file, lines({"HmivarFile", "17"}));
    makeSparseFile(base() / "huge.bak");
    // The three files are a count of 17 with no rows, a file that does not exist, and a sparse
    // file made by the fixture. The checks run after each one, so no attempt may change the table,
    // the project file or the header count.
    for (const fs::path& f : {file, base() / "none.bak", base() / "huge.bak"}) {
        const Result<void> imported = ImportHmiVarBackup(*app, f);
        EXPECT_FALSE(imported);
        EXPECT_FALSE(imported.Message().empty());
        EXPECT_TRUE(sameTable(app->ProjectDoc()->m_varTable, systemRowsTable()));
        EXPECT_EQ(readText(hmi()), savedProject);
        EXPECT_EQ(g_headerWrites, 0);
    }
}

// The export and the import share one limit: a backup exactly at it is written and imports
// again; one byte past it the export is refused, naming the size, and the old file stays.
TEST_F(ImportIntoProject, TheExportWritesNoBackupTheImportWouldRefuse)
{
    const fs::path file = base() / "vars.bak";
    writeText(file, "old backup");
    HmiVarTable table = withUserRows();
    // Cleared first, so the formatted size measures everything but the padding. Each 'd' adds one
    // byte, so padding by the difference makes the backup exactly kMaxVarBackupBytes long.
    table.description.back().clear();
    table.description.back() = std::string(kMaxVarBackupBytes - backupOf(table).size(), 'd');
    ASSERT_EQ(backupOf(table).size(), kMaxVarBackupBytes);
    const Result<void> atLimit = ExportHmiVarBackup(table, file);
    ASSERT_TRUE(atLimit) << gbkToUtf8Lossy(atLimit.Message());
    // A backup exactly at the limit imports, and the document then holds that table.
    const Result<void> imported = ImportHmiVarBackup(*app, file);
    ASSERT_TRUE(imported) << gbkToUtf8Lossy(imported.Message());
    EXPECT_TRUE(sameTable(app->ProjectDoc()->m_varTable, table));

    writeText(file, "old backup");
    // One more byte puts the formatted backup one past the limit.
    table.description.back() += "d";
    const Result<void> refused = ExportHmiVarBackup(table, file);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Message(),
              "备份文件将有" + std::to_string(kMaxVarBackupBytes + 1) + "字节，超过导入能读的上限" +
                  std::to_string(kMaxVarBackupBytes) + "字节（16 MiB），没有导出，原来的文件保持不变")
        << gbkToUtf8Lossy(refused.Message());
    // The refused export leaves the old file as it was.
    EXPECT_EQ(readText(file), "old backup");
}

} // namespace
} // namespace qv::test
