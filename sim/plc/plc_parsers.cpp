// What arrives on a link, fed one byte at a time on the ports' monitor threads under the link's
// lock: the master protocols' replies go to their drivers, whose events are applied here to the
// request of their kind in flight (read data are stored only at the asked length, inside the
// bank); the Modbus RTU slave answers the registers of the bank.
#include <algorithm>

#include "sim/plc/modbus_crc.h"
#include "sim/plc/plc_links.h"
#include "sim/plc/drivers/frame_bytes.h"
#include "sim/plc/drivers/modbus_pdu.h"
#include "model/protocols/serial_protocols.h"

namespace qv::sim::plc {
namespace {

using namespace qv::protocol;
using namespace modbus;

constexpr std::size_t kSlaveRequestSize = 8;   // read or single write: six bytes and the CRC
constexpr std::size_t kSlaveMultipleHead = 9;  // multiple write: seven bytes and the CRC before the data
// The registers one request may read or write: at least one, and their bytes must fit the
// one-byte count.
struct QuantityRange {
    std::uint8_t function;
    int most;
};
constexpr QuantityRange kSlaveQuantities[] = {
    {FC_READ_HOLDING_REGISTERS, 125},
    {FC_WRITE_MULTIPLE_REGISTERS, 123},
};

// False for a read or multiple write whose quantity is out of range, or whose byte count is not
// the quantity's (stored by one and echoed with the other, the answer would confirm registers
// that were not written).
bool QuantityFits(const Frame& req)
{
    const int quantity = req[4] << 8 | req[5];
    for (const QuantityRange& range : kSlaveQuantities)
        if (range.function == req[1])
            return quantity >= 1 && quantity <= range.most &&
                   (req[1] != FC_WRITE_MULTIPLE_REGISTERS || req[6] == 2 * quantity);
    return true;
}

// What takes a byte a port of the protocol receives.
enum class Receiver : std::uint8_t {
    Dropped, // nothing in the simulator speaks the protocol
    Touch,   // the panel's touch controller
    Panel,   // the panel's own protocol
    Slave,   // the Modbus RTU slave over the variable memory
    Master,  // the PLC master's driver, as the reply to its request
};

struct ReceiverRow {
    Number protocol;
    Receiver receiver;
};

constexpr ReceiverRow kReceivers[] = {
    {Free, Receiver::Dropped},          {PanelBinary, Receiver::Panel},     {ResistiveTouch, Receiver::Touch},
    {ModbusMaster, Receiver::Master},   {I2C, Receiver::Dropped},           {MitsubishiFx, Receiver::Master},
    {SiemensPpi, Receiver::Master},     {DeltaDvp, Receiver::Master},       {ModbusSlave, Receiver::Slave},
    {FatekFb, Receiver::Master},        {OmronCj, Receiver::Master},        {CapacitiveTouch, Receiver::Dropped},
    {HmiVarCopy, Receiver::Dropped},    {CustomTouch1, Receiver::Dropped},  {SerialForward, Receiver::Dropped},
};

// Each protocol has its row; the masters and the touch controller are the protocol list's.
constexpr bool receiversAgree()
{
    if (!NamesEachProtocolOnce(kReceivers, [](const ReceiverRow& r) { return static_cast<int>(r.protocol); }))
        return false;
    for (const ReceiverRow& r : kReceivers)
        if ((r.receiver == Receiver::Master) != IsPlcMaster(r.protocol) ||
            (r.receiver == Receiver::Touch) != AllProtocols()[static_cast<std::size_t>(r.protocol)].port.touchController)
            return false;
    return true;
}
static_assert(receiversAgree(), "each protocol names what takes its bytes once, as the protocol list says");

// Dropped outside the list.
constexpr Receiver receiverOf(int protocol)
{
    for (const ReceiverRow& r : kReceivers)
        if (r.protocol == protocol)
            return r.receiver;
    return Receiver::Dropped;
}

} // namespace

void PlcLinks::onByte(int port, std::uint8_t byte)
{
    if (port != 1 && port != 2)
        return;
    if (receiverOf(settings().ports[static_cast<std::size_t>(port - 1)].protocol) == Receiver::Touch) {
        events_.touchByte(byte);
        return;
    }
    std::lock_guard guard(link(port).lock);
    parse(port, link(port), byte);
}

void PlcLinks::parse(int n, Link& l, std::uint8_t b)
{
    const PortSettings p = settings().ports[static_cast<std::size_t>(n - 1)];
    const std::size_t max = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(p.maxLength, 0)), 0, kLongestFrame);
    switch (receiverOf(p.protocol)) {
    case Receiver::Panel: return parsePanel(n, l, b, max);
    case Receiver::Slave: return parseSlave(n, l, b, max);
    case Receiver::Master: break;
    case Receiver::Dropped:
    case Receiver::Touch: return;
    }
    const MasterProtocol* master = FindMasterProtocol(p.protocol);
    if (!master)
        return;
    if (!master->listens(l.state)) {
        l.rx = ReplyBuffer{};
        return;
    }
    takeReply(n, l, master->takeByte(l.rx, AskedRequest{l.state, l.asked, l.askedRequest, l.request}, b, max));
}

void PlcLinks::takeReply(int n, Link& l, ReplyEvent event)
{
    switch (event.kind) {
    case ReplyEvent::ReadData:
        // A read whose data were asked for after its acknowledge ends in DataDone.
        storeRead(n, l, event, l.state == DataAsked ? DataDone : Done);
        return;
    case ReplyEvent::ReadSkipped:
        if (l.inflight == Inflight::Read) {
            answered(n, l, event.station);
            l.state = Done;
            l.inflight = Inflight::None;
        }
        return;
    case ReplyEvent::Acknowledged:
        answered(n, l, event.station);
        l.state = l.state == WriteSent ? WriteAck : ReadAck;
        l.ack = 0;
        return;
    case ReplyEvent::WriteDone:
    case ReplyEvent::WriteRefused:
        if (l.inflight != Inflight::Write)
            return;
        answered(n, l, event.station);
        l.state = Idle;
        if (event.kind == ReplyEvent::WriteDone)
            writeDone(l);
        else
            writeFailed(n, l, true);
        return;
    case ReplyEvent::None: return;
    }
}

void PlcLinks::storeRead(int n, Link& l, const ReplyEvent& event, std::uint8_t next)
{
    if (l.inflight != Inflight::Read)
        return;
    if (!l.hasSlot) {
        if (!live_.writeBytes(l.asked.hmiAddress, event.data))
            return; // a record that leaves the bank takes nothing, and times out
        events_.readStored(n);
    }
    answered(n, l, event.station);
    l.state = next;
    l.inflight = Inflight::None;
}

void PlcLinks::parseSlave(int n, Link& l, std::uint8_t b, std::size_t max)
{
    const auto own = ownAddress(n);
    auto& f = l.rx.bytes;
    if (f.empty()) {
        if (own && b == *own)
            f.push_back(b);
        return;
    }
    f.push_back(b);
    if (f.size() == 2) {
        if (b != FC_READ_HOLDING_REGISTERS && b != FC_WRITE_SINGLE_REGISTER && b != FC_WRITE_MULTIPLE_REGISTERS)
            l.rx = ReplyBuffer{};
        else
            l.rx.expect = kSlaveRequestSize;
        return;
    }
    if (f.size() == 7 && f[1] == FC_WRITE_MULTIPLE_REGISTERS)
        l.rx.expect = std::size_t{b} + kSlaveMultipleHead;
    if (l.rx.expect > max) {
        l.rx = ReplyBuffer{};
        return;
    }
    if (f.size() < l.rx.expect)
        return;
    const Frame req = std::move(f);
    l.rx = ReplyBuffer{};
    if (!HasGoodCrc(req))
        return;
    Frame answer;
    const PlcSettings s = settings();
    const int reg = req[2] << 8 | req[3];
    const int quantity = req[4] << 8 | req[5]; // registers read or written by a read or multiple write
    if (reg < s.slaveRegisterBase)
        return; // registers below the base are not answered, whatever else the request holds
    if (!QuantityFits(req)) {
        // A master waits for an answer to every request it addressed to us: a malformed one
        // gets the exception, never silence.
        answer = {req[0], static_cast<std::uint8_t>(req[1] | EXCEPTION_FLAG), EXCEPTION_ILLEGAL_DATA_VALUE};
        PutCrc(answer);
        io_.send(n, answer);
        return;
    }
    const std::int64_t address = std::int64_t{reg - s.slaveRegisterBase} * 2 + s.slaveHmiBase;
    switch (req[1]) {
    case FC_READ_HOLDING_REGISTERS: {
        const std::size_t bytes = 2u * static_cast<std::size_t>(quantity);
        std::vector<std::uint8_t> values(bytes);
        if (bytes + 5 >= max || !live_.readBytes(address, values))
            return;
        answer = {req[0], FC_READ_HOLDING_REGISTERS, static_cast<std::uint8_t>(bytes)};
        const auto be = SwapValues(values, 2);
        answer.insert(answer.end(), be.begin(), be.end());
        break;
    }
    case FC_WRITE_SINGLE_REGISTER: {
        const std::array<std::uint8_t, 2> value{req[5], req[4]};
        if (!live_.writeBytes(address, value))
            return;
        answer.assign(req.begin(), req.begin() + 6);
        break;
    }
    case FC_WRITE_MULTIPLE_REGISTERS: {
        if (!live_.writeBytes(address, SwapValues(std::span(req).subspan(7, req[6]), 2)))
            return; // leaving the bank: nothing stored, no answer
        answer.assign(req.begin(), req.begin() + 6);
        break;
    }
    default: return;
    }
    PutCrc(answer);
    io_.send(n, answer);
}

} // namespace qv::sim::plc
