/*
 * Compiles a numeric input control into a 32-byte header record and a glyph table of thirteen
 * characters: "0" to "9", "-", "." and "*". The size, the placement and the cell are checked, and
 * the record is reserved before the table is written. The record then stores the mode bits, the
 * colours, the cell size, the table length and the slot stride. The table length is measured as
 * the growth of the image file across the table write.
 */
#include "compiler/items/numeric_input_item.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/font_tables.h"
#include "compiler/items/item_support.h"
#include "compiler/items/state_picture_items.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/document/draw_doc.h"
#include "model/params/blocks/numeric_input_block.h"

#include <limits>

namespace qv::items {
namespace {

using namespace qv::image;

constexpr std::uint32_t kItemSize = 32;
constexpr const char kGlyphs[] = "0123456789-.*";
// Excludes the terminating null, so the count is 13.
constexpr int kGlyphCount = sizeof kGlyphs - 1;
// No panel font is larger; a block claiming more is damaged (and its stride must fit 16 bits).
constexpr int kMaxCellSide = 1024;

namespace block = blocks::numeric_input;

} // namespace

void CompileNumericInput(screen::ItemCompileArgs& a)
{
    CDrawObj& o = a.control;
    const Rect& r = o.m_rcPosition;
    if (!sizeAtLeast(r, 6, 36))
        return refuseControl(a, kNumericInputItem.name, refusal::kTooSmall);
    if (!checkPlacement(a, r, kNumericInputItem.name))
        return;
    const int w = o.Param(block::kPitch), h = o.Param(block::kCharHeight);
    const GlyphCell cell = glyphCell(a.ctx, w, h);
    // Refuses negative or oversized sides, and a slot stride that does not fit the 16-bit field at
    // +28.
    if (w < 0 || h < 0 || w > kMaxCellSide || h > kMaxCellSide || cell.slot > std::numeric_limits<std::uint16_t>::max())
        return refuseControl(a, kNumericInputItem.name, refusal::kBadCell);
    const auto at = a.ctx.reserveHeader(kItemSize);
    if (!at)
        return;

    // The file size before the table; the difference after it is the table length stored at +24.
    const std::uint64_t before = a.ctx.file().size();
    Surface dc = glyphSurface(o.m_logfont, cell);
    if (!writeGlyphTable(a, dc, cell, kGlyphCount, [](int g) { return std::string(1, kGlyphs[g]); }))
        return;

    auto b = a.ctx.header().bytes();
    putItemHead(a, *at, kNumericInputItem.type);
    // Stores password + 4 × left-aligned; for example, password 1 with left alignment gives 5.
    putU8(b, *at + 2, static_cast<std::uint8_t>(o.Param(block::kPassword) + 4 * o.Param(block::kLeftAligned)));
    // Only the low byte of the redraw flags is kept here.
    putU8(b, *at + 3, static_cast<std::uint8_t>(a.info.redrawFlags & 0xFF));
    putU32(b, *at + 12, tiles::toRgb565(static_cast<ColorRef>(o.Param(block::kTextColor))));
    putU32(b, *at + 16, tiles::toRgb565(static_cast<ColorRef>(o.Param(block::kBackColor))));
    putU16(b, *at + 20, static_cast<std::uint16_t>(w));
    putU16(b, *at + 22, static_cast<std::uint16_t>(h));
    putU32(b, *at + 24, static_cast<std::uint32_t>(a.ctx.file().size() - before));
    putU16(b, *at + 28, static_cast<std::uint16_t>(cell.slot));
    putU8(b, *at + 30, o.Param(block::kMode));
}

} // namespace qv::items
