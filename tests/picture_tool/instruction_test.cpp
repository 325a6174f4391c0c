// Display instructions: their bytes and hex text, refused values, and what the panel sends back.
#include "picture_tool/instr/instruction.h"

#include <gtest/gtest.h>

namespace qv::picture_tool {
namespace {

// Each expected text joins the two head bytes and the first value byte with no space, puts a space
// after every value byte and ends on 84.
TEST(Instruction, DefaultsGiveTheExactHexText)
{
    const std::vector<std::pair<int, std::string>> cases{
        {6, "8120" "00 00 00 00 00 00 " "84"},
        {7, "8121" "00 00 00 00 00 00 00 01 05 " "84"},
        {9, "8130" "FF FF FF 00 00 00 00 02 00 02 00 02 " "84"},
        {12, "8133" "00 FF 00 01 00 01 00 01 00 01 00 " "84"},
        {14, "8135" "FF 00 00 " "84"},
        {3, "8110" "FF FF FF 00 00 00 00 00 00 00 00 00 " "84"},
    };
    for (const auto& [entry, hex] : cases) {
        const auto b = buildInstruction(entry, defaultForm(entry));
        ASSERT_TRUE(b) << entry;
        EXPECT_EQ(instructionHex(*b), hex) << entry;
        // Reading the text back must give the same bytes, so pairs parse whether or not a space
        // parts them.
        EXPECT_EQ(hexTextToBytes(instructionHex(*b)), *b) << entry;
    }
}

TEST(Instruction, NumbersGoAsHundredsAndRest)
{
    InstructionForm f = defaultForm(6);
    // Entry 6 takes three values, hundreds byte first: 1 goes as 0 1, 2 as 0 2 and 300 as 3 0.
    f.values = {1, 2, 300};
    EXPECT_EQ(*buildInstruction(6, f), (std::vector<std::uint8_t>{0x81, 0x20, 0, 1, 0, 2, 3, 0, 0x84}));
}

// Every value the bytes carry goes out: numbers up to 25599 as hundreds and rest, a line
// width of any size as its last two decimal digits.
TEST(Instruction, ValuesPastTheUsualRangeGoOutAsTheirBytes)
{
    InstructionForm f = defaultForm(3);
    // 25599 is 255 * 100 + 99, the largest pair a hundreds byte can hold, and goes as 255 99;
    // 10000 goes as 100 0.
    f.values = {0, 25599, 10000};
    EXPECT_EQ(*buildInstruction(3, f), (std::vector<std::uint8_t>{0x81, 0x10, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 255,
                                                                   99, 100, 0, 0x84}));
    InstructionForm line = defaultForm(9);
    // Entry 9's fifth value is the line width; 305 leaves 5 in the byte before the closing 84.
    line.values[4] = 305;
    const auto b = buildInstruction(9, line);
    ASSERT_TRUE(b) << b.Message();
    EXPECT_EQ(b->at(b->size() - 2), 5);
}

TEST(Instruction, ValuesTheWireCannotCarryAreRefused)
{
    struct Case {
        const char* what;
        int entry;
        std::function<void(InstructionForm&)> change;
    };
    // 25600 would need 256 hundreds, one past what a byte holds; an interval has one byte, so 256
    // is refused too.
    const std::vector<Case> cases{
        {"x of 25600", 6, [](InstructionForm& f) { f.values[0] = 25600; }},
        {"negative y", 6, [](InstructionForm& f) { f.values[1] = -1; }},
        {"value of 25600", 3, [](InstructionForm& f) { f.values[2] = 25600; }},
        {"interval of 256", 7, [](InstructionForm& f) { f.values[4] = 256; }},
        {"negative line width", 9, [](InstructionForm& f) { f.values[4] = -1; }},
        {"colour above 255", 14, [](InstructionForm& f) { f.foreground.r = 256; }},
        {"text past the write buffer", 0, [](InstructionForm& f) { f.text.assign(600, 'a'); }},
    };
    for (const Case& c : cases) {
        InstructionForm f = defaultForm(c.entry);
        c.change(f);
        const auto built = buildInstruction(c.entry, f);
        EXPECT_FALSE(built) << c.what;
        // A refusal must say why: the result carries a message that is not empty.
        EXPECT_FALSE(built.Message().empty()) << c.what;
    }
}

TEST(HexText, StopsAtABreakAndSkipsSpacesBeforePairs)
{
    // Spaces before a pair are skipped; reading stops at the break "Fx", so the 00 after it is
    // never taken.
    EXPECT_EQ(hexTextToBytes("81 2a  Fx 00"), (std::vector<std::uint8_t>{0x81, 0x2A}));
    EXPECT_EQ(hexTextToBytes("8184 5"), (std::vector<std::uint8_t>{0x81, 0x84}));
}

TEST(PanelReplies, TouchNeedsItsLeadByteAndSoundsPlayInAnyStep)
{
    PanelReplyReader r;
    for (std::uint8_t b : {1, 2, 3, 4})
        EXPECT_FALSE(r.feed(b).touch);
    // 0xF3 opens a report whose four bytes are 1, 0xB5, 2 and 40: x is 1 * 100 + 181 = 281 and y
    // is 2 * 100 + 40 = 240.
    EXPECT_FALSE(r.feed(0xF3).touch);
    EXPECT_FALSE(r.feed(1).touch);
    const auto sound = r.feed(0xB5); // a sound code inside a report still plays
    EXPECT_EQ(sound.sound, "GameOver.wav");
    r.feed(2);
    const auto e = r.feed(40);
    ASSERT_TRUE(e.touch);
    EXPECT_EQ(*e.touch, (std::pair<int, int>{100 + 0xB5, 2 * 100 + 40}));
}

TEST(PanelReplies, EverySoundCodePlaysInEveryStepOfAReport)
{
    const std::vector<std::pair<std::uint8_t, std::string>> sounds{
        {0xB0, "0.wav"}, {0xB1, "1.wav"},         {0xB2, "3.wav"},          {0xB3, "4.wav"},
        {0xB4, "2.wav"}, {0xB5, "GameOver.wav"}, {0xB6, "GameStart.wav"}, {0xBA, "碰撞.wav"}};
    const std::vector<std::uint8_t> report{0xF4, 1, 2, 3, 4};
    for (const auto& [code, file] : sounds) {
        // At step 0 no report is open yet; at step 4 the lead and three bytes are in, so the code
        // is the report's last byte and a touch comes out.
        for (std::size_t step = 0; step < report.size(); ++step) {
            SCOPED_TRACE(testing::Message() << std::hex << int(code) << " after " << step << " report bytes");
            PanelReplyReader r;
            for (std::size_t i = 0; i < step; ++i)
                EXPECT_FALSE(r.feed(report[i]).sound);
            const auto e = r.feed(code);
            EXPECT_EQ(e.sound, file);
            // Inside a report the code is also its next byte; before one it starts nothing.
            EXPECT_EQ(e.touch.has_value(), step == report.size() - 1);
        }
    }
    PanelReplyReader r;
    EXPECT_FALSE(r.feed(0xB7).sound);
    EXPECT_FALSE(r.feed(0xB9).sound);
}

} // namespace
} // namespace qv::picture_tool
