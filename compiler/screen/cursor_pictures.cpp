/*
 * Builds the cursor pictures' data and its header table. Each cursor picture is loaded from the
 * base folder and drawn into a key-coloured canvas twice its width. It is then written as one
 * shifted copy per pixel column into a page stream. Each copy starts with a lead byte and begins
 * on a 4-byte boundary. If any picture is missing or oversized, the image gets no cursor data and
 * the compile is not failed. Otherwise the bytes are appended to the file, one table entry is
 * written per cursor, and the pictures are counted.
 */
#include "compiler/screen/cursor_pictures.h"

#include "compiler/compile/compile_options.h"
#include "compiler/compile/compile_texts.h"
#include "compiler/image/le_bytes.h"
#include "compiler/tiles/pixel_stream.h"
#include "platform/files/stored_path.h"
#include "platform/surface/surface.h"

#include <fmt/format.h>

namespace qv::screen {

std::optional<CursorData> buildCursorData(const std::array<PicturePtr, kCursorCount>& cursors,
                                          std::uint64_t filePosition, std::uint32_t pageMask, bool rotated)
{
    CursorData data;
    pixels::PageStream stream(0, pageMask);   // the data starts at a page start
    for (int k = 0; k < kCursorCount; ++k) {
        const PicturePtr& picture = cursors[static_cast<std::size_t>(k)];
        // A side of 0 or over 255 drops every cursor, since each entry holds a side in one byte.
        if (!picture || picture->width() <= 0 || picture->height() <= 0 || picture->width() > 255 ||
            picture->height() > 255)
            return std::nullopt;
        const int w = picture->width();
        const int h = picture->height();
        // Key colour on the left of the cursor: copy m starts m pixels into that margin.
        Surface canvas(2 * w, h, tiles::kKeyColor);
        drawPicture(canvas, *picture, Rect{w, 0, 2 * w, h});

        CursorEntry& e = data.entries[static_cast<std::size_t>(k)];
        e.width = static_cast<std::uint8_t>(w);
        e.height = static_cast<std::uint8_t>(h);
        e.offset = static_cast<std::uint32_t>(filePosition + stream.position());
        // Entry 0's absolute position serves only as the base here. Later entries keep their
        // distance from it, which is their position in the stream.
        if (k > 0)
            e.offset -= data.entries[0].offset;
        // Copy m shows the picture moved m pixels right, with key colour before it and its right m
        // columns cut off. `length` keeps one copy's bytes, lead byte included.
        for (int m = 0; m < w; ++m) {
            const std::uint64_t copyStart = stream.position();
            stream.putRaw(pixels::kPageStartByte);
            // No abort check is given, so every pixel is written.
            (void)tiles::writePixelsRGB565(stream, canvas, Rect{w - m, 0, 2 * w - m, h}, rotated, nullptr);
            e.length = static_cast<std::uint16_t>(stream.position() - copyStart);
            // A copy ending at position 161 gets three lead bytes, so the next copy starts at 164.
            while (stream.position() % 4 != 0)
                stream.putRaw(pixels::kPageStartByte);
        }
    }
    stream.padToPage();
    // Once the stream is padded to a page, entry 0's offset becomes the data's whole byte count.
    data.entries[0].offset = static_cast<std::uint32_t>(stream.position());
    data.bytes = stream.bytes();
    return data;
}

void compileCursorPictures(compile::CompileContext& ctx, const PictureLoader& load, const std::filesystem::path& baseDir)
{
    if (!load)
        return;
    const std::filesystem::path base = baseDir.empty() ? std::filesystem::path(".") : baseDir;
    std::array<PicturePtr, kCursorCount> cursors;
    for (int k = 0; k < kCursorCount; ++k) {
        const std::string stored = fmt::format("images\\cur\\cur{}.bmp", k);
        const auto file = resolveStoredPath(base, stored);
        // A cursor file that cannot be resolved leaves the image without cursor data, and nothing
        // is reported.
        if (!file)
            return;
        cursors[static_cast<std::size_t>(k)] = load(*file);
    }
    const bool rotated = ProjectSettingsView(ctx.input().settings).get(settings::kLcdRotated) != 0;
    const auto data = buildCursorData(cursors, ctx.file().size(), ctx.geometry().pageMask, rotated);
    if (!data)
        return;
    if (!ctx.file().append(data->bytes).Ok()) {
        ctx.fail(compile::text::kDiskFull);
        return;
    }
    // The header's first kCursorCount entries, kCursorEntrySize bytes apart, each get a 4-byte
    // offset, then width, height and a 2-byte copy length.
    auto table = ctx.header().bytes();
    for (int k = 0; k < kCursorCount; ++k) {
        const CursorEntry& e = data->entries[static_cast<std::size_t>(k)];
        const std::size_t at = kCursorEntrySize * static_cast<std::size_t>(k);
        image::putU32(table, at, e.offset);
        image::putU8(table, at + 4, e.width);
        image::putU8(table, at + 5, e.height);
        image::putU16(table, at + 6, e.length);
    }
    ctx.addPictures(kCursorCount);
}

} // namespace qv::screen
