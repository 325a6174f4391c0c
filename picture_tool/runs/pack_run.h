#pragma once
// Packing: the listed pictures (already decoded) and the chosen fonts of `folder` into
// "PicZiku.zip" with its "pic.h", both written whole or not at all.
#include "platform/surface/picture_image.h"
#include "picture_tool/picture_download/download_report.h"
#include "picture_tool/fonts/font_download.h"
#include "picture_tool/packed/packed_file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::picture_tool {

struct PackRequest {
    std::vector<std::string> paths; // host paths, list order
    std::vector<PicturePtr> pictures;
    FontSelection fonts;
    FlashGeometry geometry;
    std::uint8_t baud = 0;
    std::vector<FontFile> fontFiles; // the chosen fonts as readPackFonts read them
};

// Items of a pack for its progress: every listed picture and every chosen font slot, whether
// or not its file opens.
[[nodiscard]] std::size_t packItems(std::size_t pictures, const FontSelection& fonts);
// Progress after `done` of `total` items, 0..100.
[[nodiscard]] int packProgress(std::size_t done, std::size_t total);

// Reads the chosen fonts of `folder` (one that does not open is named) and tells what the file
// will hold, before any picture is converted; nullopt, without a word, when it would hold
// nothing (no pictures listed, no font read).
[[nodiscard]] std::optional<std::vector<FontFile>> readPackFonts(std::size_t pictures, const FontSelection& fonts,
                                                                 const FlashGeometry& g, const std::filesystem::path& folder,
                                                                 DownloadReport& report);

// Checks the count and writes the file of the pictures and `request.fontFiles`; the progress
// moves on with each chosen font slot, after the pictures (decodePictures moves it for
// those). False, with its message, when refused or a write failed.
[[nodiscard]] bool packToFolder(const PackRequest& request, const std::filesystem::path& folder,
                                DownloadReport& report);

} // namespace qv::picture_tool
