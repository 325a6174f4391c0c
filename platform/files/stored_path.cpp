#include "platform/files/stored_path.h"

#include "platform/text/gbk.h"

#include <string>
#include <system_error>

#include <sys/stat.h>

namespace qv {
namespace {


// `dir` and one relative part joined as std::filesystem's operator/ joins them. The
// resolver works on the native strings: placing a control resolves a dozen pictures, and
// path objects made and split per part cost more than the look-ups.
std::string joined(const std::string& dir, std::string_view part)
{
    std::string out;
    out.reserve(dir.size() + 1 + part.size());
    out.append(dir);
    if (!out.empty() && out.back() != '/')
        out.push_back('/');
    out.append(part);
    return out;
}

std::string matchPart(const std::string& dir, const std::string& part)
{
    std::string exact = joined(dir, part);
    struct stat st {};
    if (::lstat(exact.c_str(), &st) == 0)
        return exact;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (utf8EqualsNoCaseAscii(it->path().filename().string(), part))
            return it->path().native();
    }
    return exact;
}

} // namespace

bool utf8EqualsNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::optional<std::filesystem::path> resolveStoredPath(const std::filesystem::path& base, std::string_view stored)
{
    std::string result = base.native();
    // One part between separators ('\' lead-byte aware, '/' too); false refuses the path.
    const auto step = [&](std::string_view part) {
        if (part.empty() || part == ".")
            return true;
        if (part == ".." || part.find(':') != std::string_view::npos)
            return false;
        const std::optional<std::string> utf8 = gbkToUtf8(part);
        if (!utf8)
            return false;
        result = matchPart(result, *utf8);
        return true;
    };
    std::size_t partStart = 0;
    for (std::size_t i = 0; i < stored.size();) {
        const std::size_t n = gbkCharLength(stored, i);
        if (n == 1 && (stored[i] == '\\' || stored[i] == '/')) {
            if (!step(stored.substr(partStart, i - partStart)))
                return std::nullopt;
            partStart = i + 1;
        }
        i += n;
    }
    if (!step(stored.substr(partStart)))
        return std::nullopt;
    return std::filesystem::path(std::move(result));
}

} // namespace qv
