#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "platform/process/instance_lock.h"
#include "tests/fixtures/sparse_file.h"
#include "tests/fixtures/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

#include <fcntl.h>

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
            EXPECT_NE(error.find("file too large"), std::string::npos) << error;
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

} // namespace
} // namespace qv
