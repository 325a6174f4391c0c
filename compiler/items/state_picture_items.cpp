/*
 * Compiles three two-state controls (bit switch, indicator and radio button) through one template,
 * driven by a constant table per member. Each table gives the record size, the reference table,
 * the per-state transparency and key parameters, the text colours, the minimum size, the painter
 * and the offsets of the shared fields. compileStateMember reserves the record, paints state 0
 * then state 1 on one canvas, and streams each rectangle as an RGB565 picture into one page
 * stream. The record gets the stream length and the offset of the second picture; putMemberFields
 * adds the fields specific to one kind.
 */
#include "compiler/items/state_picture_items.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/item_support.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/document/draw_doc.h"
#include "model/paint/controls/state_picture_painters.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/params/kind_refs.h"
#include "platform/surface/surface.h"
#include "platform/report/result.h"

#include <algorithm>
#include <array>
#include <optional>

namespace qv::items {

using namespace qv::image;
using screen::ItemCompileArgs;

// Writes a page start byte, counts one picture, then streams the rectangle's pixels. The result is
// that of writePixelsRGB565, which is given the abort check.
bool streamControlPicture(ItemCompileArgs& a, const Surface& s, const Rect& r, bool keyed, std::optional<ColorRef> fill,
                          pixels::PageStream& out)
{
    // The mapping works on a copy, so the state painted next still sees the unmapped pixels.
    const Rect local{0, 0, r.width(), r.height()};
    // The copy is at least one pixel per side even when r is empty.
    Surface picture(std::max(r.width(), 1), std::max(r.height(), 1));
    picture.bitBlt(0, 0, r.width(), r.height(), s, r.left, r.top);
    if (keyed)
        keyPixels(picture, local, fill.value_or(kInvalidColor));   // no fill: no pixel becomes the key
    out.putRaw(pixels::kPageStartByte);
    a.ctx.addPictures(1);
    return tiles::writePixelsRGB565(out, picture, local, a.rotated, [&a] { return a.ctx.aborted(); });
}

namespace {

constexpr ColorRef kRadioPlainFill = 0x000000FF;   // red: the drawn circle alone stays visible

namespace lamp = blocks::lamp;
namespace bs = blocks::bit_switch;
namespace ind = blocks::indicator;
namespace radio = blocks::radio;

using StatePainter = void (*)(CDrawObj&, const PaintSurfaces&, const PaintContext&, int);

// Where each member keeps what the compile reads (its references in its kind's table).
template <class Kind>
struct StateMember {
    template <class T>
    using Field = ParamField<T, Kind>;
    const ItemKind* item;
    std::uint32_t recordSize;
    const KindRefs* refs;
    // Index 0 is the on or selected state and index 1 the off or unselected state, as the tables
    // below list them.
    Field<std::int32_t> transparent[2], key[2];
    std::optional<Field<std::int32_t>> picturesOn;  // radio: the pictures replace the drawn circle
    // Present only for the lamp-based members. Caption colours equal to a state's fill are
    // changed.
    std::optional<std::array<Field<std::int32_t>, 2>> textColor;
    int minSide, minArea;
    StatePainter paint;
    // Record offsets of the fields every member has.
    std::uint32_t hideBitAt, hideAddressAt, redrawAt, regionAt, lengthAt, secondAt;
};

// Bit switch: a 44-byte record, at least 6 pixels per side and area 36, with its shared fields at
// 20 to 32.
constexpr StateMember<LampBlockTag> kBitSwitch{&kBitSwitchItem, 44, &bs::kKindRefs,
                                               {lamp::kOnTransparent, lamp::kOffTransparent}, {lamp::kOnKey, lamp::kOffKey},
                                               std::nullopt, std::array{bs::kOnCaptionColor, bs::kOffCaptionColor},
                                               6, 36, &PaintBitSwitch,
                                               20, 22, 24, 26, 28, 32};
// Indicator: a 32-byte record, at least 3 per side and area 6; the shared fields start at 16, and
// the second offset ends at 32.
constexpr StateMember<LampBlockTag> kIndicator{&kIndicatorItem, 32, &ind::kKindRefs,
                                               {lamp::kOnTransparent, lamp::kOffTransparent}, {lamp::kOnKey, lamp::kOffKey},
                                               std::nullopt, std::array{ind::kOnCaptionColor, ind::kOffCaptionColor},
                                               3, 6, &PaintIndicator,
                                               16, 18, 20, 22, 24, 28};
// Radio button: picture mode decides its fill, and it has no text colours.
constexpr StateMember<RadioBlockTag> kRadio{&kRadioButtonItem, 44, &radio::kKindRefs,
                                            {radio::kSelectedTransparent, radio::kUnselectedTransparent},
                                            {radio::kSelectedKey, radio::kUnselectedKey},
                                            radio::kPictureMode, std::nullopt,
                                            6, 36, &PaintRadioButton,
                                            20, 22, 24, 26, 28, 32};

// The reference checks come before the size check, and their order decides the message.
template <class Kind>
Result<void> checkMember(const StateMember<Kind>& m, const CDrawObj& o)
{
    if (refMissing(o, RefRole::Main))
        return Failure{refusalText(m.item->name, refusal::kLacksBasicVar)};
    if (refMissing(o, RefRole::Hide))
        return Failure{refusalText(m.item->name, refusal::kLacksHideVar)};
    if (refMissing(o, RefRole::WriteEnable))
        return Failure{refusalText(m.item->name, refusal::kLacksWriteVar)};
    if (!sizeAtLeast(o.m_rcPosition, m.minSide, m.minArea))
        return Failure{refusalText(m.item->name, refusal::kTooSmall)};
    return Done();
}

template <class Kind>
std::optional<ColorRef> stateFill(const StateMember<Kind>& m, const CDrawObj& o, int state)
{
    // A radio button without pictures always gets the red fill, whatever its transparency setting.
    if (m.picturesOn && o.Param(*m.picturesOn) == 0)
        return kRadioPlainFill;
    if (o.Param(m.transparent[state]) != 0)
        return static_cast<ColorRef>(o.Param(m.key[state]));
    // With no fill, the keyed state is painted over whatever the canvas already holds.
    return std::nullopt;
}

template <class Kind>
bool writeEnablePresent(const StateMember<Kind>& m, const CDrawObj& o)
{
    // find returns null for a kind that has no write-enable reference.
    const ControlRef* write = m.refs->find(RefRole::WriteEnable);
    if (!write || !write->on(o.m_Params))
        return false;
    const std::int32_t address = write->addressIn(o.m_Params);
    // Only addresses from 0 to 0xFFFF count, matching the 16-bit field at +38.
    return address >= 0 && address <= 0xFFFF;
}

// The flag byte the panel tests for a separate write: the switch's low byte as stored.
std::uint8_t separateWriteFlag(const CDrawObj& o)
{
    // Looked up by the control's own kind; zero when that kind has no separate-write reference.
    const ControlRef* r = controlRefFor(o.Kind(), RefRole::SeparateWrite);
    return static_cast<std::uint8_t>(r ? r->switchIn(o.m_Params) : 0);
}

// The fields only one member has.
void putMemberFields(const StateMember<RadioBlockTag>& m, ItemCompileArgs& a, std::uint32_t at)
{
    auto b = a.ctx.header().bytes();
    const CDrawObj& o = a.control;
    const ControlRef& value = m.refs->ref(RefRole::Main);
    const ControlRef& second = m.refs->ref(RefRole::SeparateWrite);
    // Radio button: value type at +2, user level at +3, own value at +12, the 32-bit value address
    // at +16, and the separate-write flag, type and address at +40 to +42.
    putU8(b, at + 2, static_cast<std::uint8_t>(value.typeIn(o.m_Params)));
    putU8(b, at + 3, o.Param(radio::kUserLevel));
    putU32(b, at + 12, static_cast<std::uint32_t>(o.Param(radio::kOwnValue)));
    putU32(b, at + 16, static_cast<std::uint32_t>(value.addressIn(o.m_Params)));
    putU8(b, at + 40, separateWriteFlag(o));
    putU8(b, at + 41, static_cast<std::uint8_t>(second.typeIn(o.m_Params)));
    putU16(b, at + 42, static_cast<std::uint16_t>(second.addressIn(o.m_Params)));
}

void putMemberFields(const StateMember<LampBlockTag>& m, ItemCompileArgs& a, std::uint32_t at)
{
    auto b = a.ctx.header().bytes();
    const CDrawObj& o = a.control;
    const ControlRef& shown = m.refs->ref(RefRole::Main);
    // One bit feeds both the low three bits at +3 and the byte address.
    const std::int32_t bit = shown.bitIn(o.m_Params);
    putU8(b, at + 2, static_cast<std::uint8_t>(shown.typeIn(o.m_Params)));
    putU8(b, at + 3, static_cast<std::uint8_t>(bit & 7));
    // The indicator stores only the byte address at +12; the rest belongs to the bit switch.
    if (m.item == &kIndicatorItem) {
        putU32(b, at + 12, bitByteAddress(shown.addressIn(o.m_Params), bit));
        return;
    }
    putU8(b, at + 12, o.Param(bs::kFunction));
    putU8(b, at + 13, o.Param(bs::kUserLevel));
    putU32(b, at + 16, bitByteAddress(shown.addressIn(o.m_Params), bit));
    const ControlRef& written = m.refs->ref(RefRole::SeparateWrite);
    const std::int32_t otherBit = written.bitIn(o.m_Params);
    putU8(b, at + 40, separateWriteFlag(o));
    putU8(b, at + 41, static_cast<std::uint8_t>(otherBit & 7));
    putU16(b, at + 42, static_cast<std::uint16_t>(bitByteAddress(written.addressIn(o.m_Params), otherBit)));
}

template <class Kind>
void compileStateMember(const StateMember<Kind>& m, ItemCompileArgs& a)
{
    CDrawObj& o = a.control;
    // The message already carries the kind's name, so it is passed as it stands.
    if (const Result<void> checked = checkMember(m, o); !checked) {
        refuseControl(a, checked.Message());
        return;
    }
    if (!checkPlacement(a, o.m_rcPosition, m.item->name))
        return;
    // The record is reserved before any picture is written.
    const auto at = a.ctx.reserveHeader(m.recordSize);
    if (!at)
        return;

    screen::PooledSurface heldFirst = workCanvas(a, true);
    Surface& first = heldFirst.get();
    // The second surface has the first one's size, with its control area white.
    screen::PooledSurface heldSecond(first.width(), first.height(), controlArea(a), 0x00FFFFFF);
    Surface& second = heldSecond.get();
    const Rect r = o.m_rcPosition;
    // Holds the control area with the shapes under it. When not keyed, it is put back before each
    // state so state 1 is not drawn over state 0.
    Surface saved(std::max(r.width(), 1), std::max(r.height(), 1));
    saved.bitBlt(0, 0, r.width(), r.height(), first, r.left, r.top);

    const bool keyed = (a.info.redrawFlags & screen::redraw::ValueBackground) != 0;
    // The stream begins at the current end of the image file.
    pixels::PageStream stream(a.ctx.file().size(), a.ctx.geometry().pageMask);
    std::uint64_t secondOffset = 0;
    for (int state = 0; state < 2; ++state) {
        std::optional<ColorRef> fill;
        if (!keyed) {
            first.bitBlt(r.left, r.top, r.width(), r.height(), saved, 0, 0);
        } else if ((fill = stateFill(m, o, state))) {
            first.fillRect(r, *fill);
            // Text in the fill colour would vanish into the key on the panel.
            if (m.textColor) {
                const auto text = (*m.textColor)[static_cast<std::size_t>(state)];
                // Flips the lowest bit, the smallest change that makes the caption differ from the
                // fill; the change is stored back into the control.
                if (static_cast<ColorRef>(o.Param(text)) == *fill)
                    o.SetParam(text, o.Param(text) ^ 1);
            }
        }
        m.paint(o, PaintSurfaces{first, &second, nullptr}, a.paint, state);
        if (state == 1)
            secondOffset = stream.position() - stream.startPosition();
        if (!streamControlPicture(a, first, r, keyed, fill, stream))
            return;
    }
    // Pads to the page end only when something was written.
    if (!stream.bytes().empty())
        stream.padToPage();
    if (!appendStream(a.ctx, stream))
        return;

    auto b = a.ctx.header().bytes();
    putItemHead(a, *at, m.item->type);
    putMemberFields(m, a, *at);
    const ControlRef& hide = m.refs->ref(RefRole::Hide);
    const std::int32_t hideBit = hide.linkBitIn(o.m_Params);
    putU8(b, *at + m.hideBitAt, static_cast<std::uint8_t>(hideBit & 7));
    putU16(b, *at + m.hideAddressAt, static_cast<std::uint16_t>(bitByteAddress(hide.addressIn(o.m_Params), hideBit)));
    const bool writeEnable = writeEnablePresent(m, o);
    // The low byte of the redraw flags, with 0x20 added when write enable is present.
    putU8(b, *at + m.redrawAt, static_cast<std::uint8_t>((a.info.redrawFlags & 0xFF) | (writeEnable ? 0x20 : 0)));
    putU16(b, *at + m.regionAt, static_cast<std::uint16_t>(a.info.regionItem));
    // The total length, both pictures and padding included.
    putU32(b, *at + m.lengthAt, static_cast<std::uint32_t>(stream.bytes().size()));
    putU32(b, *at + m.secondAt, static_cast<std::uint32_t>(secondOffset));
    if (writeEnable) {
        const ControlRef& write = m.refs->ref(RefRole::WriteEnable);
        const std::int32_t bit = write.linkBitIn(o.m_Params);
        // The write-enable bit and address use the fixed offsets 36 and 38 for every member.
        putU8(b, *at + 36, static_cast<std::uint8_t>(bit & 7));
        putU16(b, *at + 38, static_cast<std::uint16_t>(bitByteAddress(write.addressIn(o.m_Params), bit)));
    }
}

} // namespace

// Each entry point passes its member's table to the shared template.
void CompileBitSwitch(ItemCompileArgs& a) { compileStateMember(kBitSwitch, a); }
void CompileIndicator(ItemCompileArgs& a) { compileStateMember(kIndicator, a); }
void CompileRadioButton(ItemCompileArgs& a) { compileStateMember(kRadio, a); }

} // namespace qv::items
