#include "compiler/hex/intel_hex.h"

#include "compiler/hex/hex_texts.h"
#include "platform/text/hex_digits.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

namespace qv::hex {
namespace {

constexpr std::string_view kEndRecord = ":00000001";

enum RecordType : std::uint8_t { Data = 0, End = 1, ExtendedSegment = 2, ExtendedLinear = 4 };

struct Record {
    std::size_t line = 0;              // 1-based line of the ':' that starts it
    std::vector<std::uint8_t> bytes;   // count, address high, address low, type, data..., checksum
};

// "*.Hex文件失败(<what>,第<line>行)!": the reader's own style, naming the line.
std::string withLine(const char* what, std::size_t line)
{
    return text::kLineFailureBefore + (what + (text::kLineFailureLine + fmt::format("{}", line))) + text::kLineFailureAfter;
}

} // namespace

bool HexPairToByte(char high, char low, std::uint8_t& out)
{
    const int h = hexDigitValue(high);
    const int l = hexDigitValue(low);
    if (h < 0 || l < 0)
        return false;
    out = static_cast<std::uint8_t>(h << 4 | l);
    return true;
}

Result<int> ReadIntelHex(std::string_view text, CodeImage& image)
{
    const std::size_t end = text.find(kEndRecord);
    if (end == std::string_view::npos)
        return Failure{text::kNoEndRecord};

    // Split what comes before the end record into records of bytes.
    std::vector<Record> records;
    std::size_t line = 1;
    for (std::size_t i = 0; i < end;) {
        const char c = text[i];
        if (c == ':') {
            records.push_back(Record{line, {}});
            ++i;
        } else if (c == '\r' || c == '\n') {
            line += c == '\n';
            ++i;
        } else {
            std::uint8_t b = 0;
            if (i + 1 >= end || !HexPairToByte(c, text[i + 1], b) || records.empty())
                return Failure{text::kBadCharacter};
            records.back().bytes.push_back(b);
            i += 2;
        }
    }

    // The last byte too: left as it was, it kept the previous project's code.
    image.fill(0xFF);
    std::uint32_t dataBytes = 0;
    std::uint32_t highestEnd = 0;
    for (const Record& r : records) {
        const auto& b = r.bytes;
        if (b.size() < 5)
            return Failure{text::kBadRecord};
        const std::uint32_t count = b[0];
        const std::uint32_t address = std::uint32_t(b[1]) << 8 | b[2];
        const std::uint8_t type = b[3];
        // A record whose length or sum is off is corrupt: taken as read, its bytes would run
        // on the panel as code.
        if (b.size() != count + 5)
            return Failure{text::kBadRecord};
        std::uint8_t sum = 0;
        for (std::uint8_t x : b)
            sum = static_cast<std::uint8_t>(sum + x);
        if (sum != 0)
            return Failure{withLine(text::kBadChecksum, r.line)};
        if (type == ExtendedSegment || type == ExtendedLinear)
            return Failure{text::kOver64kUnsupported};
        if (type != Data)
            return Failure{text::kBadRecord};
        if (address + count > kCodeImageSize)
            return Failure{withLine(text::kRecordOver64k, r.line)};
        std::copy_n(b.begin() + 4, count, image.begin() + address);
        dataBytes += count;
        highestEnd = std::max(highestEnd, address + count + 1);
    }
    const std::uint32_t length = std::max(dataBytes, highestEnd);
    return static_cast<int>((length + 3) & ~3u);
}

} // namespace qv::hex
