// Siemens S7-200 PPI: a read or write job in a variable-length frame, acknowledged by the short
// acknowledge; after the acknowledge delay the data (or the write's result) are asked for.
#include <array>
#include <string_view>

#include "sim/plc/drivers/frame_bytes.h"
#include "sim/plc/drivers/master_protocol.h"
#include "model/protocols/serial_protocols.h"

namespace qv::sim::plc {
namespace {

constexpr std::uint8_t SD1 = 0x10;    // start of a fixed-length frame
constexpr std::uint8_t SD2 = 0x68;    // start of a variable-length frame
constexpr std::uint8_t ED = 0x16;     // end of a frame
constexpr std::uint8_t SC = 0xE5;     // short acknowledge
constexpr std::uint8_t FC_READ_REQUEST = 0x6C, FC_WRITE_REQUEST = 0x7C, FC_DATA_REQUEST = 0x5C; // frame control
constexpr std::uint8_t S7_READ_VAR = 0x04, S7_WRITE_VAR = 0x05; // job functions

consteval int typeNamed(std::string_view name) { return protocol::ElementTypeOf(protocol::SiemensPpi, name); }
constexpr int kIB = typeNamed("IB"), kQB = typeNamed("QB"), kMB = typeNamed("MB"), kVB = typeNamed("VB"),
              kVW = typeNamed("VW"), kVD = typeNamed("VD"), kC = typeNamed("C"), kT = typeNamed("T");

// The element's bytes in the bank and on the wire are its width in the protocol's table.
struct PpiElement {
    int type;
    std::uint8_t area, transport, dbFlag;
    bool byteAddress; // address = element x 8 (bit offset of the byte)
};
constexpr std::array<PpiElement, 8> kPpi{{
    {kIB, 0x81, 0x02, 0, true}, {kQB, 0x82, 0x02, 0, true}, {kMB, 0x83, 0x02, 0, true}, {kVB, 0x84, 0x02, 1, true},
    {kVW, 0x84, 0x02, 1, true}, {kVD, 0x84, 0x02, 1, true}, {kC, 0x1E, 0x1E, 0, false}, {kT, 0x1F, 0x1F, 0, false},
}};
const PpiElement* ppiElement(int type) { return RowOfType(kPpi, type); }
std::uint8_t widthOf(int type)
{
    const protocol::ElementType* t = protocol::FindElementType(protocol::SiemensPpi, type);
    return t ? t->width : 0;
}

void ppiAddress(Frame& f, const PpiElement& e, int number)
{
    const std::uint32_t a = e.byteAddress ? static_cast<std::uint32_t>(number) * 8 : static_cast<std::uint32_t>(number);
    f.push_back(e.dbFlag);
    f.push_back(e.area);
    f.push_back(static_cast<std::uint8_t>(a >> 16));
    f.push_back(static_cast<std::uint8_t>(a >> 8));
    f.push_back(static_cast<std::uint8_t>(a));
}
void ppiClose(Frame& f)
{
    f.push_back(Sum8(std::span(f).subspan(4)));
    f.push_back(ED);
}

Frame read(const PlcRequest& r)
{
    const PpiElement* e = ppiElement(r.type);
    if (!e)
        return {};
    // Counters and timers are counted as themselves, byte-addressed memory in bytes.
    const std::size_t items = e->byteAddress ? ReadLength(protocol::SiemensPpi, r) : r.count;
    Frame f{SD2, 0x1B, 0x1B, SD2, r.station, 0x00, FC_READ_REQUEST, 0x32, 0x01, 0, 0, 0, 0, 0, 0x0E, 0, 0, S7_READ_VAR, 0x01,
            0x12, 0x0A, 0x10, e->transport, 0x00, static_cast<std::uint8_t>(items), 0x00};
    ppiAddress(f, *e, r.number);
    ppiClose(f);
    return f;
}

Frame write(const PlcRequest& r, std::span<const std::uint8_t> data)
{
    // Counters and timers are read only.
    const PpiElement* e = ppiElement(r.type);
    if (!e || r.type == kC || r.type == kT)
        return {};
    const std::uint8_t w = widthOf(r.type);
    const std::uint8_t total = static_cast<std::uint8_t>(w == 1 ? 0x20 : w == 2 ? 0x21 : 0x23);
    const std::uint8_t dataLength = static_cast<std::uint8_t>(4 + w);
    const std::uint8_t transport = static_cast<std::uint8_t>(w == 1 ? 0x02 : w == 2 ? 0x04 : 0x06);
    Frame f{SD2, total, total, SD2, r.station, 0x00, FC_WRITE_REQUEST, 0x32, 0x01, 0, 0, 0, 0, 0, 0x0E, 0x00, dataLength,
            S7_WRITE_VAR, 0x01, 0x12, 0x0A, 0x10, transport, 0x00, 0x01, 0x00};
    // The byte flag of the read's address: V memory is a data block.
    ppiAddress(f, *e, r.number);
    f.insert(f.end(), {0x00, 0x04, 0x00, static_cast<std::uint8_t>(8 * w)});
    for (int i = w - 1; i >= 0; --i)
        f.push_back(data[static_cast<std::size_t>(i)]); // most significant first
    ppiClose(f);
    return f;
}

Frame askData(std::uint8_t station)
{
    return {SD1, station, 0x00, FC_DATA_REQUEST, static_cast<std::uint8_t>(station + FC_DATA_REQUEST), ED};
}

std::size_t writeLength(const PlcRequest& r)
{
    return widthOf(r.type);
}

ReplyEvent takeByte(ReplyBuffer& rx, const AskedRequest& asked, std::uint8_t b, std::size_t max)
{
    switch (asked.state) {
    case Sent: return b == SC ? ReplyEvent::Acknowledged : ReplyEvent::None;
    case WriteSent: return b == SC ? ReplyEvent::Acknowledged : ReplyEvent::WriteRefused;
    case WriteDataAsked: return b == ED || b == SC ? ReplyEvent::WriteDone : ReplyEvent::None;
    default: break;
    }
    const int type = asked.record.elementType;
    const std::size_t width = widthOf(type);
    auto& f = rx.bytes;
    if (width == 0) { // no read of such a type is ever sent
        rx = ReplyBuffer{};
        return {};
    }
    if (f.empty() && b != SD2)
        return {};
    f.push_back(b);
    const std::size_t head = type == kC ? 27 : type == kT ? 29 : 26;
    const std::size_t start = head - 1;
    const std::size_t length = ReadLength(protocol::SiemensPpi, asked.request);
    const std::size_t total = head + length; // through the FCS
    if (total + 1 > max) {
        rx = ReplyBuffer{};
        return {};
    }
    if (f.size() < total + 1)
        return {};
    const Frame reply = std::move(f);
    rx = ReplyBuffer{};
    if (reply[total] != ED || reply[total - 1] != Sum8(std::span(reply).subspan(4, total - 5)))
        return {};
    return {ReplyEvent::ReadData, SwapValues(std::span(reply).subspan(start, length), width)};
}

Writable layout(int type) { return {Layout::Elements, widthOf(type)}; }

} // namespace

constexpr MasterProtocol kSiemensPpiMaster{protocol::SiemensPpi,
                                           read,
                                           write,
                                           writeLength,
                                           takeByte,
                                           PollStates(Sent, DataAsked, WriteSent, WriteDataAsked),
                                           WriteSent,
                                           layout,
                                           nullptr,
                                           askData};

} // namespace qv::sim::plc
