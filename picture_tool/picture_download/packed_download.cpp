/*
 * Downloads a packed file to the panel, and reads the small values that go with it. downloadPacked
 * reads and checks the whole header first. It then writes the pictures, their directory, the fonts
 * and the font directory, in that order, using placeBlock and placeFont so that bad blocks move
 * data on. readPackedStamp and readLcdType supply the baud and LCD type a caller can pass in.
 */
#include "picture_tool/picture_download/packed_download.h"

#include "picture_tool/packed/packed_texts.h"
#include "picture_tool/fonts/font_texts.h"
#include "compiler/image/le_bytes.h"
#include "platform/files/atomic_file.h"
#include "platform/text/gbk.h"
#include "picture_tool/picture_download/picture_download.h"
#include "picture_tool/fonts/font_download.h"
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/picture_record.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::picture_tool {
namespace {

// Reads exactly n bytes at offset and retries an interrupted read. An error, or the file ending
// first, returns false.
bool readAt(int fd, std::uint64_t offset, std::vector<std::uint8_t>& out, std::size_t n)
{
    out.assign(n, 0);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

std::optional<std::uint8_t> readLcdType(const std::filesystem::path& file)
{
    std::string text;
    if (!readWholeFile(file, text, 1u << 20))
        return std::nullopt;
    // The first line must end within 800 bytes, and the second line must hold 26 to 800 bytes. Its
    // 26th character is taken as a digit, so '3' gives 3.
    const auto first = text.find("\r\n");
    if (first == std::string::npos || first > 800)
        return std::nullopt;
    const auto second = text.find("\r\n", first + 2);
    const std::size_t lineEnd = second == std::string::npos ? text.size() : second;
    if (lineEnd - (first + 2) < 26 || lineEnd - (first + 2) > 800)
        return std::nullopt;
    return static_cast<std::uint8_t>(text[first + 2 + 25] - '0');
}

std::optional<PackedStamp> readPackedStamp(const std::filesystem::path& file)
{
    const Result<UniqueFd> in = openRegularFile(file);
    std::vector<std::uint8_t> stamp;
    if (!in || !readAt(in->get(), kPackedBaudAt, stamp, 2))
        return std::nullopt;
    // The two bytes are read from kPackedBaudAt, so index 0 is the baud and index 1 is the flash
    // type.
    return PackedStamp{stamp[kPackedBaudAt - kPackedBaudAt], stamp[kPackedFlashTypeAt - kPackedBaudAt]};
}

bool downloadPacked(const PackedDownloadInput& in, ToolLink& link, TransferContext& context, DownloadReport& report)
{
    // A named pipe in the file's place is refused, never waited on.
    const Result<UniqueFd> opened = openRegularFile(in.file);
    struct stat st {};
    std::error_code ec;
    // A path that exists but cannot be opened gets the reason from the open failure; a missing
    // path gets the plain no-file message below.
    if (!opened && std::filesystem::symlink_status(in.file, ec).type() != std::filesystem::file_type::not_found) {
        report.message(text::kCannotReadPacked + opened.Message());
        return false;
    }
    if (!opened || ::fstat(opened->get(), &st) != 0) {
        report.message(text::kNoPacked);
        return false;
    }
    const int file = opened->get();
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::vector<std::uint8_t> header;
    // A file shorter than the header is treated as missing before any parsing.
    if (size < kPackedHeader || !readAt(file, 0, header, kPackedHeader)) {
        report.message(text::kNoPacked);
        return false;
    }
    const auto contents = readPackedHeader(header, size);
    if (!contents) {
        report.message(contents.Message());
        return false;
    }
    const FlashGeometry& g = contents->geometry;
    if (in.panelFlashType != contents->flashType) {
        report.message(text::kPackedTypeMismatch);
        return false;
    }
    context.progress.mode = TransferProgress::Mode::Overall;
    // totalPieces is the file size in 512-byte pieces, so one progress figure covers the pictures
    // and fonts together.
    context.progress.totalPieces = size / 512;
    // The panel directory starts as the file's first block, keeping its picture entries. Then its
    // last bytes are stamped: 0xA5 in the last byte, the LCD type in the second to last (0 when it
    // could not be read, after a message), and the baud in the fourth to last.
    std::vector<std::uint8_t> directory(header.begin(), header.begin() + g.block);
    directory[g.block - 1] = 0xA5;
    if (!in.lcdType)
        report.message(text::kNoLcdConfig);
    directory[g.block - 2] = in.lcdType.value_or(0);
    directory[g.block - 4] = in.baud.value_or(contents->baud);
    std::uint64_t address = g.baseOffset;
    std::vector<std::uint8_t> data;
    // Pictures go up from the base offset in file order. A full picture area stops the loop with a
    // message, but the pictures already placed still get their directory.
    for (std::size_t i = 0; i < contents->pictures.size(); ++i) {
        const PackedPicture& p = contents->pictures[i];
        if (address > g.pictureAreaEnd()) {
            report.message(text::kPackedOverFlash);
            break;
        }
        if (!readAt(file, p.offset, data, static_cast<std::size_t>(p.length))) {
            report.message(text::kPackedBroken);
            return false;
        }
        const Placed placed = placeBlock(link, data, address, g.pictureAreaEnd(), g, report, context);
        if (placed == Placed::Failed)
            return false;
        if (placed == Placed::Full) {
            report.message(text::kPackedOverFlash);
            break;
        }
        // address is where placeBlock finally wrote the record after any bad-block skips, so the
        // entry points to the panel copy, not the file offset. The first field is the 16-bit sum
        // of unit, width and height word; the width field keeps the file's value.
        DirectoryEntry e = entryAt(static_cast<std::uint32_t>(address), p.width, p.height, g);
        image::putU16(directory, 24 * i + 0, static_cast<std::uint16_t>(e.unit + e.width + e.heightWord));
        image::putU16(directory, 24 * i + 2, e.unit);
        image::putU16(directory, 24 * i + 6, e.heightWord);
        address += p.length;
    }
    // Tries the first block address, and tries the second only if the panel reports a nonzero
    // status at the first. A link failure ends the download at once.
    const auto writeDirectory = [&](const std::vector<std::uint8_t>& block, std::uint32_t first, std::uint32_t second,
                                    const char* bad) {
        for (std::uint32_t at : {first, second}) {
            std::uint32_t status = 0;
            if (!link.writeBlock(block, at, status)) {
                report.message(context.aborted() ? text::kAborted : text::kUsbWriteFailed);
                return false;
            }
            if (status == 0)
                return true;
        }
        report.message(bad);
        return false;
    };
    if (!writeDirectory(directory, 0, 2 * g.block, text::kBadDirectory))
        return false;
    std::vector<std::uint8_t> fonts = emptyFontDirectory(g);
    // Fonts continue from where the pictures ended. Each font placed writes width and height into
    // its slot's 8-byte entry, and a full flash or a placement that is not Written stops the rest.
    for (const PackedFont& f : contents->fonts) {
        if (address + f.length >= g.capacity) {
            report.message(text::kFlashFull);
            break;
        }
        if (!readAt(file, f.offset, data, f.length)) {
            report.message(text::kPackedBroken);
            return false;
        }
        const Placed placed = placeFont(fonts, f.slot, data, address, g, link, report, context);
        if (placed != Placed::Written) {
            if (placed == Placed::Failed)
                return false;
            break;
        }
        const std::size_t at = 8 * static_cast<std::size_t>(f.slot);
        image::putU16(fonts, at + 4, f.width);
        image::putU16(fonts, at + 6, f.height);
    }
    tellFontsEnd(address, g, report);
    if (!writeDirectory(fonts, g.block, 3 * g.block, text::kBadFontDirectory))
        return false;
    context.progress.set(100);
    return true;
}

} // namespace qv::picture_tool
