#pragma once
// The worker a device command's exchange runs on, one command at a time, so the GUI keeps
// handling events while a panel is slow or silent.
#include "platform/report/result.h"

#include <atomic>
#include <functional>
#include <thread>

namespace qv::device {

class DeviceCommandThread {
public:
    // Starts a thread running its argument; may throw std::system_error like std::thread.
    using Starter = std::function<std::thread(std::function<void()>)>;

    DeviceCommandThread() = default;
    explicit DeviceCommandThread(Starter starter) : starter_(std::move(starter)) {}
    ~DeviceCommandThread() { join(); }
    DeviceCommandThread(const DeviceCommandThread&) = delete;
    DeviceCommandThread& operator=(const DeviceCommandThread&) = delete;

    // Starts `job`; nothing starts while the previous one runs or when no thread can be
    // made, and the failure says which (GBK, an output line).
    Result<void> start(std::function<void()> job);
    bool running() const { return running_.load(); }
    void join();

private:
    Starter starter_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

} // namespace qv::device
