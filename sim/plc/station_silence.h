#pragma once
// Which PLC stations of a link have stopped answering, so that each is named in the output bar
// once when it falls silent and once when it answers again, never once per poll.
#include <array>
#include <bitset>
#include <cstdint>

namespace qv::sim::plc {

class StationSilence {
public:
    // Requests in a row without an answer that make a station silent.
    static constexpr int kMissesSilent = 3;

    // A request to `station` got no answer: true when the station falls silent with it.
    bool missed(std::uint8_t station);
    // `station` answered: true when it was silent.
    bool answered(std::uint8_t station);
    void clear();

private:
    std::array<std::uint8_t, 256> misses_{}; // in a row, held at kMissesSilent
    std::bitset<256> silent_;
};

} // namespace qv::sim::plc
