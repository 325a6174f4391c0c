// FATEK FB: hex text between STX and ETX with a sum; discrete elements as '0'/'1' characters,
// registers as four hex digits. A reply repeats the station and command of its request.
#include <array>
#include <string_view>
#include <fmt/format.h>

#include "sim/plc/drivers/frame_bytes.h"
#include "sim/plc/drivers/master_protocol.h"
#include "model/protocols/serial_protocols.h"

namespace qv::sim::plc {
namespace {

constexpr std::uint8_t STX = 0x02, ETX = 0x03;
// Commands.
constexpr std::string_view CMD_READ_DISCRETES = "44", CMD_WRITE_DISCRETES = "45", CMD_READ_REGISTERS = "46",
                           CMD_WRITE_REGISTERS = "47";
constexpr std::uint8_t NO_ERROR = '0';

consteval int typeNamed(std::string_view name) { return protocol::ElementTypeOf(protocol::FatekFb, name); }
constexpr int kM = typeNamed("M"), kD = typeNamed("D");

// The PLC's own names of the element types (counters and timers as their registers).
struct FatekName {
    int type;
    std::string_view name;
};
constexpr std::array<FatekName, 6> kFatekNames{{
    {typeNamed("X"), "X"}, {typeNamed("Y"), "Y"}, {kM, "M"}, {kD, "D"}, {typeNamed("C"), "RC"}, {typeNamed("T"), "RT"},
}};

void fatekName(Frame& f, int type, int number)
{
    if (const FatekName* n = RowOfType(kFatekNames, type))
        PutText(f, n->name);
    PutText(f, fmt::format("{:0{}d}", number, type == kD ? 5 : 4));
}
void fatekClose(Frame& f)
{
    PutHex(f, Sum8(f), 2);
    f.push_back(ETX);
}
Frame fatekHead(const PlcRequest& r, bool write)
{
    Frame f{STX};
    PutHex(f, r.station, 2);
    if (r.type > kM)
        PutText(f, write ? CMD_WRITE_REGISTERS : CMD_READ_REGISTERS);
    else
        PutText(f, write ? CMD_WRITE_DISCRETES : CMD_READ_DISCRETES);
    PutHex(f, r.count & 0xFF, 2);
    fatekName(f, r.type, r.number);
    return f;
}

Frame read(const PlcRequest& r)
{
    Frame f = fatekHead(r, false);
    fatekClose(f);
    return f;
}

Frame write(const PlcRequest& r, std::span<const std::uint8_t> data)
{
    if (!protocol::IsWritableElement(protocol::FatekFb, r.type))
        return {};
    Frame f = fatekHead(r, true);
    if (r.type == kD) {
        for (int i = 0; i < r.count; ++i)
            PutHex(f, static_cast<std::uint32_t>(data[2 * i] | data[2 * i + 1] << 8), 4);
    } else if (r.count == 1 && r.bit >= 0) {
        f.push_back(BitOf(data, r.bit) ? '1' : '0');
    } else {
        for (int i = 0; i < r.count; ++i)
            f.push_back(((data[static_cast<std::size_t>(i / 8)] >> (i % 8)) & 1) ? '1' : '0');
    }
    fatekClose(f);
    return f;
}

// A write sends as many bytes as a read of its elements brings.
std::size_t writeLength(const PlcRequest& r) { return ReadLength(protocol::FatekFb, r); }

ReplyEvent takeByte(ReplyBuffer& rx, const AskedRequest& asked, std::uint8_t b, std::size_t max)
{
    if (!CollectFrame(rx.bytes, b, STX, ETX, max))
        return {};
    const Frame reply = std::move(rx.bytes);
    rx = ReplyBuffer{};
    std::vector<std::uint8_t> sum;
    const std::size_t end = reply.size() - 3; // the sum pair
    const Frame& request = asked.frame;
    if (reply.size() < 9 || request.size() < 5 || !std::equal(reply.begin() + 1, reply.begin() + 5, request.begin() + 1) ||
        reply[5] != NO_ERROR || !DecodeHex(std::span(reply).subspan(end, 2), sum) ||
        sum[0] != Sum8(std::span(reply).first(end)))
        return {};
    const auto body = std::span(reply).subspan(6, end - 6);
    const std::string_view command(reinterpret_cast<const char*>(&reply[3]), 2);
    if (command == CMD_READ_DISCRETES) {
        if (body.size() != asked.record.count)
            return {};
        std::vector<std::uint8_t> data((body.size() + 7) / 8);
        for (std::size_t i = 0; i < body.size(); ++i)
            if (body[i] != '0')
                data[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        return {ReplyEvent::ReadData, std::move(data)};
    }
    if (command == CMD_READ_REGISTERS) {
        std::vector<std::uint8_t> data;
        if (!DecodeHex(body, data) || data.size() != ReadLength(protocol::FatekFb, asked.request))
            return {};
        return {ReplyEvent::ReadData, SwapValues(data, 2)};
    }
    if (command == CMD_WRITE_DISCRETES || command == CMD_WRITE_REGISTERS)
        return ReplyEvent::WriteDone;
    return {};
}

// Y numbers are decimal and read eight to a byte: counted in steps of ten, as the FX's octal Y,
// a change went to another output than the one it was read from.
Writable layout(int type)
{
    return type == kD ? Writable{Layout::Registers} : Writable{Layout::Bits};
}

} // namespace

constexpr MasterProtocol kFatekFbMaster{protocol::FatekFb, read, write, writeLength, takeByte,
                                        PollStates(Sent, WriteSent), WriteSent, layout, nullptr, nullptr};

} // namespace qv::sim::plc
