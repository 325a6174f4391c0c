/*
 * Lists a folder's non-directory entries whose names end in one of the eight picture tails,
 * matched case as written, and returns their paths sorted. An error from the directory iterator
 * ends the scan with whatever was found so far.
 */
#include "picture_tool/records/folder_scan.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv::picture_tool {
namespace {

bool endsWith(std::string_view name, std::string_view tail)
{
    return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
}

} // namespace

bool isListedPictureName(const std::string& name)
{
    static constexpr std::array<std::string_view, 8> kTails{"bmp", "BMP", "jpg", "JPG", "gif", "GIF", "jpeg", "JPEG"};
    return std::any_of(kTails.begin(), kTails.end(), [&](std::string_view t) { return endsWith(name, t); });
}

FolderScan scanPictureFolder(const std::filesystem::path& folder)
{
    FolderScan scan;
    std::error_code ec;
    // A missing or unreadable folder sets `ec` in the constructor, so the loop never runs and the
    // list is empty.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec))
            continue;
        const std::string name = it->path().filename().string();
        if (isListedPictureName(name))
            scan.listed.push_back(it->path());
    }
    // Sorted after the walk because directory order is unspecified.
    std::sort(scan.listed.begin(), scan.listed.end());
    return scan;
}

} // namespace qv::picture_tool
