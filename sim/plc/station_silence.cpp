/*
 * Keeps a capped miss count and a silent bit per station, so missed and answered each report a
 * change of state only once.
 */
#include "sim/plc/station_silence.h"

namespace qv::sim::plc {

bool StationSilence::missed(std::uint8_t station)
{
    std::uint8_t& misses = misses_[station];
    if (misses < kMissesSilent)
        ++misses;
    // The third miss in a row reports, and later misses return false while silent.
    if (misses < kMissesSilent || silent_.test(station))
        return false;
    silent_.set(station);
    return true;
}

bool StationSilence::answered(std::uint8_t station)
{
    misses_[station] = 0;
    if (!silent_.test(station))
        return false;
    silent_.reset(station);
    return true;
}

void StationSilence::clear()
{
    misses_.fill(0);
    silent_.reset();
}

} // namespace qv::sim::plc
