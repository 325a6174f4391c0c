// The panel's own protocol (panel_protocol.h): the receive machine of each link and
// the write frame that answers reads and announces run-time changes.
#include "sim/plc/plc_links.h"
#include "sim/plc/drivers/panel_protocol.h"
#include "sim/runtime/var_write.h"

namespace qv::sim::plc {
namespace {

using namespace panel;

// Panel-protocol addresses and ranges must end at or below this bound, both in received frames and
// in the frames built here.
constexpr std::uint32_t kMemoryEnd = 0x10000;
// Start byte, command, device address, four address bytes, two length bytes and the two-byte sum.
constexpr std::uint32_t kFrameOverhead = 11;

// Low byte first: 0x1234 over 2 bytes gives 0x34, 0x12.
void putLe(std::vector<std::uint8_t>& f, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The sum covers every byte already in the frame, start byte included, and only its low 16 bits
// are appended: bytes 1, 2, 3 add 0x06, 0x00.
void putSum(std::vector<std::uint8_t>& f)
{
    std::uint32_t sum = 0;
    for (auto b : f)
        sum += b;
    putLe(f, sum & 0xFFFF, 2);
}

} // namespace

std::vector<std::uint8_t> PlcLinks::panelWriteFrame(int port, std::uint32_t address, std::uint32_t length,
                                                    std::span<const std::uint8_t> data)
{
    // For a bit change the field holds the bit index, and the frame carries the bytes up to the
    // one holding it: bit 9 gives (9 + 8) / 8 = 2 bytes.
    if (length & kBitChange)
        length = ((length & ~kBitChange) + 8) / 8;
    // Address is tested first, so kMemoryEnd - address cannot wrap, and the length is tested
    // without forming address + length.
    if (address >= kMemoryEnd || length > kMemoryEnd - address || data.size() < length)
        return {};
    const auto own = static_cast<std::uint8_t>(settings().ports[static_cast<std::size_t>(port - 1)].deviceAddress);
    std::vector<std::uint8_t> f{FRAME_START, CMD_WRITE, own};
    putLe(f, address, 4);
    putLe(f, length, 2);
    f.insert(f.end(), data.begin(), data.begin() + length);
    putSum(f);
    return f;
}

void PlcLinks::SendPanelWriteFrame(int port, std::uint32_t address, std::uint32_t length, std::span<const std::uint8_t> data)
{
    // panelWriteFrame indexes the port settings with port - 1.
    if (port != 1 && port != 2)
        return;
    const auto frame = panelWriteFrame(port, address, length, data);
    if (!frame.empty())
        io_.send(port, frame);
}

void PlcLinks::showPanelWrite(std::uint32_t address, std::span<const std::uint8_t> data)
{
    const auto skipped = settings().switchAddresses;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Computed in 64 bits so the sum cannot wrap and a -1 entry never matches.
        const std::int64_t at = std::int64_t{address} + static_cast<std::int64_t>(i);
        if (at != skipped[0] && at != skipped[1])
            (void)shown_.writeByte(at, data[i]); // a byte past the bank's end is not shown
    }
}

void PlcLinks::parsePanel(int n, Link& l, std::uint8_t b, std::size_t max)
{
    // Without an own address the link ignores the byte and keeps its receive state.
    const auto own = ownAddress(n);
    if (!own)
        return;
    PanelRx& p = l.panel;
    switch (p.state) {
    case 0:
        if (b == FRAME_START) {
            // A start byte discards any partial frame; the sum starts with it, as putSum counts
            // it.
            p = PanelRx{};
            p.sum = FRAME_START;
            p.state = 1;
        }
        return;
    case 1:
        p.command = b;
        p.sum += b;
        p.state = 2;
        return;
    case 2:
        // Port 2 also takes the any-device address; other commands skip address and length and go
        // straight to the check bytes.
        if (b == *own || (n == 2 && b == ANY_DEVICE)) {
            p.sum += b;
            p.state = p.command == CMD_WRITE || p.command == CMD_READ ? 3 : 10;
        } else {
            p.state = 0;
        }
        return;
    case 3:
    case 4:
    case 5:
    case 6:
        // States 3 to 6 shift in the address low byte first; an address at or past kMemoryEnd
        // jumps to the check bytes.
        p.address |= std::uint32_t{b} << (8 * (p.state - 3));
        p.sum += b;
        p.state = p.state < 6 ? p.state + 1 : (p.address < kMemoryEnd ? 7 : 10);
        return;
    case 7:
        p.length = b;
        p.sum += b;
        p.state = 8;
        return;
    case 8:
        p.length |= std::uint32_t{b} << 8;
        p.sum += b;
        // A frame whose length would exceed the port's maximum or the bank is dropped unanswered:
        // with max 256, length 245 fits (256) and 246 does not.
        if (p.length == 0)
            p.state = 10;
        else if (max >= p.length + kFrameOverhead && p.address + p.length <= kMemoryEnd)
            p.state = p.command == CMD_WRITE ? 9 : 10;
        else
            p.state = 0;
        return;
    case 9:
        p.data.push_back(b);
        p.sum += b;
        if (p.data.size() >= p.length)
            p.state = 10;
        return;
    case 10:
        p.check = b;
        p.state = 11;
        return;
    default: break;
    }
    // Only state 11 reaches here: the high byte of the check.
    p.check |= std::uint32_t{b} << 8;
    const PanelRx frame = std::move(p);
    // Cleared before answering, so the next byte starts a fresh frame.
    p = PanelRx{};
    if (frame.check != (frame.sum & 0xFFFF)) {
        const auto address = static_cast<std::uint8_t>(settings().ports[static_cast<std::size_t>(n - 1)].deviceAddress);
        std::vector<std::uint8_t> answer{FRAME_START, CMD_BAD_CHECK, address};
        putSum(answer);
        io_.send(n, answer);
        return;
    }
    // Frames that reached the check with an unknown command, an address past the bank or no data
    // store nothing and get no answer.
    if (frame.command == CMD_WRITE && frame.address < kMemoryEnd && !frame.data.empty()) {
        if (live_.writeBytes(frame.address, frame.data)) {
            // Only port 2 mirrors the bytes into the shown bank.
            if (n == 2)
                showPanelWrite(frame.address, frame.data);
            events_.panelWrite(n, frame.address, static_cast<std::uint32_t>(frame.data.size()));
        }
    } else if (frame.command == CMD_READ && frame.address < kMemoryEnd) {
        // A read is answered with a write frame carrying the bytes; a range the bank refuses gets
        // no answer.
        std::vector<std::uint8_t> bytes(frame.length);
        if (live_.readBytes(frame.address, bytes))
            SendPanelWriteFrame(n, frame.address, frame.length, bytes);
    }
}

} // namespace qv::sim::plc
