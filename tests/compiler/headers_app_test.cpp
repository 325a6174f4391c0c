// The application's header roads on a real project: what a new project writes, which stale
// user-code files each road deletes, and that a header that cannot be written is reported.
#include "compiler/headers/var_header_files.h"
#include "compiler/headers/var_header_text.h"
#include "model/app/header_writers.h"
#include "model/vars/hmi_vars.h"
#include "tests/fixtures/planted_files.h"
#include "tests/model/project_fixture.h"

#include <unistd.h>

#include <algorithm>

namespace qv::test {
namespace {

// Installs the variable header writers for each test and clears them in the destructor, so later
// tests start with none.
class HeaderRoads : public ProjectTest {
protected:
    HeaderRoads() { InstallVarHeaderWriters(); }
    ~HeaderRoads() override { SetHeaderWriters({}); }

    // Plants the two user-code files whose deletion each header road decides.
    void plantUserCodeFiles(const fs::path& folder)
    {
        writeText(folder / "MC8051" / "MC8051.hex", ":00000001FF\r\n"); // the tool chain's letter case
        writeText(folder / "NandFlash" / "VarToFlash.vtf", "saved");
    }
};

// The expected text is rebuilt from the same table, so the files must match the text builders byte
// for byte.
TEST_F(HeaderRoads, NewProjectGetsAllThreeHeaders)
{
    const fs::path folder = newProject("headers");
    const HmiVarTable& table = app->ProjectDoc()->m_varTable;
    EXPECT_EQ(readText(folder / "SysVar.h"), SysVarHeaderText(table, 28));
    EXPECT_EQ(readText(folder / "HmiVar.h"), HmiVarHeaderText(table));
    EXPECT_EQ(readText(folder / "HmiVarStruct.h"), HmiVarStructHeaderText(table));
}

TEST_F(HeaderRoads, EachRoadDeletesTheFilesItShould)
{
    struct Case {
        bool deleteSavedVars;
        bool savedVarsRemain;
    };
    // The application road (WriteSysVarHeader) also deletes the saved values; WriteVariableHeaders
    // with false keeps them. Both delete the hex file.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        const fs::path folder = newProject(c.deleteSavedVars ? "app_road" : "manager_road");
        plantUserCodeFiles(folder);
        // The added variable proves that the headers were rewritten from the current table, not
        // left from project creation.
        app->ProjectDoc()->m_varTable.AppendRow("28", "unsigned short", "m_Added", "5", "");
        c.deleteSavedVars ? app->WriteSysVarHeader() : WriteVariableHeaders(*app, false);
        EXPECT_FALSE(fs::exists(folder / "MC8051" / "MC8051.hex"));
        EXPECT_EQ(fs::exists(folder / "NandFlash" / "VarToFlash.vtf"), c.savedVarsRemain);
        EXPECT_NE(readText(folder / "HmiVar.h").find("#define   m_Added"), std::string::npos);
        EXPECT_TRUE(readText(folder / "SysVar.h").ends_with("m_UserAdr       32"));
        // Each iteration opens a new project, so the current one must close first.
        ASSERT_TRUE(app->OnProjectClose());
    }
}

TEST_F(HeaderRoads, WithoutAProjectNothingIsWrittenOrDeleted)
{
    const fs::path cwd = fs::current_path();
    // With no project open, the current folder is pointed at base(), so a header written relative
    // to it would show up there.
    ASSERT_EQ(::chdir(base().c_str()), 0);
    app->WriteSysVarHeader();
    app->WriteHmiVarHeader();
    EXPECT_FALSE(fs::exists(base() / "SysVar.h"));
    EXPECT_FALSE(fs::exists(base() / "HmiVar.h"));
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

TEST_F(HeaderRoads, AHeaderThatCannotBeWrittenIsReportedAndTheOthersStillWritten)
{
    const fs::path folder = newProject("blocked");
    // Discards the output gathered so far, so that only the write below is counted.
    outputLines();
    fs::remove(folder / "HmiVar.h");
    // A non-empty folder sits where HmiVar.h goes, so that header alone cannot be written.
    fs::create_directories(folder / "HmiVar.h" / "occupied"); // a folder where the file goes
    fs::remove(folder / "SysVar.h");
    app->WriteSysVarHeader();
    const auto lines = outputLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("无法写入头文件：")) << lines[0];
    EXPECT_TRUE(fs::exists(folder / "SysVar.h"));
}

// A stranger's project: the headers are links to the user's files, "MC8051" and "NandFlash"
// links to folders outside. The headers are written into the project (the links replaced,
// never their targets), nothing outside is deleted, and the output names each refused folder.
TEST_F(HeaderRoads, NoLinkInTheProjectFolderLeadsAHeaderOrADeletionOut)
{
    const fs::path folder = newProject("planted");
    TempDir outside;
    writeText(outside / "profile", "the user's shell start-up");
    writeText(outside / "notes.h", "the user's own header");
    writeText(outside / "code" / "MC8051.HEX", ":00000001FF\r\n");
    writeText(outside / "flash" / "VarToFlash.vtf", "another project's saved values");
    // Snapshot of everything outside, compared after the write to prove nothing there changed or
    // was deleted.
    const auto before = snapshotOf(outside.path());
    for (const char* header : {"SysVar.h", "HmiVar.h"})
        fs::remove(folder / header);
    plantLink(outside / "profile", folder / "SysVar.h");
    plantLink(outside / "notes.h", folder / "HmiVar.h");
    // This name is not one the program writes, so it must still be a link afterwards.
    plantLink(outside / "notes.h", folder / "HmiVarStruct.h.new"); // not a name the program writes
    for (const char* name : {"MC8051", "NandFlash"})
        fs::remove_all(folder / name);
    plantLink(outside / "code", folder / "MC8051");
    plantLink(outside / "flash", folder / "NandFlash");
    outputLines();

    app->ProjectDoc()->m_varTable.AppendRow("28", "unsigned short", "m_Added", "5", "");
    app->WriteSysVarHeader();
    EXPECT_EQ(snapshotOf(outside.path()), before);
    for (const char* header : {"SysVar.h", "HmiVar.h", "HmiVarStruct.h"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / header))) << header;
    EXPECT_NE(readText(folder / "HmiVar.h").find("#define   m_Added"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(folder / "HmiVarStruct.h.new"));
    const auto lines = outputLines();
    for (const char* name : {"MC8051", "NandFlash"}) {
        // Each refused folder needs an output line that carries both its name and the
        // symbolic-link phrase.
        const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(name) != std::string::npos && line.find("是符号链接") != std::string::npos;
        });
        EXPECT_TRUE(named) << name;
    }
}

} // namespace
} // namespace qv::test
