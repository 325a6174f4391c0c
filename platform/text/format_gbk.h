#pragma once
// printf-style texts for GBK format strings: '%' never occurs as a GBK second byte, so the
// C formatter reads such a string correctly (fmt's braces could). A texts header's template
// (`OwnText` with %d, %s, ...) is checked against its arguments here at compile time.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace qv {

[[gnu::format(printf, 1, 2)]] inline std::string formatGbk(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    return out;
}

} // namespace qv
