#pragma once
// A PLC master protocol as the links drive it: its driver builds a read and a write, takes the
// reply one byte at a time, and names the poll states it listens in. One driver per protocol,
// in one table; the links keep the scheduling, the locks and the write queue.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/protocols/serial_protocols.h"
#include "sim/plc/plc_block.h"
#include "sim/plc/plc_frames.h"

namespace qv::sim::plc {

// Poll states of a link.
enum PollState : std::uint8_t {
    Idle = 0, Sent = 1, Done = 2, ReadAck = 3, DataAsked = 4, DataDone = 5, WriteSent = 6, WriteAck = 7, WriteDataAsked = 8,
};

// A set of poll states (MasterProtocol::listensIn).
template <class... States>
constexpr std::uint16_t PollStates(States... states)
{
    return static_cast<std::uint16_t>(((1u << states) | ...));
}

// The receive machine of a link, filled by its protocol's driver.
struct ReplyBuffer {
    std::vector<std::uint8_t> bytes;
    int state = 0;
    std::size_t expect = 0;
};

// What a driver sees of the request in flight while a byte arrives.
struct AskedRequest {
    std::uint8_t state;          // the link's poll state
    const PlcMapRecord& record;  // the record or write slot the request came from
    const PlcRequest& request;   // what the frame was built from (the station asked)
    const Frame& frame;          // the bytes sent
};

// What a byte completed. The links apply a read's or a write's event only while a request of
// that kind is in flight.
struct ReplyEvent {
    enum Kind : std::uint8_t {
        None,
        ReadData,     // the asked read's data for the bank (words low byte first)
        ReadSkipped,  // the PLC refuses the element: the read ends without a failure
        Acknowledged, // the request was taken; its data are asked for after the acknowledge delay
        WriteDone,
        WriteRefused,
    };
    Kind kind = None;
    std::vector<std::uint8_t> data;
    // The station the reply names; kNoStation where the protocol's reply names none.
    static constexpr int kNoStation = -1;
    int station = kNoStation;

    ReplyEvent() = default;
    ReplyEvent(Kind k, std::vector<std::uint8_t> bytes = {}) : kind(k), data(std::move(bytes)) {}
};

// How an element type sits in the bank, for writing run-time changes back to the PLC.
enum class Layout {
    None,      // not written
    Bits,      // one bit per element from the record's element
    ByteBits,  // bits read in whole bytes: the record's first byte starts at a multiple of eight
    OctalBits, // bits numbered in octal digits, read by octal groups of eight
    Registers, // two bytes per element (a long counter's width where the record reads them)
    Elements,  // `width` bytes per element, numbered by their first byte, written one at a time
};
struct Writable {
    Layout layout = Layout::None;
    int width = 0; // bytes per element (Elements)
};

// The bytes a read of `request` brings and stores: its elements' width in the protocol's table
// (long counters at their own width, as the reply carries them), bits packed eight to a byte;
// 0 for a type the table lacks.
constexpr std::size_t ReadLength(int protocol, const PlcRequest& request)
{
    return protocol::ReplyBytes(protocol, request.type, request.number, request.count);
}

struct MasterProtocol {
    int number; // the port's protocol number
    // Empty when the element type has no read, or no write form (`data` holds writeLength bytes).
    Frame (*read)(const PlcRequest& request);
    Frame (*write)(const PlcRequest& request, std::span<const std::uint8_t> data);
    // The bytes a write sends from the bank (a read's follow from the element width).
    std::size_t (*writeLength)(const PlcRequest& request);
    ReplyEvent (*takeByte)(ReplyBuffer& rx, const AskedRequest& asked, std::uint8_t byte, std::size_t max);
    std::uint16_t listensIn; // PollStates(...) whose bytes go to takeByte; the others clear the buffer
    PollState writeWaits;    // the state a sent write waits for its answer in
    // How an element type the protocol table marks writable sits in the bank.
    Writable (*layout)(int type);
    // The function byte of a write of `count` elements (null: the protocol has none).
    std::uint8_t (*writeFunction)(int type, int count, bool singleRegister);
    // The request for the data of an acknowledged request (null: replies come unasked).
    Frame (*askData)(std::uint8_t station);

    // The bytes a read stores in the bank.
    std::size_t readLength(const PlcRequest& request) const { return ReadLength(number, request); }
    bool listens(std::uint8_t state) const { return state < 16 && ((listensIn >> state) & 1); }
    // Nothing for a type the links never write back.
    Writable writable(int type) const { return protocol::IsWritableElement(number, type) ? layout(type) : Writable{}; }
    std::uint8_t writeFunctionOf(int type, int count, bool singleRegister) const
    {
        return writeFunction ? writeFunction(type, count, singleRegister) : 0;
    }
};

// nullptr for a protocol that does not poll a PLC as master.
const MasterProtocol* FindMasterProtocol(int number);

// A driver's row for element type `type` (rows name their type by `ElementTypeOf`); nullptr
// for a type the driver has no row for.
template <class Row, std::size_t N>
constexpr const Row* RowOfType(const std::array<Row, N>& rows, int type)
{
    for (const Row& r : rows)
        if (r.type == type)
            return &r;
    return nullptr;
}

// The drivers, each in the file of its protocol.
extern const MasterProtocol kModbusRtuMaster;
extern const MasterProtocol kMitsubishiFxMaster;
extern const MasterProtocol kSiemensPpiMaster;
extern const MasterProtocol kDeltaDvpMaster;
extern const MasterProtocol kFatekFbMaster;
extern const MasterProtocol kOmronFinsMaster;

} // namespace qv::sim::plc
