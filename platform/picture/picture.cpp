/*
 * Turns file bytes into Pictures whose pixels always carry a full alpha byte, with transparency
 * held apart in the opaque mask; an empty mask means every pixel is drawn. decodePicture refuses
 * empty and oversized input, then sends metafiles to the WMF player and everything else to Qt's
 * reader after a completeness check and size caps. The load functions differ only in how the file
 * is opened. All of them meet in loadPictureDescriptor, which checks for a regular file, consults
 * a process-wide cache keyed by path, size and modification time, reads with a cap and caches
 * successful decodes.
 */
#include "platform/picture/picture.h"

#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/picture/picture_texts.h"
#include "platform/picture/wmf_player.h"
#include "platform/text/gbk.h"
#include "platform/text/system_error.h"
#include "platform/picture/wmf_work.h"
#include "platform/surface/picture_cache.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>

namespace qv {
namespace {

namespace text = picture::text;

// The decoder's reason: ours first, its own text after it in brackets (as the system's).
std::string readerFailure(const QImageReader& reader)
{
    OwnText why = text::kCannotDecode;
    switch (reader.error()) {
    case QImageReader::FileNotFoundError: why = text::kNoSuchFile; break;
    case QImageReader::DeviceError: why = text::kReadError; break;
    case QImageReader::UnsupportedFormatError: why = text::kUnsupportedFormat; break;
    case QImageReader::InvalidDataError: why = text::kInvalidData; break;
    default: break;
    }
    const std::string own = reader.errorString().toStdString();
    // Qt's text is converted lossily, so the conversion cannot fail; when Qt gives none, the
    // program's own reason stands alone.
    return own.empty() ? std::string(why) : why + (" (" + Utf8ToGbkLossy(own) + ")");
}

bool sizeAllowed(int w, int h)
{
    // The product is taken in 64 bits: 16384 x 1024 is exactly 4096 x 4096 and passes, while 16384
    // x 1025 is refused.
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
           static_cast<std::int64_t>(w) * h <= kMaxPicturePixels;
}

// A metafile is played once onto words whose alpha byte is clear: every pixel drawn gets
// an opaque word, and one never drawn stays transparent (black beneath).
Result<PicturePtr> decodeWmf(std::string_view bytes, const std::atomic<bool>* stop)
{
    // The size is checked before any pixels are allocated.
    const auto size = wmfNaturalSize(bytes);
    if (!size || !sizeAllowed(size->cx, size->cy))
        return Failure{text::kBadMetafile};
    auto pic = std::make_shared<Picture>();
    pic->pixels.reset(size->cx, size->cy, 0x000000);
    const std::size_t count = static_cast<std::size_t>(size->cx) * size->cy;
    std::uint32_t* const px = pic->pixels.bits();
    // Every word is zeroed here whatever reset left, so the alpha test below sees only what the
    // play drew.
    std::fill(px, px + count, 0u);
    switch (playWmf(bytes, pic->pixels, Rect{0, 0, size->cx, size->cy}, wmf::workBudget(*size), stop)) {
    case WmfPlay::Done: break;
    case WmfPlay::Malformed: return Failure{text::kDamagedMetafile};
    case WmfPlay::OverBudget: return Failure{text::kMetafileOverBudget};
    case WmfPlay::Stopped: return Failure{text::kDecodeStopped};
    }
    pic->opaque.assign(count, 1);
    bool anyTransparent = false;
    // Undrawn words become opaque black and are marked 0 in the mask; when none are found the mask
    // is emptied, meaning every pixel is opaque.
    for (std::size_t i = 0; i < count; ++i)
        if ((px[i] & 0xFF000000u) == 0) {
            px[i] = 0xFF000000u;
            pic->opaque[i] = 0;
            anyTransparent = true;
        }
    if (!anyTransparent)
        pic->opaque.clear();
    return PicturePtr(std::move(pic));
}

std::uint32_t le32(std::string_view b, std::size_t at)
{
    std::uint32_t v = 0;
    // Reads four bytes at `at`, least significant first: 36 00 00 00 gives 54. The caller checks
    // the length.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Decoders fill a cut-off file with grey and call it a success; a picture cut short must
// draw nothing, so the formats that can tell are checked for their end.
bool isComplete(const QByteArray& format, std::string_view b)
{
    if (format == "jpeg" || format == "jpg") {
        // Trailing zero bytes are skipped before looking for the FF D9 end marker; a GIF likewise
        // must end in its 0x3B trailer.
        const std::size_t end = b.find_last_not_of('\0');
        return end != std::string_view::npos && end >= 1 && static_cast<unsigned char>(b[end - 1]) == 0xFF &&
               static_cast<unsigned char>(b[end]) == 0xD9;
    }
    if (format == "gif")
        return b.find_last_not_of('\0') != std::string_view::npos && b[b.find_last_not_of('\0')] == 0x3B;
    // Only uncompressed BMPs are measured, and 34 bytes covers every header field read here. A
    // negative height (top-down rows) counts by its magnitude.
    if (format == "bmp" && b.size() >= 34) {
        const std::uint32_t offset = le32(b, 10);
        const std::int64_t w = static_cast<std::int32_t>(le32(b, 18));
        const std::int64_t h = std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(le32(b, 22))));
        const int bits = static_cast<unsigned char>(b[28]) | (static_cast<unsigned char>(b[29]) << 8);
        const std::uint32_t compression = le32(b, 30);
        if (compression == 0 && w > 0 && bits > 0) {
            // Header values are a stranger's: a product that cannot even be counted is no
            // picture this file could hold.
            const std::int64_t rowBytes = (w * bits + 31) / 32 * 4;
            std::int64_t need = 0;
            if (__builtin_mul_overflow(rowBytes, h, &need) || __builtin_add_overflow(need, std::int64_t{offset}, &need))
                return false;
            return static_cast<std::int64_t>(b.size()) >= need;
        }
    }
    // Other formats, and compressed BMPs, pass unchecked.
    return true;
}

Result<PicturePtr> decodeRaster(std::string_view bytes)
{
    // A hard ceiling for Qt's own buffers too, whatever a header claims.
    static const bool limitSet = [] {
        // The limit is in megabytes: 4096 x 4096 x 4 bytes is 64 MiB, plus one. The static
        // initialiser sets it once per process, on the first raster decode.
        QImageReader::setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
        return true;
    }();
    (void)limitSet;

    // fromRawData wraps the caller's bytes without copying, so they are only used while this call
    // runs.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // format() sniffs the content before anything is decoded, so a cut-off file is refused before
    // Qt would pad it.
    if (!isComplete(reader.format(), bytes))
        return Failure{text::kCutShort};
    // The header's size, when it gives one, is checked before decoding. The decoded image is
    // checked again, since a header may give no size or a different one.
    const QSize declared = reader.size();
    if (declared.isValid() && !sizeAllowed(declared.width(), declared.height()))
        return Failure{text::kPictureTooLarge};
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return Failure{readerFailure(reader)};
    if (!sizeAllowed(image.width(), image.height()))
        return Failure{text::kPictureTooLarge};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    auto pic = std::make_shared<Picture>();
    pic->pixels.reset(argb.width(), argb.height(), 0);
    const bool hasAlpha = image.hasAlphaChannel();
    if (hasAlpha)
        pic->opaque.assign(static_cast<std::size_t>(argb.width()) * argb.height(), 1);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint32_t* out = pic->pixels.bits() + static_cast<std::size_t>(y) * argb.width();
        for (int x = 0; x < argb.width(); ++x) {
            // Colour is kept and alpha forced to full. Alpha below 128 marks the pixel
            // transparent, so partial transparency becomes all or nothing; without an alpha
            // channel the mask stays empty.
            out[x] = 0xFF000000u | (line[x] & 0x00FFFFFFu);
            if (hasAlpha && qAlpha(line[x]) < 128)
                pic->opaque[static_cast<std::size_t>(y) * argb.width() + x] = 0;
        }
    }
    return PicturePtr(std::move(pic));
}

// Decoded pictures by path.
PictureCache& cache()
{
    // Built on first use and shared by every load in the process.
    static PictureCache c;
    return c;
}

} // namespace

Result<PicturePtr> decodePicture(std::string_view bytes, const std::atomic<bool>* stop)
{
    if (bytes.empty())
        return Failure{text::kEmptyFile};
    // Both checks come before sniffing. A metafile is recognised by its content before Qt sees the
    // bytes.
    if (static_cast<std::int64_t>(bytes.size()) > kMaxPictureFileBytes)
        return Failure{text::kFileTooLarge};
    if (looksLikeWmf(bytes))
        return decodeWmf(bytes, stop);
    return decodeRaster(bytes);
}

Result<PicturePtr> loadPictureFile(const std::filesystem::path& path)
{
    // Non-blocking: a named pipe is refused by the descriptor's check, never waited on.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    // A failed open gives the system's reason alone, converted to GBK.
    if (!fd)
        return Failure{systemErrorGbk(errno)};
    return loadPictureDescriptor(fd.get(), path);
}

Result<PicturePtr> loadPictureBeneath(const ConfinedFolder& folder, const std::filesystem::path& path)
{
    FileFault fault = FileFault::None;
    const UniqueFd fd = folder.openFile(path, O_RDONLY, &fault);
    if (!fd)
        return Failure{fault == FileFault::Missing ? std::string(text::kNoSuchFile) : refusalLine(path.filename(), fault)};
    return loadPictureDescriptor(fd.get(), path);
}

Result<PicturePtr> loadPictureDescriptor(int fd, const std::filesystem::path& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Failure{text::kNotAFile};
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // The modification time is taken in nanoseconds, so two writes within one second still give
    // different keys.
    const std::int64_t stamp = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    const std::string key = path.string();
    // The cache is asked before the size cap and the read, so a hit costs only the fstat.
    if (PicturePtr hit = cache().find(key, size, stamp))
        return hit;
    if (static_cast<std::int64_t>(size) > kMaxPictureFileBytes)
        return Failure{text::kFileTooLarge};
    std::string bytes;
    if (Result<void> read = readWholeDescriptor(fd, path, bytes, static_cast<std::uint64_t>(kMaxPictureFileBytes)); !read)
        return Failure{read.Message()};
    Result<PicturePtr> pic = decodePicture(bytes);
    // Only successes are stored, so a failing file is read and decoded again on every call.
    if (pic)
        cache().store(key, size, stamp, pic.Value());
    return pic;
}

} // namespace qv
