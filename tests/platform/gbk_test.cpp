/*
 * Checks the GBK text helpers: strict and lossy conversion to and from UTF-8, splitting and ASCII
 * case folding that respect two-byte characters, and the bridge to QString. Several cases hinge on
 * a GBK character whose second byte looks like an ASCII character (a backslash or 'A'), which a
 * byte-by-byte routine would take for that character.
 */
#include "platform/qt/qtext.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// "淺" is 9C 5C in GBK: its second byte is a backslash.
const std::string kShallow = "\x9C\x5C";

TEST(Gbk, NarrowLiteralsAreGbkBytes)
{
    // Holds only when the compiler's narrow execution character set is GBK; the other tests write
    // GBK as plain literals and rely on it.
    EXPECT_EQ(std::string("文字"), "\xCE\xC4\xD7\xD6");
}

TEST(Gbk, RoundTripsThroughUtf8)
{
    // kShallow at the end makes the round trip also cover a second byte of 0x5C.
    const std::string gbk = "无效控件 abc " + kShallow;
    auto utf8 = gbkToUtf8(gbk);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, std::string(reinterpret_cast<const char*>(u8"无效控件 abc 淺")));
    EXPECT_EQ(utf8ToGbk(*utf8), gbk);
}

TEST(Gbk, RefusesWhatTheOtherSideCannotHold)
{
    EXPECT_FALSE(utf8ToGbk(reinterpret_cast<const char*>(u8"😀")));
    // A lone lead byte 0x81 has no second byte: strict conversion refuses it, and the lossy one
    // puts U+FFFD (EF BF BD) in its place.
    EXPECT_FALSE(gbkToUtf8("\x81"));
    EXPECT_EQ(gbkToUtf8Lossy("a\x81"), "a\xEF\xBF\xBD");
}

TEST(Gbk, LossyToGbkReplacesEachCharacterGbkCannotHold)
{
    const struct {
        const char* name;
        std::string utf8;
        std::string gbk;
    } cases[] = {
        {"plain text passes", "No such file or directory", "No such file or directory"},
        {"Chinese passes", reinterpret_cast<const char*>(u8"文件不存在 (No such file)"), "文件不存在 (No such file)"},
        {"one mark for a four-byte character", reinterpret_cast<const char*>(u8"文件😀名"), "文件?名"},
        {"one mark for a three-byte character", reinterpret_cast<const char*>(u8"aกb"), "a?b"},
        {"a byte that is not UTF-8", "a\xFF" "b", "a?b"},
        {"a lone continuation byte", "a\x80" "b", "a?b"},
    };
    // Every unmappable or ill-formed sequence becomes exactly one '?', whatever its length in
    // UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToGbkLossy(c.utf8), c.gbk) << c.name;
}

TEST(Gbk, SplitNeverCutsATwoByteCharacter)
{
    // The leading separator gives an empty first part, and the 0x5C inside kShallow must stay
    // within the last part: three parts, not four.
    const auto parts = splitGbk("\\UserPicture\\" + kShallow + ".bmp", '\\');
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "");
    EXPECT_EQ(parts[1], "UserPicture");
    EXPECT_EQ(parts[2], kShallow + ".bmp");
}

TEST(Gbk, CaseFoldLeavesSecondBytesAlone)
{
    // 0xC1 0x41 is a two-byte character whose second byte is 'A'.
    EXPECT_EQ(gbkAsciiLower("AB\xC1\x41"), "ab\xC1\x41");
    EXPECT_TRUE(gbkEqualsNoCase("A.BMP", "a.bmp"));
    // 0x41 and 0x61 differ only in ASCII case, but as second bytes of two-byte characters they
    // must not compare equal.
    EXPECT_FALSE(gbkEqualsNoCase("\xC1\x41", "\xC1\x61"));
}

TEST(Gbk, QtBridge)
{
    EXPECT_EQ(toQString("文字"), QString::fromUtf8(u8"文字"));
    EXPECT_EQ(fromQString(QString::fromUtf8(u8"文字")), "文字");
    EXPECT_FALSE(fromQString(QString::fromUtf8(u8"😀")));
}

} // namespace
} // namespace qv
