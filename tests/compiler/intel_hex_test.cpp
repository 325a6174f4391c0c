/*
 * Tests ReadIntelHex, which reads Intel HEX text into a 64 KiB code image and returns the code
 * length. Before reading, it fills the whole image with 0xFF. The length is the highest data end
 * address plus one, rounded up to a multiple of 4, or 0 when there is no data. Files it cannot
 * accept are refused with a fixed GBK message naming the fault and, where there is one, the line.
 * A last test compiles a program with SDCC and compares the image with what objcopy makes of the
 * same files.
 */
#include "compiler/hex/intel_hex.h"

#include "platform/files/atomic_file.h"
#include "tests/fixtures/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace qv::hex {
namespace {

struct Good {
    const char* name;
    std::string text;
    int length;
};

// One data record "count address 00 data checksum" with a correct checksum.
std::string dataRecord(std::uint16_t address, const std::vector<std::uint8_t>& data, bool lower = false)
{
    // Record head: byte count, address high byte, address low byte, then record type 0 (data).
    std::vector<std::uint8_t> bytes{std::uint8_t(data.size()), std::uint8_t(address >> 8), std::uint8_t(address), 0};
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (auto b : bytes)
        sum = std::uint8_t(sum + b);
    // The checksum is the two's complement of the byte sum, so all bytes of a record sum to 0 mod
    // 256. For example, ":0100000012" sums to 0x13, giving ED.
    bytes.push_back(std::uint8_t(-sum));
    std::string s = ":";
    for (auto b : bytes) {
        char two[3];
        // lower writes the same record with lower-case hex digits, which the reader must also
        // accept.
        std::snprintf(two, sizeof two, lower ? "%02x" : "%02X", b);
        s += two;
    }
    return s + "\r\n";
}

// The end-of-file record: no data, address 0, type 01.
const std::string kEnd = ":00000001FF\r\n";

TEST(ReadIntelHex, AcceptedFilesGiveTheCodeLengthRule)
{
    const std::vector<std::uint8_t> sixteen(16, 0x5A);
    // The length examples work out as follows. 16 bytes at 0 give 16 + 1 = 17, rounded up to 20.
    // Three bytes at 0x100 give 0x103 + 1 = 0x104, already a multiple of 4. One byte at 0 gives 2,
    // rounded up to 4.
    const Good cases[] = {
        {"only the end record", kEnd, 0},
        {"16 bytes at 0: 16 + 1 rounded up to 4", dataRecord(0, sixteen) + kEnd, 20},
        {"lower-case digits", dataRecord(0, sixteen, true) + kEnd, 20},
        {"a gap: highest end wins over the byte count", dataRecord(0x100, {1, 2, 3}) + kEnd, 0x104},
        {"bytes after the end record are ignored", kEnd + "garbage", 0},
        {"LF line ends", ":0100000012ED\n:00000001FF\n", 4},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.name);
        CodeImage image;
        // The image is zeroed first, so the 0xFF checks prove that the reader itself fills it.
        image.fill(0);
        const Result<int> length = ReadIntelHex(c.text, image);
        EXPECT_EQ(length.ValueOr(-1), c.length) << length.Message();
        EXPECT_EQ(image[0x80], 0xFF);
        EXPECT_EQ(image[0xFFFF], 0xFF) << "the whole 64 KiB is filled, the last byte too";
    }
}

TEST(ReadIntelHex, DataLandsAtItsAddressUpToTheLastByte)
{
    CodeImage image;
    // The data can reach 0xFFFF, so the length can pass 64 KiB: 0xFFFE + 2 + 1 = 0x10001, rounded
    // up to 0x10004.
    const int n = ReadIntelHex(dataRecord(0x0010, {0x12, 0x34}) + dataRecord(0xFFFE, {0xAB, 0xCD}) + kEnd, image).ValueOr(-1);
    EXPECT_EQ(n, 0x10004) << "0xFFFE + 2 + 1 rounded up to 4";
    EXPECT_EQ(image[0x10], 0x12);
    EXPECT_EQ(image[0x11], 0x34);
    EXPECT_EQ(image[0xFFFE], 0xAB);
    EXPECT_EQ(image[0xFFFF], 0xCD);
}

struct Bad {
    const char* name;
    std::string text;
    std::string message;
};

TEST(ReadIntelHex, BadFilesAreRefusedWithTheirMessage)
{
    // The second line of the checksum case has address 0001. Its bytes sum to 0x14, so ED is wrong
    // there (EC would be right). The record past 0xFFFF puts two bytes at 0xFFFF. The odd-digit
    // case leaves one stray digit right before the end record's colon.
    const Bad cases[] = {
        {"no end record", dataRecord(0, {1, 2}), "*.Hex文件(未找到\":00000001\"记录)!"},
        {"bad checksum, line 2", dataRecord(0, {1}) + ":0100010012ED\r\n" + kEnd,
         "*.Hex文件失败(校验和错误,第2行)!"},
        {"record past 0xFFFF, line 1", dataRecord(0xFFFF, {1, 2}) + kEnd, "*.Hex文件失败(记录超出64k,第1行)!"},
        {"extended linear address, even of 0", ":020000040000FA\r\n" + kEnd, "*.Hex文件失败(不支持大于64k)!"},
        {"extended segment address", ":020000020000FC\r\n" + kEnd, "*.Hex文件失败(不支持大于64k)!"},
        {"unknown type 3", ":0400000300000000F9\r\n" + kEnd, "*.Hex文件失败(错误的记录)!"},
        {"truncated line", ":10000000AABB\r\n" + kEnd, "*.Hex文件失败(错误的记录)!"},
        {"shorter than a record head", ":0100\r\n" + kEnd, "*.Hex文件失败(错误的记录)!"},
        {"a character that is no digit", ":01000000G1EE\r\n" + kEnd, "*.Hex文件失败(错误的字符)!"},
        {"an odd digit before the end record", ":0100000012ED1" + kEnd, "*.Hex文件失败(错误的字符)!"},
        {"digits before the first colon", "00" + kEnd, "*.Hex文件失败(错误的字符)!"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        CodeImage image;
        const Result<int> length = ReadIntelHex(c.text, image);
        // -1 stands for a refusal, since any accepted file gives a length of 0 or more.
        EXPECT_EQ(length.ValueOr(-1), -1);
        EXPECT_EQ(length.Message(), c.message);
    }
}

TEST(HexPairToByte, EitherCaseHighNibbleFirst)
{
    std::uint8_t b = 0;
    // Either case is accepted and the first character is the high nibble: 'a', 'F' give 0xAF.
    EXPECT_TRUE(HexPairToByte('a', 'F', b));
    EXPECT_EQ(b, 0xAF);
    EXPECT_TRUE(HexPairToByte('0', '9', b));
    EXPECT_EQ(b, 0x09);
    EXPECT_FALSE(HexPairToByte('g', '0', b));
    // ':' lies just past '9' in ASCII and must not count as a digit.
    EXPECT_FALSE(HexPairToByte('0', ':', b));
}

// The reference: what binutils makes of the same HEX file.
std::string objcopyImage(const std::filesystem::path& hex, const std::filesystem::path& bin)
{
    // The gap fill of 0xFF and padding to 0x10000 match the reader's prefill and image size, so
    // the two images can be compared byte for byte.
    const std::string cmd = "objcopy -I ihex -O binary --gap-fill 0xFF --pad-to 0x10000 '" + hex.string() + "' '" +
                            bin.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string bytes;
    EXPECT_TRUE(readWholeFile(bin, bytes));
    return bytes;
}

int run(const std::string& cmd)
{
    return std::system(cmd.c_str());
}

TEST(ReadIntelHex, MatchesBinutilsOnSdccOutputRawAndPacked)
{
    test::TempDir dir;
    const auto src = dir / "prog.c";
    std::ofstream(src) << R"(
__xdata unsigned char buf[16];
__code __at(0xFFF0) const unsigned char top[16] = {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16};
const char msg[] = "user code";
void main(void)
{
    unsigned char i;
    for (i = 0; i < 16; i++)
        buf[i] = top[i] ^ msg[i & 7];
    while (1) {}
}
)";
    // The 16-byte table placed at 0xFFF0 ends at the image's last byte, which exercises the length
    // rule at its upper end.
    ASSERT_EQ(run("cd '" + dir.path().string() + "' && sdcc -mmcs51 prog.c > sdcc.log 2>&1"), 0)
        << "sdcc must be installed (scripts/setup-deps.sh)";
    // packihx repacks the raw .ihx into a .hex file with different record sizes. The loop below
    // reads both, and both must give the same image.
    ASSERT_EQ(run("packihx '" + (dir / "prog.ihx").string() + "' > '" + (dir / "prog.hex").string() + "' 2>/dev/null"), 0);

    for (const char* file : {"prog.ihx", "prog.hex"}) {
        SCOPED_TRACE(file);
        std::string text;
        ASSERT_TRUE(readWholeFile(dir / file, text));
        CodeImage image;
        const Result<int> read = ReadIntelHex(text, image);
        ASSERT_TRUE(read) << read.Message();
        const int length = read.Value();
        EXPECT_EQ(length % 4, 0);
        EXPECT_EQ(length, 0x10004) << "the table at 0xFFF0 ends at 0xFFFF: 0x10000 + 1 rounded up to 4";

        const std::string reference = objcopyImage(dir / file, dir / (std::string(file) + ".bin"));
        ASSERT_EQ(reference.size(), image.size());
        EXPECT_TRUE(std::equal(image.begin(), image.end(), reference.begin(),
                               [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
        // The table's last element, 16, lands on the image's last byte.
        EXPECT_EQ(image[0xFFFF], 16);
    }
}

} // namespace
} // namespace qv::hex
