#pragma once
// Picture decoding: files into Pictures (platform/surface/picture_image.h), once per file
// (content-sniffed, never rotated by EXIF data, size-capped). Needs no Q*Application.
#include "platform/surface/picture_image.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Limits on what a picture file may ask of us.
constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{64} << 20;
constexpr int kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 4096;

// nullptr with `error` set for anything that is not a whole, decodable, reasonably sized
// picture (BMP of every depth and RLE, JPEG, GIF, ICO, PNG, WMF); a metafile that asks for
// more drawing than its size allows is refused too. `stop`, when set, ends a metafile's play
// early (nullptr).
PicturePtr decodePicture(std::string_view bytes, std::string* error = nullptr, const std::atomic<bool>* stop = nullptr);

// decodePicture of a file, cached by path, size and modification time (thread-safe).
PicturePtr loadPictureFile(const std::filesystem::path& path, std::string* error = nullptr);

// The same for the regular file open as `fd` (read from where it stands), `path` naming it.
PicturePtr loadPictureDescriptor(int fd, const std::filesystem::path& path, std::string* error = nullptr);

class ConfinedFolder;
// The same for a file of a project folder that goes on the panel: opened through `folder`,
// so a link or pipe there is refused (and reported) instead of read.
PicturePtr loadPictureBeneath(const ConfinedFolder& folder, const std::filesystem::path& path,
                              std::string* error = nullptr);

} // namespace qv
