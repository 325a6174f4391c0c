/*
 * Compiles the operation button into a 48-byte header item plus a pixel stream of its three state
 * pictures. CompileButton refuses the control when a needed reference or the minimum size is
 * missing, reserves the item and derives the action, addresses and a 16-bit flag word. It then
 * paints states 1 to 3 by setting the control's state parameter and running the shared painter,
 * writing each picture into one page stream appended to the image. Only after the stream is
 * appended does it write the head, state offsets and event values. The state parameter is reset to
 * 1 on each exit once painting has begun.
 */
#include "compiler/items/button_item.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/item_support.h"
#include "compiler/screen/control_regions.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/paint/controls/button_painter.h"
#include "model/document/draw_doc.h"
#include "model/paint/paint_dispatch.h"
#include "model/params/button_functions.h"
#include "model/tree/window_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace qv::items {

using namespace qv::image;
namespace bb = blocks::button;

namespace {

constexpr const ControlRef& kValue = bb::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kHide = bb::kKindRefs.ref(RefRole::Hide);
constexpr const ControlRef& kWrite = bb::kKindRefs.ref(RefRole::WriteEnable);

std::optional<std::uint8_t> windowNumber(const std::vector<compile::WindowSource>& list, std::string_view name)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.fileName == name; });
    if (it == list.end())
        return std::nullopt;
    // Positions of 255 and above are capped at 0xFF.
    return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(it - list.begin(), 0xFF));
}

// The state's plain fill when the panel keys the button over its region; nullopt: no fill.
struct StateFill {
    std::optional<ColorRef> colour;
    bool noPicture = false;
};

StateFill stateFill(const CDrawObj& o, int state)
{
    // States 1 to 3 index kStates 0 to 2.
    const bb::StateFields& f = bb::kStates[static_cast<std::size_t>(state - 1)];
    const bool picture = o.Param(f.usePicture) != 0;
    const bool noFace = o.Param(f.noFace) != 0;
    StateFill s;
    // A transparent picture fills with its transparent colour, and a face-less or style-0 state
    // without a picture fills with 0. Any other state gets no fill.
    if (picture && o.Param(f.pictureTransparent) != 0)
        s.colour = static_cast<ColorRef>(o.Param(f.transparentColor));
    else if (!picture && (o.Param(f.faceStyle) == 0 || noFace))
        s.colour = 0;
    // A state has no picture only when it has no border, no face and the control name is empty.
    s.noPicture = o.Param(f.noBorder) != 0 && noFace && o.m_strName.empty();
    return s;
}

} // namespace

std::pair<std::uint8_t, std::uint8_t> buttonAction(std::string_view text, const compile::CompileInput& project)
{
    // The text is tried in order as a screen file, a sub-window file, a key function and then a
    // system function. A window name with no matching window falls through to the later checks.
    if (text.ends_with(kScreenExtension))
        if (auto n = windowNumber(project.screens, text))
            return {buttonfn::kScreenCode, *n};
    if (text.ends_with(kSubWindowExtension))
        if (auto n = windowNumber(project.subWindows, text))
            return {buttonfn::kSubWindowCode, *n};
    if (const auto key = buttonfn::keyOfFunctionText(text))
        if (const auto argument = buttonfn::keyArgument(*key))
            return {buttonfn::kKeyCode, *argument};
    if (const buttonfn::SystemFunction* f = buttonfn::systemFunction(text))
        return {f->code, 0};
    return {buttonfn::kNoFunctionCode, 0};
}

void CompileButton(screen::ItemCompileArgs& a)
{
    CDrawObj& o = a.control;
    const bool writeSwitch = kWrite.on(o.m_Params);
    const std::string_view text = bb::functionText(o.m_strFiles);

    if (refMissing(o, RefRole::Hide))
        return refuseControl(a, refusal::kButtonReferenceName, refusal::kLacksHideVar);
    if (refMissing(o, RefRole::WriteEnable))
        return refuseControl(a, refusal::kButtonReferenceName, refusal::kLacksWriteVar);
    if (text == buttonfn::kOperateVariable && refMissing(o, RefRole::Main))
        return refuseControl(a, refusal::kButtonReferenceName, refusal::kLacksBasicVar);
    const Rect r = o.m_rcPosition;
    if (!sizeAtLeast(r, 6, 36))
        return refuseControl(a, kButtonItem.name, refusal::kTooSmall);
    if (!checkPlacement(a, r, kButtonItem.name))
        return;

    const auto item = a.ctx.reserveHeader(kButtonItemSize);
    if (!item)
        return;
    const auto b = headerBytes(a);

    // The action, addresses and flags as the block holds them before the painter runs.
    const std::uint32_t at = *item;
    const auto [code, argument] = buttonAction(text, a.ctx.input());
    const std::int32_t operatedAddress = kValue.addressIn(o.m_Params);
    const std::int32_t hideBit = kHide.linkBitIn(o.m_Params);
    const std::int32_t writeAddress = kWrite.addressIn(o.m_Params);
    // The write address must fit the 16-bit field it is packed into.
    const bool writeEnable = writeSwitch && writeAddress >= 0 && writeAddress <= 0xFFFF;

    // Flag layout: bits 0 to 4 are redraw flags, bit 5 + i is enabled event i (only with an
    // operated address), bits 9 and 10 are the operation, bits 12 to 14 the value type and bit 15
    // the write enable.
    std::uint16_t flags = a.info.redrawFlags & 0x1F;
    if (operatedAddress != -1)
        for (std::size_t i = 0; i < bb::kEvents.size(); ++i)
            if (o.Param(bb::kEvents[i].on) != 0)
                flags |= static_cast<std::uint16_t>(0x20 << i);
    flags |= static_cast<std::uint16_t>((o.Param(bb::kOperation) & 3) << 9);
    flags |= static_cast<std::uint16_t>((kValue.typeIn(o.m_Params) & 7) << 12);
    if (writeEnable)
        flags |= 0x8000;

    // The three state pictures, back to back: each opens with 0x82, the page fill comes last.
    const bool keyed = (a.info.redrawFlags & screen::redraw::ValueBackground) != 0;
    std::array<std::uint32_t, 3> offsets{};
    bool firstMissing = false;
    pixels::PageStream stream = streamAtImageEnd(a.ctx);
    // State offsets are measured from here, so the first stored picture sits at 0.
    const std::uint64_t first = stream.position();
    for (int k = 1; k <= 3; ++k) {
        // The painter reads the state parameter to choose which face to draw.
        o.SetParam(bb::kState, static_cast<std::uint8_t>(k));
        screen::PooledSurface heldCanvas = workCanvas(a, !keyed);
        Surface& canvas = heldCanvas.get();
        screen::PooledSurface heldWork = paperLike(a, canvas);
        Surface& work = heldWork.get();
        // The painter's face surface, black as the painter would make it, from the pool.
        screen::PooledSurface heldFace(canvas.width(), canvas.height(), controlArea(a), 0);
        StateFill fill;
        if (keyed) {
            fill = stateFill(o, k);
            if (fill.colour) {
                // The caption must not vanish into the keyed fill.
                if (static_cast<ColorRef>(o.Param(bb::kTextColor)) == *fill.colour)
                    o.SetParam(bb::kTextColor, o.Param(bb::kTextColor) ^ 1);
                canvas.fillRect(controlArea(a), *fill.colour);
            }
        }
        PaintObject(o, PaintSurfaces{canvas, &work, &heldFace.get()}, 1, a.paint);
        const std::size_t s = static_cast<std::size_t>(k - 1);
        if (fill.noPicture) {
            // A missing state is stored as 0xFFFFFFFF. For state 1 the header instead carries bit
            // 31 of the length.
            offsets[s] = 0xFFFFFFFFu;
            firstMissing = firstMissing || s == 0;
            continue;
        }
        offsets[s] = static_cast<std::uint32_t>(stream.position() - first);
        // A state without a fill still has its drawn white moved off the key colour, or it
        // would show as holes in the button.
        if (keyed)
            keyPixels(canvas, r, fill.colour.value_or(kInvalidColor));
        // Each picture opens with the page start byte and counts as one picture.
        stream.putRaw(pixels::kPageStartByte);
        a.ctx.addPictures(1);
        // An aborted or failed write returns without writing the item's fields.
        if (!tiles::writePixelsRGB565(stream, canvas, r, a.rotated, [&] { return a.ctx.aborted(); })) {
            o.SetParam(bb::kState, 1);
            return;
        }
    }
    o.SetParam(bb::kState, 1);
    stream.padToPage();
    if (!appendStream(a.ctx, stream))
        return;

    putItemHead(a, at, kButtonItem.type, r);
    putU8(b, at + 2, code);
    putU8(b, at + 3, argument);
    putU8(b, at + 13, o.Param(bb::kDoubleClick));
    putU8(b, at + 14, o.Param(bb::kUserLevel));
    putU8(b, at + 15, o.Param(bb::kHandCursor));
    putU8(b, at + 16, static_cast<std::uint8_t>(hideBit & 7));
    putU16(b, at + 18, bitByteAddress(kHide.addressIn(o.m_Params), hideBit));
    putU16(b, at + 20, flags);
    putU16(b, at + 22, static_cast<std::uint16_t>(a.info.regionItem));
    const auto length = static_cast<std::uint32_t>(stream.bytes().size());
    // The length covers all the stored pictures, with bit 31 set when state 1 has none.
    putU32(b, at + 24, length | (firstMissing ? 0x80000000u : 0));
    putU32(b, at + 28, offsets[1]);
    putU32(b, at + 32, offsets[2]);
    // An unset operated address (-1) is stored as 0xFFFFFFFF.
    putU32(b, at + 36, static_cast<std::uint32_t>(operatedAddress));
    for (std::size_t i = 0; i < bb::kEvents.size(); ++i)
        putU8(b, at + 40 + static_cast<std::uint32_t>(i), o.Param(bb::kEvents[i].value));
    // The write-enable bit and address are written only when the address passed the 16-bit range
    // check.
    if (writeEnable) {
        const std::int32_t bit = kWrite.linkBitIn(o.m_Params);
        putU8(b, at + 44, static_cast<std::uint8_t>(bit & 7));
        putU16(b, at + 46, bitByteAddress(writeAddress, bit));
    }
}

} // namespace qv::items
