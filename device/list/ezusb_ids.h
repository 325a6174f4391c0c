#pragma once
// The vendor-driver panels carry no name that says "panel": they are the USB devices whose
// vendor and product ids the user lists. QV_EZUSB_IDS ("04b4:8613,04b4:1004"), when set,
// is the whole list (tests); else the user's file <config>/quorvane/ezusb-ids.conf, one
// "vvvv:pppp" a line, '#' starting a comment; else none.
#include "platform/report/result.h"
#include "platform/usb/usb_host.h"

#include <cstdint>

#include <filesystem>
#include <string_view>
#include <vector>

namespace qv::device {

inline constexpr const char* kEzUsbIdsEnv = "QV_EZUSB_IDS";

std::filesystem::path EzUsbIdsFilePath();
// "vvvv:pppp" entries separated by `separator`, blanks ignored; malformed entries skipped.
std::vector<usb::UsbId> ParseEzUsbIds(std::string_view text, char separator);
// A list of a few ids is a few hundred bytes; the file is refused beyond this.
inline constexpr std::uint64_t kMaxEzUsbIdsBytes = 64 * 1024;
// The list in force; a file that is there but cannot be read (a named pipe, a folder, too
// large) is a failure naming it (GBK), and an absent file lists none.
Result<std::vector<usb::UsbId>> EzUsbPanelIds();

} // namespace qv::device
