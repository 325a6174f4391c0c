#pragma once
// The picture download: every listed picture decoded first, the start-up exchange with the
// panel (flash type, directory address, prepare, busy), then the records one after another
// from the directory address plus the base offset, around bad blocks, the directory block,
// and "pic.h".
#include "platform/surface/picture_image.h"
#include "picture_tool/picture_download/download_report.h"
#include "picture_tool/picture_download/picture_download_texts.h"
#include "picture_tool/flash/flash_geometry.h"
#include "picture_tool/transport/tool_link.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::picture_tool {

class UsbToolLink;
class UdpToolLink;

struct PanelStart {
    FlashGeometry geometry;
    std::uint32_t directory = 0;
};

// Decodes one listed picture; null after naming it when it cannot be decoded or is too wide.
// `cached`: kept in the process's picture cache for the next look (the preview's, a download's);
// a pack decodes each picture once and keeps none.
PicturePtr decodeListedPicture(const std::string& path, DownloadReport& report, bool cached = true);
// Decodes every listed picture; nullopt after naming the first that cannot be decoded.
std::optional<std::vector<PicturePtr>> decodePictures(const std::vector<std::string>& paths, DownloadReport& report);

// The geometry of a reported flash type, or the message for a type without one.
std::optional<FlashGeometry> geometryOrMessage(int type, DownloadReport& report);
// 'X' over USB: the panel's flash type, or nullopt after a message (`refusedText` for a type
// of 10 or more, which the runs word differently).
std::optional<int> readUsbFlashType(UsbToolLink& link, DownloadReport& report, const std::string& refusedText);
// Asks the panel over USB whether it is busy; a failed query or a busy panel is reported.
[[nodiscard]] bool usbPanelIdle(UsbToolLink& link, DownloadReport& report);

// Checks that the panel's directory address leaves room for the pictures and that the
// panel's directory holds `count` entries. Messages its refusal.
[[nodiscard]] bool checkPanelStart(const PanelStart& start, std::size_t count, DownloadReport& report);

// The start-up exchanges; nullopt after the message.
std::optional<PanelStart> startPicturesUsb(UsbToolLink& link, std::size_t count, DownloadReport& report);
std::optional<PanelStart> startPicturesUdp(UdpToolLink& link, std::size_t count, DownloadReport& report);

// The worker's part. True when the pictures and the directory were written.
[[nodiscard]] bool writePictures(const std::vector<std::string>& paths, const std::vector<PicturePtr>& pictures,
                                 const PanelStart& start, ToolLink& link, TransferContext& context,
                                 const std::filesystem::path& folder, DownloadReport& report);

enum class Placed { Written, Full, Failed };

// Writes `data` at `address`, moving on past each bad block by the panel's rule
// (device/download/bad_block.h) while `address` stays at or below `limit`: Full when the
// next try would start above it. A status word naming a block `data` does not cover is
// refused.
// `failedText` is what a failed write says when the user did not abort.
Placed placeBlock(ToolLink& link, std::span<const std::uint8_t> data, std::uint64_t& address, std::uint64_t limit,
                  const FlashGeometry& g, DownloadReport& report, TransferContext& context,
                  const std::string& failedText = text::kCommFailed);

// `pattern` with its one %d replaced by `n`.
std::string withNumber(const std::string& pattern, long long n);

} // namespace qv::picture_tool
