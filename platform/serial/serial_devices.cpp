/*
 * Lists serial device nodes by scanning a device folder for names made of a known prefix and a
 * number. Each ttyS node is checked against its sysfs type attribute. The hits are sorted by
 * family rank, then by number.
 */
#include "platform/serial/serial_devices.h"

#include "platform/files/atomic_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <system_error>
#include <tuple>

namespace qv {
namespace {

struct Family {
    std::string_view prefix;
    bool needsUart;
};
// The array order is the sort rank: ttyS first, then ttyUSB, then ttyACM.
constexpr std::array kFamilies{Family{"ttyS", true}, Family{"ttyUSB", false}, Family{"ttyACM", false}};

// The node's number when `name` is the family's prefix and digits only.
bool numberOf(std::string_view name, std::string_view prefix, int& number)
{
    // The bare prefix, such as "ttyS", is refused: at least one character must follow it.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return false;
    const std::string_view digits = name.substr(prefix.size());
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return ec == std::errc() && end == digits.data() + digits.size();
}

bool hasUart(const std::filesystem::path& ttyClassDir, const std::string& name)
{
    std::string type;
    // A kernel attribute says it holds a page whatever its text: only its start is read.
    if (!readFileStart(ttyClassDir / name / "type", type, 64))
        return false;
    int value = 0;
    // from_chars does not skip blanks, so leading ones are passed over first. Trailing text is not
    // checked, so "4\n" gives 4 and true, while "0\n" gives false.
    const auto first = type.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return false;
    const auto [end, ec] = std::from_chars(type.data() + first, type.data() + type.size(), value);
    return ec == std::errc() && value != 0;
}

} // namespace

std::vector<std::string> ListSerialDevices(const std::filesystem::path& devDir, const std::filesystem::path& ttyClassDir)
{
    struct Found {
        std::size_t family;
        int number;
        std::string path;
    };
    std::vector<Found> found;
    std::error_code ec;
    // A missing folder or a read error ends the scan, keeping what was found so far.
    for (std::filesystem::directory_iterator it(devDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (std::size_t f = 0; f < kFamilies.size(); ++f) {
            int number = 0;
            if (!numberOf(name, kFamilies[f].prefix, number))
                continue;
            if (!kFamilies[f].needsUart || hasUart(ttyClassDir, name))
                found.push_back({f, number, it->path().string()});
            // A name belongs to at most one family, so a ttyS without a UART is not tried against
            // the other families.
            break;
        }
    }
    // Numbers sort as numbers, so ttyUSB2 comes before ttyUSB10.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return std::tie(a.family, a.number) < std::tie(b.family, b.number); });
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (Found& f : found)
        paths.push_back(std::move(f.path));
    return paths;
}

} // namespace qv
