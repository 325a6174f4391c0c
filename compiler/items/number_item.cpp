/*
 * Compiles a real-time number control into a 76-byte header record, with an optional background
 * picture and a fourteen-glyph table placed in the image first. CompileNumber checks the
 * references, the size, the placement and the cell sides, then paints the frame on a work canvas
 * over the window's shapes. It then picks the background, writes the glyph table, and only after
 * that reserves the record and fills its fields. The glyphs are rendered from the control's font
 * as one-bit cells, or from fourteen picture files as RGB565 cells, and can be turned by 90
 * degrees. In keyed mode, drawFrame writes its key-safe border colour back into the control.
 */
#include "compiler/items/number_item.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/font_tables.h"
#include "compiler/items/item_support.h"
#include "compiler/items/number_glyphs.h"
#include "compiler/screen/control_regions.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/document/draw_doc.h"
#include "model/params/blocks/number_block.h"
#include "model/paint/gradient.h"
#include "platform/files/stored_path.h"

#include <algorithm>
#include <array>

namespace qv::items {

using namespace qv::image;

namespace {

namespace nb = blocks::number;

constexpr const ControlRef& kValue = nb::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kHide = nb::kKindRefs.ref(RefRole::Hide);
constexpr const ControlRef& kMove = nb::kKindRefs.ref(RefRole::Move);
constexpr const ControlRef& kFontVar = nb::kKindRefs.ref(RefRole::FontColour);
constexpr const ControlRef& kBackVar = nb::kKindRefs.ref(RefRole::BackColour);
constexpr const ControlRef& kWrite = nb::kKindRefs.ref(RefRole::WriteEnable);
constexpr const ControlRef& kOtherWrite = nb::kKindRefs.ref(RefRole::SeparateWrite);

constexpr std::array<const char*, kNumberGlyphCount> kGlyphs{"0", "1", "2", "3", "4", "5", "6",
                                                           "7", "8", "9", "-", "+", " ", "."};
constexpr int kPointGlyph = 13;

// A colour whose masked bits equal the key colour is swapped for the substitute colour, so it is
// not read as transparent.
ColorRef keySafe(ColorRef c)
{
    return (c & tiles::kKeyMask) == tiles::kKeyColor ? tiles::kSubstituteColor : c;
}

// Inverts each channel; for example, rgb(200, 50, 0) becomes rgb(55, 205, 255). The result is the
// second colour of the ring border.
ColorRef highlightOf(ColorRef c)
{
    return rgb(255 - redOf(c), 255 - greenOf(c), 255 - blueOf(c));
}

std::uint16_t fontColour565(ColorRef c)
{
    const std::uint16_t v = tiles::toRgb565(c);
    // White therefore maps to 0xFFFE, one step less blue, so it stays drawn.
    return v == 0xFFFF ? 0xFFFE : v;   // 0xFFFF is the panel's transparent key
}

// The reference the first failing check finds unbound, or nullopt.
std::optional<std::string_view> checkReferences(const CDrawObj& o)
{
    // The order of these checks decides which refusal is reported when several references are
    // unbound. Both colour references share one message.
    if (refMissing(o, RefRole::Main))
        return refusal::kLacksBasicVar;
    if (refMissing(o, RefRole::Hide))
        return refusal::kLacksHideVar;
    if (refMissing(o, RefRole::WriteEnable))
        return refusal::kLacksWriteVar;
    if (refMissing(o, RefRole::Move))
        return refusal::kLacksMoveVar;
    if (refMissing(o, RefRole::FontColour) || refMissing(o, RefRole::BackColour))
        return refusal::kLacksColourVar;
    return std::nullopt;
}

void drawFrame(screen::ItemCompileArgs& a, Surface& canvas, const Rect& r, bool keyed)
{
    CDrawObj& o = a.control;
    const int width = o.Param(nb::kBorderWidth);
    ColorRef border = static_cast<ColorRef>(o.Param(nb::kBorderColor));
    // The key-safe colour is also stored back into the control, so the control keeps the
    // substituted value after this call.
    if (keyed) {
        border = keySafe(border);
        o.SetParam(nb::kBorderColor, static_cast<std::int32_t>(border));
    }
    const bool transparent = o.Param(nb::kTransparent) != 0;
    // A width of 0 draws no outline. PS_INSIDEFRAME keeps a wide pen inside r.
    canvas.selectPen(width == 0 ? kNullPen : Pen{PS_INSIDEFRAME, width, border});
    // A transparent control filled with the key colour lets the panel show what lies behind it. A
    // null brush leaves the shapes that workCanvas painted.
    if (transparent)
        canvas.selectBrush(keyed ? Brush{BS_SOLID, tiles::kKeyColor} : kNullBrush);
    else
        canvas.selectBrush(Brush{BS_SOLID, static_cast<ColorRef>(o.Param(nb::kBackColor))});
    canvas.rectangle(r);
    // Border type 1 draws one 3D rectangle per pixel of border width, each one pixel further in,
    // and stops early if the rectangle empties. For example, width 3 on a 20×10 rectangle draws
    // 20×10, 18×8 and 16×6.
    if (o.Param(nb::kBorderType) != 1)
        return;
    const ColorRef light = keyed ? keySafe(highlightOf(border)) : highlightOf(border);
    Rect ring = r;
    for (int i = 0; i < width && !ring.isEmpty(); ++i) {
        canvas.draw3dRect(ring, border, light);
        ring = ring.deflated(1);
    }
}

// Holds the cell width and height of the digits and signs, and a separate width for the decimal
// point glyph.
struct GlyphCells {
    int width, height, pointWidth;
};

// Renders glyph i into `cell` at its origin; false when a picture glyph cannot be loaded.
bool renderGlyph(screen::ItemCompileArgs& a, int i, const GlyphCells& c, Surface& cell, bool pictures)
{
    CDrawObj& o = a.control;
    const int w = i == kPointGlyph ? c.pointWidth : c.width;
    const Rect dst{0, 0, w, c.height};
    if (pictures) {
        // In this case the cell is read as the previous glyph left it; before the first glyph, the
        // cell is all black.
        if (o.m_strFiles.size() != kNumberGlyphCount || !a.paint.loadPicture)
            return true;   // reads what the cell holds, as the editor does
        const auto file = resolveStoredPath(a.paint.projectDir, o.m_strFiles[static_cast<std::size_t>(i)]);
        const PicturePtr picture = file ? a.paint.loadPicture(*file) : nullptr;
        // Both an unresolvable path and a failed load end here.
        if (!picture)
            return false;
        drawPicture(cell, *picture, dst);
        // Masked, not compared: a near-white pixel such as 0xF8FCFC is the key once in RGB565
        // and would show as a hole in the digit.
        if (o.Param(nb::kPictureTransparent) != 0)
            keyPixels(cell, dst, static_cast<ColorRef>(o.Param(nb::kPictureKey)));
        return true;
    }
    // The cell is cleared to black and the glyph drawn in white, using the colours writeGlyphs
    // selected, so putBits sets exactly the drawn pixels.
    cell.fillRect(dst, 0);
    cell.textOut(0, 0, kGlyphs[static_cast<std::size_t>(i)]);
    return true;
}

// The glyph table in the image; false when the compile stopped or a picture was missing.
bool writeGlyphs(screen::ItemCompileArgs& a, const GlyphCells& c, std::uint32_t& tableBytes, std::uint32_t& slotBytes)
{
    CDrawObj& o = a.control;
    const bool pictures = o.Param(nb::kPictureFont) != 0;
    const bool turned = o.Param(nb::kTurned) != 0;
    // Gives the bytes one glyph needs: two per pixel for pictures, or one bit per pixel rounded up
    // to whole bytes for font glyphs. For example, a 10×16 cell needs 320 or 20 bytes.
    const auto dataBytes = [&](int w) {
        const std::int64_t px = std::int64_t{w} * c.height;
        return static_cast<std::uint32_t>(pictures ? px * 2 : (px + 7) / 8);
    };
    // A decimal point wider than the digits still fits its slot.
    const std::uint32_t pageMask = a.ctx.geometry().pageMask;
    slotBytes = glyphSlotSize(std::max(dataBytes(c.width), dataBytes(c.pointWidth)), pageMask);
    GlyphTable table(kNumberGlyphCount, slotBytes, pageMask);
    tableBytes = static_cast<std::uint32_t>(table.bytes().size());

    // A single square of the largest side serves every glyph and its turned copy, so a w×h cell
    // turned by 90 degrees still fits. The side is at least 1 even for zero-sized cells.
    const int side = std::max({c.width, c.pointWidth, c.height, 1});
    Surface cell(side, side, 0);
    Surface turnedCell(side, side, 0);
    if (!pictures) {
        cell.selectFont(o.m_logfont);
        cell.setBkColor(0);
        cell.setTextColor(0x00FFFFFF);
    }
    for (int i = 0; i < kNumberGlyphCount; ++i) {
        // The abort check runs before each glyph, so an abort stops the compile between glyphs.
        if (a.ctx.aborted())
            return false;
        if (!renderGlyph(a, i, c, cell, pictures)) {
            // Stopping silently would leave an item entry that shares its offset with the next.
            refuseControl(a, kNumberItem.name, refusal::kDigitPictures);
            return false;
        }
        int w = i == kPointGlyph ? c.pointWidth : c.width;
        int h = c.height;
        const Surface* source = &cell;
        if (turned) {
            // After turning, the width and height are swapped, so the table receives the turned
            // dimensions.
            CopyRotated90(turnedCell, 0, 0, 0, w, cell, 0, 0, w, h);
            std::swap(w, h);
            source = &turnedCell;
        }
        if (pictures)
            table.putRgb565(i, *source, w, h, a.rotated);
        else
            table.putBits(i, *source, w, h, a.rotated);
    }
    // The whole table, page start bytes included, goes out as raw bytes and is counted as one
    // picture once it has been appended.
    pixels::PageStream stream = streamAtImageEnd(a.ctx);
    for (std::uint8_t b : table.bytes())
        stream.putRaw(b);
    if (!appendStream(a.ctx, stream))
        return false;
    a.ctx.addPictures(1);
    return true;
}

} // namespace

void CompileNumber(screen::ItemCompileArgs& a)
{
    CDrawObj& o = a.control;
    // Every refusal returns before anything is written to the image or the header.
    if (const auto unbound = checkReferences(o))
        return refuseControl(a, kNumberItem.name, *unbound);
    const Rect r = o.m_rcPosition;
    // The control needs at least 6 pixels per side and an area of at least 36.
    if (!sizeAtLeast(r, 6, 36))
        return refuseControl(a, kNumberItem.name, refusal::kTooSmall);
    if (!checkPlacement(a, r, kNumberItem.name))
        return;
    const GlyphCells cells{o.Param(nb::kCellWidth), o.Param(nb::kCellHeight), o.Param(nb::kPointWidth)};
    // Zero is accepted. Negative values and values above kMaxGlyphSide, which a damaged block can
    // hold, are refused.
    const auto sideOk = [](int v) { return v >= 0 && v <= kMaxGlyphSide; };
    if (!sideOk(cells.width) || !sideOk(cells.height) || !sideOk(cells.pointWidth))
        return refuseControl(a, kNumberItem.name, refusal::kBadCell);

    // When the redraw flags carry ValueBackground, the frame, the background and the glyph colours
    // take the key-colour path.
    const bool keyed = (a.info.redrawFlags & screen::redraw::ValueBackground) != 0;
    screen::PooledSurface heldCanvas = workCanvas(a, true);
    Surface& canvas = heldCanvas.get();
    drawFrame(a, canvas, r, keyed);

    // Background: a colour variable, a picture, the region behind, or a plain colour.
    const int borderWidth = o.Param(nb::kBorderWidth);
    const bool transparent = o.Param(nb::kTransparent) != 0;
    std::uint16_t flags = a.info.redrawFlags;
    std::optional<std::uint32_t> background;
    bool plainBackground = false;
    if (kBackVar.on(o.m_Params) && kBackVar.addressIn(o.m_Params) >= 0) {
        background = static_cast<std::uint32_t>(kBackVar.addressIn(o.m_Params));
        flags |= 0x8000;
    } else {
        // With no colour variable, a picture of the canvas is used when there is a border, or when
        // there is no border, the control is not keyed and it is transparent. Zero border in keyed
        // mode gives 0xFFFFFFFF. Everything else, including a negative width, gives the RGB565
        // back colour with plainBackground set.
        if (borderWidth > 0 || (borderWidth == 0 && !keyed && transparent)) {
            background = writeRectPicture(a, canvas, r);
            if (!background)
                return;
        } else if (borderWidth == 0 && keyed) {
            background = 0xFFFFFFFFu;
        } else {
            background = tiles::toRgb565(static_cast<ColorRef>(o.Param(nb::kBackColor)));
            plainBackground = true;
        }
    }

    std::uint32_t tableBytes = 0, slotBytes = 0;
    // The glyph table follows the background picture in the image, and its byte counts are filled
    // in by writeGlyphs.
    if (!writeGlyphs(a, cells, tableBytes, slotBytes))
        return;

    // The record is reserved only after both image writes have succeeded, so an earlier stop
    // leaves no record for this control.
    const auto item = a.ctx.reserveHeader(kNumberItemSize);
    if (!item)
        return;
    const auto b = headerBytes(a);
    const std::uint32_t at = *item;
    const bool turned = o.Param(nb::kTurned) != 0;
    const bool writable = o.Param(nb::kWritable) != 0;
    // The redraw flags gain 0x20 for turned, 0x40 for a picture font, 0x80 for picture
    // transparency, 0x2000 for write enable, 0x4000 for a font colour variable and 0x8000 for a
    // background variable.
    if (turned)
        flags |= 0x20;
    if (o.Param(nb::kPictureFont) != 0) {
        flags |= 0x40;
        if (o.Param(nb::kPictureTransparent) != 0)
            flags |= 0x80;
    }
    std::uint32_t fontColour = fontColour565(static_cast<ColorRef>(o.Param(nb::kFontColor)));
    // A bound font colour variable replaces the RGB565 colour with the variable's address.
    if (kFontVar.on(o.m_Params) && kFontVar.addressIn(o.m_Params) >= 0) {
        fontColour = static_cast<std::uint32_t>(kFontVar.addressIn(o.m_Params));
        flags |= 0x4000;
    }
    const std::int32_t writeAddress = kWrite.addressIn(o.m_Params);
    // Write enable counts only with the switch on and an address from 0 to 0xFFFF.
    const bool writeEnable = kWrite.on(o.m_Params) && writeAddress >= 0 && writeAddress <= 0xFFFF;
    if (writeEnable)
        flags |= 0x2000;

    putItemHead(a, at, kNumberItem.type, r);
    // The low six bits hold the border width and the top two bits the password level; for example,
    // width 2 and level 1 give 0x42.
    putU8(b, at + 2, static_cast<std::uint8_t>((borderWidth & 0x3F) | ((o.Param(nb::kPasswordLevel) & 3) << 6)));
    putU8(b, at + 3, static_cast<std::uint8_t>(o.Param(nb::kDecimals)));
    putU16(b, at + 12, flags);
    putU16(b, at + 14, static_cast<std::uint16_t>(a.info.regionItem));
    // Stores fill + 4 × alignment; for example, fill 1 and alignment 2 give 9.
    putU8(b, at + 16, static_cast<std::uint8_t>(o.Param(nb::kFill) + 4 * o.Param(nb::kAlignment)));
    putU8(b, at + 17, static_cast<std::uint8_t>(o.Param(nb::kDigits)));
    // Bit 0 is the plus sign, bit 1 writable and bit 2 turned.
    putU8(b, at + 18, static_cast<std::uint8_t>((o.Param(nb::kPlusSign) != 0 ? 1 : 0) | (writable ? 2 : 0) | (turned ? 4 : 0)));
    putU8(b, at + 19, static_cast<std::uint8_t>(kValue.typeIn(o.m_Params)));
    if (background)
        putU32(b, at + 20, *background);
    putU16(b, at + 24, static_cast<std::uint16_t>(cells.width));
    putU16(b, at + 26, static_cast<std::uint16_t>(cells.height));
    putU32(b, at + 28, static_cast<std::uint32_t>(kValue.addressIn(o.m_Params)));
    putU32(b, at + 32, fontColour);
    putU32(b, at + 36, tableBytes);
    putU32(b, at + 40, slotBytes);
    const std::int32_t hideBit = kHide.linkBitIn(o.m_Params);
    // The bit within its byte and the byte address; for example, address 100 with bit 13 gives
    // byte 101, bit 5.
    putU8(b, at + 44, static_cast<std::uint8_t>(hideBit & 7));
    putU16(b, at + 46, bitByteAddress(kHide.addressIn(o.m_Params), hideBit));
    putU16(b, at + 48, static_cast<std::uint16_t>(cells.pointWidth));
    putU8(b, at + 50, plainBackground ? 1 : 0);
    if (o.Param(nb::kToFloat) != 0)
        putU8(b, at + 51, static_cast<std::uint8_t>(0x80 + (o.Param(nb::kFloatOrder) & 0x1F) +
                                                     (o.Param(nb::kNoLimit) != 0 ? 0x40 : 0)));
    // The move address is written only when its switch is on; otherwise these bytes are left as
    // they are.
    if (kMove.on(o.m_Params))
        putU32(b, at + 52, static_cast<std::uint32_t>(kMove.addressIn(o.m_Params)));
    if (writeEnable) {
        const std::int32_t bit = kWrite.linkBitIn(o.m_Params);
        putU8(b, at + 56, static_cast<std::uint8_t>(bit & 7));
        putU16(b, at + 58, bitByteAddress(writeAddress, bit));
    }
    // The keypad position, the range and the separate write reference are stored only for writable
    // numbers.
    if (writable) {
        putU16(b, at + 60, static_cast<std::uint16_t>(o.Param(nb::kKeypadX)));
        putU16(b, at + 62, static_cast<std::uint16_t>(o.Param(nb::kKeypadY)));
        putU32(b, at + 64, static_cast<std::uint32_t>(o.Param(nb::kMinimum)));
        putU32(b, at + 68, static_cast<std::uint32_t>(o.Param(nb::kMaximum)));
        putU8(b, at + 72, static_cast<std::uint8_t>(kOtherWrite.on(o.m_Params) ? 1 : 0));
        putU8(b, at + 73, static_cast<std::uint8_t>(kOtherWrite.typeIn(o.m_Params)));
        putU16(b, at + 74, static_cast<std::uint16_t>(kOtherWrite.addressIn(o.m_Params)));
    }
}

} // namespace qv::items
