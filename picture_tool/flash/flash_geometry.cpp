/*
 * Pairs each single-chip NAND entry with a fixed picture layout to build the download tool's
 * FlashGeometry for a flash type. It also keeps the texts of the capacity choice.
 */
#include "picture_tool/flash/flash_geometry.h"

#include <algorithm>

namespace qv::picture_tool {
namespace {

// The picture area on each single chip, by flash type; the chip is the panel's NAND table's.
struct PictureLayout {
    std::uint32_t baseOffset;
    int pictureLimit;
    int allocShift;
    int unitShift;
    std::uint32_t pageInUnitMask;
};

// There is one layout per single-chip type, indexed by flash type. Type 0 places pictures from
// 0x20000 on 1 KiB steps (1 << 10). The other four start at 1 MiB on 2 KiB steps, with unit shifts
// of 11 to 14.
constexpr std::array<PictureLayout, 5> kLayouts{{
    {0x20000, 2008, 10, 10, 0},
    {0x100000, 10000, 11, 11, 0},
    {0x100000, 10000, 11, 12, 1},
    {0x100000, 10000, 11, 13, 3},
    {0x100000, 10000, 11, 14, 7},
}};
// Keeps both tables the same length, so every type that singleChipNand accepts has a layout.
static_assert(kLayouts.size() == kSingleChipNand.size());

} // namespace

int FlashGeometry::maxPictures() const
{
    return std::min(pictureLimit, directoryCapacity());
}

std::optional<FlashGeometry> flashGeometry(int type)
{
    // A negative type is refused here, before the unsigned cast could turn it into a huge index.
    const auto chip = type < 0 ? std::nullopt : singleChipNand(static_cast<unsigned>(type));
    if (!chip)
        return std::nullopt;
    const PictureLayout& l = kLayouts[static_cast<std::size_t>(type)];
    return FlashGeometry{type,         chip->capacity, chip->pageSize(), chip->blockSize, l.baseOffset,
                         l.pictureLimit, l.allocShift, l.unitShift,      l.pageInUnitMask};
}

const std::array<std::string, kFlashTypeCount>& flashCapacityTexts()
{
    static const std::array<std::string, kFlashTypeCount> texts{
        "VGA板FLASH容量:一片64M字节NANDFLASH（默认）", "VGA板FLASH容量:一片128M字节NANDFLASH",
        "VGA板FLASH容量:一片256M字节NANDFLASH",         "VGA板FLASH容量:一片512M字节NANDFLASH",
        "VGA板FLASH容量:一片1G字节NANDFLASH",           "VGA板FLASH容量:两片64M字节NANDFLASH",
        "VGA板FLASH容量:两片128M字节NANDFLASH",         "VGA板FLASH容量:两片256M字节NANDFLASH",
        "VGA板FLASH容量:两片512M字节NANDFLASH",         "VGA板FLASH容量:两片1G字节NANDFLASH"};
    return texts;
}

} // namespace qv::picture_tool
