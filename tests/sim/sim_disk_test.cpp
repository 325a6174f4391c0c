// The simulated drives: drive names to folders (and the names that are refused), record files
// (ring and list rules, damaged files, sizes, handles) and the plain-file delete.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <set>

#include "model/vars/var_bank.h"
#include "platform/files/atomic_file.h"
#include "platform/text/gbk.h"
#include "sim/disk/drive_path.h"
#include "sim/disk/record_file.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/sim/record_fixture.h"

namespace qv::sim::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> listing(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(entry.path().lexically_relative(dir).string());
    return names;
}

TEST(SimDrives, NamesMapIntoTheirDriveFolderOnly)
{
    qv::test::TempDir project;
    std::ofstream(project / "A.HMI") << "project";
    struct Case {
        std::string name;
        std::optional<std::string> want; // relative to the project (GBK), or nullopt: refused
        std::string folded;
    };
    const Case cases[] = {
        {"u:\\log.dat", "UsbDisk/LOG.DAT", "U:\\LOG.DAT"},
        {"A:\\data\\x.bin", "SDCard/DATA/X.BIN", "A:\\DATA\\X.BIN"},
        {"F:\\k.txt", "NandFlash/K.TXT", "F:\\K.TXT"},
        // A two-byte name whose trail byte looks like 'a' keeps it.
        {"U:\\\xB0\x61.txt", "UsbDisk/\xB0\x61.TXT", "U:\\\xB0\x61.TXT"},
        {"U:\\abcdefghijk", "UsbDisk/ABCDEFGHIJK", "U:\\ABCDEFGHIJK"}, // 15 characters
        {"U:\\..\\A.HMI", std::nullopt, "U:\\..\\A.HMI"},
        {"U:\\abcdefghijklm", std::nullopt, "U:\\ABCDEFGHIJKLM"}, // 16 characters
        {"U:\\", std::nullopt, "U:\\"},
        {"C:\\abc.txt", std::nullopt, "C:\\ABC.TXT"},
        {"U:/abc.txt", std::nullopt, "U:/ABC.TXT"},
        {"U:\\\\", std::nullopt, "U:\\\\"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.folded);
        std::string name = c.name;
        const auto path = MapDrivePath(name, project.path());
        EXPECT_EQ(name, c.folded) << "folded in place";
        if (!c.want) {
            EXPECT_FALSE(path);
            continue;
        }
        ASSERT_TRUE(path);
        EXPECT_EQ(*path, project.path() / *gbkToUtf8(*c.want));
    }
    const auto before = listing(project.path());
    std::string escape = "U:\\..\\A.HMI";
    EXPECT_FALSE(DeletePlainFile(escape, project.path()));
    EXPECT_EQ(listing(project.path()), before) << "the project folder is untouched";
    EXPECT_TRUE(fs::exists(project / "A.HMI"));
}

TEST(SimDrives, DeletePlainFileSaysWhetherTheFileIsGone)
{
    qv::test::TempDir project;
    fs::create_directories(project / "UsbDisk" / "sub");
    std::ofstream(project / "UsbDisk" / "x.bin") << "x";
    std::string present = "U:\\x.bin", absent = "U:\\y.bin", folder = "U:\\sub";
    EXPECT_TRUE(DeletePlainFile(present, project.path()));
    EXPECT_FALSE(fs::exists(project / "UsbDisk" / "x.bin"));
    EXPECT_TRUE(DeletePlainFile(absent, project.path())) << "absent counts as gone";
    EXPECT_FALSE(DeletePlainFile(folder, project.path())) << "a folder is still there";
}

TEST(RecordFiles, RingKeepsTheNewestAndADeleteTurnsItIntoAList)
{
    RecordFixture f;
    const int h = f.open("ring.dat", 1, 3);
    ASSERT_EQ(h, 1);
    for (char c : {'A', 'B', 'C'})
        ASSERT_TRUE(f.append(h, c, false));
    EXPECT_FALSE(f.append(h, 'D', false)) << "full without overwrite";
    ASSERT_TRUE(f.append(h, 'D', true));
    EXPECT_EQ(f.files.count(h), 3u);
    EXPECT_EQ(f.record(h, 0), 'D');
    EXPECT_EQ(f.record(h, 1), 'C');
    EXPECT_EQ(f.record(h, 2), 'B');
    EXPECT_EQ(f.record(h, 3), '?');

    ASSERT_TRUE(f.files.remove(h, 0));
    EXPECT_EQ(f.files.count(h), 2u);
    EXPECT_EQ(f.record(h, 0), 'C');
    EXPECT_EQ(f.record(h, 1), 'B');
    ASSERT_TRUE(f.append(h, 'E', false));
    EXPECT_EQ(f.record(h, 0), 'E');
    EXPECT_EQ(f.record(h, 1), 'C');
    // The freed place (where D was, place 0) took E.
    std::string bytes;
    ASSERT_TRUE(readWholeFile(f.path("ring.dat"), bytes));
    EXPECT_EQ(bytes[512 + 512 + 0], 'E');
    EXPECT_FALSE(f.append(h, 'F', false)) << "a full list without overwrite";
    ASSERT_TRUE(f.append(h, 'F', true));
    EXPECT_EQ(f.record(h, 0), 'F');
    EXPECT_EQ(f.record(h, 1), 'E');
    EXPECT_EQ(f.record(h, 2), 'C');

    // Deleting in the middle links around the record.
    ASSERT_TRUE(f.files.remove(h, 1));
    EXPECT_EQ(f.record(h, 0), 'F');
    EXPECT_EQ(f.record(h, 1), 'C');
    EXPECT_TRUE(f.files.rewrite(h, *f.memory, 0x100, 1));
    EXPECT_EQ(f.record(h, 1), 'F');
}

// The only record goes with a delete whatever the count of appends: a one-place ring written
// more than once has no record 1, and its delete once failed and kept the record.
TEST(RecordFiles, DeletingTheOnlyRecordEmptiesTheFile)
{
    for (const int appends : {1, 2, 3}) {
        SCOPED_TRACE(appends);
        RecordFixture f;
        const int h = f.open("one.dat", 1, 1);
        ASSERT_EQ(h, 1);
        for (int i = 0; i < appends; ++i)
            ASSERT_TRUE(f.append(h, static_cast<char>('A' + i), true));
        ASSERT_EQ(f.record(h, 0), 'A' + appends - 1);
        ASSERT_TRUE(f.files.remove(h, 0));
        EXPECT_EQ(f.files.count(h), 0u);
        EXPECT_EQ(f.record(h, 0), '?');
        ASSERT_TRUE(f.append(h, 'Z', false)) << "the freed place takes the next record";
        EXPECT_EQ(f.record(h, 0), 'Z');
        EXPECT_EQ(f.files.count(h), 1u);
    }
}

TEST(RecordFiles, HandlesBelongToTheRunAndAreLimitedToFour)
{
    RecordFixture f;
    EXPECT_EQ(f.open("a.dat", 4, 10), 1);
    EXPECT_EQ(f.open("b.dat", 4, 10), 2);
    EXPECT_EQ(f.open("a.dat", 4, 10), 1) << "an open path gives its handle";
    EXPECT_EQ(f.open("c.dat", 4, 10), 3);
    EXPECT_EQ(f.open("d.dat", 4, 10), 4);
    EXPECT_EQ(f.open("e.dat", 4, 10), 0) << "a fifth file";
    EXPECT_EQ(f.files.close(2), 2);
    EXPECT_EQ(f.files.close(5), 0);
    EXPECT_EQ(f.open("e.dat", 4, 10), 2);
    EXPECT_EQ(f.open("f.dat", 5, 10), 0) << "a size the file does not have";
    EXPECT_EQ(f.open("g.dat", 0, 10), 0);
    EXPECT_EQ(f.open("g.dat", 0x4001, 10), 0);
    EXPECT_EQ(f.open("g.dat", 4, 0), 0);

    // A new run: its open reads the file as it is now, not the old run's copy of the head.
    ASSERT_TRUE(f.append(1, 'x', false));
    RecordFiles other;
    const int h = other.open(f.project.path(), f.path("a.dat"), 4, 10);
    ASSERT_GE(h, 1);
    ASSERT_TRUE(other.append(h, *f.memory, 0x100, false));
    ASSERT_TRUE(other.append(h, *f.memory, 0x100, false));
    f.files.closeAll();
    EXPECT_EQ(f.files.count(1), 0u);
    EXPECT_EQ(f.open("a.dat", 4, 10), 1);
    EXPECT_EQ(f.files.count(1), 3u);
}

TEST(RecordFiles, SizesPastOneGibibyteAreRefusedBeforeAnythingIsWritten)
{
    RecordFixture f;
    EXPECT_EQ(f.open("huge.dat", 1, 0xFFFFFFFF), 0);
    EXPECT_EQ(f.open("big.dat", 0x4000, 0x10000), 0);
    EXPECT_FALSE(fs::exists(f.project / "UsbDisk")) << "nothing made";
}

// A new file's link table is written a piece at a time, and the largest takes seconds: a stop
// request ends it, and the file is not made (nor left half made under another name).
TEST(RecordFiles, AStopEndsANewFilesLinkTableAndLeavesNothing)
{
    qv::test::TempDir project;
    std::atomic<int> stop{1};
    RecordFiles files(nullptr, &stop);
    const fs::path path = project / "UsbDisk" / "LOG.DAT";
    EXPECT_EQ(files.open(project.path(), path, 1, 1'000'000), 0);
    EXPECT_EQ(listing(project / "UsbDisk"), std::set<std::string>{});
    stop = 0;
    EXPECT_EQ(files.open(project.path(), path, 1, 1'000'000), 1);
}

// A file whose numbers lie: each is refused with 0, never followed.
TEST(RecordFiles, DamagedFilesFail)
{
    struct Damage {
        const char* name;
        std::size_t offset;
        std::vector<std::uint8_t> bytes; // written over the file
        bool openFails;
    };
    const Damage cases[] = {
        {"HeadPastCapacity", 8, {11, 0, 0, 0}, true},
        {"HeadAtCapacity", 8, {10, 0, 0, 0}, false},
        {"OtherRecordSize", 2, {8, 0}, true},
        {"NotARecordFile", 0, {'x'}, true},
        {"LinkPastCapacity", 512 + 4 * 3, {50, 0, 0, 0}, false}, // the newest record's link
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        RecordFixture f;
        const int h = f.open("log.dat", 4, 10);
        ASSERT_EQ(h, 1);
        for (char c : {'a', 'b', 'c', 'd'})
            ASSERT_TRUE(f.append(h, c, false));
        ASSERT_TRUE(f.files.remove(h, 3)); // a list now: the links count
        f.files.closeAll();
        std::string bytes;
        ASSERT_TRUE(readWholeFile(f.path("log.dat"), bytes));
        std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(d.offset));
        ASSERT_TRUE(writeFileAtomically(f.path("log.dat"), bytes));
        const int again = f.open("log.dat", 4, 10);
        if (d.openFails) {
            EXPECT_EQ(again, 0);
            continue;
        }
        ASSERT_EQ(again, 1);
        EXPECT_EQ(f.record(again, 1), '?');
        EXPECT_FALSE(f.files.rewrite(again, *f.memory, 0x100, 1));
        EXPECT_FALSE(f.files.remove(again, 1));
    }
}

// A file may end before its places, as one that grows a record at a time does: it opens, a
// record past its end does not read, and a write there grows the file.
TEST(RecordFiles, AFileShorterThanItsPlacesOpensAndGrows)
{
    constexpr std::uint64_t kPlaces = 512 + 512; // head and link table of 10 places of 4 bytes
    const struct {
        const char* what;
        int appends;
        std::uint64_t cutAt;
        std::string records; // records 0, 1, ... as read after the cut ('?': past the end)
    } cases[] = {
        {"head and links only", 0, kPlaces, ""},
        {"inside the newest record", 3, kPlaces + 4 * 2 + 2, "?ba"},
        {"after the newest record", 3, kPlaces + 4 * 3, "cba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordFixture f;
        ASSERT_EQ(f.open("log.dat", 4, 10), 1);
        for (int i = 0; i < c.appends; ++i)
            ASSERT_TRUE(f.append(1, static_cast<char>('a' + i), false));
        f.files.closeAll();
        fs::resize_file(f.path("log.dat"), c.cutAt);

        const int h = f.open("log.dat", 4, 10);
        ASSERT_EQ(h, 1);
        ASSERT_EQ(f.files.count(h), c.records.size());
        std::string got;
        for (std::uint32_t n = 0; n < c.records.size(); ++n)
            got += f.record(h, n);
        EXPECT_EQ(got, c.records);
        EXPECT_EQ(fs::file_size(f.path("log.dat")), c.cutAt) << "reads leave the file as it is";

        if (!c.records.empty()) {
            EXPECT_TRUE(f.files.rewrite(h, *f.memory, 0x100, 0));
            EXPECT_NE(f.record(h, 0), '?');
        }
        ASSERT_TRUE(f.append(h, 'z', false));
        EXPECT_EQ(f.record(h, 0), 'z');
        EXPECT_EQ(fs::file_size(f.path("log.dat")), std::max(c.cutAt, kPlaces + 4 * (c.appends + 1)));
    }
}

} // namespace
} // namespace qv::sim::test
