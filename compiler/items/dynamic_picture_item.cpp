/*
 * Compiles a dynamic picture control. It refreshes the frame variable's address from the project's
 * variable table, checks the control, and reserves either a fixed 60-byte record (user area) or a
 * 32-byte head plus a 4-byte length for each frame. Each listed picture is then drawn over a work
 * canvas that holds the window's shapes, and its RGB565 pixels are appended to the image, with the
 * length stored in the frame table. The remaining head fields are written after all frames
 * succeed. The refresh must come before check, because check reads the address that the refresh
 * sets.
 */
#include "compiler/items/dynamic_picture_item.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/item_support.h"
#include "compiler/items/state_picture_items.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/document/draw_doc.h"
#include "platform/files/stored_path.h"
#include "platform/surface/surface.h"
#include "platform/report/result.h"

#include <algorithm>
#include <limits>

namespace qv::items {
namespace {

using namespace qv::image;

// Only one frame is compiled in user-area mode, so the record has a fixed size. That frame's
// length still goes at offset 32.
constexpr std::uint32_t kUserAreaRecordSize = 60;
// Frame i's length sits at 32 + 4 * i. For example, three frames give a 44-byte record with
// lengths at 32, 36 and 40.
constexpr std::uint32_t kFrameTableAt = 32;

namespace block = blocks::dynamic_picture;

constexpr const ControlRef& kFrame = block::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kHide = block::kKindRefs.ref(RefRole::Hide);
constexpr const ControlRef& kMove = block::kKindRefs.ref(RefRole::Move);

// The frame address must be bound. With play mode 0 the frame reference also needs a table row. A
// rectangle of 2x3 (area 6) passes; 1x5 is refused.
Result<void> check(const CDrawObj& o)
{
    if (kFrame.addressIn(o.m_Params) < 0 || (o.Param(block::kPlayMode) == 0 && kFrame.indexIn(o.m_Params) < 0))
        return Failure{refusalText(kDynamicPictureItem.name, refusal::kLacksBasicVar)};
    if (refMissing(o, RefRole::Hide) || refMissing(o, RefRole::Move))
        return Failure{refusalText(kDynamicPictureItem.name, refusal::kLacksHideVar)};
    const Rect& r = o.m_rcPosition;
    if (r.width() <= 0 || r.height() <= 0 || std::int64_t{r.width()} * r.height() <= 5)
        return Failure{refusalText(kDynamicPictureItem.name, refusal::kTooSmall)};
    return Done();
}

// The frame number's address and type as the table has them now (none for an unbound row).
void refreshFrame(screen::ItemCompileArgs& a, CDrawObj& o, std::int32_t row)
{
    // The address always comes from the binding, or from a default binding when there is no
    // lookup. The type changes only when the table supplies one; otherwise the stored type stays.
    const VarBinding v = a.paint.lookupVar ? a.paint.lookupVar(row) : VarBinding{};
    kFrame.setAddressIn(o.m_Params, v.address);
    if (v.type)
        kFrame.setTypeIn(o.m_Params, *v.type);
}

// Returns null when there is no loader or the stored path cannot be resolved; the caller refuses
// the control either way.
PicturePtr loadFrame(screen::ItemCompileArgs& a, const std::string& stored)
{
    if (!a.paint.loadPicture)
        return nullptr;
    const auto path = resolveStoredPath(a.paint.projectDir, stored);
    return path ? a.paint.loadPicture(*path) : nullptr;
}

} // namespace

void CompileDynamicPicture(screen::ItemCompileArgs& a)
{
    CDrawObj& o = a.control;
    // Normalizing first gives check and placement a positive width and height.
    o.m_rcPosition = o.m_rcPosition.normalized();
    // The frame number's address as the table has it now; a row that is gone refuses the
    // control below instead of sending the panel to address -1.
    const std::int32_t row = kFrame.indexIn(o.m_Params);
    if (a.paint.lookupVar && row >= 0)
        refreshFrame(a, o, row);
    if (const Result<void> checked = check(o); !checked) {
        refuseControl(a, checked.Message());
        return;
    }
    // This runs only for a control that check accepted without a row, which requires a nonzero
    // play mode.
    if (a.paint.lookupVar && row < 0)
        refreshFrame(a, o, row);
    if (!checkPlacement(a, o.m_rcPosition, kDynamicPictureItem.name))
        return;
    const bool userArea = o.Param(block::kUserArea) != 0;
    // Pictures in the user area are looked up on the panel: only the first is compiled.
    const std::size_t frames = userArea ? 1 : o.m_strFiles.size();
    // The record's 16-bit count would wrap below the entries reserved for the list: refused.
    if (frames > std::numeric_limits<std::uint16_t>::max()) {
        // The size is checked before anything is reserved.
        refuseControl(a, kDynamicPictureItem.name, refusal::kBadPicture);
        return;
    }
    const auto size = userArea ? kUserAreaRecordSize : kFrameTableAt + 4 * static_cast<std::uint32_t>(frames);
    const auto at = a.ctx.reserveHeader(size);
    if (!at)
        return;
    putItemHead(a, *at, kDynamicPictureItem.type);
    // Every listed picture counts, also those the panel finds in its user area.
    a.ctx.addPictures(static_cast<std::uint32_t>(std::min<std::size_t>(o.m_strFiles.size(), 0xFFFFFFFFu)));

    const bool keyed = (a.info.redrawFlags & screen::redraw::ValueBackground) != 0;
    const bool transparent = o.Param(block::kTransparent) != 0;
    const auto key = static_cast<ColorRef>(o.Param(block::kKey));
    const Rect r = o.m_rcPosition;
    for (std::size_t i = 0; i < frames; ++i) {
        // A compile that stopped while an earlier frame was written ends the loop without a
        // refusal.
        if (a.ctx.aborted())
            return;
        // A user-area control with an empty list has no frame 0, so it is refused here.
        const PicturePtr picture = i < o.m_strFiles.size() ? loadFrame(a, o.m_strFiles[i]) : nullptr;
        if (!picture) {
            refuseControl(a, kDynamicPictureItem.name, refusal::kBadPicture);
            return;
        }
        screen::PooledSurface held = workCanvas(a, true);
        Surface& first = held.get();
        // Transparent and unkeyed: key-coloured pixels of the picture are skipped, so the window's
        // shapes show through. Keyed: the whole picture is drawn, then keyPixels turns the key
        // colour into the panel's key and moves colours that would read as the key to the
        // substitute.
        if (transparent && !keyed)
            drawPictureKeyed(first, *picture, r, key);
        else
            drawPicture(first, *picture, r);
        if (keyed)
            keyPixels(first, r, key);
        const auto length = writeRectPixels(a, first, r);
        if (!length)
            return;
        // The header bytes are fetched again for each frame rather than held across the loop.
        putU32(a.ctx.header().bytes(), *at + kFrameTableAt + 4 * static_cast<std::uint32_t>(i),
               *length);
    }

    auto b = a.ctx.header().bytes();
    const std::int32_t hideBit = kHide.linkBitIn(o.m_Params);
    // Bit 0 marks the user area. By file name adds bit 1 and puts the frame type's low four bits
    // in bits 4..7; for example, type 3 without a user area gives 0x32.
    std::uint8_t options = userArea ? 0x01 : 0x00;
    if (o.Param(block::kByFileName) != 0)
        options |= static_cast<std::uint8_t>(0x02 | (kFrame.typeIn(o.m_Params) & 0x0F) << 4);
    putU8(b, *at + 2, o.Param(block::kPlayMode));
    putU8(b, *at + 3, o.Param(block::kInitialCountdown));
    putU8(b, *at + 12, static_cast<std::uint8_t>(a.info.redrawFlags & 0xFF));
    putU8(b, *at + 13, 0);
    putU16(b, *at + 14, static_cast<std::uint16_t>(a.info.regionItem));
    // The earlier refusal guarantees this cast does not wrap.
    putU16(b, *at + 16, static_cast<std::uint16_t>(frames));
    putU16(b, *at + 18, 0);
    putU32(b, *at + 20, static_cast<std::uint32_t>(kFrame.addressIn(o.m_Params)));
    putU8(b, *at + 24, static_cast<std::uint8_t>(hideBit & 7));
    putU8(b, *at + 25, options);
    // The same byte address as bitByteAddress, except that the address is cut to 16 bits before
    // the bit's byte offset is added.
    putU16(b, *at + 26, static_cast<std::uint16_t>((kHide.addressIn(o.m_Params) & 0xFFFF) + (hideBit >> 3)));
    putU32(b, *at + 28, static_cast<std::uint32_t>(kMove.addressIn(o.m_Params)));
}

} // namespace qv::items
