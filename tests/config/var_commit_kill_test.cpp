// The variable manager's renumbering edits cut by SIGKILL. A child process runs the edit on a
// project of 24 windows and kills itself just before the n-th file a save puts in place (a
// written temporary file that never arrives), n chosen among those the whole edit reaches by
// a seeded draw. After each
// kill the project opens with every control bound to the variable it had before the edit or
// the one it has after it, and the output bar names every window the open had to carry over.
#include "config/manager/hmi_var_manager.h"
#include "config/manager/var_manager_texts.h"
#include "tests/config/var_commit_fixture.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>
#include <csignal>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Renames counted while g_countRenames is set; the process kills itself before rename
// number g_killAtRename (0: never).
std::atomic<bool> g_countRenames{false};
std::atomic<long> g_renames{0};
std::atomic<long> g_killAtRename{0};

} // namespace

namespace {

void countRename()
{
    if (g_countRenames && ++g_renames == g_killAtRename)
        ::raise(SIGKILL);
}

} // namespace

// Every save of this program ends in rename(), or renameat() below a project folder; this
// test program's own stand in front of the C library's and only count.
extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    countRename();
    return real(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    using RenameAt = int (*)(int, const char*, int, const char*);
    static const RenameAt real = reinterpret_cast<RenameAt>(::dlsym(RTLD_NEXT, "renameat"));
    countRename();
    return real(fromDir, from, toDir, to);
}

// A kill loses nothing the kernel holds (only a power cut would): while this test runs its
// rounds the saves' flushes to the disk are left out, which would take most of its time.
std::atomic<bool> g_skipFsync{false};

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return g_skipFsync ? 0 : real(fd);
}

namespace qv::test {
namespace {

using Edit = std::function<VarEditOutcome(HmiVarManager&)>;

class VarCommitKillTest : public VarCommitTest {
protected:
    void SetUp() override
    {
        g_skipFsync = true;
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
        g_renames = 0;
        g_countRenames = true;
        HmiVarManager manager{*app};
        const bool changed = edit(manager).changed;
        g_countRenames = false;
        EXPECT_TRUE(changed);
        reopen();
        EXPECT_EQ(bindings(), after);
        return g_renames;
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
        std::vector<long> points(static_cast<std::size_t>(renames));
        std::iota(points.begin(), points.end(), 1L);
        std::shuffle(points.begin() + 1, points.end() - 1, std::mt19937(20261212));
        points.resize(kKillsPerEdit - 1);
        points.push_back(renames);
        for (const long n : points) {
            SCOPED_TRACE("killed before rename " + std::to_string(n) + " of " + std::to_string(renames));
            resetProject();
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                g_renames = 0;
                g_killAtRename = n;
                g_countRenames = true;
                HmiVarManager manager{*app};
                edit(manager);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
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

    void TearDown() override { g_skipFsync = false; }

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
