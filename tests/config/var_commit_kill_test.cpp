// The variable manager's renumbering edits cut by SIGKILL. A child process runs the edit on a
// project of 24 windows and kills itself just before the n-th file a save puts in place (a
// written temporary file that never arrives), n chosen among those the whole edit reaches by
// a seeded draw. After each
// kill the project opens with every control bound to the variable it had before the edit or
// the one it has after it, and the output bar names every window the open had to carry over.
#include "config/manager/hmi_var_manager.h"
#include "config/manager/var_manager_texts.h"
#include "tests/config/rename_kills.h"
#include "tests/config/var_commit_fixture.h"

#include <algorithm>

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

    // Kills a child running `edit` before its n-th rename, for 20 of the n the whole edit
    // reaches (the same ones on every run), the first and the last among them.
    // `nameAfter` says what the edit makes of a control bound to a variable of that name.
    void killAtRenames(const Edit& edit, const std::function<std::string(const std::string&)>& nameAfter)
    {
        resetProject();
        const Bindings before = bindings();
        Bindings after = before;
        for (auto& [window, names] : after)
            for (auto& name : names)
                name = nameAfter(name);
        const long renames = runWhole(edit, after);
        ASSERT_GE(renames, kWindows + 1);
        for (const long n : seededKillPoints(renames, kKillsPerEdit)) {
            SCOPED_TRACE("killed before rename " + std::to_string(n) + " of " + std::to_string(renames));
            resetProject();
            ASSERT_TRUE(runKilledBeforeRename(n, [&] {
                HmiVarManager manager{*app};
                edit(manager);
            })) << "the child ended by itself";
            ++kills;

            // Rows as the files hold them, before the open carries any over.
            std::map<std::string, std::vector<std::int32_t>> stored;
            for (int w = 0; w < kWindows; ++w)
                stored[windowName(w)] = storedRows(windowName(w));
            const std::string out = reopen();
            const Bindings now = bindings();
            for (const auto& [window, names] : now) {
                ASSERT_EQ(names.size(), before.at(window).size()) << window;
                for (std::size_t i = 0; i < names.size(); ++i)
                    EXPECT_TRUE(names[i] == before.at(window)[i] || names[i] == after.at(window)[i])
                        << window << " control " << i << " is bound to \"" << names[i] << "\", before \""
                        << before.at(window)[i] << "\", after \"" << after.at(window)[i] << "\"";
                std::vector<std::int32_t> rows;
                for (const auto& obj : app->FindWindowDocByFileName(window)->m_objects)
                    rows.push_back(boundRow(*obj));
                if (rows != stored.at(window))
                    EXPECT_NE(out.find("“" + window + "”"), std::string::npos)
                        << window << " carried over unnamed: " << gbkToUtf8Lossy(out);
            }
            EXPECT_TRUE(prompts.messages.empty()) << gbkToUtf8Lossy(prompts.messages.front());
        }
    }

    void TearDown() override { skipFsync(false); }

    static constexpr std::size_t kKillsPerEdit = 20;

    fs::path pristine;
    int kills = 0;
};

TEST_F(VarCommitKillTest, DeleteKilledAnywhereLeavesEveryControlOnItsVariableBeforeOrAfter)
{
    killAtRenames([](HmiVarManager& m) { return m.Delete(kSystemVarCount + 2); },
                  [](const std::string& name) { return name == "v2" ? std::string() : name; });
    EXPECT_EQ(kills, 20);
}

TEST_F(VarCommitKillTest, ClearKilledAnywhereLeavesEveryControlOnItsVariableBeforeOrAfter)
{
    // Every reference lets go, those to the system rows too.
    killAtRenames([](HmiVarManager& m) { return m.Clear(vars::text::kClearPassword); },
                  [](const std::string&) { return std::string(); });
    EXPECT_EQ(kills, 20);
}

TEST_F(VarCommitKillTest, MoveKilledAnywhereLeavesEveryControlOnItsVariableBeforeOrAfter)
{
    killAtRenames([](HmiVarManager& m) { return m.MoveDown(kSystemVarCount + 3); }, std::identity());
    EXPECT_EQ(kills, 20);
}

TEST_F(VarCommitKillTest, PasteKilledAnywhereLeavesEveryControlOnItsVariableBeforeOrAfter)
{
    killAtRenames([](HmiVarManager& m) {
                      m.Cut(kSystemVarCount + 20);
                      return m.Paste(kSystemVarCount + 2);
                  },
                  std::identity());
    EXPECT_EQ(kills, 20);
}

} // namespace
} // namespace qv::test
