/*
 * Computes where a refused flash write starts again: past the bad block the panel reported, if
 * that block lies within the piece.
 */
#include "device/download/bad_block.h"

#include <algorithm>

namespace qv::device {

std::optional<std::uint64_t> addressAfterBadBlock(std::uint64_t address, std::uint64_t length, std::uint32_t result,
                                                  std::uint32_t blockSize)
{
    const std::uint64_t bad = result / blockSize;
    // A zero length counts as one byte, so lastByte never falls below address.
    const std::uint64_t lastByte = address + std::max<std::uint64_t>(length, 1) - 1;
    if (bad < address / blockSize || bad > lastByte / blockSize)
        return std::nullopt;
    return (bad + 1) * blockSize;
}

} // namespace qv::device
