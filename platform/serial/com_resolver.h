#pragma once
// Projects and texts name serial ports by COM number; this maps a number to a device file.
// In order: the environment override QV_COM_MAP ("1=/dev/pts/5;2=/dev/pts/6", used by tests;
// when set it is the whole map, so a test never reaches real hardware), then the user's
// mapping file (lines "COM3=/dev/ttyUSB0" or a /dev/serial/by-id path; '#' starts a
// comment), then the default COMn -> /dev/ttyS(n-1).
#include "platform/report/result.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr const char* kComMapEnv = "QV_COM_MAP";

// The user's mapping file: <config folder>/quorvane/com-ports.conf.
std::filesystem::path ComMapFilePath();

// Reads "n=path" or "COMn=path" entries separated by `separator` (';' for the environment,
// '\n' for the file); blanks around names and paths are dropped, malformed entries skipped.
std::map<int, std::string> ParseComMap(std::string_view text, char separator);

struct ComDevice {
    std::filesystem::path path;
    std::string origin; // where the mapping came from, for messages
};

// Where COM numbers are looked up, read once: the override's entries while it is set, else
// the mapping file's, or why that file is there but cannot be read.
struct ComMap {
    bool fromOverride = false;
    Result<std::map<int, std::string>> entries = std::map<int, std::string>{};
};
ComMap ReadComMap();

// The device of COM<comNumber> in `map`, or a failure saying why for a number below 1, one
// the test override does not list, or any number while the mapping file cannot be read
// (its name and the reason): the default device is never opened in place of a mapped one.
Result<ComDevice> ResolveComPort(const ComMap& map, int comNumber);
// The same with the map read for this one number.
Result<ComDevice> ResolveComPort(int comNumber);

// The mapping file's text with COM<comNumber> mapped to `device`: the line that maps it now is
// replaced in place (comments and every other line kept), else "COM<n>=<device>" is added.
std::string WithComMapping(std::string_view text, int comNumber, std::string_view device);

// Writes that mapping into the user's mapping file (made with its folder when missing).
// While the environment override is set it is the whole map, so the file would not count:
// refused with a message saying so.
Result<void> WriteComMapping(int comNumber, const std::string& device);

} // namespace qv
