/*
 * Encodes a surface rectangle into an in-memory 24-bit BMP and saves it by atomic write.
 * encodeBitmap24 sizes the buffer and writes both headers at fixed little-endian offsets. It then
 * fills pixel rows from the bottom up. SaveBitmapFile turns an empty result into a failure that
 * names the path.
 */
#include "platform/surface/bmp_file.h"

#include "platform/files/atomic_file.h"
#include "platform/files/files_texts.h"
#include "platform/surface/surface.h"
#include "platform/surface/surface_texts.h"

#include <cstdint>

namespace qv {
namespace {

// The cap on the whole file is 1 GiB, headers included.
constexpr std::int64_t kMaxBitmapBytes = std::int64_t{1} << 30;

// Field offsets of the two headers.
constexpr std::size_t kFileSize = 2, kDataOffset = 10;
// The info header starts right after the 14-byte file header.
constexpr std::size_t kInfoSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kBitCount = 28;
constexpr std::size_t kHeadersSize = 54;

// Little-endian, as BMP fields are.
void put16(std::string& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string encodeBitmap24(const Surface& surface, const Rect& rect)
{
    const int w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return {};
    // Rows are padded to a multiple of 4 bytes. For example, w=5 gives 15 bytes, padding 1 and
    // rowBytes 16, while w=4 gives 12 bytes and padding 0.
    const std::int64_t padding = (4 - (3 * std::int64_t{w}) % 4) % 4;
    const std::int64_t rowBytes = 3 * std::int64_t{w} + padding;
    const std::int64_t dataSize = rowBytes * h;
    // 64-bit arithmetic keeps this from overflowing. For example, w=h=20000 gives 60000×20000
    // bytes, well above 2^30, so the result is empty.
    if (dataSize + static_cast<std::int64_t>(kHeadersSize) > kMaxBitmapBytes)
        return {};

    // The zero fill leaves the padding bytes and the header fields not written below at 0, among
    // them compression and image size.
    std::string out(kHeadersSize + static_cast<std::size_t>(dataSize), '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, kFileSize, static_cast<std::uint32_t>(kHeadersSize + dataSize));
    put32(out, kDataOffset, kHeadersSize);
    put32(out, kInfoSize, 40);
    put32(out, kWidth, static_cast<std::uint32_t>(w));
    // A positive height marks the rows as stored bottom-up.
    put32(out, kHeight, static_cast<std::uint32_t>(h));
    put16(out, kPlanes, 1);
    put16(out, kBitCount, 24);

    std::size_t at = kHeadersSize;
    // The first row stored is the rectangle's bottom row.
    for (int row = h - 1; row >= 0; --row) {
        const int y = rect.top + row;
        for (int col = 0; col < w; ++col) {
            const ColorRef c = surface.getPixel(rect.left + col, y);
            const ColorRef v = c == kInvalidColor ? 0 : c;
            out[at++] = static_cast<char>(blueOf(v));
            out[at++] = static_cast<char>(greenOf(v));
            out[at++] = static_cast<char>(redOf(v));
        }
        // Padding bytes are skipped because they are already zero.
        at += static_cast<std::size_t>(padding);
    }
    return out;
}

Result<void> SaveBitmapFile(const Surface& surface, const Rect& rect, const std::filesystem::path& path)
{
    const std::string bytes = encodeBitmap24(surface, rect);
    // Empty only for a non-positive or oversized rectangle.
    if (bytes.empty())
        return Failure{fileFailureText(files::text::kCannotWrite, path, surface::text::kBadBitmapRect)};
    return writeFileAtomically(path, bytes);
}

} // namespace qv
