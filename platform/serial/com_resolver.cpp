/*
 * Resolves a COM number to a device path, in turn from the QV_COM_MAP variable, the user's mapping
 * file or the default /dev/ttyS(n-1). It also writes single mappings back into that file.
 * ReadComMap picks the source once and parses it with ParseComMap, and ResolveComPort looks
 * numbers up in the result. A mapping file that exists but cannot be read travels inside ComMap as
 * a failure and fails every lookup.
 */
#include "platform/serial/com_resolver.h"

#include "platform/files/atomic_file.h"
#include "platform/process/user_dirs.h"
#include "platform/serial/serial_texts.h"
#include "platform/text/format_gbk.h"

#include <charconv>
#include <cstdlib>
#include <fmt/format.h>

namespace qv {
namespace {

// Strips spaces, tabs, CR and LF from both ends: "  /dev/ttyUSB0\r" gives "/dev/ttyUSB0", and text
// of blanks only gives an empty view.
std::string_view trim(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Takes an optional COM prefix in any case, then digits only: "com3" and "3" give 3, while
// "COM3x", "COM" and "COM0" give nothing.
std::optional<int> parseComName(std::string_view name)
{
    if (name.size() >= 3 && (name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o')
        && (name[2] == 'M' || name[2] == 'm'))
        name.remove_prefix(3);
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size() || n < 1)
        return std::nullopt;
    return n;
}

} // namespace

std::filesystem::path ComMapFilePath()
{
    return userConfigDir() / "quorvane" / "com-ports.conf";
}

// Each entry ends at the separator and its text at a '#'. A later entry for the same number
// overwrites an earlier one, so "1=/a;COM1=/b" maps 1 to "/b". Entries without '=' or with an
// empty path are dropped.
std::map<int, std::string> ParseComMap(std::string_view text, char separator)
{
    std::map<int, std::string> map;
    while (!text.empty()) {
        const auto cut = text.find(separator);
        std::string_view entry = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        if (const auto hash = entry.find('#'); hash != std::string_view::npos)
            entry = entry.substr(0, hash);
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos)
            continue;
        const auto number = parseComName(trim(entry.substr(0, eq)));
        const auto path = trim(entry.substr(eq + 1));
        if (number && !path.empty())
            map[*number] = std::string(path);
    }
    return map;
}

namespace {

// The mapping file's text; empty when the file is not there at all. One that is there (a
// folder, a pipe, a link that leads nowhere, one too large or not readable) is a failure
// naming it: skipped in silence it would send COM1 to /dev/ttyS0 instead of the mapped device.
Result<std::string> readComMapFile(const std::filesystem::path& file)
{
    std::string text;
    if (Result<void> read = readWholeFile(file, text); !read) {
        std::error_code ec;
        // Only a path that does not exist at all becomes empty text, which leaves an empty map and
        // so the ttyS defaults.
        if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found)
            return Failure{read.Message()};
        text.clear();
    }
    return text;
}

} // namespace

ComMap ReadComMap()
{
    // A set variable replaces the file entirely, even when it holds no valid entry.
    if (const char* env = std::getenv(kComMapEnv); env != nullptr)
        return {true, ParseComMap(env, ';')};
    const Result<std::string> text = readComMapFile(ComMapFilePath());
    if (!text)
        return {false, Failure{text.Message()}};
    return {false, ParseComMap(*text, '\n')};
}

Result<ComDevice> ResolveComPort(const ComMap& map, int comNumber)
{
    if (comNumber < 1)
        return Failure{formatGbk(serial::text::kBadComNumber, comNumber)};
    if (!map.entries)
        return Failure{formatGbk(serial::text::kComMapUnreadable, comNumber, map.entries.Message().c_str())};
    // The origin names the variable or the file's path, for messages.
    if (const auto it = map.entries->find(comNumber); it != map.entries->end())
        return ComDevice{it->second, map.fromOverride ? std::string(kComMapEnv) : ComMapFilePath().string()};
    if (map.fromOverride)
        return Failure{formatGbk(serial::text::kComNotMapped, comNumber, kComMapEnv)};
    // Device numbering starts at zero: COM1 is /dev/ttyS0 and COM4 is /dev/ttyS3.
    return ComDevice{fmt::format("/dev/ttyS{}", comNumber - 1), "default"};
}

Result<ComDevice> ResolveComPort(int comNumber)
{
    return ResolveComPort(ReadComMap(), comNumber);
}

std::string WithComMapping(std::string_view text, int comNumber, std::string_view device)
{
    const std::string entry = "COM" + std::to_string(comNumber) + "=" + std::string(device);
    std::string out;
    bool replaced = false;
    while (!text.empty()) {
        const auto cut = text.find('\n');
        const std::string_view line = text.substr(0, cut);
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        // Each line is parsed alone, so blank and comment lines give an empty map and are kept as
        // they are. A line like "com2 = /dev/a # old" still maps 2 and is replaced whole, trailing
        // comment included.
        const auto map = ParseComMap(line, '\n');
        if (map.size() == 1 && map.begin()->first == comNumber) {
            if (!replaced)
                out += entry + "\n";
            replaced = true; // a second line for the number would shadow this one
            continue;
        }
        // Every kept line ends in a newline, even a last line that had none.
        out += std::string(line) + "\n";
    }
    if (!replaced)
        out += entry + "\n";
    return out;
}

Result<void> WriteComMapping(int comNumber, const std::string& device)
{
    if (const char* env = std::getenv(kComMapEnv); env != nullptr)
        return Failure{formatGbk(serial::text::kMapFileUnused, kComMapEnv)};
    const auto file = ComMapFilePath();
    std::error_code ec;
    // Made before the read so that a first mapping has a folder to go into.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Never replace a file whose other lines could not be read.
    const Result<std::string> text = readComMapFile(file);
    if (!text)
        return Failure{text.Message()};
    return writeFileAtomically(file, WithComMapping(*text, comNumber, device));
}

} // namespace qv
