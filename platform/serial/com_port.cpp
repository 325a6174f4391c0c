#include "platform/serial/com_port.h"

#include "platform/serial/com_resolver.h"
#include "platform/serial/line_settings.h"
#include "platform/serial/serial_texts.h"
#include "platform/text/format_gbk.h"
#include "platform/text/gbk.h"
#include "platform/text/system_error.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace qv {
namespace {

std::atomic<SerialByteSink*> g_appSink{nullptr};

// Bytes read per system call; the stop request is looked at between chunks, so a flood
// of input never holds the monitor longer than one chunk's delivery.
constexpr std::size_t kReadChunk = 256;
// A pass ends after this much input so that queued writes and the stop get their turn.
constexpr std::size_t kReadPerPass = 4096;
// Writes waiting beyond this many write buffers mean the line is not draining.
constexpr std::size_t kQueuedBuffers = 16;

// The notices sent after every receive pass, in this order, when the mask holds them.
struct NoticeForEvent {
    std::uint32_t event;
    PortNotice notice;
};
constexpr std::array kNotices{
    NoticeForEvent{CommEvent::Cts, PortNotice::Cts},     NoticeForEvent{CommEvent::Break, PortNotice::Break},
    NoticeForEvent{CommEvent::Err, PortNotice::Err},     NoticeForEvent{CommEvent::Ring, PortNotice::Ring},
    NoticeForEvent{CommEvent::RxFlag, PortNotice::RxFlag},
};

void closeIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void signalEventFd(int fd)
{
    const std::uint64_t one = 1;
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void drainEventFd(int fd)
{
    std::uint64_t count = 0;
    while (::read(fd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

// The port's texts are UTF-8 (its logs and owners read them so).
std::string said(OwnText gbk) { return gbkToUtf8Lossy(gbk); }

// "COM<n>（<device>）：<reason>", the one form of the port's failures.
std::string portLine(int port, const std::string& device, const std::string& reason)
{
    std::string line = "COM" + std::to_string(port);
    if (!device.empty())
        line += said(serial::text::kDeviceOpen) + device + said(serial::text::kDeviceClose);
    return line + said(serial::text::kReasonSep) + reason;
}

std::string groupHint(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    if (const group* g = ::getgrgid(st.st_gid))
        return said(serial::text::kGroupHintBefore) + g->gr_name + said(serial::text::kGroupHintAfter);
    return {};
}

PortError errorOfOpen(int err)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case EIO: // an on-board port's node without a UART behind it
        return PortError::Missing;
    case EBUSY:
    case EWOULDBLOCK:
        return PortError::Busy;
    case EACCES:
    case EPERM:
        return PortError::NoPermission;
    default:
        return PortError::Other;
    }
}

} // namespace

void SetApplicationByteSink(SerialByteSink* sink) { g_appSink.store(sink); }
SerialByteSink* ApplicationByteSink() { return g_appSink.load(); }

CComPort::CComPort() = default;

CComPort::~CComPort() { ClosePort(); }

bool CComPort::Fail(PortError error, std::string text)
{
    CloseDescriptors();
    m_lastError = error;
    m_strLastError = portLine(m_nPortNr, m_strDevice, text);
    m_strLastReason = std::move(text);
    return false;
}

bool CComPort::FailCall(const char* call, std::string reason)
{
    m_strFailedCall = call;
    m_strFailedReason = reason;
    return Fail(PortError::BadSettings, reason);
}

std::string CComPort::FailureReport() const
{
    if (m_strFailedCall.empty())
        return {};
    // Pieces, not a format string: the reason is the system's own text.
    return "WARNING:  " + m_strFailedCall + " Failed with the following error: \n" + m_strFailedReason +
           "\nPort: " + std::to_string(m_nPortNr) + "\n";
}

bool CComPort::InitPort(CComPortOwner* owner, int port, int baud, char parity, int dataBits, int stopBits,
                        std::uint32_t eventMask, int writeBufferSize)
{
    ClosePort();
    m_pOwner = owner;
    m_nPortNr = port;
    m_dwCommEvents = eventMask;
    m_nWriteBufferSize = writeBufferSize > 0 ? static_cast<std::size_t>(writeBufferSize) : 0;
    m_strDevice.clear();
    m_lastError = PortError::None;
    m_strLastError.clear();
    m_strLastReason.clear();
    m_strFailedCall.clear();
    m_strFailedReason.clear();
    if (writeBufferSize <= 0)
        return Fail(PortError::BadSettings, gbkToUtf8Lossy(formatGbk(serial::text::kBadWriteBuffer, writeBufferSize)));

    const Result<ComDevice> device = ResolveComPort(port);
    if (!device)
        return Fail(PortError::NotMapped, gbkToUtf8Lossy(device.Message())); // the port reports UTF-8
    m_strDevice = device->path.string();

    const int fd = ::open(m_strDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        const PortError kind = errorOfOpen(err);
        return Fail(kind, systemErrorReason(err) + (kind == PortError::NoPermission ? groupHint(m_strDevice) : std::string()));
    }
    int stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    int writeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    {
        std::lock_guard lock(m_lock);
        m_fd = fd;
        m_stopFd = stopFd;
        m_writeFd = writeFd;
    }
    if (stopFd < 0 || writeFd < 0) {
        const int err = errno;
        return Fail(PortError::Other, said(serial::text::kNoMonitorEvent) + systemErrorReason(err));
    }
    if (!::isatty(fd))
        return Fail(PortError::NotSerial, said(serial::text::kNotSerial));

    // The advisory lock keeps out other users that lock too, whoever they run as; the
    // terminal's own exclusive mode keeps out everyone else but the superuser.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        return Fail(errorOfOpen(err), said(serial::text::kInUse));
    }
    ::ioctl(fd, TIOCEXCL);

    // Values no line takes are refused before the device is asked (the line's description);
    // what the device then refuses is its setting. Either fails the open and closes the device:
    // a port left open on settings it refused would be reported connected and read garbage.
    const LineSettings line{baud, parity, dataBits, stopBits};
    termios wanted{};
    if (const auto made = MakeLineTermios(line, wanted); !made)
        return FailCall("BuildCommDCB()", gbkToUtf8Lossy(made.Message()));
    if (const auto applied = ApplyLineSettings(fd, line); !applied)
        return FailCall("SetCommState()", gbkToUtf8Lossy(applied.Message()));
    int lines = TIOCM_RTS | TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &lines); // a pseudo-terminal has no modem lines: not an error
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

bool CComPort::StartMonitoring()
{
    if (!IsOpen())
        return false;
    if (m_bThreadAlive.load())
        return true;
    if (m_thread.joinable())
        m_thread.join(); // an earlier monitor that ended after losing the device
    // Input that came while nobody listened is stale; dropped here, before the caller
    // goes on, so nothing sent after this call returns can be lost.
    ::tcflush(m_fd, TCIFLUSH);
    m_bStopRequested.store(false);
    m_bThreadAlive.store(true);
    try {
        m_thread = std::thread([this] { MonitorThread(); });
    } catch (const std::system_error& e) {
        m_bThreadAlive.store(false);
        m_lastError = PortError::Other;
        m_strLastReason = said(serial::text::kNoMonitorThread) + e.what();
        m_strLastError = portLine(m_nPortNr, m_strDevice, m_strLastReason);
        return false;
    }
    return true;
}

WriteResult CComPort::WriteToPort(const unsigned char* bytes, int length)
{
    std::lock_guard lock(m_lock);
    if (m_fd < 0)
        return WriteResult::NotOpen;
    if (length < 0 || static_cast<std::size_t>(length) > m_nWriteBufferSize)
        return WriteResult::TooLong;
    if (m_queuedBytes + static_cast<std::size_t>(length) > kQueuedBuffers * m_nWriteBufferSize)
        return WriteResult::QueueFull;
    if (length == 0)
        return WriteResult::Queued;
    m_writes.push_back(PendingWrite{std::vector<unsigned char>(bytes, bytes + length)});
    m_queuedBytes += static_cast<std::size_t>(length);
    signalEventFd(m_writeFd);
    return WriteResult::Queued;
}

void CComPort::ClosePort()
{
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            // Called from the monitor's own callback: it cannot wait for itself. The monitor
            // stops after the callback; the owner's GUI-thread close finishes the job.
            m_bStopRequested.store(true);
            return;
        }
        m_bStopRequested.store(true);
        {
            std::lock_guard lock(m_lock);
            if (m_stopFd >= 0)
                signalEventFd(m_stopFd);
        }
        m_thread.join();
    }
    CloseDescriptors();
}

void CComPort::CloseDescriptors()
{
    std::lock_guard lock(m_lock);
    if (m_fd >= 0) {
        ::ioctl(m_fd, TIOCNXCL);
        ::tcflush(m_fd, TCIOFLUSH);
    }
    closeIfOpen(m_fd);
    closeIfOpen(m_stopFd);
    closeIfOpen(m_writeFd);
    m_writes.clear();
    m_queuedBytes = 0;
    m_hasCurrent = false;
    m_currentSent = 0;
}

bool CComPort::IsOpen() const
{
    std::lock_guard lock(m_lock);
    return m_fd >= 0;
}

bool CComPort::IsMonitoring() const { return m_bThreadAlive.load(); }

void CComPort::MonitorThread()
{
    std::string lostReason;
    const char* lostCall = "WaitCommEvent()"; // the wait, unless a read or a write failed
    bool blocked = false; // the line took less than offered: wait until it can take more
    bool lost = false;

    while (!lost && !m_bStopRequested.load()) {
        std::array<pollfd, 3> fds{{
            {m_stopFd, POLLIN, 0},
            {m_writeFd, POLLIN, 0},
            {m_fd, static_cast<short>(((m_dwCommEvents & CommEvent::RxChar) ? POLLIN : 0) | (blocked ? POLLOUT : 0)), 0},
        }};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            lostReason = said(serial::text::kWaitFailed) + systemErrorReason(err);
            lost = true;
            break;
        }
        if (fds[0].revents != 0)
            break;
        const short port = fds[2].revents;
        if (port & POLLNVAL) {
            lostReason = said(serial::text::kClosedWhileMonitored);
            lost = true;
            break;
        }
        if (port & (POLLIN | POLLERR | POLLHUP)) {
            const PassEnd end = (port & POLLIN) ? ReceivePass(lostReason) : PassEnd::HungUp;
            if (end == PassEnd::Lost || end == PassEnd::HungUp) {
                // A hung-up line is told as such, whichever the wait or the last read saw
                // first while the line went (POLLHUP, a read of 0 or EIO).
                if (end == PassEnd::HungUp || (port & POLLHUP))
                    lostReason = said(serial::text::kDisconnected);
                else
                    lostCall = "ReadFile()";
                lost = true;
                break;
            }
            if (end == PassEnd::Stop)
                break;
            // The discard before a write drops what is queued: bytes that came before the
            // write was taken would be lost, so the write waits for a pass that empties the line.
            if (end == PassEnd::Capped)
                continue;
        }
        if (fds[1].revents != 0)
            drainEventFd(m_writeFd);
        if (fds[1].revents != 0 || (port & POLLOUT) || !blocked) {
            blocked = false;
            const PassEnd end = SendPending(lostReason, blocked);
            if (end == PassEnd::Lost) {
                lostCall = "WriteFile()";
                lost = true;
            }
        }
    }

    // Report, then signal: whoever sees the monitor gone must also find its report posted.
    if (lost) {
        m_strFailedCall = lostCall;
        m_strFailedReason = lostReason;
    }
    if (lost && m_pOwner)
        m_pOwner->OnPortLost(m_nPortNr, portLine(m_nPortNr, m_strDevice, lostReason));
    m_bThreadAlive.store(false);
}

CComPort::PassEnd CComPort::ReceivePass(std::string& lostReason)
{
    std::array<unsigned char, kReadChunk> buf{};
    std::size_t total = 0;
    PassEnd end = PassEnd::Capped;
    while (total < kReadPerPass) {
        if (m_bStopRequested.load()) {
            end = PassEnd::Stop;
            break;
        }
        const ssize_t n = ::read(m_fd, buf.data(), buf.size());
        // Only a failed read sets errno: a stale EIO after a read that got bytes is no hang-up.
        const int err = n < 0 ? errno : 0;
        if (err == EINTR)
            continue;
        if (err == EAGAIN || err == EWOULDBLOCK) {
            end = PassEnd::Drained;
            break;
        }
        if (n == 0 || err == EIO) { // how a terminal whose other end went answers a read
            end = PassEnd::HungUp;
            break;
        }
        if (n < 0) {
            lostReason = said(serial::text::kReadFailed) + systemErrorReason(err);
            end = PassEnd::Lost;
            break;
        }
        // Taken after each read, so bytes that arrive after the switch follow it.
        SerialByteSink* sink = m_bDeliverToApp.load() ? g_appSink.load() : nullptr;
        for (ssize_t i = 0; i < n; ++i) {
            if (m_pOwner)
                m_pOwner->OnPortByte(buf[static_cast<std::size_t>(i)], m_nPortNr);
            if (sink)
                sink->OnSerialByte(buf[static_cast<std::size_t>(i)], m_nPortNr);
        }
        total += static_cast<std::size_t>(n);
    }
    if (total > 0)
        SendNotices();
    return end;
}

void CComPort::SendNotices()
{
    if (!m_pOwner)
        return;
    for (const auto& n : kNotices)
        if (m_dwCommEvents & n.event)
            m_pOwner->OnPortNotice(n.notice, m_nPortNr);
}

CComPort::PassEnd CComPort::SendPending(std::string& lostReason, bool& blocked)
{
    while (!m_bStopRequested.load()) {
        if (!m_hasCurrent) {
            std::lock_guard lock(m_lock);
            if (m_writes.empty())
                return PassEnd::Drained;
            m_current = std::move(m_writes.front());
            m_writes.pop_front();
            m_queuedBytes -= m_current.bytes.size();
            m_currentSent = 0;
            m_hasCurrent = true;
        }
        // Unread input goes before every write. Output is not purged: earlier writes may
        // still sit in the line's buffer, and purging them would cut those frames short.
        if (m_currentSent == 0)
            ::tcflush(m_fd, TCIFLUSH);
        const ssize_t n = ::write(m_fd, m_current.bytes.data() + m_currentSent, m_current.bytes.size() - m_currentSent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            blocked = true;
            return PassEnd::Drained;
        }
        if (n < 0) {
            const int err = errno;
            lostReason = said(serial::text::kWriteFailed) + systemErrorReason(err);
            return PassEnd::Lost;
        }
        m_currentSent += static_cast<std::size_t>(n);
        if (m_currentSent == m_current.bytes.size())
            m_hasCurrent = false;
    }
    return PassEnd::Stop;
}

} // namespace qv
