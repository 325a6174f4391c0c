/*
 * Passes frame building and data lengths to the master protocol found for a protocol number, and
 * converts element numbers written in octal digits. An unknown protocol gives a length of 0 and an
 * empty frame.
 */
#include "sim/plc/plc_frames.h"

#include <fmt/format.h>

#include "sim/plc/plc_texts.h"
#include "sim/plc/drivers/master_protocol.h"

namespace qv::sim::plc {

int OctalToBits(int n)
{
    int bits = 0, scale = 1;
    // Each decimal digit is taken as an octal digit: 17 gives 7 + 1×8 = 15.
    for (; n > 0; n /= 10, scale *= 8)
        bits += (n % 10) * scale;
    return bits;
}

int BitsToOctal(int bits)
{
    int n = 0, scale = 1;
    // The reverse conversion: 15 gives 7 + 1×10 = 17.
    for (; bits > 0; bits /= 8, scale *= 10)
        n += (bits % 8) * scale;
    return n;
}

std::size_t ReadDataLength(int protocol, const PlcRequest& r)
{
    const MasterProtocol* master = FindMasterProtocol(protocol);
    return master ? master->readLength(r) : 0;
}

std::size_t WriteDataLength(int protocol, const PlcRequest& r)
{
    const MasterProtocol* master = FindMasterProtocol(protocol);
    return master ? master->writeLength(r) : 0;
}

Frame BuildRead(int protocol, const PlcRequest& r)
{
    const MasterProtocol* master = FindMasterProtocol(protocol);
    return master ? master->read(r) : Frame{};
}

Result<Frame> BuildWrite(int protocol, const PlcRequest& r, std::span<const std::uint8_t> data)
{
    const MasterProtocol* master = FindMasterProtocol(protocol);
    Frame f;
    // The driver is called only when data holds at least its write length; otherwise the frame
    // stays empty.
    if (master && data.size() >= master->writeLength(r))
        f = master->write(r, data);
    // An unknown protocol, short data and a driver's refusal all end in the same message naming
    // station, type and number.
    if (f.empty())
        return Failure{fmt::format("{}{}, {}{}, {}{} {}", text::kStation, r.station, text::kElementType, r.type,
                                   text::kElementNumber, r.number, text::kNotWritable)};
    return f;
}

} // namespace qv::sim::plc
