#pragma once
// The pictures of a folder as the picture list shows them: names ending in "bmp", "BMP",
// "jpg", "JPG", "gif", "GIF", "jpeg" or "JPEG" (case as written), sorted by name. Files that
// are pictures by their extension in any case but not listed are kept apart, so the user
// can be told which pictures the list leaves out (`text::kUnlistedPictureReason`).
#include "picture_tool/records/record_texts.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qv::picture_tool {

bool isListedPictureName(const std::string& name);
// A picture format by the extension, in any case ("a.Png", "b.tif"): listed or not.
bool looksLikePictureName(const std::string& name);

struct FolderScan {
    std::vector<std::filesystem::path> listed;    // sorted by name
    std::vector<std::filesystem::path> unlisted;  // pictures the list leaves out, sorted
};
FolderScan scanPictureFolder(const std::filesystem::path& folder);

} // namespace qv::picture_tool
