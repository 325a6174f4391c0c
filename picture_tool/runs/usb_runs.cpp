#include "picture_tool/runs/usb_runs.h"

#include "picture_tool/picture_download/packed_download.h"
#include "picture_tool/picture_download/picture_download.h"

namespace qv::picture_tool {
namespace {

// After a complete download: the data is on the panel, and a panel that misses these only
// waits for its next start to show it.
void finish(UsbToolLink& link)
{
    (void)link.command(code::AbortWrite);
    (void)link.command(code::Reset);
}

} // namespace

bool runFontDownload(UsbToolLink& link, const FontSelection& selection, const std::filesystem::path& folder,
                     TransferContext& context, DownloadReport& report)
{
    const auto type = readUsbFlashType(link, report, text::kUsbFlashTypeFailed);
    if (!type)
        return false;
    // A two-chip board has no layout here: nothing is written to it.
    const auto g = geometryOrMessage(*type, report);
    if (!g || !usbPanelIdle(link, report))
        return false;
    if (!downloadFonts(selection, folder, *g, link, context, report))
        return false;
    finish(link);
    return true;
}

bool runPackedDownload(UsbToolLink& link, const std::filesystem::path& folder, const std::optional<PackedStamp>& stamp,
                       TransferContext& context, DownloadReport& report)
{
    const auto type = readUsbFlashType(link, report, text::kUsbFlashTypeFailed);
    if (!type || !geometryOrMessage(*type, report))
        return false;
    // A file packed for another flash is refused before the panel is asked anything more.
    if (stamp && stamp->flashType != *type) {
        report.message(text::kPackedTypeMismatch);
        return false;
    }
    if (!usbPanelIdle(link, report))
        return false;
    PackedDownloadInput in{folder / "PicZiku.zip", *type, std::nullopt, readLcdType(folder / "LcdConfig.h")};
    if (!downloadPacked(in, link, context, report))
        return false;
    finish(link);
    report.progress(100);
    report.message(text::kDownloadDone);
    return true;
}

} // namespace qv::picture_tool
