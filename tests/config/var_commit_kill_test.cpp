// The variable manager's renumbering edits cut by SIGKILL. A child process runs the edit on a
// project of 24 windows and kills itself just before the n-th file a save puts in place (a
// written temporary file that never arrives), for every n the whole edit reaches. After each
// kill the project opens whole as before the edit (the table and every control as they were)
// or whole as after it, never some windows of each; the open says in one line which it was.
#include "config/manager/hmi_var_manager.h"
#include "config/manager/var_manager_texts.h"
#include "tests/config/rename_kills.h"
#include "tests/config/var_commit_fixture.h"

#include <algorithm>
#include <cstdio>

namespace qv::test {
namespace {

using Edit = std::function<VarEditOutcome(HmiVarManager&)>;

class VarCommitKillTest : public VarCommitTest {
protected:
    void SetUp() override
    {
        skipFsync(true);
        VarCommitTest::SetUp();
        if (HasFatalFailure())
            return;
        app->CloseAllDocuments();
        pristine = base() / "pristine";
        fs::copy(folder, pristine, fs::copy_options::recursive);
    }

    void resetProject()
    {
        fs::remove_all(folder);
        fs::copy(pristine, folder, fs::copy_options::recursive);
        reopen();
    }

    // The edit run whole in this process: the renames it makes. The project then opens with
    // the bindings `after`.
    long runWhole(const Edit& edit, const Bindings& after)
    {
        resetProject();
        bool changed = false;
        const long renames = countRenames([&] {
            HmiVarManager manager{*app};
            changed = edit(manager).changed;
        });
        EXPECT_TRUE(changed);
        reopen();
        EXPECT_EQ(bindings(), after);
        return renames;
    }

    // Kills a child running `edit` before each of its renames in turn. `nameAfter` says what
    // the edit makes of a control bound to a variable of that name.
    void killAtRenames(const Edit& edit, const std::function<std::string(const std::string&)>& nameAfter)
    {
        resetProject();
        const Bindings before = bindings();
        const HmiVarTable tableBefore = table();
        Bindings after = before;
        for (auto& [window, names] : after)
            for (auto& name : names)
                name = nameAfter(name);
        const long renames = runWhole(edit, after);
        const HmiVarTable tableAfter = table();
        ASSERT_FALSE(sameTable(tableAfter, tableBefore));
        ASSERT_GE(renames, kWindows + 1);
        for (long n = 1; n <= renames; ++n) {
            SCOPED_TRACE("killed before rename " + std::to_string(n) + " of " + std::to_string(renames));
            resetProject();
            ASSERT_TRUE(runKilledBeforeRename(n, [&] {
                HmiVarManager manager{*app};
                edit(manager);
            })) << "the child ended by itself";
            ++kills;

            const std::string out = reopen();
            const Bindings now = bindings();
            const bool isBefore = now == before && sameTable(table(), tableBefore);
            const bool isAfter = now == after && sameTable(table(), tableAfter);
            // Each window file numbered for the table the project file holds, so nothing had
            // to be carried over by name.
            std::string otherTable;
            for (int w = 0; w < kWindows; ++w)
                if (!sameTable(load(folder / "window" / windowName(w))->m_varTable, table()))
                    otherTable += " " + windowName(w);
            if ((!isBefore && !isAfter) || !otherTable.empty())
                ++mixed;
            EXPECT_TRUE(isBefore || isAfter) << "the project opened neither as before nor as after the edit: "
                                             << mixedWindows(now, before, after);
            EXPECT_EQ(otherTable, "") << "window files numbered for another table than the project file's";
            EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 1) << gbkToUtf8Lossy(out);
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
            EXPECT_TRUE(prompts.messages.empty()) << gbkToUtf8Lossy(prompts.messages.front());
        }
    }

    // The windows bound as before and those bound as after, when they are not all one.
    static std::string mixedWindows(const Bindings& now, const Bindings& before, const Bindings& after)
    {
        std::string asBefore, asAfter, neither;
        for (const auto& [window, names] : now)
            (names == before.at(window) ? asBefore : names == after.at(window) ? asAfter : neither) += " " + window;
        return "as before:" + asBefore + "; as after:" + asAfter + "; neither:" + neither;
    }

    // Files a commit leaves while it runs, found after an open.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".qv-staged") || name.ends_with(".qv-commit"))
                found.push_back(name);
        }
        return found;
    }

    void TearDown() override { skipFsync(false); }

    fs::path pristine;
    int kills = 0;
    int mixed = 0; // kills after which the project opened neither as before nor as after
};

TEST_F(VarCommitKillTest, DeleteKilledAtEveryRenameOpensWholeBeforeOrAfter)
{
    killAtRenames([](HmiVarManager& m) { return m.Delete(kSystemVarCount + 2); },
                  [](const std::string& name) { return name == "v2" ? std::string() : name; });
    std::printf("delete: %d kills, %d left the project mixed\n", kills, mixed);
}

TEST_F(VarCommitKillTest, ClearKilledAtEveryRenameOpensWholeBeforeOrAfter)
{
    // Every reference lets go, those to the system rows too.
    killAtRenames([](HmiVarManager& m) { return m.Clear(vars::text::kClearPassword); },
                  [](const std::string&) { return std::string(); });
    std::printf("clear: %d kills, %d left the project mixed\n", kills, mixed);
}

TEST_F(VarCommitKillTest, MoveKilledAtEveryRenameOpensWholeBeforeOrAfter)
{
    killAtRenames([](HmiVarManager& m) { return m.MoveDown(kSystemVarCount + 3); }, std::identity());
    std::printf("move: %d kills, %d left the project mixed\n", kills, mixed);
}

TEST_F(VarCommitKillTest, PasteKilledAtEveryRenameOpensWholeBeforeOrAfter)
{
    killAtRenames([](HmiVarManager& m) {
                      m.Cut(kSystemVarCount + 20);
                      return m.Paste(kSystemVarCount + 2);
                  },
                  std::identity());
    std::printf("paste: %d kills, %d left the project mixed\n", kills, mixed);
}

// Killed once the project file holds the new table, before any window is in place: the open
// finishes the edit, but a staged window that is damaged, or a link, is removed and named,
// never put in place or followed; that window keeps its file.
TEST_F(VarCommitKillTest, AnOpenPutsInPlaceNoDamagedOrLinkedStagedWindow)
{
    resetProject();
    const fs::path outside = base() / "outside.drw";
    const auto window = [&](const std::string& name) { return folder / "window" / name; };
    const std::string oldW5 = readText(window("w5.drw")), oldW6 = readText(window("w6.drw"));
    // 24 windows staged, the journal, the project file: rename 27 puts the first window in place.
    ASSERT_TRUE(runKilledBeforeRename(kWindows + 3, [&] {
        HmiVarManager manager{*app};
        manager.Delete(kSystemVarCount + 2);
    }));
    ASSERT_TRUE(fs::exists(window("w5.drw.qv-staged")));
    writeText(window("w5.drw.qv-staged"), readText(window("w5.drw.qv-staged")).substr(0, 100));
    fs::rename(window("w6.drw.qv-staged"), outside);
    fs::create_symlink(outside, window("w6.drw.qv-staged"));
    const std::string outsideBytes = readText(outside);

    const std::string out = reopen();
    EXPECT_FALSE(std::count(table().name.begin(), table().name.end(), "v2")) << "the project file holds the table after the delete";
    EXPECT_NE(out.find("删除变量"), std::string::npos) << gbkToUtf8Lossy(out);
    EXPECT_NE(out.find("w5.drw.qv-staged"), std::string::npos) << gbkToUtf8Lossy(out);
    EXPECT_NE(out.find("w6.drw.qv-staged"), std::string::npos) << gbkToUtf8Lossy(out);
    EXPECT_EQ(readText(window("w5.drw")), oldW5);
    EXPECT_EQ(readText(window("w6.drw")), oldW6);
    EXPECT_EQ(readText(outside), outsideBytes);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    for (const std::string other : {"w4.drw", "w7.drw", "w21.dlg"})
        EXPECT_TRUE(sameTable(load(window(other))->m_varTable, table())) << other;
}

} // namespace
} // namespace qv::test
