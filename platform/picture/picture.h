#pragma once
// Picture decoding: files into Pictures (platform/surface/picture_image.h), once per file
// (content-sniffed, never rotated by EXIF data, size-capped). Needs no Q*Application.
#include "platform/report/result.h"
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

// A failure for anything that is not a whole, decodable, reasonably sized
// picture (BMP of every depth and RLE, JPEG, GIF, ICO, PNG, WMF); a metafile that asks for
// more drawing than its size allows is refused too. `stop`, when set, ends a metafile's play
// early (a failure). A picture given is never null.
Result<PicturePtr> decodePicture(std::string_view bytes, const std::atomic<bool>* stop = nullptr);

// decodePicture of a file, cached by path, size and modification time (thread-safe). Its
// failure may carry the system's reason, converted to GBK here like every message.
Result<PicturePtr> loadPictureFile(const std::filesystem::path& path);

// The same for the regular file open as `fd` (read from where it stands), `path` naming it.
Result<PicturePtr> loadPictureDescriptor(int fd, const std::filesystem::path& path);

class ConfinedFolder;
// The same for a file of a project folder that goes on the panel: opened through `folder`,
// so a link or pipe there is refused (and reported) instead of read; the failure then holds
// the refusal line.
Result<PicturePtr> loadPictureBeneath(const ConfinedFolder& folder, const std::filesystem::path& path);

} // namespace qv
