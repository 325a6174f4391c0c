#pragma once
// The FLASH size codes the compile offers (settings byte +70) and the NAND geometry each
// compiles and downloads with: the panel's NAND table, the one answer the picture tool reads too.
#include "model/app/nand_geometry.h"

#include <cstdint>
#include <optional>
#include <span>

namespace qv::image {

using NandGeometry = qv::NandGeometry;

// Where the image's pieces start in flash for codes 0..4 (`mNandFlashOffset`).
inline constexpr std::uint32_t kImageFlashStart = 0x200000;

struct FlashSizeChoice {
    const char* comboText;  // GBK, as the compile-confirm combo shows it
};

// Every FLASH size code, index = code; a stored setting keeps its entry.
std::span<const FlashSizeChoice> flashSizeChoices();

// nullopt for the two-chip codes 5..9, which have no layout of their own (an image laid out
// for one chip would be read wrongly from two), and for a code outside the table (only a
// damaged settings block holds one).
std::optional<NandGeometry> geometryForFlashCode(unsigned code);

// A code the combo offers that no image can be made for.
bool isTwoChipFlashCode(unsigned code);

} // namespace qv::image
