// Clock, FLASH test, clear and buzzer against simulated panels of every kind.
#include "device/download/download_texts.h"
#include "device/tasks/device_command_thread.h"
#include "device/tasks/device_texts.h"
#include "tests/device/device_command_fixture.h"

#include <future>
#include <system_error>

namespace qv::device::test {
namespace {

using Lines = std::vector<std::string>;

// At second 58 or 59 the command sleeps once and sends 10:21:01. Earlier in the minute it sends
// the current minute with the second plus one, so 57 becomes 58 and 0 becomes 1.
TEST(OnSyncClock, SleepsIntoTheNextMinuteAndSendsSecondPlusOne)
{
    struct Case {
        int second;
        std::vector<std::uint8_t> sent; // year lo, hi, month, day, hour, minute, second
        std::size_t sleeps;
    };
    const Case cases[] = {
        {58, {0xEA, 0x07, 12, 10, 10, 21, 1}, 1},
        {59, {0xEA, 0x07, 12, 10, 10, 21, 1}, 1},
        {57, {0xEA, 0x07, 12, 10, 10, 20, 58}, 0},
        {0, {0xEA, 0x07, 12, 10, 10, 20, 1}, 0},
    };
    for (const Case& c : cases) {
        for (const usb::UsbKind kind : kAllKinds) {
            SCOPED_TRACE(std::string(kindName(kind)) + " at second " + std::to_string(c.second));
            // The rig's clock starts at 10:20 and the row's second.
            CommandRig rig(localAt(10, 20, c.second));
            auto panel = rig.addPanel(kind);
            SyncPanelClockWith(rig.deviceOf(kind), rig.services);
            EXPECT_EQ(rig.clock.sleeps().size(), c.sleeps);
            EXPECT_LE(rig.clock.reads(), 2) << "no spinning on the clock";
            EXPECT_EQ(panel->events().clock, c.sent);
            // Each kind ends with the synced message, including after the sleep.
            EXPECT_EQ(rig.drain().messages, Lines{text::kClockSynced});
        }
    }
}

// A failed transfer says so: the clock's would otherwise claim success, the buzzer's leave the
// user guessing.
TEST(OnSyncClock, FailuresShowNoSuccess)
{
    // Both commands are run against the same stalled transfer.
    void (*const commands[])(const Device&, const DeviceCommandServices&) = {
        [](const Device& d, const DeviceCommandServices& s) { SyncPanelClockWith(d, s); },
        [](const Device& d, const DeviceCommandServices& s) { BeepWith(d, 10, s); },
    };
    for (const usb::UsbKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        for (const auto command : commands) {
            CommandRig failedTransfer;
            auto panel = failedTransfer.addPanel(kind);
            const Device device = failedTransfer.deviceOf(kind);
            // On Disk the first transfer is the signature read, so the stall is moved one later,
            // onto the command.
            panel->injectFault(panel->transferCount() + (kind == usb::UsbKind::Disk ? 1 : 0), virtual_panel::SimFault::Stall);
            command(device, failedTransfer.services);
            // Exactly one message, the USB error, for each command and kind.
            EXPECT_EQ(failedTransfer.drain().messages, Lines{text::kUsbError});
        }

        CommandRig unplugged;
        auto gone = unplugged.addPanel(kind);
        // The device is captured while plugged in, then the panel is pulled, so the command meets
        // a stale handle.
        const Device before = unplugged.deviceOf(kind);
        gone->unplug();
        SyncPanelClockWith(before, unplugged.services);
        const Reports r = unplugged.drain();
        // Unplugged is reported as lines, the first being not-connected, with no message box.
        EXPECT_TRUE(r.messages.empty());
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines[0], text::kUsbNotConnected);
    }
    CommandRig none;
    // No device at all gives just the not-connected line.
    SyncPanelClockWith(std::nullopt, none.services);
    EXPECT_EQ(none.drain().lines, Lines{text::kUsbNotConnected});
}

TEST(TestFlash, OnlyReplyOnePasses)
{
    enum class Trouble { None, NoReply, Disconnect };
    struct Case {
        std::uint8_t reply;
        Trouble trouble;
        bool passes;
    };
    // Replies 0 and 2 fail alike; reply 1 fails too when its reply goes missing or the panel
    // drops.
    const Case cases[] = {{1, Trouble::None, true},
                          {0, Trouble::None, false},
                          {2, Trouble::None, false},
                          {1, Trouble::NoReply, false},
                          {1, Trouble::Disconnect, false}};
    for (const Case& c : cases) {
        for (const usb::UsbKind kind : kAllKinds) {
            SCOPED_TRACE(std::string(kindName(kind)) + " reply " + std::to_string(c.reply) + " trouble " +
                         std::to_string(static_cast<int>(c.trouble)));
            CommandRig rig;
            auto panel = rig.addPanel(kind);
            panel->setFlashTestReply(c.reply);
            const Device device = rig.deviceOf(kind);
            const std::size_t open = kind == usb::UsbKind::Disk ? 1 : 0; // the signature read
            if (c.trouble == Trouble::NoReply)
                panel->injectFault(panel->transferCount() + open + 1, virtual_panel::SimFault::NoReply);
            if (c.trouble == Trouble::Disconnect)
                panel->injectFault(panel->transferCount() + open, virtual_panel::SimFault::Disconnect);
            EXPECT_EQ(TestFlashWith(device, rig.services), c.passes);
            const Reports r = rig.drain();
            // A pass only writes the OK line; any failure shows the flash-failed message.
            if (c.passes) {
                EXPECT_EQ(r.lines, Lines{text::kFlashOkLine});
                EXPECT_TRUE(r.messages.empty());
            } else {
                EXPECT_EQ(r.messages, Lines{text::kFlashFailed});
            }
        }
    }
}

TEST(TestFlash, TheDiskPanelGetsThreeClockSecondsBeforeTheRead)
{
    for (const usb::UsbKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        CommandRig rig;
        auto panel = rig.addPanel(kind);
        const Device device = rig.deviceOf(kind);
        // The transfer count once the command is out: the signature read plus the command on Disk,
        // the command alone on the other kinds.
        const std::size_t commandSent = panel->transferCount() + (kind == usb::UsbKind::Disk ? 2 : 1);
        std::vector<std::size_t> transfersAtSleep;
        // Records the transfer count at each sleep, to place the sleeps between the command and
        // the reply read.
        rig.clock.onSleep = [&] { transfersAtSleep.push_back(panel->transferCount()); };
        EXPECT_TRUE(TestFlashWith(device, rig.services));
        if (kind == usb::UsbKind::Disk) {
            // Three sleeps of 1000 ms each, all taken while the count equals commandSent.
            EXPECT_EQ(rig.clock.sleeps(), std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(1000)));
            EXPECT_EQ(transfersAtSleep, std::vector<std::size_t>(3, commandSent)) << "after the command, before the read";
        } else {
            EXPECT_TRUE(rig.clock.sleeps().empty());
        }
    }
}

TEST(OnClearFlash, ConfirmsOnlyAPassedTest)
{
    // Clear-flash confirms with kFlashOk only when the panel's test reply is 1; reply 0 shows the
    // failure.
    for (const std::uint8_t reply : {1, 0}) {
        CommandRig rig;
        auto panel = rig.addPanel(usb::UsbKind::Hid);
        panel->setFlashTestReply(reply);
        ClearFlashProjectWith(rig.deviceOf(usb::UsbKind::Hid), rig.services);
        EXPECT_EQ(rig.drain().messages, Lines{reply == 1 ? text::kFlashOk : text::kFlashFailed});
    }
}

TEST(Buzzer, CoefficientsGoOutUnchanged)
{
    // Zero and the largest 32-bit value are included: the panel must record each coefficient as
    // given, and success shows no message.
    for (const std::uint32_t coefficient : {0u, 10u, 5000u, 0xFFFFFFFFu}) {
        for (const usb::UsbKind kind : kAllKinds) {
            CommandRig rig;
            auto panel = rig.addPanel(kind);
            BeepWith(rig.deviceOf(kind), coefficient, rig.services);
            EXPECT_EQ(panel->events().buzzer, coefficient) << kindName(kind);
            EXPECT_TRUE(rig.drain().messages.empty());
        }
    }
    CommandRig none;
    BeepWith(std::nullopt, 10, none.services);
    EXPECT_EQ(none.drain().messages, Lines{text::kUsbNotConnected});
}

TEST(DeviceCommands, APanelHeldByAnOperationIsRefused)
{
    CommandRig rig;
    auto panel = rig.addPanel(usb::UsbKind::Hid);
    const Device device = rig.deviceOf(usb::UsbKind::Hid);
    // The hold marks the device as taken in rig.list; while it lives, commands must refuse before
    // any transfer.
    UsbDeviceHold hold(rig.list, *device);
    ASSERT_TRUE(hold.held());
    const std::size_t before = panel->transferCount();
    EXPECT_FALSE(TestFlashWith(device, rig.services));
    BeepWith(device, 10, rig.services);
    EXPECT_EQ(panel->transferCount(), before);
    // One held line from each refused command, the flash test and the buzzer.
    EXPECT_EQ(rig.drain().lines, (Lines{text::kDeviceHeld, text::kDeviceHeld}));
}

TEST(DeviceCommandThread, SaysWhyNothingStarted)
{
    // While a command waits for its panel, the next one is refused as still running.
    DeviceCommandThread worker;
    std::promise<void> release;
    // The first job blocks on this future, keeping the worker busy while the second start is
    // tried.
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(worker.start([released] { released.wait(); }).Ok());
    const Result<void> second = worker.start([] {});
    EXPECT_EQ(second.Message(), std::string(text::kCommandRunning));
    release.set_value();
    // After release and join, the worker takes a new job.
    worker.join();
    EXPECT_TRUE(worker.start([] {}).Ok());
    worker.join();

    // No thread to be had: said so, and the worker is not left looking busy.
    DeviceCommandThread starved([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    // Tried twice: the failed first start must not leave the worker marked running, or the second
    // attempt would get the still-running refusal instead.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<void> started = starved.start([] { ADD_FAILURE() << "ran without a thread"; });
        EXPECT_EQ(started.Message(), std::string(text::kNoThread));
        EXPECT_FALSE(starved.running());
    }
}

} // namespace
} // namespace qv::device::test
