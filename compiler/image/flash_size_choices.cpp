/*
 * Holds the combo texts of the ten FLASH size codes in code order. Geometry comes from
 * singleChipNand, and a code is two-chip when it lies in the table but has no single-chip
 * geometry.
 */
#include "compiler/image/flash_size_choices.h"

#include <array>

namespace qv::image {
namespace {

const std::array<FlashSizeChoice, kFlashSizeCodeCount> kChoices{{
    {"64M字节 (默认)"},
    {"128M字节"},
    {"256M字节"},
    {"512M字节"},
    {"1G字节"},
    {"64X2M字节"},
    {"128X2M字节"},
    {"256X2M字节"},
    {"512X2M字节"},
    {"1X2G字节"},
}};

} // namespace

std::span<const FlashSizeChoice> flashSizeChoices() { return kChoices; }

std::optional<NandGeometry> geometryForFlashCode(unsigned code) { return singleChipNand(code); }

// A code past the table, such as 10, returns false here.
bool isTwoChipFlashCode(unsigned code) { return code < kChoices.size() && !singleChipNand(code); }

} // namespace qv::image
