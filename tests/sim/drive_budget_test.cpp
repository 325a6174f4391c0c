// The simulated drives together hold no more than the panel's largest card: a record file
// that would pass it is not made, a plain-file write that would grow past it writes nothing,
// each with one output line; new record files take no disk for their empty places.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/vars/var_bank.h"
#include "platform/files/confined_folder.h"
#include "platform/text/gbk.h"
#include "sim/disk/drive_path.h"
#include "sim/disk/simulated_disks.h"
#include "tests/fixtures/sparse_file.h"
#include "tests/fixtures/temp_dir.h"

namespace qv::sim::test {
namespace {

namespace fs = std::filesystem;

// A project whose SD card already holds `filler` bytes (a file that takes no disk), the
// output lines of a run, and the run's drives.
struct DriveProject {
    qv::test::TempDir project;
    std::vector<std::string> lines;
    std::uint64_t token = setRefusalReporter([this](const std::string& line) { lines.push_back(line); });
    SimulatedDisks disks;

    explicit DriveProject(std::uint64_t filler)
    {
        fs::create_directories(project / "UsbDisk");
        fs::create_directories(project / "NandFlash");
        qv::test::makeSparseFile(project / "SDCard" / "OLD" / "FILL.BIN", filler);
    }
    ~DriveProject() { clearRefusalReporter(token); }

    fs::path usb(const char* name) const { return project / "UsbDisk" / name; }
    int openRecords(const char* name, std::uint32_t capacity)
    {
        return disks.records.open(project.path(), usb(name), kRecordSize, capacity);
    }
    static constexpr std::uint16_t kRecordSize = 0x4000;
};

std::uint64_t recordFileSize(std::uint32_t capacity)
{
    RecordFileHead head;
    head.recordSize = DriveProject::kRecordSize;
    head.capacity = capacity;
    return head.fileSize();
}

TEST(DriveBudget, ARecordFileIsMadeOnlyWithinTheBudget)
{
    constexpr std::uint32_t kCapacity = 1000;
    const std::uint64_t size = recordFileSize(kCapacity);
    struct Case {
        const char* what;
        std::uint64_t filler;
        bool made;
    };
    const Case cases[] = {
        {"fills the budget exactly", kDriveBudgetBytes - size, true},
        {"one byte past it", kDriveBudgetBytes - size + 1, false},
    };
    for (const Case& c : cases) {
        DriveProject d(c.filler);
        const int handle = d.openRecords("LOG.DAT", kCapacity);
        EXPECT_EQ(handle != 0, c.made) << c.what;
        EXPECT_EQ(fs::exists(d.usb("LOG.DAT")), c.made) << c.what;
        ASSERT_EQ(d.lines.size(), c.made ? 0u : 1u) << c.what;
        if (c.made)
            continue;
        EXPECT_NE(d.lines.front().find("UsbDisk/LOG.DAT"), std::string::npos) << c.what;
        // Asked again, the same file is refused again without another line.
        EXPECT_EQ(d.openRecords("LOG.DAT", kCapacity), 0) << c.what;
        EXPECT_EQ(d.lines.size(), 1u) << c.what;
    }
}

// A program opening record files of a hundred megabytes under new names, as fast as it can:
// the files stop at the budget, and each takes the disk of its head and links only.
TEST(DriveBudget, NewNamesStopAtTheBudgetAndTakeLittleDisk)
{
    DriveProject d(0);
    constexpr std::uint32_t kCapacity = 6400; // 100 MiB of places
    int made = 0;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "LOG" + std::to_string(i) + ".DAT";
        const int handle = d.openRecords(name.c_str(), kCapacity);
        if (handle != 0) {
            ++made;
            d.disks.records.close(handle);
        }
    }
    EXPECT_EQ(made, static_cast<int>(kDriveBudgetBytes / recordFileSize(kCapacity)));
    EXPECT_EQ(d.lines.size(), static_cast<std::size_t>(12 - made));
    struct stat st{};
    ASSERT_EQ(::stat(d.usb("LOG0.DAT").c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), recordFileSize(kCapacity));
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, std::uint64_t{1} << 20);
    // A deleted file's bytes are free again.
    std::string name = "U:\\LOG0.DAT";
    ASSERT_TRUE(DeletePlainFile(name, d.project.path()));
    d.disks.budget.recount();
    EXPECT_NE(d.openRecords("LOG99.DAT", kCapacity), 0);
}

TEST(DriveBudget, APlainFileGrowsOnlyWithinTheBudget)
{
    constexpr std::uint64_t kRoom = 100;
    DriveProject d(kDriveBudgetBytes - kRoom - 10);
    std::ofstream(d.usb("DATA.BIN")) << "0123456789";
    auto memory = std::make_unique<VarBank>();
    for (int i = 0; i < 200; ++i)
        EXPECT_TRUE(memory->writeByte(0x100 + i, static_cast<std::uint8_t>('a' + i % 26)));
    d.disks.plain.open(ConfinedFolder(d.project.path()), d.usb("DATA.BIN"));
    ASSERT_TRUE(d.disks.plain.isOpen());

    d.disks.plain.seek(5);
    d.disks.plain.write(*memory, 0x100, 5); // inside the file: no growth
    d.disks.plain.seek(10);
    d.disks.plain.write(*memory, 0x100, kRoom + 1); // one byte past the budget: nothing
    EXPECT_EQ(fs::file_size(d.usb("DATA.BIN")), 10u);
    EXPECT_EQ(d.lines.size(), 1u);
    d.disks.plain.seek(10);
    d.disks.plain.write(*memory, 0x100, kRoom); // exactly to the budget
    EXPECT_EQ(fs::file_size(d.usb("DATA.BIN")), 10 + kRoom);
    d.disks.plain.seek(std::uint32_t{1} << 31); // a hole counts at its size
    d.disks.plain.write(*memory, 0x100, 1);
    EXPECT_EQ(fs::file_size(d.usb("DATA.BIN")), 10 + kRoom);
    EXPECT_EQ(d.lines.size(), 1u);
}

// A record file shorter than its places (copied in, grown a record at a time) opens without a
// claim; each write past its end claims what it adds, and one the budget has no room for
// writes nothing.
TEST(DriveBudget, AShortRecordFileGrowsOnlyWithinTheBudget)
{
    constexpr std::uint32_t kCapacity = 1000;
    RecordFileHead head;
    head.recordSize = DriveProject::kRecordSize;
    head.capacity = kCapacity;
    head.head = kCapacity;
    const std::uint64_t places = head.placeOffset(0);
    for (const std::uint64_t spare : {std::uint64_t{0}, std::uint64_t{1}}) {
        SCOPED_TRACE(spare);
        DriveProject d(kDriveBudgetBytes - places - DriveProject::kRecordSize + spare);
        {
            const int fd = ::open(d.usb("LOG.DAT").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            EXPECT_TRUE(writeNewRecordFile(fd, head));
            EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(places)), 0);
            ::close(fd);
        }
        const int handle = d.openRecords("LOG.DAT", kCapacity);
        ASSERT_NE(handle, 0);
        EXPECT_TRUE(d.lines.empty());
        auto memory = std::make_unique<VarBank>();
        EXPECT_EQ(d.disks.records.append(handle, *memory, 0, false), spare == 0);
        EXPECT_EQ(fs::file_size(d.usb("LOG.DAT")), spare == 0 ? places + DriveProject::kRecordSize : places);
        EXPECT_EQ(d.lines.size(), spare == 0 ? 0u : 1u);
        EXPECT_EQ(d.disks.records.count(handle), spare == 0 ? 1u : 0u);
    }
}

// The refusal's line is GBK: a file name GBK cannot hold shows '?' there, never UTF-8 bytes.
TEST(DriveBudget, ARefusedNameGbkCannotHoldShowsAsQuestionMark)
{
    DriveProject d(kDriveBudgetBytes);
    const fs::path file = d.project / "UsbDisk" / fs::path(u8"LOG\U0001F600.DAT");
    EXPECT_EQ(d.disks.records.open(d.project.path(), file, DriveProject::kRecordSize, 1000), 0);
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_NE(d.lines.front().find("UsbDisk/LOG?.DAT"), std::string::npos);
    EXPECT_TRUE(gbkToUtf8(d.lines.front()).has_value());
}

} // namespace
} // namespace qv::sim::test
