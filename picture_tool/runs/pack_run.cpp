#include "picture_tool/runs/pack_run.h"

#include "picture_tool/runs/run_texts.h"
#include "picture_tool/fonts/font_texts.h"
#include "platform/files/atomic_file.h"
#include "picture_tool/picture_download/picture_download.h"
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/picture_record.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::picture_tool {

std::size_t packItems(std::size_t pictures, const FontSelection& fonts)
{
    return pictures + static_cast<std::size_t>(std::count(fonts.chosen.begin(), fonts.chosen.end(), true));
}

int packProgress(std::size_t done, std::size_t total)
{
    return total == 0 ? 100 : static_cast<int>(std::min<std::size_t>(done, total) * 100 / total);
}

namespace {

// Whether a slot's file can be packed: a regular file the flash can hold.
bool fontReadable(const std::filesystem::path& file, const FlashGeometry& g)
{
    const Result<UniqueFd> fd = openRegularFile(file);
    struct stat st {};
    return fd && ::fstat(fd->get(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) <= g.capacity;
}

std::span<const std::uint8_t> bytesOf(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

} // namespace

std::optional<std::vector<int>> readPackFonts(std::size_t pictures, const FontSelection& fonts, const FlashGeometry& g,
                                              const std::filesystem::path& folder, DownloadReport& report)
{
    std::vector<int> readable;
    for (int n = 0; n < kFontSlots; ++n) {
        if (!fonts.chosen[static_cast<std::size_t>(n)])
            continue;
        // Said where a skipped font would go unnoticed: the file would lack a font the user chose.
        if (!fontReadable(fontPath(folder, n), g)) {
            report.message(text::kCannotOpenFont + gbkPath(fontPath(folder, n)));
            continue;
        }
        readable.push_back(n);
    }
    // Counted as found, not as chosen: a file said to hold fonts must hold them.
    if (pictures == 0 && readable.empty())
        return std::nullopt;
    report.message(pictures != 0 && !readable.empty() ? text::kPackedBoth
                   : !readable.empty()                ? text::kPackedFontsOnly
                                                      : text::kPackedPicturesOnly);
    return readable;
}

bool packToFolder(const PackRequest& request, const std::filesystem::path& folder, DownloadReport& report)
{
    const FlashGeometry& g = request.geometry;
    if (request.paths.size() > static_cast<std::size_t>(g.maxPictures())) {
        report.message(withNumber(text::kTooMany, g.maxPictures()));
        return false;
    }
    const std::size_t items = packItems(request.paths.size(), request.fonts);
    std::size_t done = 0;
    std::string picH = picHeaderStart();
    bool told = false; // the pack stopped on a picture that was named
    // Written as it is made, one picture or font at a time: a pack built whole in memory cost
    // several times the pack. Whole or not at all, with the one message: a pack cut short would
    // leave a file whose zero header a later download takes for an empty pack.
    const auto written = writeFileAtomicallyFrom(folder / "PicZiku.zip", [&](int fd) {
        PackedFileWriter w(g, request.baud, [fd](std::span<const std::uint8_t> bytes) {
            return writeAll(fd, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        });
        if (!w.begin())
            return false;
        for (std::size_t i = 0; i < request.paths.size(); ++i) {
            const PicturePtr pic = decodeListedPicture(request.paths[i], report, false);
            if (!pic) {
                told = true;
                return false;
            }
            if (!w.addPicture(pic->pixels))
                return false;
            picH += picHeaderLine(request.paths[i], i);
            report.progress(packProgress(++done, items));
        }
        for (const int n : request.fontSlots) {
            std::string bytes;
            if (!readWholeFile(fontPath(folder, n), bytes, g.capacity).Ok())
                report.message(text::kCannotOpenFont + gbkPath(fontPath(folder, n)));
            else if (!w.addFont(n, bytesOf(bytes)))
                return false;
            report.progress(packProgress(++done, items));
        }
        while (done < items)
            report.progress(packProgress(++done, items)); // the chosen slots that did not open
        const auto& header = w.header();
        return ::lseek(fd, 0, SEEK_SET) == 0 &&
               writeAll(fd, {reinterpret_cast<const char*>(header.data()), header.size()});
    });
    if (!written) {
        if (!told)
            report.message(text::kCheckDiskSpace);
        return false;
    }
    if (!writeFileAtomically(folder / "pic.h", picH)) {
        report.message(text::kCannotCreate);
        return false;
    }
    report.progress(100);
    report.message(text::kPackDone);
    report.openFile(folder / "pic.h");
    return true;
}

} // namespace qv::picture_tool
