/*
 * Runs a thread that receives datagrams on a loopback UDP socket, turns each well-formed one into
 * pipe transfers on the shared SimPanel, and sends the panel's reply bytes back behind the
 * repeated three-byte header. Each received datagram takes the next index under the mutex, and
 * that index selects any injected fault; dropFrom turns every later index into a drop. The count
 * rises only after the answer was sent or held, and waitForDatagrams waits on that count. The
 * destructor wakes the poll through the eventfd and joins the thread before closing the sockets.
 */
#include "device/virtual_panel/sim_udp_panel.h"

#include "compiler/image/le_bytes.h"
#include "device/link/command_codes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::device::virtual_panel {
namespace {

int loopbackSocket(std::uint16_t* port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("simulated panel: no loopback socket");
    if (port)
        *port = ntohs(a.sin_port);
    return fd;
}

} // namespace

SimUdpPanel::SimUdpPanel(std::shared_ptr<SimPanel> panel) : panel_(std::move(panel))
{
    // fd_ receives requests and sends answers; foreign_ sits on another port and only sends the
    // Foreign fault's stray answer.
    fd_ = loopbackSocket(&port_);
    foreign_ = loopbackSocket(nullptr);
    // The destructor writes to this eventfd; loop polls it beside fd_ and returns once it is
    // readable.
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { loop(); });
}

SimUdpPanel::~SimUdpPanel()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_, &one, sizeof one);
    // The join comes before the closes so the thread never polls or sends on a closed descriptor.
    thread_.join();
    ::close(fd_);
    ::close(foreign_);
    ::close(wake_);
}

void SimUdpPanel::injectFault(std::size_t datagram, UdpFault fault)
{
    std::lock_guard lock(mutex_);
    // A second fault for the same index replaces the first.
    faults_[datagram] = fault;
}

void SimUdpPanel::dropFrom(std::size_t datagram)
{
    std::lock_guard lock(mutex_);
    // loop checks this after the per-index faults, so it overrides them.
    dropFrom_ = datagram;
}

std::size_t SimUdpPanel::datagrams() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

void SimUdpPanel::waitForDatagrams(std::size_t n) const
{
    std::unique_lock lock(mutex_);
    // count_ counts every received datagram, malformed and dropped ones included, and loop
    // notifies after each increment.
    handled_.wait(lock, [&] { return count_ >= n; });
}

std::vector<std::uint8_t> SimUdpPanel::answer(std::span<const std::uint8_t> d)
{
    // The caller guarantees at least three bytes; the answer starts with the mark, code and
    // sequence copied from the request.
    std::vector<std::uint8_t> r(d.begin(), d.begin() + 3);
    SimPanel& p = *panel_;
    // Reads n reply bytes from pipe 0 and appends them only when all n arrived; a short or failed
    // read leaves just the header.
    const auto reply = [&](std::size_t n) {
        std::vector<std::uint8_t> b(n, 0);
        if (p.bulk(false, 0, b).count == n)
            r.insert(r.end(), b.begin(), b.end());
    };
    if (d[1] == code::WriteBlock) {
        // Three header bytes, a four-byte address and a two-byte length are needed; anything
        // shorter gets no answer at all.
        if (d.size() < 9)
            return {};
        const std::uint32_t address = image::getU32(d, 3);
        // Clamped to the bytes actually present: a 109-byte datagram claiming 512 bytes writes
        // 100.
        const std::uint32_t length = std::min<std::uint32_t>(image::getU16(d, 7), static_cast<std::uint32_t>(d.size() - 9));
        // Pipe 1 gets a nine-byte block-write command (code, 32-bit address, 32-bit length), then
        // pipe 3 gets the data, then a four-byte reply is read.
        std::vector<std::uint8_t> head(9, 0);
        head[0] = code::WriteBlock;
        image::putU32(head, 1, address);
        image::putU32(head, 5, length);
        p.bulk(true, 1, head);
        std::vector<std::uint8_t> data(d.begin() + 9, d.begin() + 9 + length);
        if (!data.empty())
            p.bulk(true, 3, data);
        reply(4);
        return r;
    }
    // Any other code goes to pipe 1 as one byte; only the three codes below read a reply, and the
    // rest are answered with the header alone.
    std::vector<std::uint8_t> cmd{d[1]};
    p.bulk(true, 1, cmd);
    switch (d[1]) {
    case code::FlashType: reply(1); break;
    case code::PictureDirectory: reply(4); break;
    case code::BusyQuery: reply(1); break;
    default: break;
    }
    return r;
}

void SimUdpPanel::loop()
{
    std::vector<std::uint8_t> buffer(2048);
    // A Late fault's answer and its sender, kept until the next answered datagram.
    std::optional<std::pair<sockaddr_in, std::vector<std::uint8_t>>> held;
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // Blocks without a timeout; a poll error or a readable eventfd ends the thread.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0)
            return;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        // A failed read is skipped without counting; datagrams over 2048 bytes are cut to the
        // buffer.
        const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            continue;
        std::optional<UdpFault> fault;
        {
            std::lock_guard lock(mutex_);
            // The index is the number of datagrams handled before this one.
            const std::size_t index = count_;
            if (const auto it = faults_.find(index); it != faults_.end())
                fault = it->second;
            if (index >= dropFrom_)
                fault = UdpFault::Drop;
        }
        const auto sendTo = [&](int fd, const std::vector<std::uint8_t>& b, const sockaddr_in& to) {
            ::sendto(fd, b.data(), b.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        };
        // Dropped datagrams, ones under three bytes and ones without UdpMark get no answer but
        // still count.
        if (fault != UdpFault::Drop && n >= 3 && buffer[0] == code::UdpMark) {
            const std::vector<std::uint8_t> r = answer(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
            // The held late answer goes out after the new request reached the panel but just
            // before the new answer.
            if (held) {
                sendTo(fd_, held->second, held->first);
                held.reset();
            }
            if (!r.empty()) {
                // A copy padded to at least seven bytes with its fourth byte changed goes out
                // first from the other socket, so the client sees a reply from a wrong sender.
                if (fault == UdpFault::Foreign) {
                    std::vector<std::uint8_t> wrong = r;
                    wrong.resize(std::max<std::size_t>(wrong.size(), 7), 0);
                    wrong[3] = 0x11; // a status word that would move the picture
                    sendTo(foreign_, wrong, from);
                }
                if (fault == UdpFault::Late)
                    held.emplace(from, r);
                else
                    sendTo(fd_, r, from);
                if (fault == UdpFault::Duplicate)
                    sendTo(fd_, r, from);
            }
        }
        {
            // Counted only after the answer was sent or held, so waitForDatagrams(n) returning
            // means the answer to datagram n-1 is no longer pending in answer().
            std::lock_guard lock(mutex_);
            ++count_;
        }
        handled_.notify_all();
    }
}

} // namespace qv::device::virtual_panel
