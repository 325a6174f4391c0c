// The edits that move variables (the backup import, the address adjustment) cut by SIGKILL at
// every save. The user code's files follow the table the project file holds: after any kill the
// project opens with the headers, the compiled user code and the saved values either all as
// before the edit or all as the whole edit leaves them (headers naming the new addresses, the
// stale "MC8051.HEX" gone, and after the adjustment "VarToFlash.vtf" too).
#include "config/adjust/var_adjust.h"
#include "config/backup/var_backup.h"
#include "model/app/header_writers.h"
#include "model/project/staged_commit.h"
#include "model/vars/hmi_vars.h"
#include "platform/files/project_files.h"
#include "tests/config/manager_fixture.h"
#include "tests/config/rename_kills.h"

#include <cstdio>
#include <functional>

namespace qv::test {
namespace {

// Header writers of the test's own: each header names every row's address, so one written for
// another table shows.
std::string addressesOf(std::string_view head, const HmiVarTable& t)
{
    std::string text(head);
    for (std::size_t i = 0; i < t.size(); ++i)
        text += "\n" + t.name[i] + " " + t.address[i];
    return text;
}

Result<void> writeSysVar(const fs::path& dir, const HmiVarTable& t, std::int64_t userAddress)
{
    return writeProjectFile(dir, dir / "SysVar.h", addressesOf("user " + std::to_string(userAddress), t));
}

Result<void> refuseSysVar(const fs::path&, const HmiVarTable&, std::int64_t) { return Failure{"disk full"}; }

Result<void> writeHmiVar(const fs::path& dir, const HmiVarTable& t)
{
    if (Result<void> written = writeProjectFile(dir, dir / "HmiVar.h", addressesOf("hmi", t)); !written)
        return written;
    return writeProjectFile(dir, dir / "HmiVarStruct.h", addressesOf("struct", t));
}

// What a variable edit leaves of the project's user-code files.
struct UserCodeState {
    HmiVarTable table;
    std::string sysVar, hmiVar, hmiVarStruct;
    bool hex = false, savedValues = false;
    bool operator==(const UserCodeState& o) const
    {
        return sameTable(table, o.table) && sysVar == o.sysVar && hmiVar == o.hmiVar &&
               hmiVarStruct == o.hmiVarStruct && hex == o.hex && savedValues == o.savedValues;
    }
};

class UserCodeKillTest : public VarProjectTest {
protected:
    static constexpr int kUserVars = 6;

    void SetUp() override
    {
        skipFsync(true);
        SetHeaderWriters({&writeSysVar, &writeHmiVar});
        addUserRows(kUserVars); // one-byte rows 4 bytes apart: the adjustment packs them
        for (const char* name : {"a.drw", "b.drw"}) {
            CDrawDoc* doc = addWindow(name);
            for (int v = 0; v < kUserVars; ++v)
                doc->AddObject(numberBoundTo(kSystemVarCount + v, Rect{10 + 20 * v, 10, 28 + 20 * v, 30}));
            ASSERT_TRUE(doc->DoFileSave());
        }
        (void)app->m_pWindowTemplate->CloseDocument(app->FindWindowDocByFileName("b.drw"));
        ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
        WriteVariableHeaders(*app, false);
        writeText(hex(), ":00000001FF\r\n");
        writeText(savedValues(), std::string(600, '\x5a'));
        // The import's file: every user row 200 bytes further on.
        HmiVarTable moved = table();
        for (int v = 0; v < kUserVars; ++v)
            moved.address[kSystemVarCount + v] = std::to_string(228 + 4 * v);
        backup = base() / "moved.bak";
        writeText(backup, FormatHmiVarBackup(moved).Value());
        app->CloseAllDocuments();
        pristine = base() / "pristine";
        fs::copy(folder, pristine, fs::copy_options::recursive);
    }
    void TearDown() override { skipFsync(false); }

    fs::path hex() const { return folder / "MC8051" / "MC8051.HEX"; }
    fs::path savedValues() const { return folder / "NandFlash" / "VarToFlash.vtf"; }

    void resetProject()
    {
        fs::remove_all(folder);
        fs::copy(pristine, folder, fs::copy_options::recursive);
        reopen();
    }

    UserCodeState state()
    {
        return {table(), readText(folder / "SysVar.h"), readText(folder / "HmiVar.h"),
                readText(folder / "HmiVarStruct.h"), fs::exists(hex()), fs::exists(savedValues())};
    }

    // Runs `edit` whole, then killed before each of its saves in turn; returns the kills after
    // which the project opened whole (as before the edit or as after it) and the kill points.
    std::pair<int, long> killAtEverySave(const std::function<void()>& edit, bool dropsSavedValues)
    {
        resetProject();
        const UserCodeState before = state();
        const long renames = countRenames(edit);
        reopen();
        const UserCodeState after = state();
        EXPECT_FALSE(sameTable(after.table, before.table)) << "the edit moved no variable";
        EXPECT_NE(after.hmiVar, before.hmiVar);
        EXPECT_FALSE(after.hex);
        EXPECT_EQ(after.savedValues, !dropsSavedValues);
        int whole = 0;
        for (long n = 1; n <= renames; ++n) {
            SCOPED_TRACE("killed before save " + std::to_string(n) + " of " + std::to_string(renames));
            resetProject();
            EXPECT_TRUE(runKilledBeforeRename(n, edit)) << "the child ended by itself";
            reopen();
            const UserCodeState now = state();
            const bool asBefore = now == before, asAfter = now == after;
            whole += asBefore || asAfter;
            EXPECT_TRUE(asBefore || asAfter)
                << "table " << (sameTable(now.table, after.table) ? "after" : "before") << "; HmiVar.h "
                << (now.hmiVar == after.hmiVar ? "after" : now.hmiVar == before.hmiVar ? "before" : "neither")
                << "; HmiVarStruct.h "
                << (now.hmiVarStruct == after.hmiVarStruct ? "after" : "before or neither") << "; HEX "
                << (now.hex ? "kept" : "gone") << "; saved values " << (now.savedValues ? "kept" : "gone");
            EXPECT_TRUE(prompts.messages.empty());
        }
        return {whole, renames};
    }

    fs::path backup;
    fs::path pristine;
};

TEST_F(UserCodeKillTest, AKilledImportLeavesTheUserCodeFilesWithTheTable)
{
    const auto [whole, points] = killAtEverySave(
        [&] {
            const Result<void> imported = ImportHmiVarBackup(*app, backup);
            EXPECT_TRUE(imported) << gbkToUtf8Lossy(imported.Message());
        },
        false);
    std::printf("import: %d of %ld kill points whole\n", whole, points);
}

TEST_F(UserCodeKillTest, AKilledAdjustmentLeavesTheUserCodeFilesWithTheTable)
{
    const auto [whole, points] = killAtEverySave([&] { EXPECT_TRUE(AdjustVarAddresses(*app)); }, true);
    std::printf("adjustment: %d of %ld kill points whole\n", whole, points);
}

TEST_F(UserCodeKillTest, HeadersAnEditLeftUnwrittenAreWrittenAtTheNextOpenAsASaveWritesThem)
{
    // A string past the end of the table in an open window: "SysVar.h" names its end as the
    // first free byte.
    const auto projectWithString = [&] {
        resetProject();
        CDrawDoc* doc = app->FindWindowDocByFileName("a.drw");
        ASSERT_NE(doc, nullptr);
        doc->AddObject(stringControl(kSystemVarCount, 300));
        ASSERT_TRUE(doc->DoFileSave());
    };
    projectWithString();
    ASSERT_TRUE(ImportHmiVarBackup(*app, backup));
    const UserCodeState saved = state();
    ASSERT_TRUE(saved.sysVar.starts_with("user 528\n")) << saved.sysVar;

    projectWithString();
    const std::string sysVarBefore = readText(folder / "SysVar.h");
    const std::string left = "头文件没有随修改更新，将在下次打开工程时重写：SysVar.h、HmiVar.h、HmiVarStruct.h";
    SetHeaderWriters({&refuseSysVar, &writeHmiVar});
    ASSERT_TRUE(ImportHmiVarBackup(*app, backup));
    std::string said;
    for (const std::string& line : outputLines())
        said += line;
    EXPECT_NE(said.find(left + "\r\n"), std::string::npos) << gbkToUtf8Lossy(said);
    EXPECT_TRUE(fs::exists(CommitJournalPath(folder))) << "the next open would not write the headers";
    EXPECT_EQ(readText(folder / "SysVar.h"), sysVarBefore);

    // An open that still cannot write them does not call them done, and keeps the journal.
    const std::string finished = "上次“导入HMI变量备份”被中断；工程文件已保存修改后的变量表，其余文件已随之完成：win0.drw、a.drw、b.drw";
    said = reopen();
    EXPECT_NE(said.find(finished + "\r\n"), std::string::npos) << gbkToUtf8Lossy(said);
    EXPECT_NE(said.find(left), std::string::npos) << gbkToUtf8Lossy(said);
    EXPECT_TRUE(fs::exists(CommitJournalPath(folder)));

    // A window staged by a later edit cut before its journal was written: the journal kept
    // for the headers alone does not move it in.
    const fs::path a = folder / "window" / "a.drw";
    const std::string aEdited = readText(a);
    writeText(StagedPathOf(a), readText(pristine / "window" / "a.drw"));
    SetHeaderWriters({&writeSysVar, &writeHmiVar});
    said = reopen();
    EXPECT_EQ(readText(a), aEdited);
    EXPECT_FALSE(fs::exists(StagedPathOf(a)));
    EXPECT_NE(said.find(finished + "、SysVar.h、HmiVar.h、HmiVarStruct.h\r\n"), std::string::npos) << gbkToUtf8Lossy(said);
    EXPECT_FALSE(fs::exists(CommitJournalPath(folder)));
    EXPECT_EQ(state(), saved) << state().sysVar;
}

TEST_F(UserCodeKillTest, HeadersLeftPastTheMovesAreWrittenForTheTableALaterSaveStored)
{
    resetProject();
    SetHeaderWriters({&refuseSysVar, &writeHmiVar});
    ASSERT_TRUE(ImportHmiVarBackup(*app, backup));
    ASSERT_TRUE(fs::exists(CommitJournalPath(folder)));
    // Another road saves the project with a table of its own.
    const Result<AddedVar> added = FindOrAddProjectVar(*app, "unsigned char", "extra", "0", "");
    ASSERT_TRUE(added && added->created);

    SetHeaderWriters({&writeSysVar, &writeHmiVar});
    const std::string said = reopen();
    EXPECT_EQ(said.find("已撤销"), std::string::npos) << gbkToUtf8Lossy(said);
    EXPECT_NE(said.find("上次“导入HMI变量备份”的文件已随之完成，工程文件其后又保存了另一个变量表；头文件已按它重写："
                        "SysVar.h、HmiVar.h、HmiVarStruct.h\r\n"),
              std::string::npos)
        << gbkToUtf8Lossy(said);
    EXPECT_FALSE(fs::exists(CommitJournalPath(folder)));
    const UserCodeState now = state();
    EXPECT_EQ(now.hmiVar, addressesOf("hmi", now.table));
    EXPECT_NE(now.sysVar.find("\nextra " + now.table.address.back()), std::string::npos) << now.sysVar;
}

TEST_F(UserCodeKillTest, AFollowUpStillOwedOutlivesTheNextEditsJournalAndItsFailedSave)
{
    resetProject();
    // An adjustment whose headers could not be written: the journal waits with its files moved.
    SetHeaderWriters({&refuseSysVar, &writeHmiVar});
    const CommitJournal owed{"adjust", VarTableFingerprint(table()), {}, UserCodeFollowUp{.savedVars = true}, true};
    writeText(CommitJournalPath(folder), EncodeCommitJournal(owed));
    {
        std::vector<std::string> lines;
        StagedCommit next(folder, "modify", table(), lines, {});
        next.FollowWithUserCode({});
        ASSERT_TRUE(next.WriteJournal(table()));
        // Cut here, the next open still owes the adjustment's part.
        EXPECT_EQ(DecodeCommitJournal(readText(CommitJournalPath(folder))).value().userCode,
                  UserCodeFollowUp{.savedVars = true});
        (void)next.Conclude(false); // the project file could not be saved
    }
    EXPECT_EQ(DecodeCommitJournal(readText(CommitJournalPath(folder))), owed);

    writeText(savedValues(), "values at the old addresses");
    SetHeaderWriters({&writeSysVar, &writeHmiVar});
    (void)reopen();
    EXPECT_FALSE(fs::exists(CommitJournalPath(folder)));
    EXPECT_EQ(readText(folder / "HmiVar.h"), addressesOf("hmi", table()));
    EXPECT_FALSE(fs::exists(savedValues()));
}

} // namespace
} // namespace qv::test
