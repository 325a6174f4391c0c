#pragma once
// One hexadecimal digit both ways, for every text and frame that spells bytes in hex.
#include <cstdint>

namespace qv {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The digit of the low four bits, upper case.
constexpr char hexDigitChar(unsigned value) { return kUpperHexDigits[value & 0xF]; }

// The value of a digit of either case; -1 for anything else.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// As hexDigitValue, for the protocols that spell their digits in upper case only.
constexpr int upperHexDigitValue(char c) { return c >= 'a' && c <= 'f' ? -1 : hexDigitValue(c); }

} // namespace qv
