/*
 * Compiles the area control into a header item. CompileAreaControl checks size and placement,
 * reserves a 12-byte head (48 bytes for the edit-form code) and writes the function code and its
 * argument. For the edit form, compileEditForm derives half- and full-width cells from the font
 * height and writes colours, cell sizes and glyph slots. It then writes or reuses both font tables
 * through the font registry shared across the compile, flags the reused ones and renders the four
 * arrow pictures.
 */
#include "compiler/items/area_item.h"

#include "compiler/compile/compile_texts.h"
#include "compiler/image/le_bytes.h"
#include "compiler/items/item_support.h"
#include "compiler/items/font_tables.h"
#include "compiler/items/state_picture_items.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/document/draw_doc.h"
#include "model/params/blocks/area_block.h"
#include "model/paint/control_font_registry.h"
#include "platform/files/stored_path.h"
#include "platform/surface/surface.h"

#include <array>
#include <cstdlib>
#include <limits>

namespace qv::items {
namespace {

using namespace qv::image;

constexpr std::uint32_t kHeadSize = 12;
constexpr std::uint32_t kEditFormSize = 48;
constexpr std::uint8_t kEditForm = blocks::area::kCandidateBar;
// Bits of byte 3 of an edit-form item that mark a font table as reused from an earlier control.
constexpr std::uint8_t kHalfShared = 0x40, kFullShared = 0x80;
// Registry keys separating the half-width and full-width tables of one font.
constexpr std::int32_t kHalfFontKey = 2, kFullFontKey = 4;
// The half-width table covers character codes 0 to 127, one glyph each.
constexpr int kHalfWidthGlyphs = 128;
constexpr std::array<const char*, 4> kArrowPictures{"images\\sys\\up0.bmp", "images\\sys\\up1.bmp",
                                                    "images\\sys\\down0.bmp", "images\\sys\\down1.bmp"};

// Screens are searched before sub-windows, and 0xFF means the name is in neither list.
std::uint8_t windowIndex(const compile::CompileInput& in, const std::string& name)
{
    for (std::size_t i = 0; i < in.screens.size(); ++i)
        if (in.screens[i].fileName == name)
            return static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < in.subWindows.size(); ++i)
        if (in.subWindows[i].fileName == name)
            return static_cast<std::uint8_t>(i);
    return 0xFF;
}

std::uint16_t panelColor(ColorRef c)
{
    const std::uint16_t v = tiles::toRgb565(c);
    return v == 0xFFFF ? 0xFFFE : v;   // 0xFFFF is the panel's key
}

// The cell height of the form's font: its height's size, or the default 16 for height 0.
std::int64_t cellHeight(const LogFont& font)
{
    // Height 0 draws at the default 16-pixel cell: tables laid out for a cell of 0 would hold
    // empty glyphs.
    return font.lfHeight == 0 ? 16 : std::llabs(std::int64_t{font.lfHeight});
}

// The record stores the cells and the glyph slots in 16 bits: a taller font would wrap them
// and the panel would read its tables at the wrong strides.
bool fitsRecord(const compile::CompileContext& ctx, std::int64_t h)
{
    // Checks h + 1 because the full width rounds h up to even: h = 17 gives width 18.
    constexpr std::int64_t kField = std::numeric_limits<std::uint16_t>::max();
    if (h + 1 > kField)
        return false;
    const int side = static_cast<int>(h);
    // Only the full-width cell's glyph slot is tested against the 16-bit field.
    return glyphCell(ctx, (side + 1) & ~1, side).slot <= kField;
}

void writeArrowPictures(screen::ItemCompileArgs& a, Surface& dc, const Rect& cell, std::uint32_t at)
{
    for (std::size_t i = 0; i < kArrowPictures.size(); ++i) {
        // Without a loader no arrow is drawn, and the lengths keep the zeros compileEditForm
        // wrote.
        if (!a.paint.loadPicture)
            return;
        // Relative picture paths resolve against the paint base directory, or the current
        // directory when none is set.
        const auto path = resolveStoredPath(a.paint.baseDir.empty() ? std::filesystem::current_path() : a.paint.baseDir,
                                            kArrowPictures[i]);
        const PicturePtr picture = path ? a.paint.loadPicture(*path) : nullptr;
        if (!picture)
            continue;   // a missing arrow leaves its length 0
        drawPicture(dc, *picture, cell);
        // The arrows are not counted among the start map's pictures.
        const auto length = writeRectPixels(a, dc, cell);
        // A failed pixel write stops the remaining arrows.
        if (!length)
            return;
        // Arrow i's length goes to at + 24 + 4i: up0, up1, down0 and down1 at 24, 28, 32 and 36.
        putU32(a.ctx.header().bytes(), at + 24 + 4 * static_cast<std::uint32_t>(i),
               *length);
    }
}

void compileEditForm(screen::ItemCompileArgs& a, ControlFontRegistry& fonts, std::uint32_t at)
{
    CDrawObj& o = a.control;
    // For example, lfHeight -12 gives h 12, fullWidth (13 & ~1) = 12 and halfWidth 13 / 2 = 6. h
    // 15 gives 16 and 8.
    const int h = static_cast<int>(cellHeight(o.m_logfont));
    const int fullWidth = (h + 1) & ~1;
    const int halfWidth = (h + 1) / 2;
    const GlyphCell half = glyphCell(a.ctx, halfWidth, h);
    const GlyphCell full = glyphCell(a.ctx, fullWidth, h);

    auto b = a.ctx.header().bytes();
    // Clears the four arrow lengths first, so a missing or undrawn arrow reads 0.
    for (std::uint32_t off = 24; off < 40; off += 4)
        putU32(b, at + off, 0);
    putU16(b, at + 40, panelColor(static_cast<ColorRef>(o.Param(blocks::area::kTextColor))));
    putU16(b, at + 42, tiles::toRgb565(static_cast<ColorRef>(o.Param(blocks::area::kBackColor))));
    putU16(b, at + 12, static_cast<std::uint16_t>(fullWidth));
    putU16(b, at + 14, static_cast<std::uint16_t>(h));
    putU16(b, at + 44, static_cast<std::uint16_t>(half.slot));
    putU16(b, at + 46, static_cast<std::uint16_t>(full.slot));

    Surface dc = glyphSurface(o.m_logfont, full);
    std::uint8_t shared = 0;
    // nullopt aborts the item, while true means an earlier control's table was reused. at + 16 is
    // the half table's field.
    const auto halfShared = sharedOrWrittenTable(a, fonts, dc, kHalfFontKey, half, kHalfWidthGlyphs,
                                                 [](int g) { return std::string(1, static_cast<char>(g)); }, at + 16);
    if (!halfShared)
        return;
    shared |= *halfShared ? kHalfShared : 0;
    const auto fullShared =
        sharedOrWrittenTable(a, fonts, dc, kFullFontKey, full, kFullWidthGlyphs, fullWidthGlyph, at + 20);
    if (!fullShared)
        return;
    shared |= *fullShared ? kFullShared : 0;
    // The reuse flags are written only once both tables have succeeded.
    putU8(b, at + 3, shared);
    writeArrowPictures(a, dc, Rect{0, 0, fullWidth, h}, at);
}

} // namespace

void CompileAreaControl(screen::ItemCompileArgs& a, ControlFontRegistry& fonts)
{
    CDrawObj& o = a.control;
    const Rect& r = o.m_rcPosition;
    if (!sizeAtLeast(r, 6, 36)) {
        refuseControl(a, kAreaItem.name, refusal::kTooSmall);
        return;
    }
    if (!checkPlacement(a, r, kAreaItem.name))
        return;
    const std::uint8_t code = o.Param(blocks::area::kBehaviour);
    // The font is checked before reserving, so a refused control takes no header space.
    if (code == kEditForm && !fitsRecord(a.ctx, cellHeight(o.m_logfont))) {
        refuseControl(a, kAreaItem.name, refusal::kFontTooLarge);
        return;
    }
    const auto at = a.ctx.reserveHeader(code == kEditForm ? kEditFormSize : kHeadSize);
    if (!at)
        return;
    putItemHead(a, *at, kAreaItem.type);
    putU8(a.ctx.header().bytes(), *at + 2, code);
    std::uint8_t argument = 0;
    // The argument depends on the code: a window index for the right-click menu, the mouse-detect
    // flag for dragging, and 0 otherwise.
    if (code == blocks::area::kRightClickMenu)
        argument = windowIndex(a.ctx.input(), o.m_strName);
    else if (code == blocks::area::kDragsWindow)
        argument = o.Param(blocks::area::kMouseDetect) != 0 ? 1 : 0;
    putU8(a.ctx.header().bytes(), *at + 3, argument);
    if (code == kEditForm)
        compileEditForm(a, fonts, *at);
}

} // namespace qv::items
