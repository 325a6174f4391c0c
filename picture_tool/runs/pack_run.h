#pragma once
// Packing: the listed pictures and the chosen fonts of `folder` into
// "PicZiku.zip" with its "pic.h", both written whole or not at all.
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
    FontSelection fonts;
    FlashGeometry geometry;
    std::uint8_t baud = 0;
    std::vector<int> fontSlots; // the chosen fonts whose files readPackFonts found readable
};

// Items of a pack for its progress: every listed picture and every chosen font slot, whether
// or not its file opens.
[[nodiscard]] std::size_t packItems(std::size_t pictures, const FontSelection& fonts);
// Progress after `done` of `total` items, 0..100.
[[nodiscard]] int packProgress(std::size_t done, std::size_t total);

// Finds which chosen fonts of `folder` can be read (one that cannot is named) and tells what
// the file will hold, before any picture is converted; nullopt, without a word, when it would
// hold nothing (no pictures listed, no font readable). Nothing is read into memory here.
[[nodiscard]] std::optional<std::vector<int>> readPackFonts(std::size_t pictures, const FontSelection& fonts,
                                                           const FlashGeometry& g, const std::filesystem::path& folder,
                                                           DownloadReport& report);

// Checks the count and writes the file: each picture is decoded, converted and written in
// turn, then each font of `request.fontSlots` is read and written, so the pack is never held
// whole. The progress moves on with each picture and each chosen font slot. False, with its
// message, when refused, a picture cannot be decoded or a write failed; the old file is kept.
[[nodiscard]] bool packToFolder(const PackRequest& request, const std::filesystem::path& folder,
                                DownloadReport& report);

} // namespace qv::picture_tool
