/*
 * Helpers shared by the item compilers: reference and size checks, placement refusals, canvases
 * that hold a control's pixels with or without the window's shapes, panel coordinates, and
 * appending page-padded pixel streams to the image. A failed append stops the compile with the
 * disk-full text.
 */
#include "compiler/items/item_support.h"

#include "compiler/compile/compile_options.h"
#include "compiler/compile/compile_texts.h"
#include "compiler/image/le_bytes.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/document/draw_doc.h"
#include "model/paint/paint_dispatch.h"
#include "model/params/kind_refs.h"

#include <algorithm>
#include <string>

namespace qv::items {

bool refMissing(const CDrawObj& o, RefRole purpose)
{
    // A kind with no reference for this role is never reported missing.
    const ControlRef* r = controlRefFor(o.Kind(), purpose);
    return r && r->missingIn(o.m_Params);
}

bool sizeAtLeast(const Rect& r, int minSide, std::int64_t minArea)
{
    // Widths are taken in 64 bits, so the area cannot overflow. For example, a 6x6 rectangle meets
    // the curve's 6 and 36.
    return r.width64() >= minSide && r.height64() >= minSide && r.width64() * r.height64() >= minArea;
}

bool checkPlacement(screen::ItemCompileArgs& a, const Rect& r, std::string_view kindNameGbk)
{
    if (screen::onCanvas(r))
        return true;
    refuseControl(a, kindNameGbk, refusal::kBadPlacement);
    return false;
}

std::uint16_t bitByteAddress(std::int32_t address, std::int32_t bit)
{
    // The sum is cut to 16 bits, so address 0xFFFF plus bit 8 gives 0.
    return static_cast<std::uint16_t>(std::int64_t{address} + (bit >> 3));
}

void paintShapesOnce(CDrawDoc& doc, Surface& target, Surface& work, const PaintContext& paint)
{
    // The shapes' painters use only the first work surface (the second serves controls).
    PaintAllOnce(doc.m_objects, PaintSurfaces{target, &work, nullptr}, paint);
}

void paintWindowShapes(CDrawDoc& doc, Surface& target, const PaintContext& paint)
{
    // The target is cleared to paper colour before the shapes are painted over it.
    target.clear(doc.m_paperColor);
    screen::PooledSurface work(target.width(), target.height(), std::span<const Rect>{}, doc.m_paperColor);
    paintShapesOnce(doc, target, work.get(), paint);
}

Rect controlArea(const screen::ItemCompileArgs& a)
{
    const Rect& r = a.control.m_rcPosition;
    // The area includes the right and bottom edges: {10,10,20,20} becomes {10,10,21,21}.
    return {r.left, r.top, r.right + 1, r.bottom + 1};
}

screen::PooledSurface workCanvas(const screen::ItemCompileArgs& a, bool shapes)
{
    // Clearing a canvas of twice the project size for every control was most of a compile's
    // time; pixels outside the control's rectangle are never read, so only it is cleared
    // and copied.
    const Rect& r = a.control.m_rcPosition;
    // The canvas reaches at least past the control's right and bottom edges, and is never smaller
    // than 1x1.
    int w = std::max(r.right + 1, 1);
    int h = std::max(r.bottom + 1, 1);
    if (a.windowShapes) {
        // The window's canvas reaches past every control: one size for all of a window's
        // canvases lets a kept one be reused without clearing it whole.
        w = std::max(w, a.windowShapes->width());
        h = std::max(h, a.windowShapes->height());
    }
    // With no window-shape surface, the window's shapes are painted fresh onto the whole canvas.
    if (shapes && !a.windowShapes) {
        screen::PooledSurface canvas(w, h, a.doc.m_paperColor);
        paintWindowShapes(a.doc, canvas.get(), a.paint);
        return canvas;
    }
    const Rect area = controlArea(a);
    screen::PooledSurface canvas(w, h, area, a.doc.m_paperColor);
    if (!shapes)
        return canvas;
    // Only the overlap of the control's area, the window surface and the canvas is copied; an
    // empty overlap copies nothing.
    const Rect copied = area.intersected(a.windowShapes->bounds()).intersected(canvas.get().bounds());
    if (copied.right > copied.left && copied.bottom > copied.top)
        canvas.get().bitBlt(copied.left, copied.top, copied.width(), copied.height(), *a.windowShapes, copied.left, copied.top);
    return canvas;
}

screen::PooledSurface paperLike(const screen::ItemCompileArgs& a, const Surface& canvas)
{
    // Same size as the canvas, with paper colour over the control's area.
    return screen::PooledSurface(canvas.width(), canvas.height(), controlArea(a), a.doc.m_paperColor);
}

// Truncation to 16 bits keeps only the low bits of large coordinates.
std::int16_t panelX(const screen::ItemCompileArgs& a, int x) { return static_cast<std::int16_t>(x - a.doc.m_nMarginX); }
std::int16_t panelY(const screen::ItemCompileArgs& a, int y) { return static_cast<std::int16_t>(y - a.doc.m_nMarginY); }

pixels::PageStream streamAtImageEnd(compile::CompileContext& ctx)
{
    // The stream starts at the image's current size, so its page padding lines up with the file's
    // pages.
    return pixels::PageStream(ctx.file().size(), ctx.geometry().pageMask);
}

bool appendStream(compile::CompileContext& ctx, const pixels::PageStream& s)
{
    if (ctx.file().append(s.bytes()).Ok())
        return true;
    ctx.fail(compile::text::kDiskFull);
    return false;
}

std::optional<std::uint32_t> writeRectPixels(screen::ItemCompileArgs& a, const Surface& s, const Rect& r)
{
    pixels::PageStream stream = streamAtImageEnd(a.ctx);
    stream.putRaw(pixels::kPageStartByte);
    // The abort callback lets a long write stop early; in that case nothing is appended.
    if (!tiles::writePixelsRGB565(stream, s, r, a.rotated, [&] { return a.ctx.aborted(); }))
        return std::nullopt;
    stream.padToPage();
    if (!appendStream(a.ctx, stream))
        return std::nullopt;
    // The returned length includes the page-start byte and the padding.
    return static_cast<std::uint32_t>(stream.bytes().size());
}

std::optional<std::uint32_t> writeRectPicture(screen::ItemCompileArgs& a, const Surface& s, const Rect& r)
{
    const auto length = writeRectPixels(a, s, r);
    // The picture is counted only when the write succeeded.
    if (length)
        a.ctx.addPictures(1);
    return length;
}

void keyPixels(Surface& s, const Rect& r, ColorRef fill)
{
    // Clipped to the surface. Only pixels exactly equal to the fill become transparent; other
    // colours that would read as the key move to the substitute.
    const Rect c = r.intersected(s.bounds());
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) {
            const ColorRef p = s.getPixel(x, y);
            if (p == fill)
                s.setPixel(x, y, tiles::kKeyColor);
            else if ((p & tiles::kKeyMask) == tiles::kKeyColor)
                s.setPixel(x, y, tiles::kSubstituteColor);
        }
}

} // namespace qv::items
