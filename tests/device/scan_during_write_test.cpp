// A download keeps its device while the list is rescanned and the selection moves.
#include "device/panel_commands/panel_commands.h"
#include "device/list/device_scan.h"
#include "tests/device/sim_link_fixture.h"

#include <thread>

namespace qv::device::test {
namespace {

TEST(ScanDuringWrite, TheWriteStaysOnItsDevice)
{
    virtual_panel::SimUsbHost host;
    auto first = host.add(settingsOfKind(usb::UsbKind::Hid, "first"));
    auto second = host.add(settingsOfKind(usb::UsbKind::Hid, "second"));
    UsbDeviceList list;
    EnumDevices(host, list, {});
    // Index 1 is "second", the panel added later; the candidate is copied so the download thread
    // works on a fixed device even while the list changes.
    list.Select(1);
    const usb::UsbCandidate device = *list.Selected();
    ASSERT_EQ(device.node, "second");

    constexpr int kBlocks = 40;
    std::atomic<int> written{0};
    std::atomic<bool> ok{true};
    std::thread download([&] {
        // The hold is taken before the connection opens and lives until the thread returns, so it
        // covers every block written.
        UsbDeviceHold hold(list, device);
        auto c = PanelConnection::open(host, device).ValueOr(nullptr);
        if (!c) {
            ok = false;
            return;
        }
        for (int b = 0; b < kBlocks; ++b) {
            std::uint32_t result = 1;
            // Block b is filled with b+1, which makes each block distinct and never 0xFF; for
            // example, block 0 is 512 bytes of 0x01 at 0x200000.
            const Bytes block(512, static_cast<std::uint8_t>(b + 1));
            // Any nonzero return or nonzero result clears ok, but the loop goes on.
            if (UsbWriteBlock(c->framing(), block, 0x200000 + b * 512, {}, result) != 0 || result != 0)
                ok = false;
            // The count is raised even after a failure so that the rescan loop below always ends.
            ++written;
        }
    });
    // Rescans while the blocks go out: each moves the selection back to "first".
    while (written.load() < kBlocks) {
        EnumDevices(host, list, {});
        EXPECT_EQ(list.Selected()->node, "first");
    }
    download.join();
    EXPECT_TRUE(ok.load());
    for (int b = 0; b < kBlocks; ++b)
        EXPECT_EQ(second->readNand(0x200000 + b * 512, 512), Bytes(512, static_cast<std::uint8_t>(b + 1))) << b;
    // All 40 * 512 = 20480 bytes on "first" must still read as erased 0xFF, and no commands may be
    // ignored there, so no block strayed to it.
    EXPECT_EQ(first->readNand(0x200000, kBlocks * 512), Bytes(kBlocks * 512, 0xFF));
    EXPECT_EQ(first->events().ignoredCommands, 0);
}

} // namespace
} // namespace qv::device::test
