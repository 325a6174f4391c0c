#include "device/tasks/device_command_thread.h"

#include "device/download/download_texts.h"
#include "device/tasks/device_texts.h"

#include <system_error>

namespace qv::device {

Result<void> DeviceCommandThread::start(std::function<void()> job)
{
    if (running_.exchange(true))
        return Failure{std::string(text::kCommandRunning)};
    if (thread_.joinable())
        thread_.join(); // the previous command has ended: only its thread is left
    auto body = [this, job = std::move(job)] {
        job();
        running_ = false;
    };
    try {
        thread_ = starter_ ? starter_(std::move(body)) : std::thread(std::move(body));
    } catch (const std::system_error&) {
        // Nothing runs, so the next command may try again.
        running_ = false;
        return Failure{std::string(text::kNoThread)};
    }
    return Done();
}

void DeviceCommandThread::join()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace qv::device
