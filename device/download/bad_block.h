#pragma once
// The panel answers a block write with 0 when the piece is in, else with an address inside
// the first bad block it met; nothing is written then, and the piece goes again at the start
// of the block after the bad one. Every writer into the panel's flash moves on by this rule.
#include <cstdint>
#include <optional>

namespace qv::device {

// Where a piece of `length` bytes, refused at `address` with the non-zero `result`, goes
// again on blocks of `blockSize` bytes (a power of two). nullopt when the bad block is not
// one the piece covers: following it could send the next attempt backwards or round in a
// loop.
std::optional<std::uint64_t> addressAfterBadBlock(std::uint64_t address, std::uint64_t length, std::uint32_t result,
                                                  std::uint32_t blockSize);

} // namespace qv::device
