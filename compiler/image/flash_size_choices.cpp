#include "compiler/image/flash_size_choices.h"

#include <array>

namespace qv::image {
namespace {

const std::array<FlashSizeChoice, kFlashSizeCodeCount> kChoices{{
    {"64M字节 (默认)", kSingleChipNand[0]},
    {"128M字节", kSingleChipNand[1]},
    {"256M字节", kSingleChipNand[2]},
    {"512M字节", kSingleChipNand[3]},
    {"1G字节", kSingleChipNand[4]},
    {"64X2M字节", kDefaultNandGeometry},
    {"128X2M字节", kDefaultNandGeometry},
    {"256X2M字节", kDefaultNandGeometry},
    {"512X2M字节", kDefaultNandGeometry},
    {"1X2G字节", kDefaultNandGeometry},
}};

} // namespace

std::span<const FlashSizeChoice> flashSizeChoices() { return kChoices; }

std::optional<NandGeometry> geometryForFlashCode(unsigned code)
{
    if (code >= kChoices.size())
        return std::nullopt;
    return kChoices[code].geometry;
}

} // namespace qv::image
