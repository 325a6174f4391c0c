/*
 * Compiles a curve chart control into one image item: it checks the control, resolves each curve's
 * variable through the paint context, reserves a 56-byte head plus 12 bytes per curve, paints the
 * chart, and writes its background to the image as a colour picture, a one-bit mask or nothing.
 * The head is filled only after that write, because the picture's length and the plot area the
 * painter stores in the control's parameters both go into it. Every refusal, and every failed
 * reservation or write, returns before any head byte is written.
 */
#include "compiler/items/curve_item.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/item_support.h"
#include "compiler/items/state_picture_items.h"
#include "compiler/screen/control_regions.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/document/draw_doc.h"
#include "model/paint/controls/curve_bar_table_painters.h"
#include "model/params/blocks/curve_block.h"
#include "model/paint/paint_dispatch.h"
#include "platform/report/result.h"

#include <optional>
#include <vector>

namespace qv::items {
namespace {

using namespace qv::image;
namespace cb = blocks::curve;

// The curve kind's hide reference: its link bit and address fill head bytes 36 and 38.
constexpr const ControlRef& kHide = cb::kKindRefs.ref(RefRole::Hide);

// Entries follow the head directly, so three curves reserve 56 + 3 * 12 = 92 bytes.
constexpr std::uint32_t kHeadSize = 56, kEntrySize = 12;
// Written to head offset 12 when no picture is appended: for kind kNone, and for a transparent
// chart that is keyed and has neither labels nor grid.
constexpr std::uint32_t kNoPicture = 0xFFFFFFFFu;
// The value of head byte 48, which tells how the chart's background was stored.
enum PictureKind : std::uint8_t { kColourPicture = 0, kNone = 1, kMask = 2 };

// One curve's 12-byte entry: address at 0, colour as a 32-bit word at 4 holding an RGB565 value,
// then the option byte, the type byte and the 16-bit option word.
struct CurveEntry {
    std::uint32_t address;
    std::uint16_t colour;
    std::uint8_t option;
    std::uint8_t type;
    std::uint16_t optionWord;
};

// Refuses a missing hide reference, a rectangle under 6 pixels on a side or under 36 pixels in
// area, and a curve count outside 0..kMaxRecords. A count of zero passes and yields an item with
// no entries.
Result<void> check(const CDrawObj& o)
{
    if (refMissing(o, RefRole::Hide))
        return Failure{refusalText(kCurveItem.name, refusal::kLacksHideVar)};
    if (!sizeAtLeast(o.m_rcPosition, 6, 36))
        return Failure{refusalText(kCurveItem.name, refusal::kTooSmall)};
    const std::int32_t n = o.Param(cb::kCurveCount);
    if (n < 0 || n > cb::kMaxRecords)
        return Failure{refusalText(kCurveItem.name, refusal::kBadCurveCount)};
    return Done();
}

// Each curve's variable as the project's table has it now; nullopt when one is unbound.
std::optional<std::vector<CurveEntry>> curveEntries(const screen::ItemCompileArgs& a)
{
    const CDrawObj& o = a.control;
    std::vector<CurveEntry> entries;
    // The count is read again here; check has already bounded it.
    for (int i = 0; i < o.Param(cb::kCurveCount); ++i) {
        const cb::Record f = cb::record(i);
        // The curve's row in the project's variable table.
        const std::int32_t index = o.Param(f.index);
        // A single unbound curve, or a missing lookup, makes the whole list nullopt, and the
        // caller refuses the control.
        if (index < 0 || !a.paint.lookupVar)
            return std::nullopt;
        const VarBinding v = a.paint.lookupVar(index);
        // A negative address marks a row that has no variable behind it.
        if (v.address < 0)
            return std::nullopt;
        // The table's type wins when it has one; otherwise the type stored on the control is used.
        // Style becomes the option byte and line width the option word.
        entries.push_back({static_cast<std::uint32_t>(v.address),
                           tiles::toRgb565(static_cast<ColorRef>(o.Param(f.color))),
                           o.Param(f.style),
                           v.type.value_or(o.Param(f.type)),
                           o.Param(f.lineWidth)});
    }
    // Entries keep curve order, matching the slots written at 56 + 12 * i.
    return entries;
}

// The chart's pixels that show its background, one bit a pixel (1: exactly the background
// colour), eight to a byte from bit 7; a last group of fewer than eight sits in the low bits.
std::optional<std::uint32_t> writeMask(screen::ItemCompileArgs& a, const Surface& s, const Rect& r, ColorRef background)
{
    // The stream starts at the image's current end with a page-start byte and is padded to a whole
    // page. The returned length counts both of these.
    pixels::PageStream stream = streamAtImageEnd(a.ctx);
    stream.putRaw(pixels::kPageStartByte);
    std::uint8_t acc = 0;
    int bits = 0;
    const auto pixel = [&](int x, int y) {
        // Each pixel enters at bit 0 and earlier ones shift up, so after eight pixels the first
        // sits in bit 7. With 10 pixels, the second byte holds pixels 9 and 10 in bits 1 and 0.
        acc = static_cast<std::uint8_t>(acc << 1 | (s.getPixel(x, y) == background ? 1 : 0));
        if (++bits == 8) {
            stream.put(acc);
            acc = 0;
            bits = 0;
        }
    };
    // Right and bottom are exclusive. Rotated output walks columns from right to left, each from
    // bottom to top. Unrotated output walks rows from bottom to top, each from left to right.
    if (a.rotated) {
        for (int x = r.right - 1; x >= r.left; --x)
            for (int y = r.bottom - 1; y >= r.top; --y)
                pixel(x, y);
    } else {
        for (int y = r.bottom - 1; y >= r.top; --y)
            for (int x = r.left; x < r.right; ++x)
                pixel(x, y);
    }
    if (bits > 0)
        stream.put(acc);
    stream.padToPage();
    // On a failed append, appendStream has already failed the compile.
    if (!appendStream(a.ctx, stream))
        return std::nullopt;
    // The picture is counted only after the bytes are in the image.
    a.ctx.addPictures(1);
    return static_cast<std::uint32_t>(stream.bytes().size());
}

// A colour whose masked bits equal the key colour would be read by the panel as transparent, so
// the substitute colour takes its place.
ColorRef keySafe(ColorRef c) { return (c & tiles::kKeyMask) == tiles::kKeyColor ? tiles::kSubstituteColor : c; }

} // namespace

void CompileCurve(screen::ItemCompileArgs& a)
{
    CDrawObj& o = a.control;
    const Rect& r = o.m_rcPosition;
    // The control is checked before its placement, so size and count refusals come first.
    if (const Result<void> checked = check(o); !checked)
        return refuseControl(a, checked.Message());
    if (!checkPlacement(a, r, kCurveItem.name))
        return;
    // Variables are resolved before reserving, so a refused control reserves no header space.
    const auto entries = curveEntries(a);
    if (!entries)
        return refuseControl(a, kCurveItem.name, refusal::kLacksBasicVar);
    const auto n = static_cast<std::uint32_t>(entries->size());
    // For example, two curves reserve 56 + 24 = 80 bytes. A failed reservation simply returns.
    const auto at = a.ctx.reserveHeader(kHeadSize + kEntrySize * n);
    if (!at)
        return;

    // The panel draws the value-dependent background itself: the chart goes over the key
    // colour, and label and grid colours that would read as the key are changed for good.
    const bool keyed = (a.info.redrawFlags & screen::redraw::ValueBackground) != 0;
    // A keyed chart gets no window shapes under it; its area is filled with the key colour
    // instead.
    screen::PooledSurface held = workCanvas(a, !keyed);
    Surface& canvas = held.get();
    if (keyed) {
        canvas.fillRect(controlArea(a), tiles::kKeyColor);
        for (const cb::Field<std::int32_t> colour : {cb::kLabelColor, cb::kGridColor})
            o.SetParam(colour, static_cast<std::int32_t>(keySafe(static_cast<ColorRef>(o.Param(colour)))));
    }
    // A second surface of the canvas's size in paper colour, passed to the painter as its work
    // surface.
    screen::PooledSurface work = paperLike(a, canvas);
    PaintObject(o, PaintSurfaces{canvas, &work.get(), nullptr}, 1, a.paint);

    const bool transparent = o.Param(cb::kTransparent) != 0;
    const bool bare = o.Param(cb::kNoLabels) != 0 && o.Param(cb::kNoGrid) != 0;
    std::uint32_t picture = kNoPicture;
    std::uint8_t kind = kColourPicture;
    // Transparent: the painted canvas, with whatever lies behind the chart, becomes a colour
    // picture, except when it is keyed and bare. That case keeps kind 0 with kNoPicture.
    if (transparent && !(keyed && bare)) {
        const auto length = writeRectPicture(a, canvas, r);
        if (!length)
            return;
        picture = *length;
    } else if (!transparent && bare) {
        kind = kNone;
    } else if (!transparent) {
        // Opaque with labels or grid: a mask marks the pixels that exactly match the back colour,
        // compared on its low 24 bits.
        kind = kMask;
        const auto length = writeMask(a, canvas, r, static_cast<ColorRef>(o.Param(cb::kBackColor)) & 0x00FFFFFF);
        if (!length)
            return;
        picture = *length;
    }

    // The head is written only now, once the picture's length is known.
    auto b = a.ctx.header().bytes();
    putItemHead(a, *at, kCurveItem.type);
    putU8(b, *at + 2, static_cast<std::uint8_t>(n));
    putU8(b, *at + 3, static_cast<std::uint8_t>(o.Param(cb::kCurveType)));
    putU32(b, *at + 12, picture);
    // The plot area the painter has just stored.
    putU16(b, *at + 16, static_cast<std::uint16_t>(panelX(a, static_cast<std::int16_t>(o.Param(cb::kPlotLeft)))));
    putU16(b, *at + 18, static_cast<std::uint16_t>(panelY(a, static_cast<std::int16_t>(o.Param(cb::kPlotBottom)))));
    putU16(b, *at + 20, o.Param(cb::kPlotWidth));
    putU16(b, *at + 22, o.Param(cb::kPlotHeight));
    putU32(b, *at + 24, static_cast<std::uint32_t>(o.Param(cb::kTopValue)));
    putU32(b, *at + 28, static_cast<std::uint32_t>(o.Param(cb::kBottomValue)));
    putU32(b, *at + 32, static_cast<std::uint32_t>(o.Param(cb::kPointCount)));
    // For example, with bit 13 at address 100, byte 36 gets 5 and word 38 gets 101.
    const std::int32_t hideBit = kHide.linkBitIn(o.m_Params);
    putU8(b, *at + 36, static_cast<std::uint8_t>(hideBit & 7));
    putU16(b, *at + 38, bitByteAddress(kHide.addressIn(o.m_Params), hideBit));
    putU8(b, *at + 40, static_cast<std::uint8_t>(a.info.redrawFlags & 0xFF));
    putU8(b, *at + 41, static_cast<std::uint8_t>(o.Param(cb::kShiftDirection)));
    putU16(b, *at + 42, static_cast<std::uint16_t>(a.info.regionItem));
    // Integer division truncates: a sample period of 1000 gives 20, and 49 gives 0. The same value
    // fills both words 44 and 46.
    const auto interval = static_cast<std::uint16_t>(o.Param(cb::kSamplePeriod) / 50);
    putU16(b, *at + 44, interval);
    putU16(b, *at + 46, interval);
    putU8(b, *at + 48, kind);
    putU8(b, *at + 49, o.Param(cb::kStopOutOfRangeWord) != 0 ? 1 : 0);
    // Entry i starts at 56 + 12 * i, after the head.
    for (std::uint32_t i = 0; i < n; ++i) {
        const CurveEntry& e = (*entries)[i];
        const std::uint32_t entry = *at + kHeadSize + kEntrySize * i;
        putU32(b, entry + 0, e.address);
        putU32(b, entry + 4, e.colour);
        putU8(b, entry + 8, e.option);
        putU8(b, entry + 9, e.type);
        putU16(b, entry + 10, e.optionWord);
    }
    // The grid colour read here is the one keySafe may have changed above.
    putU16(b, *at + 52, tiles::toRgb565(static_cast<ColorRef>(o.Param(cb::kBackColor))));
    putU16(b, *at + 54, tiles::toRgb565(static_cast<ColorRef>(o.Param(cb::kGridColor))));
}

} // namespace qv::items
