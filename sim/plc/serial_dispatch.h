#pragma once
// A byte received on one of the project's serial ports (monitor thread): into the ring the
// user's 8051 program reads, then to the parser of the port's protocol, whatever the program's
// interrupt enable holds.
#include <cstdint>

#include "sim/plc/plc_links.h"
#include "sim/serial_rx/serial_rx_ring.h"

namespace qv::sim::plc {

// `ring` may be null (no program services installed).
void DispatchSerialByte(PlcLinks& links, SerialRxRing* ring, std::uint8_t byte, int com);

} // namespace qv::sim::plc
