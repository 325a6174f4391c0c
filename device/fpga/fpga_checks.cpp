/*
 * Turns the text of the check-data file into CheckData. LoadCheckData reads the whole file under a
 * size cap and hands the text to ParseCheckData, which walks it line by line. On each line
 * everything from '#' on is dropped, the first word picks the entry and the other words are its
 * arguments, which the helpers number and vector16 turn into values. The first line that fails a
 * check ends the parse with a failure naming that line and the reason, so partly read data is
 * never returned.
 */
#include "device/fpga/fpga_checks.h"

#include "device/fpga/fpga_errors.h"
#include "device/fpga/fpga_texts.h"
#include "platform/files/atomic_file.h"
#include "platform/text/format_gbk.h"

#include <charconv>
#include <sstream>

namespace qv::device::fpga {
namespace {

// Accepts a decimal word, or one with a 0x/0X prefix read as hex, and every character must be
// consumed: "0x1F" and "31" both give 31, while "12a", "-1", a bare "0x" or a value too large for
// unsigned give nullopt.
std::optional<unsigned> number(const std::string& word)
{
    unsigned v = 0;
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char* first = word.data() + (hex ? 2 : 0);
    const char* last = word.data() + word.size();
    const auto r = std::from_chars(first, last, v, hex ? 16 : 10);
    if (r.ec != std::errc{} || r.ptr != last || first == last)
        return std::nullopt;
    return v;
}

// Needs exactly 32 hex digits, two per byte in order, so "00ff…" gives v[0] = 0x00 and v[1] =
// 0xFF. Any other length, or a pair that is not two hex digits, gives nullopt.
std::optional<Vector16> vector16(const std::string& hex)
{
    if (hex.size() != 32)
        return std::nullopt;
    Vector16 v{};
    for (std::size_t i = 0; i < 16; ++i) {
        unsigned b = 0;
        // The ptr check makes both characters of the pair count, so a pair with only one hex digit
        // is refused.
        const auto r = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, b, 16);
        if (r.ec != std::errc{} || r.ptr != hex.data() + 2 * i + 2)
            return std::nullopt;
        v[i] = static_cast<std::uint8_t>(b);
    }
    return v;
}

} // namespace

Result<CheckData> ParseCheckData(std::string_view text)
{
    CheckData data;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    // lineNo is captured by reference, so the failure names the line that is being parsed when bad
    // is called.
    const auto bad = [&](OwnText reason) { return Failure{formatGbk(text::kCheckDataLine, lineNo) + reason}; };
    while (std::getline(in, line)) {
        ++lineNo;
        // A line that is blank, or holds only a comment, has no first word and is skipped just
        // below.
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;)
            args.push_back(w);
        // Each vector entry takes exactly one argument. key[7] is the digit of "variantN", so
        // variant1..3 fill slots 0..2, and a repeated entry overwrites the earlier vector.
        if (key == "variant1" || key == "variant2" || key == "variant3" || key == "dualkey") {
            const auto v = args.size() == 1 ? vector16(args[0]) : std::nullopt;
            if (!v)
                return bad(text::kVectorNot32Hex);
            if (key == "dualkey")
                data.dualKey = v;
            else
                data.variants[static_cast<std::size_t>(key[7] - '1')] = v;
        } else if (key == "conflicts" && args.size() == 1 && args[0] == "none") {
            // Only marks the rule list as known. Rules read earlier are kept, and later conflict
            // lines still append.
            if (!data.conflicts)
                data.conflicts.emplace();
        } else if (key == "conflict" && (args.size() == 4 || args.size() == 5)) {
            // A fifth field that is left out stays 0, so the rule needs no support bits.
            std::array<unsigned, 5> n{0, 0, 0, 0, 0};
            for (std::size_t i = 0; i < args.size(); ++i) {
                const auto v = number(args[i]);
                if (!v)
                    return bad(text::kNotANumber);
                n[i] = *v;
            }
            // The range test comes before the cast, so a value such as 289 is refused rather than
            // cut down to 33 and accepted.
            if (n[0] > 255 || !IsConflictCode(static_cast<std::uint8_t>(n[0])))
                return bad(text::kConflictCodeRange);
            // byte indexes the seven security-setting bytes, so it must be 0..6.
            if (n[1] > 6 || n[2] > 255 || n[3] > 255 || n[4] > 0xFFFF)
                return bad(text::kConflictFieldRange);
            if (!data.conflicts)
                data.conflicts.emplace();
            data.conflicts->push_back({static_cast<std::uint8_t>(n[0]), static_cast<std::uint8_t>(n[1]),
                                       static_cast<std::uint8_t>(n[2]), static_cast<std::uint8_t>(n[3]),
                                       static_cast<std::uint16_t>(n[4])});
        } else {
            // Any other key fails the line, and so does a known key with the wrong arguments, such
            // as "conflicts all" or a conflict with three numbers.
            return bad(text::kUnknownEntry);
        }
    }
    return data;
}

Result<CheckData> LoadCheckData(const std::filesystem::path& file)
{
    std::error_code ec;
    // Only an empty path counts as absent and gives empty data. symlink_status reports a dangling
    // link as a link, so its read fails instead.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found)
        return CheckData{};
    // A longer file is refused whole, never cut inside a line; a pipe is refused unopened.
    std::string text;
    // The read is capped at kMaxCheckDataBytes, and its failure message is passed on unchanged.
    if (Result<void> read = readWholeFile(file, text, kMaxCheckDataBytes); !read)
        return Failure{read.Message()};
    return ParseCheckData(text);
}

} // namespace qv::device::fpga
