#pragma once
// The font and packed downloads over the panel's USB pipes, whichever transport the dialog
// shows for pictures: their block writes go on the same pipes as their start and end
// commands. Start: FlashType and BusyQuery; end: AbortWrite and Reset.
#include "picture_tool/picture_download/download_report.h"
#include "picture_tool/picture_download/packed_download.h"
#include "picture_tool/fonts/font_download.h"
#include "picture_tool/transport/usb_tool_link.h"

#include <filesystem>
#include <optional>

namespace qv::picture_tool {

// The fonts of `selection`: the panel's flash type and its geometry, then the busy query.
[[nodiscard]] bool runFontDownload(UsbToolLink& link, const FontSelection& selection,
                                   const std::filesystem::path& folder, TransferContext& context, DownloadReport& report);

// "PicZiku.zip" of `folder`, with the panel's LCD type from the folder's "LcdConfig.h". The
// flash type of `stamp` is held against the panel's before the panel is asked whether it is busy.
[[nodiscard]] bool runPackedDownload(UsbToolLink& link, const std::filesystem::path& folder,
                                     const std::optional<PackedStamp>& stamp, TransferContext& context,
                                     DownloadReport& report);

} // namespace qv::picture_tool
