// Delta DVP: Modbus ASCII (':' hex pairs, LRC, CR LF) over the DVP's device addresses; X and Y
// numbers in octal digits, read by octal groups of eight.
#include <optional>
#include <string_view>

#include "sim/plc/drivers/frame_bytes.h"
#include "sim/plc/drivers/master_protocol.h"
#include "sim/plc/drivers/modbus_pdu.h"
#include "model/protocols/serial_protocols.h"

namespace qv::sim::plc {
namespace {

using namespace modbus;

constexpr std::uint8_t START = ':', CR = '\r', LF = '\n';

// Type numbers come from the protocol table at compile time; read() and write() pick bit or
// register functions by comparing them in order (up to kM is bits), so the table's order of X, Y,
// M and D matters.
consteval int typeNamed(std::string_view name) { return protocol::ElementTypeOf(protocol::DeltaDvp, name); }
constexpr int kX = typeNamed("X"), kY = typeNamed("Y"), kM = typeNamed("M"), kD = typeNamed("D"), kC = typeNamed("C"),
              kT = typeNamed("T");

// A read of X or Y starts at the eight-bit group that holds the bit, and a write addresses the bit
// itself. M and D move to a second range at their limits: D4096 maps to 0x8000 + 4096 = 0x9000,
// and M1536 to 0xAA00 + 1536 = 0xB000.
std::optional<std::uint32_t> deltaAddress(int type, int n, bool write)
{
    switch (type) {
    case kX: return 0x0400u + static_cast<std::uint32_t>(write ? OctalToBits(n) : OctalToBits(n) / 8 * 8);
    case kY: return 0x0500u + static_cast<std::uint32_t>(write ? OctalToBits(n) : OctalToBits(n) / 8 * 8);
    case kM: return static_cast<std::uint32_t>(n < 1536 ? 0x0800 + n : 0xAA00 + n);
    case kD: return static_cast<std::uint32_t>(n < 4096 ? 0x1000 + n : 0x8000 + n);
    case kC: return 0x0E00u + static_cast<std::uint32_t>(n);
    case kT: return 0x0600u + static_cast<std::uint32_t>(n);
    default: return std::nullopt;
    }
}

// Device addresses are 16 bits on the wire: a range that passes 0xFFFF is not sent at all (cut
// to 16 bits it would read or write another element).
bool deltaFits(std::uint32_t first, std::uint32_t count) { return count == 0 || first + count - 1 <= 0xFFFFu; }

Frame deltaAscii(const Frame& raw)
{
    Frame f{START};
    unsigned sum = 0;
    for (auto b : raw) {
        PutHex(f, b, 2);
        sum += b;
    }
    // The LRC is the two's complement of the byte sum, so the bytes plus the LRC sum to zero
    // modulo 256; bytes 01 03 give FC.
    PutHex(f, static_cast<std::uint8_t>(-static_cast<int>(sum)), 2);
    f.push_back(CR);
    f.push_back(LF);
    return f;
}

Frame read(const PlcRequest& r)
{
    const auto a = deltaAddress(r.type, r.number, false);
    if (!a || !deltaFits(*a, r.count))
        return {};
    Frame raw{r.station, r.type <= kM ? FC_READ_DISCRETE_INPUTS : FC_READ_HOLDING_REGISTERS};
    Put16(raw, *a);
    Put16(raw, r.count);
    return deltaAscii(raw);
}

Frame write(const PlcRequest& r, std::span<const std::uint8_t> data)
{
    if (r.type < kX || r.type > kD)
        return {};
    // Registers always use the multiple-register function, even for one element; bits use single
    // coil only for one element.
    const std::uint8_t function = r.type > kM     ? FC_WRITE_MULTIPLE_REGISTERS
                                  : r.count == 1 ? FC_WRITE_SINGLE_COIL
                                                 : FC_WRITE_MULTIPLE_COILS;
    const std::uint32_t address = *deltaAddress(r.type, r.number, true);
    if (!deltaFits(address, r.count))
        return {};
    Frame raw{r.station};
    if (!PutWritePdu(raw, function, address, r, data))
        return {};
    return deltaAscii(raw);
}

// A write sends as many bytes as a read of its elements brings.
std::size_t writeLength(const PlcRequest& r) { return ReadLength(protocol::DeltaDvp, r); }

ReplyEvent eventOf(const AskedRequest& asked, const std::vector<std::uint8_t>& raw);

// Collects bytes from ':' up to CR, then expects LF. Any ':' restarts the frame, bytes before a
// ':' are dropped, and a frame longer than `max` is discarded.
ReplyEvent takeByte(ReplyBuffer& rx, const AskedRequest& asked, std::uint8_t b, std::size_t max)
{
    auto& f = rx.bytes;
    if (b == START) {
        rx = ReplyBuffer{};
        f.push_back(b);
        return {};
    }
    if (f.empty())
        return {};
    if (rx.state == 0) {
        f.push_back(b);
        if (f.size() > max)
            rx = ReplyBuffer{};
        else if (b == CR)
            rx.state = 1;
        return {};
    }
    const Frame reply = std::move(f);
    rx = ReplyBuffer{};
    std::vector<std::uint8_t> raw;
    // subspan(1, size - 2) drops the ':' and the CR. The decoded bytes must hold at least station,
    // function and LRC, and must sum to zero.
    if (b != LF || !DecodeHex(std::span(reply).subspan(1, reply.size() - 2), raw) || raw.size() < 3 || Sum8(raw) != 0)
        return {};
    ReplyEvent event = eventOf(asked, raw);
    event.station = raw[0];
    return event;
}

ReplyEvent eventOf(const AskedRequest& asked, const std::vector<std::uint8_t>& raw)
{
    const std::uint8_t function = raw[1];
    if (function & EXCEPTION_FLAG)
        return {};
    if (function > FC_READ_HOLDING_REGISTERS)
        return ReplyEvent::WriteDone;
    // A read reply is station, function, byte count, data and LRC, so a count of 4 means eight
    // bytes.
    const std::size_t count = raw[2];
    if (raw.size() != count + 4)
        return {};
    const auto data = std::span(raw).subspan(3, count);
    const PlcRequest& r = asked.request;
    const bool expected = count == protocol::ReplyBytes(protocol::DeltaDvp, r.type, r.number, r.count);
    // Registers come high byte first, long counters as double words.
    const std::size_t width = protocol::ElementWidthAt(protocol::DeltaDvp, r.type, r.number);
    // Bits are taken only for a type of width 0 and registers only for a sized type, each only
    // when the byte count matches the request. Registers are swapped from high byte first at their
    // width.
    if (function == FC_READ_DISCRETE_INPUTS && expected && width == 0)
        return {ReplyEvent::ReadData, std::vector<std::uint8_t>(data.begin(), data.end())};
    if (function == FC_READ_HOLDING_REGISTERS && expected && width != 0)
        return {ReplyEvent::ReadData, SwapValues(data, width)};
    // A reply with function 01 that fails these checks ends the read as skipped; any other such
    // reply is ignored.
    return function == FC_READ_COILS ? ReplyEvent::ReadSkipped : ReplyEvent::None;
}

Writable layout(int type)
{
    return type == kY ? Writable{Layout::OctalBits} : type == kM ? Writable{Layout::Bits} : Writable{Layout::Registers};
}

} // namespace

// Replies are taken in Sent and WriteSent; the driver has no write-function helper and no data
// request.
constexpr MasterProtocol kDeltaDvpMaster{protocol::DeltaDvp, read, write, writeLength, takeByte,
                                         PollStates(Sent, WriteSent), WriteSent, layout, nullptr, nullptr};

} // namespace qv::sim::plc
