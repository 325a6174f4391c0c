// The project folder's lock where a folder takes no flock (NFS), where no lock can be had at
// all, and when another copy takes the folder while this one replaces its open project.
#include "model/project/file_copies.h"
#include "model/project/recent_project.h"
#include "platform/process/folder_lock.h"
#include "tests/model/flock_seam.h"
#include "tests/model/project_fixture.h"

#include <algorithm>

namespace qv::test {
namespace {

using ProjectLock = ProjectTest;

const char* const kHeld = "正被另一个运行中的程序打开";
const char* const kNotLocked = "无法锁定工程文件夹";

bool saysNotLocked(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(kNotLocked); });
}

// On NFS a folder's flock fails (EBADF): the lock file in the folder holds the project instead,
// and a second copy is refused as on a local disk; once the first closes it, it opens there.
TEST_F(ProjectLock, WhereAFolderTakesNoLockTheLockFileHoldsTheProject)
{
    const FlockSeam nfs(FlockMode::Nfs);
    const fs::path folder = newProject("shared");
    const fs::path file = folder / "shared.hmi";
    EXPECT_FALSE(saysNotLocked(outputLines()));
    EXPECT_TRUE(fs::is_regular_file(folder / kFolderLockFileName));

    ScriptedPrompts otherPrompts;
    CEditorApp other(base());
    other.SetPrompt(&otherPrompts);
    other.InitDocTemplates();
    EXPECT_FALSE(other.OpenProjectFile(file));
    ASSERT_EQ(otherPrompts.messages.size(), 1u);
    EXPECT_NE(otherPrompts.messages[0].find(kHeld), std::string::npos) << gbkToUtf8Lossy(otherPrompts.messages[0]);
    EXPECT_EQ(other.ProjectDoc(), nullptr);

    app->CloseAllDocuments();
    otherPrompts.messages.clear();
    EXPECT_TRUE(other.OpenProjectFile(file));
    EXPECT_TRUE(otherPrompts.messages.empty());
    EXPECT_FALSE(app->OpenProjectFile(file)) << "now the first copy is refused in its turn";
    other.CloseAllDocuments();
}

// A lock that cannot be had at all (every flock refused, or a link at the lock file's name,
// which is never followed) is said in the output bar, naming the folder, and the project opens.
TEST_F(ProjectLock, ALockThatCannotBeTakenIsSaidAndTheProjectOpens)
{
    const fs::path folder = newProject("unlocked");
    const fs::path file = folder / "unlocked.hmi";
    const fs::path outside = base() / "outside-lock";
    app->CloseAllDocuments();
    struct Case {
        const char* what;
        FlockMode mode;
        bool linkAtName;
    } const cases[] = {{"no lock anywhere", FlockMode::NoLocks, false}, {"NFS, a link at the lock file", FlockMode::Nfs, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder / kFolderLockFileName);
        if (c.linkAtName)
            fs::create_symlink(outside, folder / kFolderLockFileName);
        (void)outputLines();
        {
            const FlockSeam seam(c.mode);
            ASSERT_TRUE(app->OpenProjectFile(file));
        }
        const std::vector<std::string> lines = outputLines();
        const auto said = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with(kNotLocked); });
        ASSERT_NE(said, lines.end());
        EXPECT_TRUE(said->starts_with(std::string(kNotLocked) + pathForMessage(folder))) << gbkToUtf8Lossy(*said);
        EXPECT_NE(said->find("两边保存会互相覆盖"), std::string::npos) << gbkToUtf8Lossy(*said);
        EXPECT_FALSE(fs::exists(outside)) << "the link was followed";
        EXPECT_TRUE(prompts.messages.empty());
        app->CloseAllDocuments();
    }
}

// Another copy takes the chosen project's folder before any lock step of the open over this
// copy's project (each in turn): the new project opens locked, or the open project stays
// open and the user is told; never is this copy left with nothing open.
TEST_F(ProjectLock, AFolderTakenDuringTheOpenKeepsTheOpenProject)
{
    const fs::path chosen = newProject("chosen") / "chosen.hmi";
    app->CloseAllDocuments();
    const fs::path mine = newProject("mine") / "mine.hmi";

    FlockSeam seam(FlockMode::Real);
    ASSERT_TRUE(ReplaceOpenProject(*app, chosen));
    const long steps = seam.calls();
    ASSERT_GE(steps, 1);
    for (long k = 1; k <= steps; ++k) {
        SCOPED_TRACE("taken before lock step " + std::to_string(k) + " of " + std::to_string(steps));
        app->CloseAllDocuments();
        ASSERT_TRUE(app->OpenProjectFile(mine));
        prompts.messages.clear();
        std::unique_ptr<FolderLock> intruder;
        seam.beforeEach([&](long call) {
            if (call == k)
                intruder = std::make_unique<FolderLock>(chosen.parent_path());
        });
        const bool opened = ReplaceOpenProject(*app, chosen);
        seam.beforeEach(nullptr);
        ASSERT_TRUE(intruder);
        ASSERT_NE(app->ProjectDoc(), nullptr) << "this copy was left with nothing open";
        if (opened) {
            EXPECT_EQ(app->m_strProjectName, "chosen");
            EXPECT_FALSE(intruder->acquired()) << "both copies hold the chosen project";
        } else {
            EXPECT_EQ(app->m_strProjectName, "mine");
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_NE(prompts.messages[0].find(kHeld), std::string::npos) << gbkToUtf8Lossy(prompts.messages[0]);
        }
    }
}

} // namespace
} // namespace qv::test
