/*
 * Compiles a progress bar into a 40-byte header record. The value and hide references, the size
 * (at least 1 pixel per side and area 6) and the placement are checked first. Unless the redraw
 * flags carry ValueBackground, the control is painted with an empty bar over the window's shapes,
 * and its rectangle is written as one picture whose offset goes into the record. The record also
 * holds the value type and address, the bar direction and colour, the range, the hide bit and byte
 * address, and the redraw flags.
 */
#include "compiler/items/progress_bar_item.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/item_support.h"
#include "compiler/screen/control_regions.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/paint/controls/curve_bar_table_painters.h"
#include "model/document/draw_doc.h"
#include "model/paint/paint_dispatch.h"
#include "model/params/blocks/progress_bar_block.h"

namespace qv::items {

using namespace qv::image;
namespace pb = blocks::progress_bar;

namespace {

constexpr const ControlRef& kValue = pb::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kHide = pb::kKindRefs.ref(RefRole::Hide);

} // namespace

void CompileProgressBar(screen::ItemCompileArgs& a)
{
    CDrawObj& o = a.control;
    if (refMissing(o, RefRole::Main))
        return refuseControl(a, kProgressBarItem.name, refusal::kLacksBasicVar);
    if (refMissing(o, RefRole::Hide))
        return refuseControl(a, kProgressBarItem.name, refusal::kLacksHideVar);
    const Rect r = o.m_rcPosition;
    if (!sizeAtLeast(r, 1, 6))
        return refuseControl(a, kProgressBarItem.name, refusal::kTooSmall);
    if (!checkPlacement(a, r, kProgressBarItem.name))
        return;

    const bool regionBackground = (a.info.redrawFlags & screen::redraw::ValueBackground) != 0;
    std::optional<std::uint32_t> picture;
    if (regionBackground) {
        // With a value background no picture is written, and 0xFFFFFFFF takes the offset's place
        // at +20.
        picture = 0xFFFFFFFFu;
    } else {
        // Both pooled surfaces live only in this block and are released before the record is
        // reserved.
        screen::PooledSurface heldCanvas = workCanvas(a, true);
        Surface& canvas = heldCanvas.get();
        screen::PooledSurface heldWork = paperLike(a, canvas);
        Surface& work = heldWork.get();
        // No second work surface: the painter draws the frame and the empty bar only.
        PaintObject(o, PaintSurfaces{canvas, &work, nullptr}, 1, a.paint);
        picture = writeRectPicture(a, canvas, r);
        if (!picture)
            return;
    }

    const auto item = a.ctx.reserveHeader(kProgressBarItemSize);
    if (!item)
        return;
    const auto b = headerBytes(a);
    const std::uint32_t at = *item;
    const std::int32_t hideBit = kHide.linkBitIn(o.m_Params);
    putItemHead(a, at, kProgressBarItem.type, r);
    putU8(b, at + 2, static_cast<std::uint8_t>(kValue.typeIn(o.m_Params)));
    putU8(b, at + 3, o.Param(pb::kBarDirection));
    putU32(b, at + 12, tiles::toRgb565(static_cast<ColorRef>(o.Param(pb::kBarColor))));
    putU32(b, at + 16, static_cast<std::uint32_t>(kValue.addressIn(o.m_Params)));
    if (picture)
        putU32(b, at + 20, *picture);
    // The maximum is stored before the minimum.
    putU32(b, at + 24, static_cast<std::uint32_t>(o.Param(pb::kMaximum)));
    putU32(b, at + 28, static_cast<std::uint32_t>(o.Param(pb::kMinimum)));
    putU8(b, at + 32, static_cast<std::uint8_t>(hideBit & 7));
    putU16(b, at + 34, bitByteAddress(kHide.addressIn(o.m_Params), hideBit));
    std::uint16_t flags = a.info.redrawFlags;
    // 0x20 marks a reversed bar on top of the redraw flags.
    if (o.Param(pb::kReverse) != 0)
        flags |= 0x20;
    putU16(b, at + 36, flags);
    // Stores the item number of the control's region.
    putU16(b, at + 38, static_cast<std::uint16_t>(a.info.regionItem));
}

} // namespace qv::items
