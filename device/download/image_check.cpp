#include "device/download/image_check.h"

#include "compiler/image/image_layout.h"
#include "compiler/image/le_bytes.h"
#include "compiler/image/flash_size_choices.h"
#include "device/download/area_walk.h"
#include "device/download/download_texts.h"
#include "platform/text/format_gbk.h"

#include <vector>

namespace qv::device {
namespace {

using image::getU32;
namespace sm = image::sm;

// Counts the areas and the shared table as stage 2 would, without reading or writing.
class CountingSink final : public AreaSink {
public:
    bool write(std::uint32_t length, std::uint32_t& address) override
    {
        address = static_cast<std::uint32_t>(bytes);
        bytes += length;
        return true;
    }
    bool shared(std::uint32_t index, std::uint32_t& address) override
    {
        if (index >= sharedCount)
            return false;
        address = 0;
        return true;
    }
    void remember(std::uint32_t) override { ++sharedCount; }
    std::uint64_t bytes = 0;
    std::uint64_t sharedCount = 0;
};

} // namespace

bool startMapFits(std::span<const std::uint8_t> map, const NandGeometry& g)
{
    return image::getU16(map, sm::Magic) == image::kStartMapMagic && getU32(map, sm::BlockSize) == g.blockSize &&
           getU32(map, sm::PageMask) == g.pageMask && getU32(map, sm::BlockMask) == g.blockMask;
}

Result<ImageFacts> checkImage(std::span<const std::uint8_t> header, std::uint64_t fileSize)
{
    if (header.size() != image::kHeaderAreaSize || fileSize < image::kHeaderAreaSize)
        return Failure{text::kShorterThanHeader};
    const auto map = header.subspan(image::kStartMapOffset, image::kStartMapSize);
    if (image::getU16(map, sm::Magic) != image::kStartMapMagic)
        return Failure{text::kNoStartMap};
    ImageFacts f;
    f.flashCode = image::getU8(map, sm::FlashSizeCode);
    const auto geometry = image::geometryForFlashCode(f.flashCode);
    if (!geometry)
        return Failure{
            formatGbk(image::isTwoChipFlashCode(f.flashCode) ? text::kTwoChipFlashCode : text::kUnknownFlashCode, f.flashCode)};
    f.geometry = *geometry;
    if (!startMapFits(map, f.geometry))
        return Failure{text::kMapGeometryDiffers};

    std::uint64_t read = image::kHeaderAreaSize;
    f.cursorBytes = getU32(header, image::kCursorTableOffset);
    read += f.cursorBytes;
    if (read > fileSize)
        return Failure{text::kCursorsPastFile};

    f.headerBytes = getU32(map, sm::HeaderBytesUsed);
    if (f.headerBytes > image::kStartMapOffset)
        return Failure{text::kHeaderIntoStartMap};

    std::vector<std::uint8_t> copy(header.begin(), header.end());
    CountingSink counter;
    const WalkResult walk = walkWindowRecords(copy, counter);
    if (walk.end == WalkEnd::SinkFailed)
        return Failure{text::kSharedPastWritten};
    if (walk.end == WalkEnd::Damaged)
        return Failure{walk.what};
    f.areaBytes = counter.bytes;
    read += f.areaBytes;
    if (read > fileSize)
        return Failure{text::kAreasPastFile};

    f.variableExtent = getU32(map, sm::VarExtent);
    f.variableBytes = static_cast<std::uint32_t>(image::roundUpToPage(f.variableExtent, f.geometry.pageMask));
    if (f.variableExtent > 0x10000)
        return Failure{text::kVariablesOver64K};
    read += f.variableBytes;
    if (read > fileSize)
        return Failure{text::kVariablesPastFile};

    const auto slotAddressOk = [&](unsigned slot, std::uint32_t width) {
        const auto address = static_cast<std::int32_t>(getU32(map, sm::SysVarAddrs + 4 * slot));
        return address < 0 || std::uint64_t(address) + width <= f.variableExtent;
    };
    for (unsigned slot : kParamByteSlots)
        if (!slotAddressOk(slot, 1))
            return Failure{formatGbk(text::kSystemVariableOutside, slot)};
    for (unsigned slot : kParamWordSlots)
        if (!slotAddressOk(slot, 4))
            return Failure{formatGbk(text::kSystemVariableOutside, slot)};
    return f;
}

} // namespace qv::device
