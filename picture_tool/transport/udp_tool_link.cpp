/*
 * Opens an IPv4 UDP socket to the panel, binds a PC port and runs a receive thread that filters
 * datagrams and hands at most one reply to the sender through mutex_, reply_ and the replied_
 * condition variable. send() records the header of the datagram in flight (current_) and of the
 * one before it (previous_), and the receive thread checks every reply against them. exchange,
 * writeBlock and release all go through send and move sequence_ on. The constructor is private, so
 * open() is the only way a link is made, and the destructor wakes the receive thread through the
 * eventfd and joins it before both descriptors close.
 */
#include "picture_tool/transport/udp_tool_link.h"

#include "compiler/image/le_bytes.h"
#include "picture_tool/transport/transport_texts.h"
#include "platform/text/gbk.h"
#include "platform/text/system_error.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace qv::picture_tool {
namespace {

// The four address bytes are copied in order into s_addr, so they stay in network order:
// {192,168,1,18} becomes 192.168.1.18. Only the port needs htons.
sockaddr_in socketAddress(const UdpAddress& a)
{
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    std::memcpy(&s.sin_addr.s_addr, a.ip.data(), 4);
    return s;
}

// GBK: the tool's text and the system's reason.
std::string failure()
{
    // errno is read first, before building the string can change it.
    const int err = errno;
    return std::string(text::kSocketFailed) + ": " + systemErrorGbk(err);
}

// getsockname writes the bound port back into `local`, and open() reports that port as localPort;
// after binding port 0 it is the port the system chose.
bool bindTo(int fd, sockaddr_in& local)
{
    socklen_t len = sizeof local;
    return ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
           ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0;
}

} // namespace

bool SteadyReplyClock::waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                               std::chrono::milliseconds limit, const std::function<bool()>& ready)
{
    // wait_for with a predicate absorbs spurious wake-ups and returns the predicate's value at the
    // end, so a reply stored just at the limit still counts.
    return cv.wait_for(lock, limit, ready);
}

SteadyReplyClock& SteadyReplyClock::instance()
{
    // A function-local static is built once, on first use, with thread-safe initialisation.
    static SteadyReplyClock clock;
    return clock;
}

Result<std::unique_ptr<UdpToolLink>> UdpToolLink::open(const UdpAddress& panel, std::uint16_t localPort,
                                                       TransferContext& context, UdpOptions options)
{
    const auto fail = [](std::string text) { return Failure{std::move(text)}; };
    // The variable only has to be set, with any value, to refuse every panel outside 127.x.x.x
    // before any socket is made.
    if (std::getenv(kLoopbackOnlyEnv) != nullptr && panel.ip[0] != 127)
        return fail(std::string(text::kSocketFailed) + ": " + text::kLoopbackOnly);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(failure());
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(localPort);
    // A loopback panel binds the socket to loopback only; any other panel binds every interface.
    local.sin_addr.s_addr = panel.ip[0] == 127 ? htonl(INADDR_LOOPBACK) : htonl(INADDR_ANY);
    // A PC port that cannot be had (another program holds it) is no failure: the link goes on
    // from a free port, as a socket left unbound sends from one.
    if (!bindTo(fd, local)) {
        // Port 0 lets the system choose a free port. The socket is closed here by hand because no
        // link owns it yet.
        local.sin_port = 0;
        if (!bindTo(fd, local)) {
            std::string text = failure();
            ::close(fd);
            return fail(std::move(text));
        }
    }
    // The destructor writes this descriptor to wake the receive thread's poll; EFD_NONBLOCK keeps
    // that write from blocking.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        std::string text = failure();
        ::close(fd);
        return fail(std::move(text));
    }
    // `options` is the link's own copy, so setting the clock here changes nothing for the caller.
    if (options.clock == nullptr)
        options.clock = &SteadyReplyClock::instance();
    std::unique_ptr<UdpToolLink> link(new UdpToolLink(fd, wake, panel, ntohs(local.sin_port), context, options));
    // A thread the system refuses ends the command with its message, where it ended the
    // program; the link's destructor closes the socket and the wake-up descriptor.
    try {
        // The raw pointer stays valid for the thread's whole life, because the destructor joins
        // the thread before the link goes.
        auto receive = [l = link.get()] { l->receiveLoop(); };
        link->receiver_ = options.startThread ? options.startThread(receive) : std::thread(receive);
    } catch (const std::system_error&) {
        // Returning here destroys `link`. receiver_ was never assigned, so it is not joinable and
        // the destructor skips the join.
        return fail(std::string(text::kNoReceiveThread));
    }
    return link;
}

UdpToolLink::UdpToolLink(int fd, int wake, const UdpAddress& panel, std::uint16_t localPort, TransferContext& context,
                         UdpOptions options)
    : fd_(fd), wake_(wake), panel_(panel), localPort_(localPort), context_(context), options_(options)
{
}

UdpToolLink::~UdpToolLink()
{
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd makes it readable, and the receive loop's poll then returns with
    // fds[1] set. It is written before the join, so the join cannot wait forever on a poll with no
    // timeout.
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
    if (receiver_.joinable())
        receiver_.join();
    ::close(fd_);
    ::close(wake_);
}

void UdpToolLink::receiveLoop()
{
    const sockaddr_in expected = socketAddress(panel_);
    // A buffer larger than kMaxReply makes any longer datagram show as n > kMaxReply, so it is
    // dropped below. One longer than 1600 is cut to 1600 and is still over the limit.
    std::vector<std::uint8_t> buffer(1600);
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // poll has no timeout. Any error other than EINTR ends the thread; from then on no reply
        // arrives and every send times out.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake-up wins even when a datagram is waiting too.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // MSG_DONTWAIT keeps the read from blocking, so the thread always returns to poll, where
        // the wake-up is seen.
        const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                     &fromLen);
        if (n < 0 || static_cast<std::size_t>(n) > kMaxReply)
            continue;
        // Only the panel answers: another sender's datagram taken for its reply would count a
        // piece written that the panel never got, or move a picture off a block that is good.
        if (from.sin_addr.s_addr != expected.sin_addr.s_addr || from.sin_port != expected.sin_port)
            continue;
        {
            const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(n));
            std::lock_guard lock(mutex_);
            // One reply at a time, and only one that can answer what is in flight: a stray or
            // late answer taken for a data datagram's would count a piece written that was lost.
            if (reply_ || unansweringLocked(datagram))
                continue;
            reply_.emplace(datagram.begin(), datagram.end());
        }
        // The notification comes after the guard is released, so the woken sender can take the
        // mutex at once.
        replied_.notify_all();
    }
}

bool UdpToolLink::staleLocked(std::span<const std::uint8_t> reply) const
{
    // Retries of one datagram have equal headers and are never stale. Example: previous {mark,
    // WriteBlock, 5} and current {mark, WriteBlock, 6}: a late reply beginning mark, WriteBlock, 5
    // is dropped.
    return previous_ && current_ && *previous_ != *current_ && reply.size() >= 3 &&
           std::equal(previous_->begin(), previous_->end(), reply.begin());
}

bool UdpToolLink::unansweringLocked(std::span<const std::uint8_t> reply) const
{
    if (staleLocked(reply))
        return true;
    // A command that is not echoed takes any reply that is not stale. A data datagram needs a
    // reply of at least three bytes that begins with its own header.
    return echoed_ && (!current_ || reply.size() < 3 || !std::equal(current_->begin(), current_->end(), reply.begin()));
}

std::optional<std::vector<std::uint8_t>> UdpToolLink::send(std::span<const std::uint8_t> datagram, int sends,
                                                           std::chrono::milliseconds wait, bool echoed)
{
    const sockaddr_in to = socketAddress(panel_);
    std::unique_lock lock(mutex_);
    // The datagram must be at least three bytes long. Clearing reply_ under the same lock that
    // sets the new header throws away a reply held for the datagram before, and the receive thread
    // checks against the new header from here on.
    current_ = std::array<std::uint8_t, 3>{datagram[0], datagram[1], datagram[2]};
    echoed_ = echoed;
    reply_.reset();
    std::optional<std::vector<std::uint8_t>> r;
    // A failed sendto counts as an attempt and skips the wait. With the defaults, one piece can
    // take up to kUdpSends × 1000 ms = 4 s before it fails.
    for (int attempt = 0; attempt < sends && !r; ++attempt) {
        if (::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
            continue;
        // waitFor releases the lock while it waits, so the receive thread can store reply_. Taking
        // the reply also clears reply_ for the next one.
        if (options_.clock->waitFor(lock, replied_, wait, [&] { return reply_.has_value(); }))
            r = std::exchange(reply_, std::nullopt);
    }
    // previous_ is set whether or not a reply came, so a late answer to this datagram is dropped
    // once a datagram with another header is in flight.
    previous_ = current_;
    return r;
}

std::optional<std::vector<std::uint8_t>> UdpToolLink::exchange(std::uint8_t code, int sends)
{
    // sequence_ advances only on an answer, so a command that got no answer goes out again with
    // the same number. The 8-bit counter wraps from 255 to 0.
    const std::array<std::uint8_t, 3> d{code::UdpMark, code, sequence_};
    auto r = send(d, sends, options_.replyWait);
    if (r)
        ++sequence_;
    return r;
}

bool UdpToolLink::writeBlock(std::span<const std::uint8_t> data, std::uint32_t address, std::uint32_t& status)
{
    context_.progress.blockStart();
    status = 0;
    // Only whole pieces count toward progress. Example: 3000 bytes go as 1280, 1280 and 440, with
    // full = 2.
    const std::size_t full = data.size() / kUdpPiece;
    std::vector<std::uint8_t> d;
    for (std::size_t at = 0, k = 0; at < data.size(); at += kUdpPiece) {
        const std::size_t n = std::min(kUdpPiece, data.size() - at);
        const auto a = static_cast<std::uint32_t>(address + at);
        // Header: mark, WriteBlock, sequence, address in 4 bytes little-endian, length in 2 bytes
        // little-endian, 9 bytes in all (kUdpHeader). n ≤ 1280 always fits the 16 bits.
        d.assign({code::UdpMark, code::WriteBlock, sequence_, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a >> 8),
                  static_cast<std::uint8_t>(a >> 16), static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(n),
                  static_cast<std::uint8_t>(n >> 8)});
        d.insert(d.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
        const auto r = send(d, kUdpSends, options_.replyWait, true);
        if (!r)
            return false;
        // A bad block met by any piece stays the block's status: the last piece's 0 would
        // report a block written that is not.
        if (r->size() >= 7) {
            // The status word is bytes 3..6 of the reply, little-endian. A shorter reply leaves
            // status as it was.
            const std::uint32_t word = image::getU32(*r, 3);
            if (word != 0)
                status = word;
        }
        // Each answered piece gets a new sequence number, so its header differs from the piece
        // before and that piece's late answers are filtered as stale.
        ++sequence_;
        // The abort is checked only after an answered full piece; the short last piece skips both
        // the check and the progress step.
        if (n == kUdpPiece) {
            if (context_.aborted())
                return false;
            // piece(1, full) shows 0%, so within a block progress climbs to (full−1)×100/full and
            // blockEnd shows 100. With full = 2 that is 0, 50, then 100.
            context_.progress.piece(++k, full);
        }
    }
    // An empty `data` sends nothing and returns true with status 0.
    context_.progress.blockEnd();
    return true;
}

void UdpToolLink::release()
{
    const std::array<std::uint8_t, 3> d{code::UdpMark, code::Release, sequence_};
    // The release waits only releaseWait (20 ms by default) per send, and sequence_ moves on
    // whether or not it was answered.
    send(d, 2, options_.releaseWait);
    ++sequence_;
}

} // namespace qv::picture_tool
