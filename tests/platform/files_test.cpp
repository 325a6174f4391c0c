#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "platform/process/folder_lock.h"
#include "platform/process/instance_lock.h"
#include "platform/process/user_dirs.h"
#include "tests/fixtures/child_wait.h"
#include "tests/fixtures/sparse_file.h"
#include "tests/fixtures/temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv {
namespace {

void touch(const std::filesystem::path& p)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(StoredPath, ResolvesPartsCaseInsensitively)
{
    test::TempDir base;
    touch(base / "UserPicture/a.bmp");
    touch(base / std::string(reinterpret_cast<const char*>(u8"window/系统键盘.dlg")));

    struct Case { std::string stored; std::string expected; };
    const Case cases[] = {
        {"\\UserPicture\\a.bmp", "UserPicture/a.bmp"},
        {"\\userpicture\\A.BMP", "UserPicture/a.bmp"},
        {"window\\系统键盘.dlg", reinterpret_cast<const char*>(u8"window/系统键盘.dlg")},
        {"\\UserPicture\\new.bmp", "UserPicture/new.bmp"},
        {"UserPicture/./A.bmp", "UserPicture/a.bmp"},
        {"\\\\userpicture//a.BMP\\", "UserPicture/a.bmp"},
        // A character whose second byte is '\\' is no separator.
        {"UserPicture\\乗.bmp", reinterpret_cast<const char*>(u8"UserPicture/乗.bmp")},
    };
    for (const Case& c : cases) {
        auto p = resolveStoredPath(base.path(), c.stored);
        ASSERT_TRUE(p) << c.stored;
        EXPECT_EQ(p->native(), (base.path() / c.expected).native()) << c.stored;
        // A base written with its closing separator gives the same host path.
        auto q = resolveStoredPath(base.path().native() + "/", c.stored);
        ASSERT_TRUE(q) << c.stored;
        EXPECT_EQ(q->native(), p->native()) << c.stored;
    }
    // Under an empty base the path stays relative.
    EXPECT_EQ(resolveStoredPath("", "\\NoSuchFolder\\x.bmp")->native(), "NoSuchFolder/x.bmp");
}

TEST(StoredPath, NeverLeavesTheBase)
{
    test::TempDir base;
    for (const char* bad : {"..\\x", "\\a\\..\\..\\x", "C:\\x", "\\\x81"})
        EXPECT_FALSE(resolveStoredPath(base.path(), bad)) << bad;
}

TEST(AtomicFile, ReplacesOrLeavesTheOldFile)
{
    test::TempDir dir;
    auto p = dir / "f.bin";
    ASSERT_TRUE(writeFileAtomically(p, "old"));
    ASSERT_TRUE(writeFileAtomically(p, std::string("n\0w", 3)));
    std::string bytes;
    ASSERT_TRUE(readWholeFile(p, bytes));
    EXPECT_EQ(bytes, std::string("n\0w", 3));

    EXPECT_FALSE(readWholeFile(dir.path(), bytes)); // a folder is refused, not thrown
    EXPECT_FALSE(readWholeFile(dir / "absent", bytes));
    EXPECT_EQ(bytes, std::string("n\0w", 3));

    const Result<void> written = writeFileAtomically(dir / "missing/f.bin", "x");
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.Message().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The compare reads the file a piece at a time: a difference on either side of a piece's
// edge, or a file of another length, is found.
// A file failure is GBK like every other: Chinese words, the path ('?' for what GBK cannot
// hold) and the system's reason in Chinese with its own text after it.
TEST(AtomicFile, FailuresAreGbkWithThePathAndTheSystemsReason)
{
    test::TempDir dir;
    const std::filesystem::path folder = dir / reinterpret_cast<const char*>(u8"图片") / "\xF0\x9F\x98\x80";
    std::string bytes = "kept";
    EXPECT_EQ(readWholeFile(folder / "absent", bytes).Message(),
              "无法打开 " + dir.path().string() + "/图片/?/absent: 文件不存在 (No such file or directory)");
    EXPECT_EQ(bytes, "kept");

    const std::string written = writeFileAtomically(folder / "new", "x").Message();
    EXPECT_EQ(written.rfind("无法创建临时文件 " + dir.path().string() + "/图片/?/new: ", 0), 0u) << written;
    EXPECT_NE(written.find("文件不存在 (No such file or directory)"), std::string::npos) << written;

    std::filesystem::create_directories(folder / "sub");
    EXPECT_EQ(readWholeFile(folder / "sub", bytes).Message(),
              "无法读取 " + dir.path().string() + "/图片/?/sub: 不是普通文件，而是文件夹");
}

TEST(AtomicFile, DescriptorHoldsExactlyItsBytes)
{
    test::TempDir dir;
    const auto file = dir / "f.bin";
    std::string bytes(150000, 'a');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_TRUE(writeFileAtomically(file, bytes));
    const auto holds = [&](std::string_view expected) {
        const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        return fd && descriptorHoldsExactly(fd.get(), expected);
    };
    const auto changedAt = [&](std::size_t at) {
        std::string other = bytes;
        other[at] ^= 1;
        return other;
    };
    EXPECT_TRUE(holds(bytes));
    for (const std::size_t at : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, bytes.size() - 1})
        EXPECT_FALSE(holds(changedAt(at))) << at;
    EXPECT_FALSE(holds(std::string_view(bytes).substr(0, bytes.size() - 1)));
    EXPECT_FALSE(holds(bytes + 'a'));

    ASSERT_TRUE(writeFileAtomically(file, ""));
    EXPECT_TRUE(holds(""));
    // A device reads as empty but is no file that holds anything.
    const UniqueFd device(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(descriptorHoldsExactly(device.get(), ""));
}

// A sparse file of 1 TiB costs no disk, and a reader that reserves its size first ends the
// program: every read is capped before anything is allocated.
TEST(AtomicFile, ReadsAreCappedByWhatTheFormatHolds)
{
    test::TempDir dir;
    const auto huge = dir / "huge.drw";
    test::makeSparseFile(huge);
    const auto small = dir / "small.bin";
    ASSERT_TRUE(writeFileAtomically(small, std::string(1000, 'x')));

    const struct {
        const char* name;
        std::filesystem::path file;
        std::uint64_t cap;
        bool read;
    } cases[] = {
        {"1 TiB under the default cap", huge, kDefaultReadCap, false},
        {"exactly at the cap", small, 1000, true},
        {"one byte over the cap", small, 999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "kept";
        const Result<void> read = readWholeFile(c.file, bytes, c.cap);
        const std::string& error = read.Message();
        EXPECT_EQ(read.Ok(), c.read);
        if (!c.read) {
            EXPECT_EQ(bytes, "kept");
            EXPECT_NE(error.find("文件太大"), std::string::npos) << error;
            EXPECT_NE(error.find(c.file.filename().string()), std::string::npos) << error;
        }
    }
}

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstEnds)
{
    auto first = std::make_unique<InstanceLock>("QvLockTest");
    ASSERT_TRUE(first->acquired());
    EXPECT_FALSE(InstanceLock("QvLockTest").acquired());
    first.reset();
    EXPECT_TRUE(InstanceLock("QvLockTest").acquired());
}

// Only a lock another process holds is a running copy: a lock folder that cannot be made, or
// a lock file that cannot be opened, leaves the lock untaken but refuses no start.
TEST(InstanceLock, OnlyAnotherHolderIsARunningCopy)
{
    const std::string kept = std::getenv(kLockDirEnv);
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "file", "x"));
    std::filesystem::create_directories(dir / "locks" / "QvLockTest.lock"); // the file's name is a folder
    struct Case {
        const char* what;
        std::filesystem::path lockDir;
    };
    for (const Case& c : {Case{"folder below a file", dir / "file" / "sub"}, Case{"lock file is a folder", dir / "locks"}}) {
        ::setenv(kLockDirEnv, c.lockDir.c_str(), 1);
        const InstanceLock lock("QvLockTest");
        EXPECT_FALSE(lock.acquired()) << c.what;
        EXPECT_FALSE(lock.heldElsewhere()) << c.what;
    }
    ::setenv(kLockDirEnv, kept.c_str(), 1);
    const InstanceLock first("QvLockTest");
    ASSERT_TRUE(first.acquired());
    EXPECT_FALSE(first.heldElsewhere());
    const InstanceLock second("QvLockTest");
    EXPECT_FALSE(second.acquired());
    EXPECT_TRUE(second.heldElsewhere());
}

// The lock's place is the user's, not the environment's: a terminal without XDG_RUNTIME_DIR,
// another HOME or other XDG folders find the same one.
TEST(InstanceLock, ItsPlaceIsTheSameInEveryEnvironmentOfTheUser)
{
    const std::string tests = std::getenv(kLockDirEnv);
    EXPECT_EQ(userLockDir(), std::filesystem::path(tests));
    const std::vector<std::string> vars = {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
    std::vector<std::string> kept;
    for (const auto& v : vars)
        kept.push_back(std::getenv(v.c_str()) ? std::getenv(v.c_str()) : "");
    ::unsetenv(kLockDirEnv);
    const std::filesystem::path desktop = userLockDir();
    ::setenv("HOME", "/nowhere/else", 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", "/another/cache", 1);
    const std::filesystem::path terminal = userLockDir();
    for (std::size_t i = 0; i < vars.size(); ++i)
        ::setenv(vars[i].c_str(), kept[i].c_str(), 1);
    ::setenv(kLockDirEnv, tests.c_str(), 1);
    EXPECT_EQ(desktop, terminal);
    for (const auto& k : kept)
        EXPECT_FALSE(k.empty() || desktop.string().starts_with(k)) << desktop << " lies in " << k;
    EXPECT_EQ(desktop.filename(), "quorvane");
}

// A project folder is held by one holder at a time; another is told who holds it (the lock
// table's pid and program), and the lock goes when its holder ends, however it ends.
TEST(FolderLock, OneHolderAtATimeAndTheOtherIsToldWho)
{
    test::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const FolderLock held(dir.path());
        char c = held.acquired() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::alarm(60); // a test that stops early never kills it: it goes by itself
        ::pause();   // until killed
        ::_exit(0);
    }
    char c = 0;
    ASSERT_TRUE(test::waitReadable(ready[0])) << "the holder never said whether it holds the lock";
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    {
        const FolderLock second(dir.path());
        EXPECT_FALSE(second.acquired());
        EXPECT_TRUE(second.heldElsewhere());
        ASSERT_TRUE(second.holder());
        EXPECT_EQ(second.holder()->pid, child);
        EXPECT_EQ(second.holder()->program, "test_platform");
    }
    ::kill(child, SIGKILL);
    ASSERT_TRUE(test::waitChild(child)) << "the killed holder did not end";
    ::close(ready[0]);
    ::close(ready[1]);
    const FolderLock after(dir.path());
    EXPECT_TRUE(after.acquired());
    EXPECT_TRUE(after.covers(dir.path() / "." ));
    EXPECT_FALSE(after.covers(dir.path() / ".."));
    // A folder that cannot be opened locks nothing and is held by no one.
    const FolderLock missing(dir.path() / "missing");
    EXPECT_FALSE(missing.acquired());
    EXPECT_FALSE(missing.heldElsewhere());
}

} // namespace
} // namespace qv
