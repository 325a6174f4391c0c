#pragma once
// The panel's NAND flash layout by FLASH size code (the flash type the panel reports), shared
// by the application object (what a freshly started program holds), the compiler, the
// download and the picture tool.
#include <array>
#include <cstdint>
#include <optional>

namespace qv {

struct NandGeometry {
    std::uint32_t pageMask = 0;   // page size - 1
    std::uint32_t capacity = 0;   // bytes
    std::uint32_t blockSize = 0;
    std::uint32_t blockMask = 0;
    std::uint32_t pageSize() const { return pageMask + 1; }
};

// FLASH size codes 0..9: one chip for 0..4, two chips for 5..9.
inline constexpr unsigned kFlashSizeCodeCount = 10;

namespace nand_detail {
constexpr NandGeometry largePage(std::uint32_t capacity) { return {0x7FF, capacity, 0x20000, 0xFFFE0000u}; }
} // namespace nand_detail

// One chip per code 0..4: 64 MiB of 512-byte pages in 16 KiB blocks, then 128 MiB to 1 GiB of
// 2 KiB pages in 128 KiB blocks. The two-chip codes 5..9 have no layout of their own.
inline constexpr std::array<NandGeometry, 5> kSingleChipNand{{
    {511, 0x4000000, 0x4000, 0xFFFFC000u},
    nand_detail::largePage(0x08000000),
    nand_detail::largePage(0x10000000),
    nand_detail::largePage(0x20000000),
    nand_detail::largePage(0x40000000),
}};

// The geometry a freshly started program holds (FLASH size code 0).
inline constexpr NandGeometry kDefaultNandGeometry = kSingleChipNand[0];

// The single chip of `code`; nullopt for the two-chip codes and anything else.
inline std::optional<NandGeometry> singleChipNand(unsigned code)
{
    if (code >= kSingleChipNand.size())
        return std::nullopt;
    return kSingleChipNand[code];
}

} // namespace qv
