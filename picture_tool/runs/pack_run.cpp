#include "picture_tool/runs/pack_run.h"

#include "picture_tool/runs/run_texts.h"
#include "picture_tool/fonts/font_texts.h"
#include "platform/files/atomic_file.h"
#include "picture_tool/picture_download/picture_download.h"
#include "picture_tool/packed/packed_file.h"
#include "picture_tool/records/picture_record.h"

#include <algorithm>

namespace qv::picture_tool {

std::size_t packItems(std::size_t pictures, const FontSelection& fonts)
{
    return pictures + static_cast<std::size_t>(std::count(fonts.chosen.begin(), fonts.chosen.end(), true));
}

int packProgress(std::size_t done, std::size_t total)
{
    return total == 0 ? 100 : static_cast<int>(std::min<std::size_t>(done, total) * 100 / total);
}

std::optional<std::vector<FontFile>> readPackFonts(std::size_t pictures, const FontSelection& fonts,
                                                   const FlashGeometry& g, const std::filesystem::path& folder,
                                                   DownloadReport& report)
{
    std::vector<FontFile> read;
    for (int n = 0; n < kFontSlots; ++n) {
        if (!fonts.chosen[static_cast<std::size_t>(n)])
            continue;
        std::string bytes;
        // Said where a skipped font would go unnoticed: the file would lack a font the user chose.
        if (!readWholeFile(fontPath(folder, n), bytes, g.capacity).Ok()) {
            report.message(text::kCannotOpenFont + gbkPath(fontPath(folder, n)));
            continue;
        }
        read.push_back({n, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
    // Counted as read, not as chosen: a file said to hold fonts must hold them.
    if (pictures == 0 && read.empty())
        return std::nullopt;
    report.message(pictures != 0 && !read.empty() ? text::kPackedBoth
                   : !read.empty()                ? text::kPackedFontsOnly
                                                  : text::kPackedPicturesOnly);
    return read;
}

bool packToFolder(const PackRequest& request, const std::filesystem::path& folder, DownloadReport& report)
{
    const FlashGeometry& g = request.geometry;
    if (request.paths.size() > static_cast<std::size_t>(g.maxPictures())) {
        report.message(withNumber(text::kTooMany, g.maxPictures()));
        return false;
    }
    PackInput in;
    in.baud = request.baud;
    for (const auto& p : request.pictures)
        in.pictures.push_back(&p->pixels);
    in.fonts = request.fontFiles;
    const std::size_t items = packItems(request.pictures.size(), request.fonts);
    for (std::size_t done = request.pictures.size(); done < items;)
        report.progress(packProgress(++done, items)); // each chosen slot, read or not
    const std::vector<std::uint8_t> file = buildPackedFile(in, g);
    std::string picH = picHeaderStart();
    for (std::size_t i = 0; i < request.paths.size(); ++i)
        picH += picHeaderLine(request.paths[i], i);
    // Whole or not at all, with the one message: a pack cut short would leave a file whose zero
    // header a later download takes for an empty pack.
    if (!writeFileAtomically(folder / "PicZiku.zip", std::string(file.begin(), file.end()))) {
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
