// OMRON Host Link carrying FINS: '@', the unit number, the FINS header and command in hex text,
// an XOR check, '*' and CR. Every element type is read and written as words.
#include <array>
#include <string_view>
#include <fmt/format.h>

#include "sim/plc/drivers/frame_bytes.h"
#include "sim/plc/drivers/master_protocol.h"
#include "model/protocols/serial_protocols.h"

namespace qv::sim::plc {
namespace {

constexpr std::uint8_t START = '@', TERMINATOR = '*', CR = '\r';
constexpr std::string_view FINS_HEADER = "FA0" "80" "00" "02" "00" "00" "00" "00" "00" "FC" "00";
// Commands.
constexpr std::string_view CMD_MEMORY_AREA_READ = "0101", CMD_MEMORY_AREA_WRITE = "0102";
// Where a reply's command ends and its data begin (the end code between them is not examined).
constexpr std::size_t kCommandEnd = 30, kData = 35;

consteval int typeNamed(std::string_view name) { return protocol::ElementTypeOf(protocol::OmronCj, name); }
constexpr int kC = typeNamed("C");

// The memory area of each element type; counters and timers share one, counters from 0x8000.
struct OmronArea {
    int type;
    std::string_view area;
};
constexpr std::array<OmronArea, 5> kOmronAreas{{
    {typeNamed("CIO"), "B0"}, {typeNamed("W"), "B1"}, {typeNamed("D"), "82"}, {kC, "89"}, {typeNamed("T"), "89"},
}};

Frame omronFrame(const PlcRequest& r, bool write, std::span<const std::uint8_t> data)
{
    const OmronArea* area = RowOfType(kOmronAreas, r.type);
    if (!area)
        return {};
    Frame f{START};
    PutText(f, fmt::format("{:02d}", r.station % 100));
    PutText(f, FINS_HEADER);
    PutText(f, write ? CMD_MEMORY_AREA_WRITE : CMD_MEMORY_AREA_READ);
    PutText(f, area->area);
    PutHex(f, r.type == kC ? (r.number | 0x8000u) : r.number, 4);
    PutText(f, "00");
    PutText(f, "00");
    PutHex(f, r.count & 0xFF, 2);
    if (write)
        for (int i = 0; i < r.count; ++i)
            PutHex(f, static_cast<std::uint32_t>(data[2 * i] | data[2 * i + 1] << 8), 4);
    std::uint8_t fcs = 0;
    for (auto c : f)
        fcs ^= c;
    PutHex(f, fcs, 2);
    f.push_back(TERMINATOR);
    f.push_back(CR);
    return f;
}

Frame read(const PlcRequest& r) { return omronFrame(r, false, {}); }
Frame write(const PlcRequest& r, std::span<const std::uint8_t> data) { return omronFrame(r, true, data); }
// A write sends as many bytes as a read of its elements brings.
std::size_t writeLength(const PlcRequest& r) { return ReadLength(protocol::OmronCj, r); }

ReplyEvent takeByte(ReplyBuffer& rx, const AskedRequest& asked, std::uint8_t b, std::size_t max)
{
    if (!CollectFrame(rx.bytes, b, START, CR, max))
        return {};
    const Frame reply = std::move(rx.bytes);
    rx = ReplyBuffer{};
    const Frame& request = asked.frame;
    if (reply.size() < kCommandEnd + 5 || reply[reply.size() - 2] != TERMINATOR || request.size() < 6 ||
        !std::equal(reply.begin() + 1, reply.begin() + 6, request.begin() + 1))
        return {};
    const std::size_t fcsAt = reply.size() - 4;
    std::uint8_t fcs = 0;
    for (std::size_t i = 0; i < fcsAt; ++i)
        fcs ^= reply[i];
    std::vector<std::uint8_t> pair;
    if (!DecodeHex(std::span(reply).subspan(fcsAt, 2), pair) || pair[0] != fcs || fcsAt < kData)
        return {};
    if (reply[kCommandEnd] == CMD_MEMORY_AREA_WRITE.back())
        return ReplyEvent::WriteDone;
    std::vector<std::uint8_t> data;
    if (reply[kCommandEnd] != CMD_MEMORY_AREA_READ.back() ||
        !DecodeHex(std::span(reply).subspan(kData, fcsAt - kData), data) || data.size() != ReadLength(protocol::OmronCj, asked.request))
        return {};
    return {ReplyEvent::ReadData, SwapValues(data, 2)};
}

Writable layout(int) { return {Layout::Registers}; }

} // namespace

constexpr MasterProtocol kOmronFinsMaster{protocol::OmronCj, read, write, writeLength, takeByte,
                                          PollStates(Sent, WriteSent), WriteSent, layout, nullptr, nullptr};

} // namespace qv::sim::plc
