#pragma once
// Where a serial port's three PLC link times live in ProjectSettings (units of 5 ms), in the
// order of a mapping record's times: communication delay, ACK delay, time-out.
#include "model/document/draw_doc.h"

#include <array>

namespace qv::settings {

struct PlcLinkSlots {
    std::size_t commDelay;
    std::size_t ackDelay;
    std::size_t timeout;
};

// Port 1 and port 2.
inline constexpr std::array<PlcLinkSlots, 2> kPlcLinkSlots{{
    {kPlcLink1, kPlcLink1 + 4, kPlcLink1 + 8},
    {kPlcLink2, kPlcLink2 + 4, kPlcLink2 + 8},
}};

} // namespace qv::settings
