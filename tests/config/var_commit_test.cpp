// The variable manager's renumbering edits across many window files: a window file that
// disagrees with the project's table is carried over by name when the project opens, and a
// window that cannot be written stops the edit (a backup import too) with every file and the
// table as they were.
#include "config/backup/var_backup.h"
#include "config/manager/hmi_var_manager.h"
#include "config/manager/var_manager_texts.h"
#include "tests/config/var_commit_fixture.h"
#include "tests/fixtures/result_check.h"

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace qv::test {
namespace {

TEST_F(VarCommitTest, AWindowFileFromBeforeAnEditOpensBoundByName)
{
    struct Case {
        const char* what;
        std::function<VarEditOutcome(HmiVarManager&)> edit;
        bool named;        // the output bar names the window
        const char* gone;  // a variable the message names as gone, or nullptr
    };
    const int v = kSystemVarCount;
    const Case cases[] = {
        {"delete v2", [v](HmiVarManager& m) { return m.Delete(v + 2); }, true, "v2"},
        {"move v5 up", [v](HmiVarManager& m) { return m.MoveUp(v + 5); }, true, nullptr},
        {"paste v1 below v8", [v](HmiVarManager& m) { m.Cut(v + 1); return m.Paste(v + 8); }, true, nullptr},
        {"rename", [v](HmiVarManager& m) {
             HmiVarInput in = *m.RowInput(v + 6);
             in.name = in.name + "_renamed";
             return m.Modify(v + 6, in);
         }, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "w5.drw" is open, "w7.drw" closed (in the first case): both come back from a
        // backup taken just before the edit.
        ASSERT_TRUE(app->SaveModifiedDocuments());
        const std::map<std::string, std::string> backup{{"w5.drw", readText(folder / "window" / "w5.drw")},
                                                        {"w7.drw", readText(folder / "window" / "w7.drw")}};
        HmiVarManager manager{*app};
        ASSERT_TRUE(c.edit(manager).changed);
        const Bindings after = bindings();
        for (const auto& [window, bytes] : backup)
            writeText(folder / "window" / window, bytes);

        const std::string out = reopen();
        EXPECT_EQ(bindings(), after);
        for (const auto& [window, bytes] : backup)
            EXPECT_EQ(out.find(window) != std::string::npos, c.named) << window << ": " << gbkToUtf8Lossy(out);
        EXPECT_EQ(out.find("w6.drw"), std::string::npos) << gbkToUtf8Lossy(out);
        if (c.gone)
            EXPECT_NE(out.find(std::string("：") + c.gone), std::string::npos) << gbkToUtf8Lossy(out);
        // The only messages: the rebuilds' for the listed windows that are not open.
        for (const std::string& message : prompts.messages)
            EXPECT_EQ(message, "Error:UpDateVar");
        prompts.messages.clear();
    }
}

TEST_F(VarCommitTest, AWindowWithoutItsOwnTableIsReadAsNumberedForTheProject)
{
    // A file written before windows kept the table: nothing tells another numbering apart.
    auto old = load(folder / "window" / "w7.drw");
    old->m_varTable.Clear();
    ASSERT_TRUE(Succeeded(old->StoreToFile(folder / "window" / "w7.drw")));
    const Bindings before = bindings();
    const std::string out = reopen();
    EXPECT_EQ(bindings(), before);
    EXPECT_TRUE(out.empty()) << gbkToUtf8Lossy(out);
}

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// "w12.drw" (the thirteenth window written) grows past a size every other file stays under.
class VarCommitCapTest : public VarCommitTest {
protected:
    void SetUp() override
    {
        VarCommitTest::SetUp();
        CDrawDoc* big = app->FindWindowDocByFileName("w12.drw");
        for (int i = 0; i < 4 * kUserVars; ++i)
            big->AddObject(numberBoundTo(kSystemVarCount + i % kUserVars));
        ASSERT_TRUE(big->DoFileSave());
        const auto files = projectFiles();
        std::size_t others = 0;
        for (const auto& [file, bytes] : files)
            if (file.filename() != "w12.drw")
                others = std::max(others, bytes.size());
        limit = (others + files.at(folder / "window" / "w12.drw").size()) / 2;
        ASSERT_GT(limit, others + 1024);
    }
    std::size_t limit = 0; // a file size only "w12.drw" needs more than
};

TEST_F(VarCommitCapTest, AWindowThatCannotBeWrittenStopsTheEditWithEveryFileAsItWas)
{
    const auto files = projectFiles();
    const HmiVarTable tableBefore = table();
    const Bindings before = bindings();

    VarEditOutcome out;
    {
        const FileSizeLimit cap(limit);
        HmiVarManager manager{*app};
        out = manager.Delete(kSystemVarCount + 2);
    }
    EXPECT_FALSE(out.changed);
    EXPECT_NE(out.messageGbk.find("w12.drw"), std::string::npos) << gbkToUtf8Lossy(out.messageGbk);
    EXPECT_TRUE(sameTable(table(), tableBefore));
    EXPECT_EQ(bindings(), before);
    EXPECT_TRUE(projectFiles() == files) << "a file was left changed";
    EXPECT_EQ(g_managerHeaderWrites, 0);

    const std::string opened = reopen();
    EXPECT_EQ(bindings(), before);
    EXPECT_TRUE(opened.empty()) << gbkToUtf8Lossy(opened);
}

TEST_F(VarCommitCapTest, AnImportWritesEveryWindowBeforeTheProject)
{
    // The backup names row v + 2 otherwise; controls keep their row numbers.
    HmiVarTable imported = table();
    imported.name[kSystemVarCount + 2] = "renamed";
    const Result<std::string> bytes = FormatHmiVarBackup(imported);
    ASSERT_TRUE(bytes);
    const fs::path file = base() / "in.bak";
    writeText(file, *bytes);
    const auto files = projectFiles();
    const HmiVarTable tableBefore = table();
    const Bindings before = bindings();

    std::string error;
    {
        const FileSizeLimit cap(limit);
        const Result<void> imported = ImportHmiVarBackup(*app, file);
        EXPECT_FALSE(imported);
        error = imported.Message();
    }
    EXPECT_NE(error.find("w12.drw"), std::string::npos) << gbkToUtf8Lossy(error);
    EXPECT_TRUE(sameTable(table(), tableBefore));
    EXPECT_EQ(bindings(), before);
    EXPECT_TRUE(projectFiles() == files) << "a file was left changed";
    EXPECT_EQ(g_managerHeaderWrites, 0);

    const Result<void> committed = ImportHmiVarBackup(*app, file);
    ASSERT_TRUE(committed) << gbkToUtf8Lossy(committed.Message());
    EXPECT_EQ(g_managerHeaderWrites, 1);
    Bindings expected = before;
    for (auto& [window, names] : expected)
        std::replace(names.begin(), names.end(), std::string("v2"), std::string("renamed"));
    EXPECT_EQ(bindings(), expected);
    // Closed windows hold the new table too, so an open reads them as they are.
    for (const std::string window : {"w3.drw", "w7.drw"})
        EXPECT_TRUE(sameTable(load(folder / "window" / window)->m_varTable, imported)) << window;
    const std::string opened = reopen();
    EXPECT_EQ(bindings(), expected);
    EXPECT_TRUE(opened.empty()) << gbkToUtf8Lossy(opened);
}

} // namespace
} // namespace qv::test
