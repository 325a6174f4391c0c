/*
 * Checks the single-digit hex helpers: hexDigitValue accepts either case and upperHexDigitValue
 * only upper case, both giving -1 for anything else, while hexDigitChar spells the low four bits
 * as an upper-case digit.
 */
#include "platform/text/hex_digits.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Each range's ends and their neighbours, where a moved boundary shows.
TEST(HexDigits, ValueAtTheRangeEnds)
{
    struct Case {
        char c;
        int any;   // either case
        int upper; // upper case only
    };
    // A high byte and NUL must give -1 too, even where char is signed.
    const Case cases[] = {{'/', -1, -1}, {'0', 0, 0},    {'9', 9, 9},     {':', -1, -1}, {'@', -1, -1},
                          {'A', 10, 10}, {'F', 15, 15},  {'G', -1, -1},   {'`', -1, -1}, {'a', 10, -1},
                          {'f', 15, -1}, {'g', -1, -1},  {'\xC1', -1, -1}, {'\0', -1, -1}};
    for (const Case& k : cases) {
        EXPECT_EQ(hexDigitValue(k.c), k.any) << static_cast<int>(k.c);
        EXPECT_EQ(upperHexDigitValue(k.c), k.upper) << static_cast<int>(k.c);
    }
}

TEST(HexDigits, CharOfTheLowFourBits)
{
    // 0x1F gives 'F' because only the low four bits count: 0x1F & 0xF is 15.
    const std::string spelt{hexDigitChar(0), hexDigitChar(9), hexDigitChar(10), hexDigitChar(15), hexDigitChar(0x1F)};
    EXPECT_EQ(spelt, "09AFF");
    for (unsigned v = 0; v < 16; ++v)
        EXPECT_EQ(hexDigitValue(hexDigitChar(v)), static_cast<int>(v));
}

} // namespace
} // namespace qv
