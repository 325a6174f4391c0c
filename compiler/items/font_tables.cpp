/*
 * Sizes and writes dot-matrix glyph tables. A slot size is derived from the cell's pixel count and
 * the page size; each glyph is drawn white on black and packed into a GlyphTable, which is
 * appended to the image. sharedOrWrittenTable sets the control's font key before asking the
 * registry, then either points the header field at an earlier registration or writes a new table
 * and stores its length there.
 */
#include "compiler/items/font_tables.h"

#include "compiler/compile/compile_texts.h"
#include "compiler/image/le_bytes.h"
#include "compiler/items/number_glyphs.h"
#include "model/document/draw_doc.h"
#include "model/paint/control_font_registry.h"

#include <algorithm>

namespace qv::items {

using namespace qv::image;

std::uint32_t glyphSlotSize(std::uint32_t n, std::uint32_t m)
{
    // Assuming m is a power of two minus one: n = 600 with m = 511 gives 1 * 512 + ((89 + 511) &
    // ~511) = 1024.
    if (n > m)
        return (n / m) * (m + 1) + ((n % m + m) & ~m);
    // Otherwise the slot is the smallest power of two strictly above n, starting at 8 and capped
    // at 4096: 20 gives 32, and 32 gives 64.
    std::uint32_t slot = 8;
    while (slot <= n && slot < 4096)
        slot *= 2;
    return slot;
}

GlyphCell glyphCell(const compile::CompileContext& ctx, int width, int height)
{
    // Negative sides count as zero and the product is taken in 64 bits. For example, 10x13 is 130
    // bits, which rounds up to 17 bytes.
    const std::uint64_t bits = std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0));
    return {width, height, glyphSlotSize(static_cast<std::uint32_t>((bits + 7) / 8), ctx.geometry().pageMask)};
}

std::uint64_t glyphTableBytes(const GlyphCell& cell, int glyphs, std::uint32_t pageMask)
{
    // Adding the mask and then clearing it rounds the slots' total up to the next page multiple.
    return (std::uint64_t{cell.slot} * static_cast<std::uint64_t>(glyphs) + pageMask) & ~std::uint64_t{pageMask};
}

Surface glyphSurface(const LogFont& font, const GlyphCell& largest)
{
    // A cell of zero width or height still gets a 1x1 surface.
    Surface dc(std::max(largest.width, 1), std::max(largest.height, 1), 0);
    dc.selectFont(font);
    dc.setBkColor(0);
    dc.setTextColor(0x00FFFFFF);
    return dc;
}

bool writeGlyphTable(screen::ItemCompileArgs& a, Surface& dc, const GlyphCell& cell, int glyphs, const GlyphText& text)
{
    GlyphTable table(glyphs, cell.slot, a.ctx.geometry().pageMask);
    const Rect box{0, 0, cell.width, cell.height};
    for (int g = 0; g < glyphs; ++g) {
        if (a.ctx.aborted())
            return false;
        // The cell is cleared for every glyph, so no pixels from the previous glyph remain.
        dc.fillRect(box, 0);
        dc.textOut(0, 0, text(g));
        table.putBits(g, dc, cell.width, cell.height, a.rotated);
    }
    if (a.ctx.file().append(table.bytes()).Ok())
        return true;
    // An image missing a table would otherwise pass for a good one.
    a.ctx.fail(compile::text::kDiskFull);
    return false;
}

std::optional<bool> sharedOrWrittenTable(screen::ItemCompileArgs& a, ControlFontRegistry& fonts, Surface& dc,
                                         std::int32_t key, const GlyphCell& cell, int glyphs, const GlyphText& text,
                                         std::uint32_t field)
{
    // The registry is given the control with its new key, so the key must be set before the
    // lookup.
    a.control.m_nFontKey = key;
    a.ctx.addPictures(1);
    const int earlier = fonts.FindOrAddControlFont(a.control);
    if (earlier >= 0) {
        putU32(a.ctx.header().bytes(), field, static_cast<std::uint32_t>(earlier));
        return true;
    }
    a.ctx.addControlFont();
    const std::uint64_t before = a.ctx.file().size();
    if (!writeGlyphTable(a, dc, cell, glyphs, text))
        return std::nullopt;
    // The field gets the table's byte length, measured as the file's growth.
    putU32(a.ctx.header().bytes(), field, static_cast<std::uint32_t>(a.ctx.file().size() - before));
    return false;
}

std::string fullWidthGlyph(int g)
{
    // Row g / 94 and column g % 94, each offset from 0xA1. For example, g = 95 gives 0xA2 0xA2.
    const char code[2]{static_cast<char>(0xA1 + g / kFullWidthRowCodes), static_cast<char>(0xA1 + g % kFullWidthRowCodes)};
    return std::string(code, 2);
}

} // namespace qv::items
