// Where the tool's writers put a block when the panel reports bad blocks: the next block
// after each, the last start the area allows, and no room left.
#include "picture_tool/picture_download/picture_download.h"
#include "tests/picture_tool/message_report.h"

#include <gtest/gtest.h>

#include <deque>

namespace qv::picture_tool {
namespace {

// Answers each block write with the next scripted status word (0 once they run out) and
// keeps the addresses written to.
struct ScriptedLink final : ToolLink {
    // Consumed front first, one per write that reaches the panel.
    std::deque<std::uint32_t> statuses;
    // When set, each write fails before any status is read or consumed.
    bool transportFails = false;
    std::vector<std::uint32_t> writes;

    bool writeBlock(std::span<const std::uint8_t>, std::uint32_t address, std::uint32_t& status) override
    {
        // The address is recorded before the failure check, so failed attempts are counted too.
        writes.push_back(address);
        if (transportFails)
            return false;
        status = 0;
        if (!statuses.empty()) {
            status = statuses.front();
            statuses.pop_front();
        }
        return true;
    }
};

TEST(BlockPlacement, BadBlocksTheLastBlockAndNoRoom)
{
    // All the cases below step through flash in blocks of 0x4000 bytes.
    const FlashGeometry g = *flashGeometry(0); // 16 KiB blocks
    const std::uint32_t end = g.pictureAreaEnd();
    struct Case {
        const char* what;
        std::uint32_t start;
        std::size_t length;
        std::deque<std::uint32_t> statuses;
        Placed placed;
        std::vector<std::uint32_t> writes;
        std::uint64_t address; // after the call
        std::string message;   // the last one, if any
    };
    // The status word names a bad address. When it falls in a block the record covers, the block
    // is rewritten at the next block boundary after it: 0x23C00+0x800 reaches into block 0x24000,
    // so 0x27FFF moves the write to 0x28000. An address outside the record's blocks fails with
    // kBadStatus and leaves the address as it was: 0x23C00+0x400 ends exactly at 0x24000, so
    // 0x24000 is outside. A skip onto end is still written; a skip past end reports Full without
    // writing again.
    const std::vector<Case> cases{
        {"a good block", 0x20400, 0x400, {}, Placed::Written, {0x20400}, 0x20400, ""},
        {"bad under the record", 0x20400, 0x400, {0x20400}, Placed::Written, {0x20400, 0x24000}, 0x24000, ""},
        {"the bad block's start, before the record", 0x20400, 0x400, {0x20000}, Placed::Written, {0x20400, 0x24000},
         0x24000, ""},
        {"the record's second block, past its end", 0x23C00, 0x800, {0x27FFF}, Placed::Written, {0x23C00, 0x28000},
         0x28000, ""},
        {"two bad blocks in a row", 0x20000, 0x400, {0x20000, 0x24000}, Placed::Written, {0x20000, 0x24000, 0x28000},
         0x28000, ""},
        {"the block after the record's", 0x23C00, 0x400, {0x24000}, Placed::Failed, {0x23C00}, 0x23C00, text::kBadStatus},
        {"a block before the record's", 0x20400, 0x400, {0x1FFFF}, Placed::Failed, {0x20400}, 0x20400, text::kBadStatus},
        {"skipped onto the area's last start", end - 0x4000, 0x400, {end - 0x4000}, Placed::Written,
         {end - 0x4000, end}, end, ""},
        {"skipped past the area's end", end, 0x400, {end}, Placed::Full, {end}, end + 0x4000, ""},
    };
    for (const Case& c : cases) {
        ScriptedLink link;
        link.statuses = c.statuses;
        test::MessageReport report;
        TransferContext context;
        // placeBlock takes the start address and updates it in place.
        std::uint64_t address = c.start;
        const std::vector<std::uint8_t> data(c.length, 0x82);
        EXPECT_EQ(placeBlock(link, data, address, end, g, report, context), c.placed) << c.what;
        EXPECT_EQ(link.writes, c.writes) << c.what;
        EXPECT_EQ(address, c.address) << c.what;
        // Only the last message is compared; an empty report counts as "".
        EXPECT_EQ(report.messages.empty() ? "" : report.messages.back(), c.message) << c.what;
    }
}

TEST(BlockPlacement, AFailedWriteSaysWhetherTheUserStoppedIt)
{
    const FlashGeometry g = *flashGeometry(1);
    for (const bool stopped : {false, true}) {
        ScriptedLink link;
        link.transportFails = true;
        test::MessageReport report;
        // The stop flag is set before the call; the write still fails the same way, and only the
        // message tells the two cases apart.
        std::atomic<bool> abort{stopped};
        TransferContext context{&abort, {}};
        std::uint64_t address = g.baseOffset;
        const std::vector<std::uint8_t> data(0x800, 0x82);
        EXPECT_EQ(placeBlock(link, data, address, g.pictureAreaEnd(), g, report, context), Placed::Failed);
        // A transport failure ends placement after one attempt, with no skip and no retry.
        EXPECT_EQ(link.writes, std::vector<std::uint32_t>{g.baseOffset});
        EXPECT_EQ(report.messages, std::vector<std::string>{stopped ? text::kAborted : text::kCommFailed});
    }
}

} // namespace
} // namespace qv::picture_tool
