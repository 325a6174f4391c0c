/*
 * Finds the vendor and product ids that mark vendor-driver panels. When the environment variable
 * is set, it is parsed as a comma-separated list; otherwise the per-user file is read, with its
 * size bounded, and parsed line by line. Both sources go through ParseEzUsbIds, which cuts each
 * entry at '#', trims it and keeps only well-formed hex pairs.
 */
#include "device/list/ezusb_ids.h"

#include "device/tasks/device_texts.h"
#include "platform/files/atomic_file.h"
#include "platform/process/user_dirs.h"
#include "platform/text/gbk.h"

#include <charconv>
#include <cstdlib>

namespace qv::device {
namespace {

// Strips only spaces, tabs and carriage returns, so a file saved with CRLF line ends still parses.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool hex16(std::string_view s, std::uint16_t& out)
{
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // Refuses trailing text and values over 16 bits: "12345" parses to 0x12345 and is refused, and
    // "04g4" stops at 'g' and is refused.
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty() || v > 0xFFFF)
        return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

} // namespace

std::filesystem::path EzUsbIdsFilePath()
{
    return userConfigDir() / "quorvane" / "ezusb-ids.conf";
}

std::vector<usb::UsbId> ParseEzUsbIds(std::string_view text, char separator)
{
    std::vector<usb::UsbId> ids;
    while (!text.empty()) {
        const auto at = text.find(separator);
        std::string_view entry = text.substr(0, at);
        text = at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
        // Example: " 04b4:8613 # dev board" is cut at '#', trimmed to "04b4:8613", and gives
        // vendor 0x04b4 and product 0x8613.
        if (const auto hash = entry.find('#'); hash != std::string_view::npos)
            entry = entry.substr(0, hash);
        entry = trim(entry);
        const auto colon = entry.find(':');
        usb::UsbId id;
        if (colon != std::string_view::npos && hex16(entry.substr(0, colon), id.vendor) &&
            hex16(entry.substr(colon + 1), id.product))
            ids.push_back(id);
    }
    return ids;
}

Result<std::vector<usb::UsbId>> EzUsbPanelIds()
{
    if (const char* env = std::getenv(kEzUsbIdsEnv))
        return ParseEzUsbIds(env, ',');
    const std::filesystem::path file = EzUsbIdsFilePath();
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as present and its read
    // failure is reported.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
        return std::vector<usb::UsbId>{};
    std::string text;
    if (Result<void> read = readWholeFile(file, text, kMaxEzUsbIdsBytes); !read)
        return Failure{std::string(text::kEzUsbIdsUnreadable) + read.Message()};
    return ParseEzUsbIds(text, '\n');
}

} // namespace qv::device
