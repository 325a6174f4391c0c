/*
 * Device-command tests run against simulated panels through this rig and read back what the
 * commands reported. FakeClock serves as both the wall clock and the wait clock: each sleep is
 * recorded and moves its seconds forward, and each read of the local time is counted. CommandRig
 * wires its host, device list, clock, report queue and a message-box recorder into one
 * DeviceCommandServices. A test adds panels, runs a command with `services`, then calls drain,
 * which turns the queued reports into output lines and runs queued calls.
 */
#pragma once
// Device commands against simulated panels: a fake clock for the waits and the PC's time,
// and the reports (output lines, message boxes) collected from the queue.
#include "device/tasks/panel_exchanges.h"
#include "tests/device/sim_link_fixture.h"

#include <mutex>

namespace qv::device::test {

class FakeClock final : public WallClock, public WaitClock {
public:
    explicit FakeClock(std::int64_t start) : seconds_(start) {}
    std::int64_t localSeconds() const override
    {
        std::lock_guard lock(mutex_);
        ++reads_;
        return seconds_;
    }
    void sleepFor(std::chrono::milliseconds d) override
    {
        std::lock_guard lock(mutex_);
        sleeps_.push_back(d);
        // onSleep runs while the non-recursive mutex is held, so it must not call sleeps(),
        // reads() or localSeconds() on this clock.
        if (onSleep)
            onSleep();
        // Sleeps round up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, 1 ms gives 1,
        // and 0 ms gives 0.
        seconds_ += (d.count() + 999) / 1000;
    }
    std::vector<std::chrono::milliseconds> sleeps() const
    {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }
    int reads() const
    {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    std::function<void()> onSleep; // set before the command runs

private:
    mutable std::mutex mutex_;
    std::int64_t seconds_;
    // This is mutable because the const localSeconds() counts its own reads.
    mutable int reads_ = 0;
    std::vector<std::chrono::milliseconds> sleeps_;
};

// 2026-12-10 hh:mm:ss local.
inline std::int64_t localAt(int hour, int minute, int second)
{
    return *secondsFromPanelTime(PanelTime{2026, 12, 10, hour, minute, second, 4});
}

struct Reports {
    std::vector<std::string> lines;
    std::vector<std::string> messages;
};

struct CommandRig {
    explicit CommandRig(std::int64_t now = localAt(10, 0, 0)) : clock(now)
    {
        services.host = &host;
        services.list = &list;
        services.wait = &clock;
        services.wall = &clock;
        services.reports = &queue;
        services.messageBox = [this](const std::string& text) { shown.push_back(text); };
    }
    std::shared_ptr<virtual_panel::SimPanel> addPanel(usb::UsbKind kind, const std::string& name = "p")
    {
        return host.add(settingsOfKind(kind, name));
    }
    // The first device of `kind` as a scan finds it.
    Device deviceOf(usb::UsbKind kind) { return candidateOf(host, kind); }
    Reports drain()
    {
        // Queued calls run here, and any box they show lands in `shown`. So the messages are
        // copied only after the drain, and they hold every box shown so far. Lines accumulate in
        // `got` across drains.
        queue.drain([this](Report& r) {
            if (auto* t = std::get_if<ReportText>(&r))
                got.lines.push_back(t->gbk);
            if (auto* c = std::get_if<ReportCall>(&r))
                c->run();
        });
        got.messages = shown;
        return got;
    }

    virtual_panel::SimUsbHost host;
    UsbDeviceList list;
    FakeClock clock;
    ReportQueue queue;
    DeviceCommandServices services;
    std::vector<std::string> shown;
    Reports got;
};

} // namespace qv::device::test
