/*
 * Converts between GBK (iconv's CP936) and UTF-8. Pure ASCII input is returned unchanged, since
 * both encodings agree on ASCII. Converter wraps one iconv descriptor per direction and thread.
 * Its run grows the output as needed and, in lossy mode, replaces bad sequences. The other helpers
 * step through text by character length, so an ASCII test never matches a GBK second byte.
 */
#include "platform/text/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace qv {
namespace {

// One iconv descriptor per direction and thread: iconv_t is not safe to share.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        // iconv_open reports failure as (iconv_t)-1.
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // How many input bytes one replacement stands for, given the input from the bad sequence on.
    using SkipLength = std::size_t (*)(std::string_view rest);

    // Converts the whole input; on an invalid or unrepresentable sequence either fails
    // or, with a replacement, emits it and skips `skip` bytes (one when none is given).
    std::optional<std::string> run(std::string_view in, std::string_view replacement = {}, bool lossy = false,
                                   SkipLength skip = nullptr)
    {
        // A failed open gives nullopt, and the lossy wrappers turn that into an empty string.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return std::nullopt;
        // Resets the conversion state left by an earlier call on this thread.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        // A first guess at the size: 3 input bytes get 14 output bytes.
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            // Anything but -1 means the whole input was converted.
            if (r != static_cast<size_t>(-1))
                break;
            // On E2BIG, src and dst have already advanced and used is recorded, so growing and
            // looping continues where it stopped.
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (!lossy)
                return std::nullopt;
            // EILSEQ or EINVAL: replace one byte and go on.
            out.resize(used);
            out += replacement;
            used = out.size();
            // Makes room for the rest again after the replacement.
            out.resize(used + srcLeft * 2 + 8);
            // GBK to UTF-8 skips one byte. UTF-8 to GBK skips a whole character, so one 4-byte
            // character GBK lacks becomes a single '?'.
            const std::size_t skipped = skip ? skip(std::string_view(src, srcLeft)) : 1;
            src += skipped;
            srcLeft -= skipped;
            // Resets the state again after the skip, before converting the rest.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

Converter& gbkToUtf8Converter()
{
    thread_local Converter c("UTF-8", "CP936");
    return c;
}

Converter& utf8ToGbkConverter()
{
    thread_local Converter c("CP936", "UTF-8");
    return c;
}

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// A whole UTF-8 character when `rest` starts with one (so one that GBK cannot hold becomes a
// single replacement), else one byte.
std::size_t utf8CharLength(std::string_view rest)
{
    // rest must not be empty; every caller passes at least one byte.
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t n = 1;
    // Only C2–F4 count as lead bytes. C0, C1, F5–FF and a lone continuation byte give 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4;
    // A character cut off at the end counts as one byte.
    if (n > rest.size())
        return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::optional<std::string> gbkToUtf8(std::string_view gbk)
{
    if (isAscii(gbk))
        return std::string(gbk);
    return gbkToUtf8Converter().run(gbk);
}

std::optional<std::string> utf8ToGbk(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    return utf8ToGbkConverter().run(utf8);
}

std::string gbkToUtf8Lossy(std::string_view gbk)
{
    if (isAscii(gbk))
        return std::string(gbk);
    return gbkToUtf8Converter().run(gbk, "\xEF\xBF\xBD", true).value_or(std::string());
}

std::string Utf8ToGbkLossy(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    return utf8ToGbkConverter().run(utf8, "?", true, utf8CharLength).value_or(std::string());
}

bool isUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8CharLength(s.substr(i));
        // A length of 1 on a byte of 0x80 or above means no well-formed character starts here.
        // "\xC3\xA9" gives 2 and passes, while "\xC3A" gives 1 and fails.
        if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
        i += n;
    }
    return true;
}

std::string hostNameGbk(std::string_view hostName)
{
    // Kept only when it is not UTF-8 yet converts as GBK. ASCII counts as UTF-8 and passes through
    // the lossy path unchanged.
    if (!isUtf8(hostName) && gbkToUtf8(hostName))
        return std::string(hostName);
    return Utf8ToGbkLossy(hostName);
}

std::vector<std::string> splitGbk(std::string_view s, char separator)
{
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < s.size();) {
        // Only a single-byte character can be the separator, so a '\' that is a second byte never
        // splits.
        std::size_t n = gbkCharLength(s, i);
        if (n == 1 && s[i] == separator) {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current.append(s.substr(i, n));
        }
        i += n;
    }
    // The last part is always pushed: "a,b," gives three parts and "" gives one empty part.
    parts.push_back(std::move(current));
    return parts;
}

std::string gbkAsciiLower(std::string_view s)
{
    std::string out(s);
    for (std::size_t i = 0; i < out.size();) {
        std::size_t n = gbkCharLength(out, i);
        if (n == 1)
            out[i] = asciiLower(out[i]);
        i += n;
    }
    return out;
}

bool gbkEqualsNoCase(std::string_view a, std::string_view b)
{
    // Folding keeps the length, so differing sizes can never be equal.
    return a.size() == b.size() && gbkAsciiLower(a) == gbkAsciiLower(b);
}

} // namespace qv
