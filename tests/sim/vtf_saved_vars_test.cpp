// The saved-variables file: creating and claiming slots, rewriting a claimed range, clearing,
// loading into both banks, and refusing bad slot numbers, short headers and damaged slots
// without changing the file or the memory.
#include "model/vars/var_bank.h"
#include "platform/files/atomic_file.h"
#include "sim/vtf/saved_vars.h"
#include "sim/vtf/vtf_layout.h"
#include "tests/fixtures/sparse_file.h"
#include "tests/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// One decoded 16-byte slot-table entry: the marker is byte 1, the address is bytes 4–5, the length
// is bytes 6–7 and the data offset is bytes 8–11, all little-endian, the same layout putSlot
// writes.
struct SlotBytes {
    std::uint8_t marker;
    std::uint16_t address;
    std::uint16_t length;
    std::uint32_t dataOffset;
};

// Marks `slot` of the table at the start of `bytes` in use with these fields.
void putSlot(std::string& bytes, int slot, std::uint16_t address, std::uint16_t length, std::uint32_t offset)
{
    // Entries are 16 bytes each, so slot 3 starts at byte 48. Bytes 0, 2, 3 and 12–15 of the entry
    // keep whatever they held. For address 0x100, p[4] gets 0x00 and p[5] gets 0x01.
    auto* p = reinterpret_cast<std::uint8_t*>(bytes.data()) + slot * 16;
    // The same marker value the tests later expect in a claimed slot.
    p[1] = 0x13;
    p[4] = std::uint8_t(address), p[5] = std::uint8_t(address >> 8);
    p[6] = std::uint8_t(length), p[7] = std::uint8_t(length >> 8);
    for (int i = 0; i < 4; ++i)
        p[8 + i] = std::uint8_t(offset >> (8 * i));
}

// Each test gets a fresh temporary project folder and two zeroed banks. Saves read from `live`;
// loads fill both `shown` and `live`, so a test clears them first when it checks what a load
// wrote.
class SavedVarsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<VarBank> live = std::make_unique<VarBank>();
    std::unique_ptr<VarBank> shown = std::make_unique<VarBank>();

    fs::path file() const { return dir.path() / "NandFlash" / "VarToFlash.vtf"; }

    // A missing or unreadable file yields "<absent>", so it never compares equal to expected
    // contents.
    std::string contents() const
    {
        std::string bytes;
        if (!readWholeFile(file(), bytes))
            return "<absent>";
        return bytes;
    }

    // The ASSERT inside this void helper ends only the helper, not the calling test.
    void writeContents(const std::string& bytes)
    {
        fs::create_directories(file().parent_path());
        ASSERT_TRUE(writeFileAtomically(file(), bytes));
    }

    // Re-reads the whole file on every call and assumes it holds at least (slot + 1) * 16 bytes.
    // p[11] is widened before the 24-bit shift so a high byte does not overflow a promoted int.
    SlotBytes slotAt(int slot) const
    {
        const std::string bytes = contents();
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + slot * 16;
        return {p[1], std::uint16_t(p[4] | p[5] << 8), std::uint16_t(p[6] | p[7] << 8),
                std::uint32_t(p[8] | p[9] << 8 | p[10] << 16 | std::uint32_t(p[11]) << 24)};
    }

    void fillLive(std::int64_t address, int count, std::uint8_t first)
    {
        // Bytes past the bank's end are left out: one case fills across it.
        for (int i = 0; i < count; ++i)
            (void)live->writeByte(address + i, std::uint8_t(first + i));
    }

    bool save(int slot, std::int64_t address, std::int64_t length)
    {
        // Every save goes through the fixture's folder and the live bank.
        return SaveVarToFlash(dir.path(), slot, address, length, *live);
    }
};

TEST_F(SavedVarsTest, FirstSaveCreatesTheFileAndClaimsTheSlot)
{
    fillLive(0x100, 16, 0xA0);
    ASSERT_TRUE(save(3, 0x100, 16));

    const std::string bytes = contents();
    // 512 header bytes for the slot table, then the 16 data bytes appended directly after it.
    ASSERT_EQ(bytes.size(), 512u + 16u);
    const SlotBytes s = slotAt(3);
    EXPECT_EQ(s.marker, 0x13);
    EXPECT_EQ(s.address, 0x100);
    EXPECT_EQ(s.length, 16);
    EXPECT_EQ(s.dataOffset, 512u);
    // fillLive stored 0xA0 + i at 0x100 + i, so the data area holds 0xA0..0xAF in order.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(std::uint8_t(bytes[512 + i]), 0xA0 + i) << i;
    // Only the slot's marker and fields are set; every other header byte stays zero.
    for (std::size_t i = 0; i < 512; ++i)
        if (i < 48 || i >= 64)
            ASSERT_EQ(bytes[i], '\0') << i;
    // Entry bytes 0 and 2 are not part of the claimed fields and stay zero too.
    EXPECT_EQ(bytes[48], '\0');
    EXPECT_EQ(bytes[50], '\0');
}

TEST_F(SavedVarsTest, ClaimedSlotKeepsItsRangeUntilCleared)
{
    fillLive(0x100, 20, 1);
    ASSERT_TRUE(save(3, 0x100, 16));
    const std::string first = contents();

    // A claimed slot refuses any other address or length.
    EXPECT_FALSE(save(3, 0x100, 20)) << "another length";
    EXPECT_FALSE(save(3, 0x101, 16)) << "another address";
    // The refused saves must leave the file byte for byte as it was.
    EXPECT_EQ(contents(), first);

    // The same range again rewrites the bytes in place.
    EXPECT_TRUE(live->writeByte(0x105, 0xEE));
    // The same range reuses offset 512, so the file size does not change.
    ASSERT_TRUE(save(3, 0x100, 16));
    const std::string second = contents();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(std::uint8_t(second[512 + 5]), 0xEE);

    // Cleared, the slot is claimed again with a new area at the end; the old bytes stay.
    ASSERT_TRUE(ClearVarToFlashSlot(dir.path(), 3));
    // Clearing zeroes the marker.
    EXPECT_EQ(slotAt(3).marker, 0);
    // Clearing does not shrink the file.
    EXPECT_EQ(contents().size(), 528u);
    ASSERT_TRUE(save(3, 0x100, 20));
    const std::string third = contents();
    // The 20-byte claim does not fit the freed 16 bytes, so it is appended at 528: 528 + 20 = 548.
    EXPECT_EQ(third.size(), 548u);
    EXPECT_EQ(slotAt(3).dataOffset, 528u);
    EXPECT_EQ(third.substr(512, 16), second.substr(512, 16));
}

// A range cleared and claimed again (each change of the non-volatile range does so) gets a
// freed area that holds it, so the file stops growing; a longer one goes to the end.
TEST_F(SavedVarsTest, AFreedAreaIsReusedByAClaimItHolds)
{
    fillLive(0x100, 32, 1);
    fillLive(0x200, 8, 0x70);
    // Slot 0 takes 512..527 and slot 1 takes 528..535, so the file is 536 bytes.
    ASSERT_TRUE(save(0, 0x100, 16));
    ASSERT_TRUE(save(1, 0x200, 8));
    // Fifty clear-and-claim rounds with the address alternating between 0x100 and 0x101. Each
    // reclaim lands in the freed 16 bytes at 512, so the size stays 536.
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(ClearVarToFlashSlot(dir.path(), 0));
        ASSERT_TRUE(save(0, 0x100 + round % 2, 16)) << round;
    }
    EXPECT_EQ(contents().size(), 536u);
    EXPECT_EQ(slotAt(0).dataOffset, 512u);

    struct Case {
        std::uint16_t length;
        std::uint32_t offset;
        std::size_t size;
    };
    // Length 10 fits the 16-byte area at 512, size 536. Length 17 does not fit, so it is appended
    // at 536, giving 553. Length 16 then returns to 512 and the size stays 553.
    for (const Case& c : {Case{10, 512, 536}, Case{17, 536, 553}, Case{16, 512, 553}}) {
        ASSERT_TRUE(ClearVarToFlashSlot(dir.path(), 0));
        ASSERT_TRUE(save(0, 0x100, c.length)) << c.length;
        EXPECT_EQ(slotAt(0).dataOffset, c.offset) << c.length;
        EXPECT_EQ(contents().size(), c.size) << c.length;
        shown->clear();
        ASSERT_TRUE(LoadVarToFlash(dir.path(), 0, *shown, *live));
        // fillLive put 1 + i at 0x100 + i, so the last byte equals the length. For example, 0x110
        // holds 17.
        EXPECT_EQ(shown->readByte(0x100 + c.length - 1), c.length) << c.length;
        ASSERT_TRUE(LoadVarToFlash(dir.path(), 1, *shown, *live));
        EXPECT_EQ(shown->readByte(0x200), 0x70) << "slot 1 kept";
    }
}

// Thirty whole-bank areas with short gaps between them, the file short of the read limit by
// `room` bytes: a claim that ends right at the limit is appended, one byte more moves the
// areas in use together first, and with a slot that cannot be moved the save is refused.
// Never is a save taken for bytes no load can read.
TEST_F(SavedVarsTest, NoSaveEndsPastWhatALoadReads)
{
    constexpr std::uint16_t kWhole = 0xFFFF;
    constexpr std::size_t kGap = 2000;
    std::string bytes(512, '\0');
    // Every slot except 2 gets a full 0xFFFF-byte area filled with its own number, followed by a
    // 2000-byte gap. That is 30 areas in all.
    for (int slot = 0; slot <= vtf::kLastSlot; ++slot) {
        if (slot == 2)
            continue;
        putSlot(bytes, slot, 0, kWhole, std::uint32_t(bytes.size()));
        bytes.append(kWhole, char(slot));
        bytes.append(kGap, 'x');
    }
    // How many bytes a new area appended at the end can take before the file reaches
    // vtf::kMaxFileSize.
    const std::size_t room = vtf::kMaxFileSize - bytes.size();
    std::string damaged = bytes;
    // Slot 30 keeps its area but gets address 1 with length 0xFFFF, a range ending at 0x10000.
    putSlot(damaged, 30, 1, kWhole, std::uint32_t(bytes.size() - kGap - kWhole)); // a range past the memory

    struct Case {
        const char* what;
        const std::string* file;
        std::size_t length;
        bool saved;
        std::size_t offset, size;
    };
    // Where the areas in use end once they sit back to back from 512 with no gaps between them.
    const std::size_t packed = 512 + 30 * std::size_t{kWhole};
    const Case cases[] = {
        {"ends at the limit", &bytes, room, true, bytes.size(), vtf::kMaxFileSize},
        {"one byte past it", &bytes, room + 1, true, packed, packed + room + 1},
        {"past it beside a damaged slot", &damaged, room + 1, false, 0, damaged.size()},
    };
    for (const Case& c : cases) {
        writeContents(*c.file);
        // The length can run past the bank's end; fillLive skips those bytes.
        fillLive(0x300, int(c.length), 0x61);
        EXPECT_EQ(save(2, 0x300, std::int64_t(c.length)), c.saved) << c.what;
        EXPECT_EQ(contents().size(), c.size) << c.what;
        shown->clear();
        // A load succeeds exactly when the save did, so a refused save leaves nothing loadable in
        // slot 2.
        EXPECT_EQ(LoadVarToFlash(dir.path(), 2, *shown, *live), c.saved) << c.what;
        if (!c.saved) {
            EXPECT_EQ(contents(), *c.file) << c.what;
            continue;
        }
        EXPECT_EQ(slotAt(2).dataOffset, c.offset) << c.what;
        // The expected byte is 0x61 + length - 1 truncated to 8 bits, matching what fillLive
        // stored.
        EXPECT_EQ(shown->readByte(0x300 + std::int64_t(c.length) - 1), std::uint8_t(0x61 + c.length - 1)) << c.what;
        // After moving the areas together, every moved slot still loads its own number at its
        // first and last byte (0 and 0xFFFE).
        for (const int slot : {0, 1, 3, 30}) {
            ASSERT_TRUE(LoadVarToFlash(dir.path(), slot, *shown, *live)) << c.what;
            EXPECT_EQ(shown->readByte(0), slot) << c.what;
            EXPECT_EQ(shown->readByte(kWhole - 1), slot) << c.what;
        }
    }
}

TEST_F(SavedVarsTest, BadArgumentsAreRefusedAndCreateNothing)
{
    struct Case {
        const char* what;
        int slot;
        std::int64_t address, length;
    };
    // 0xFFF0 + 0x10 reaches 0x10000, one past the last address, so that range is refused. 0xFFEF +
    // 0x10 at the end of the test stops at 0xFFFF and is taken.
    const Case cases[] = {
        {"slot 31 is never touched", 31, 0, 4},
        {"negative slot", -1, 0, 4},
        {"range ends at 0x10000", 0, 0xFFF0, 0x10},
        {"negative address", 1, -2, 4},
        {"negative length", 1, 0, -1},
        {"length past the memory", 1, 0, 0x10000},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(save(c.slot, c.address, c.length)) << c.what;
        // No refused call may create the file.
        EXPECT_FALSE(fs::exists(file())) << c.what;
    }
    EXPECT_FALSE(ClearVarToFlashSlot(dir.path(), 31));
    EXPECT_FALSE(LoadVarToFlash(dir.path(), 31, *shown, *live));
    // The largest allowed range ends at 0xFFFF.
    EXPECT_TRUE(save(1, 0xFFEF, 0x10));
}

TEST_F(SavedVarsTest, LoadCopiesIntoBothBanksAndAFreeSlotChangesNothing)
{
    fillLive(0x2000, 8, 0x30);
    ASSERT_TRUE(save(0, 0x2000, 8));
    // The live bank is emptied so the load is the only source of these bytes.
    live->clear();

    // A free slot loads nothing, and both banks stay all zero.
    EXPECT_FALSE(LoadVarToFlash(dir.path(), 5, *shown, *live));
    EXPECT_EQ(shown->snapshot(), std::vector<std::uint8_t>(kVarMemSize, 0));
    EXPECT_EQ(live->snapshot(), std::vector<std::uint8_t>(kVarMemSize, 0));

    ASSERT_TRUE(LoadVarToFlash(dir.path(), 0, *shown, *live));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(shown->readByte(0x2000 + i), 0x30 + i);
        EXPECT_EQ(live->readByte(0x2000 + i), 0x30 + i);
    }
    // The byte right after the 8-byte range stays untouched.
    EXPECT_EQ(live->readByte(0x2008), 0);
}

TEST_F(SavedVarsTest, AbsentFileClearsButDoesNotLoad)
{
    // Clearing a slot when the file is absent succeeds without creating the file.
    EXPECT_TRUE(ClearVarToFlashSlot(dir.path(), 0));
    EXPECT_FALSE(LoadVarToFlash(dir.path(), 0, *shown, *live));
    EXPECT_FALSE(fs::exists(file()));
    // Without a project folder nothing is written beside the program.
    EXPECT_FALSE(SaveVarToFlash({}, 0, 0, 4, *live));
    EXPECT_FALSE(SaveVarToFlash(dir.path() / "gone", 0, 0, 4, *live));
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

TEST_F(SavedVarsTest, ShortHeaderIsRefusedAndKept)
{
    // One byte short of the 512-byte slot table.
    const std::string shortHeader(511, '\0');
    writeContents(shortHeader);
    EXPECT_FALSE(save(0, 0, 4));
    EXPECT_FALSE(ClearVarToFlashSlot(dir.path(), 0));
    EXPECT_FALSE(LoadVarToFlash(dir.path(), 0, *shown, *live));
    EXPECT_EQ(contents(), shortHeader);
}

TEST_F(SavedVarsTest, ATerabyteFileIsRefusedAndKept)
{
    // The fixture's sparse file is kOneTebibyte long, and every call must refuse it without
    // changing its size.
    makeSparseFile(file());
    EXPECT_FALSE(save(0, 0, 4));
    EXPECT_FALSE(ClearVarToFlashSlot(dir.path(), 0));
    EXPECT_FALSE(LoadVarToFlash(dir.path(), 0, *shown, *live));
    EXPECT_EQ(fs::file_size(file()), kOneTebibyte);
}

TEST_F(SavedVarsTest, DamagedSlotIsNeitherLoadedNorWritten)
{
    // Slot 2 is sound (area 512..520); slot 1 is damaged in each case.
    struct Case {
        const char* what;
        std::uint16_t address, length;
        std::uint32_t offset;
    };
    const Case cases[] = {
        {"area inside the slot table", 0x10, 8, 0},
        {"area past the end of the file", 0x10, 8, 4096},
        {"area running past the end", 0x10, 8, 516},
        {"range past the memory", 0xFFFC, 8, 512},
        {"area over another slot's bytes", 0x10, 8, 514},
    };
    for (const Case& c : cases) {
        std::string bytes(520, '\0');
        putSlot(bytes, 2, 0x40, 8, 512);
        putSlot(bytes, 1, c.address, c.length, c.offset);
        bytes.replace(512, 8, "ABCDEFGH");
        writeContents(bytes);
        shown->clear();
        live->clear();
        // The live bank holds bytes at the damaged range, so any write by the refused load would
        // change the snapshot.
        fillLive(c.address, 8, 1);
        const auto before = live->snapshot();

        EXPECT_FALSE(LoadVarToFlash(dir.path(), 1, *shown, *live)) << c.what;
        EXPECT_EQ(shown->snapshot(), std::vector<std::uint8_t>(kVarMemSize, 0)) << c.what;
        EXPECT_EQ(live->snapshot(), before) << c.what;
        // A save naming the damaged slot's own range is refused too.
        EXPECT_FALSE(save(1, c.address, c.length)) << c.what;
        EXPECT_EQ(contents(), bytes) << c.what;
        // The sound slot still works beside the damaged one.
        EXPECT_TRUE(LoadVarToFlash(dir.path(), 2, *shown, *live)) << c.what;
        EXPECT_EQ(shown->readByte(0x40), 'A') << c.what;
    }
}

TEST_F(SavedVarsTest, ReservedSlot31AndExistingLetterCaseArePreserved)
{
    std::string bytes(512, '\0');
    // Slot 31's entry starts at 496.
    bytes.replace(31 * 16, 4, "keep");
    fs::create_directories(dir.path() / "nandflash");
    ASSERT_TRUE(writeFileAtomically(dir.path() / "nandflash" / "vartoflash.VTF", bytes));

    // The save finds the file under its existing lower-case folder and extension and writes into
    // it instead of creating file().
    ASSERT_TRUE(save(4, 0, 2));
    ASSERT_TRUE(ClearVarToFlashSlot(dir.path(), 4));
    EXPECT_FALSE(fs::exists(file()));
    std::string after;
    ASSERT_TRUE(readWholeFile(dir.path() / "nandflash" / "vartoflash.VTF", after));
    EXPECT_EQ(after.substr(31 * 16, 4), "keep");
    // 512 plus the 2 bytes claimed by slot 4; clearing does not shrink the file.
    EXPECT_EQ(after.size(), 514u);
}

TEST_F(SavedVarsTest, ConcurrentSavesKeepEveryClaim)
{
    // Live byte i holds i, so each slot's 4 bytes start with its own address.
    fillLive(0, 30 * 4, 0);
    std::vector<std::thread> threads;
    // Three threads split slots 1..30 by slot modulo 3, and each saves its slots three times with
    // the same range.
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([this, t] {
            for (int round = 0; round < 3; ++round)
                for (int slot = 1 + t; slot <= vtf::kLastSlot; slot += 3)
                    EXPECT_TRUE(save(slot, (slot - 1) * 4, 4));
        });
    for (auto& th : threads)
        th.join();

    // Each slot holds exactly one 4-byte area: 512 + 120.
    EXPECT_EQ(contents().size(), 512u + 30 * 4);
    std::vector<std::uint32_t> offsets;
    for (int slot = 1; slot <= vtf::kLastSlot; ++slot) {
        const SlotBytes s = slotAt(slot);
        EXPECT_EQ(s.marker, 0x13) << slot;
        offsets.push_back(s.dataOffset);
    }
    std::sort(offsets.begin(), offsets.end());
    // After sorting, no two neighbouring offsets are equal, so no two slots share an area.
    EXPECT_EQ(std::adjacent_find(offsets.begin(), offsets.end()), offsets.end());
    // Slot 7 covers addresses (7 - 1) * 4 = 24..27, and address 24 holds 24.
    ASSERT_TRUE(LoadVarToFlash(dir.path(), 7, *shown, *live));
    EXPECT_EQ(shown->readByte(24), 24);
}

} // namespace
} // namespace qv::test
