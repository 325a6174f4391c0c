#pragma once
// The tool's UDP link to a panel (IPv4): command datagrams {UdpMark, code, sequence}, data
// datagrams with a 9-byte header and up to 1280 bytes. A receive thread waits in poll() with
// a wake-up descriptor and hands one reply at a time to the sender under a lock; it is woken
// and joined before the socket closes. Replies count only from the panel's address and port
// (another sender's could count a lost piece written), and a late answer to the datagram
// before the one in flight is dropped as it arrives, so it can never crowd out the answer
// that follows it. A data datagram is answered only by a reply that repeats its header:
// anything else is dropped, so it never counts as written.
#include "platform/report/result.h"
#include "picture_tool/transport/tool_link.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qv::picture_tool {

inline constexpr std::size_t kUdpPiece = 1280;
inline constexpr std::size_t kUdpHeader = 9;
inline constexpr int kUdpSends = 4;
inline constexpr std::size_t kMaxReply = 1023;

// Set by the test runner: only loopback panels may be reached.
inline constexpr const char* kLoopbackOnlyEnv = "QV_LOOPBACK_ONLY";

// How the sender waits for a reply; tests may drive it.
class ReplyClock {
public:
    virtual ~ReplyClock() = default;
    // Waits until `ready` holds or `limit` has passed; returns ready().
    [[nodiscard]] virtual bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                                       std::chrono::milliseconds limit, const std::function<bool()>& ready) = 0;
};

class SteadyReplyClock final : public ReplyClock {
public:
    [[nodiscard]] bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                               std::chrono::milliseconds limit, const std::function<bool()>& ready) override;
    static SteadyReplyClock& instance();
};

struct UdpAddress {
    std::array<std::uint8_t, 4> ip{192, 168, 1, 18};
    std::uint16_t port = 8088;
};

struct UdpOptions {
    std::chrono::milliseconds replyWait{1000};
    std::chrono::milliseconds releaseWait{20};
    ReplyClock* clock = nullptr; // steady when not set
    // Starts the receive thread; std::thread when not set. May throw std::system_error like it.
    std::function<std::thread(std::function<void()>)> startThread;
};

class UdpToolLink final : public ToolLink {
public:
    // Binds the PC port (0: any free port; a port held elsewhere: a free one) and starts the
    // receive thread. Fails with a reason starting "socket初始化错误" when the socket cannot be
    // made or bound at all, and with "计算机内存不足\r\n" when no thread starts.
    static Result<std::unique_ptr<UdpToolLink>> open(const UdpAddress& panel, std::uint16_t localPort,
                                                     TransferContext& context, UdpOptions options = {});
    ~UdpToolLink() override;
    UdpToolLink(const UdpToolLink&) = delete;
    UdpToolLink& operator=(const UdpToolLink&) = delete;

    // A command sent up to `sends` times; the whole reply datagram, nullopt when none came.
    std::optional<std::vector<std::uint8_t>> exchange(std::uint8_t code, int sends);
    [[nodiscard]] bool writeBlock(std::span<const std::uint8_t> data, std::uint32_t address,
                                  std::uint32_t& status) override;
    // The release {UdpMark, Release, sequence}, sent at most twice.
    void release();

    std::uint16_t localPort() const { return localPort_; }
    std::uint8_t sequence() const { return sequence_; }

private:
    UdpToolLink(int fd, int wake, const UdpAddress& panel, std::uint16_t localPort, TransferContext& context,
                UdpOptions options);
    // `echoed`: only a reply that repeats the datagram's first three bytes answers it.
    std::optional<std::vector<std::uint8_t>> send(std::span<const std::uint8_t> datagram, int sends,
                                                  std::chrono::milliseconds wait, bool echoed = false);
    void receiveLoop();
    // Whether `reply` answers the datagram before the one in flight; under mutex_.
    bool staleLocked(std::span<const std::uint8_t> reply) const;
    // Whether `reply` cannot answer the datagram in flight; under mutex_.
    bool unansweringLocked(std::span<const std::uint8_t> reply) const;

    int fd_;
    int wake_;
    UdpAddress panel_;
    std::uint16_t localPort_;
    TransferContext& context_;
    UdpOptions options_;
    std::uint8_t sequence_ = 0;
    std::mutex mutex_;
    // Headers of the datagram in flight and of the one before it; under mutex_.
    std::optional<std::array<std::uint8_t, 3>> current_;
    std::optional<std::array<std::uint8_t, 3>> previous_;
    bool echoed_ = false; // the datagram in flight takes only a reply that repeats its header
    std::condition_variable replied_;
    std::optional<std::vector<std::uint8_t>> reply_;
    std::thread receiver_;
};

} // namespace qv::picture_tool
