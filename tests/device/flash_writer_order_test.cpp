// The bad-block rule as the panel sees it: the block writes it receives, in order, when a
// piece meets a bad block that is not the first it covers, when the current address lies
// inside its block, and when the block after the bad one is past the flash.
#include "device/download/download_texts.h"
#include "device/download/flash_writer.h"
#include "compiler/image/le_bytes.h"
#include "tests/device/sim_link_fixture.h"

namespace qv::device::test {
namespace {

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>; // flash address, length

Writes blockWrites(const SimLink& sim)
{
    Writes writes;
    for (const auto& t : sim.wire())
        if (t.out && t.pipe == 1 && t.bytes.size() == 9 && t.bytes[0] == 0x01)
            writes.emplace_back(image::getU32(t.bytes, 1), image::getU32(t.bytes, 5));
    return writes;
}

constexpr std::uint32_t kBlock = 0x4000;
const NandGeometry kGeometry{511, 64u << 20, kBlock, ~(kBlock - 1)};

TEST(FlashWriterOrder, BadBlocksInsideAPieceAndUnderAnUnalignedStart)
{
    SimLink sim(usb::UsbKind::EzUsb);
    ASSERT_TRUE(sim.connection);
    sim.panel->setBadBlocks({129, 133});
    std::vector<std::string> lines;
    FlashWriter w(sim.link(), kGeometry, {}, nullptr, [&](const std::string& s) { lines.push_back(s); });
    w.current = 0x200000;
    std::uint32_t at = 0;
    std::vector<std::uint32_t> bad;
    // 24 KiB from block 128 covers block 129: written again from block 130.
    ASSERT_TRUE(w.write(Bytes(0x6000, 1), at, [&](std::uint32_t b) { bad.push_back(b); }));
    EXPECT_EQ(at, 0x208000u);
    // From the middle of block 133, which is bad: again at the start of block 134.
    w.current = 0x216000;
    ASSERT_TRUE(w.write(Bytes(0x100, 2), at, [&](std::uint32_t b) { bad.push_back(b); }));
    EXPECT_EQ(at, 0x218000u);
    EXPECT_EQ(blockWrites(sim), (Writes{{0x200000, 0x6000}, {0x208000, 0x6000}, {0x216000, 0x100}, {0x218000, 0x100}}));
    EXPECT_EQ(bad, (std::vector<std::uint32_t>{129, 133}));
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(sim.panel->readNand(0x208000, 4), Bytes(4, 1));
    EXPECT_EQ(sim.panel->readNand(0x218000, 4), Bytes(4, 2));
}

TEST(FlashWriterOrder, ABadLastBlockLeavesNoRoom)
{
    SimLink sim(usb::UsbKind::EzUsb);
    ASSERT_TRUE(sim.connection);
    const std::uint32_t last = kGeometry.capacity / kBlock - 1;
    sim.panel->setBadBlocks({last});
    std::vector<std::string> lines;
    FlashWriter w(sim.link(), kGeometry, {}, nullptr, [&](const std::string& s) { lines.push_back(s); });
    w.current = last * kBlock;
    std::uint32_t at = 0;
    EXPECT_FALSE(w.write(Bytes(0x100, 3), at));
    EXPECT_EQ(blockWrites(sim), (Writes{{last * kBlock, 0x100}}));
    EXPECT_EQ(lines, (std::vector<std::string>{text::kNoCapacity, text::kDownloadFailedLine}));
}

} // namespace
} // namespace qv::device::test
