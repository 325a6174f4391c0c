/*
 * Builds the panel's display instructions from a form, and reads the bytes the panel sends back.
 * kKinds is the one table of instructions, indexed by list entry. defaultForm fills a form for an
 * entry, buildInstruction turns the entry and form into bytes, instructionHex shows those bytes,
 * and hexTextToBytes reads typed hex back. PanelReplyReader takes the reply stream one byte at a
 * time and keeps its place between calls.
 */
#include "picture_tool/instr/instruction.h"

#include "picture_tool/instr/instr_texts.h"
#include "platform/text/hex_digits.h"

#include <cstdio>

namespace qv::picture_tool {
namespace {

constexpr const char* kX = "x点坐标";
constexpr const char* kY = "y点坐标";

// Each row holds the list name, the instruction code, the parameter labels, how many values are
// sent, and then whether a background colour, a foreground colour and the text follow. The row
// order is the entry number that defaultForm and buildInstruction use.
const std::array<InstructionKind, kInstructionCount> kKinds{{
    {"显示12X12的中文或6X12的英文", 0x00, {kX, kY}, 2, true, true, true},
    {"显示16X16的中文或8X16的英文", 0x01, {kX, kY}, 2, true, true, true},
    {"显示24X24的中文或12X24的英文", 0x02, {kX, kY}, 2, true, true, true},
    {"显示6X12的变量", 0x10, {kX, kY, "变量值"}, 3, true, true, false},
    {"显示8X16的变量", 0x11, {kX, kY, "变量值"}, 3, true, true, false},
    {"显示12X24的变量", 0x12, {kX, kY, "变量值"}, 3, true, true, false},
    {"显示图片", 0x20, {kX, kY, "位图编号"}, 3, false, false, false},
    {"循环播放图片", 0x21, {kX, kY, "起始位图编号", "结束位图编号", "时间间隔"}, 5, false, false, false},
    {"顺序播放图片", 0x22, {kX, kY, "起始位图编号", "结束位图编号", "切换时间间隔"}, 5, false, false, false},
    {"显示直线", 0x30, {"起点x坐标", "起点y坐标", "终点x坐标", "终点y坐标", "直线宽度"}, 5, false, true, false},
    {"显示矩形", 0x31, {"起点x坐标", "起点y坐标", "矩形长度", "矩形宽度"}, 4, false, true, false},
    {"显示填充矩形", 0x32, {"起点x坐标", "起点y坐标", "矩形长度", "矩形宽度"}, 4, false, true, false},
    {"显示圆或椭圆", 0x33, {"圆心x坐标", "圆心y坐标", "横直径", "竖直径"}, 4, false, true, false},
    {"显示填充圆或椭圆", 0x34, {"圆心x坐标", "圆心y坐标", "横直径", "竖直径"}, 4, false, true, false},
    {"清屏", 0x35, {}, 0, false, true, false},
}};

} // namespace

const std::array<InstructionKind, kInstructionCount>& instructionKinds()
{
    return kKinds;
}

InstructionForm defaultForm(int entry)
{
    InstructionForm f;
    // Copies into the first slots of values, and the rest stay zero. Entries 3 to 6 have no case
    // of their own, so they keep zero values and the default colours.
    const auto values = [&](std::initializer_list<int> v) {
        std::copy(v.begin(), v.end(), f.values.begin());
    };
    switch (entry) {
    case 0: case 1: case 2: f.text = "Hello 123"; break;
    case 7: case 8: values({0, 0, 0, 1, 5}); break;
    case 9: values({0, 0, 200, 200, 2}); f.foreground = {255, 255, 255}; break;
    case 10: values({5, 5, 100, 100}); f.foreground = {255, 255, 255}; break;
    case 11: values({100, 100, 200, 200}); f.foreground = {255, 255, 255}; break;
    case 12: values({100, 100, 100, 100}); f.foreground = {0, 255, 0}; break;
    case 13: values({200, 200, 100, 100}); f.foreground = {255, 255, 255}; break;
    case 14: f.foreground = {0, 0, 255}; break;
    default: break;
    }
    return f;
}

Result<std::vector<std::uint8_t>> buildInstruction(int entry, const InstructionForm& form)
{
    const auto fail = [](const char* why) { return Failure{why}; };
    if (entry < 0 || entry >= kInstructionCount)
        return fail(text::kNoSuchInstruction);
    const InstructionKind& k = kKinds[static_cast<std::size_t>(entry)];
    std::vector<std::uint8_t> b{0x81, k.code};
    const auto colour = [&](const Rgb& c) {
        for (int v : {c.b, c.g, c.r})
            b.push_back(static_cast<std::uint8_t>(v));
    };
    // Both colours are checked even when the entry sends neither, so an out-of-range colour that
    // is not used still refuses the instruction.
    for (const Rgb* c : {&form.background, &form.foreground})
        for (int v : {c->r, c->g, c->b})
            if (v < 0 || v > 255)
                return fail(text::kColourOver255);
    if (k.background)
        colour(form.background);
    if (k.foreground)
        colour(form.foreground);
    // Entries 7 and 8 end in a one-byte interval; entry 9 in a one-byte width (% 100).
    // Refused only what the bytes cannot carry: cut to a byte, the panel would get another
    // value than the one shown.
    const bool lastIsByte = entry == 7 || entry == 8 || entry == 9;
    for (int i = 0; i < k.valueCount; ++i) {
        const int v = form.values[static_cast<std::size_t>(i)];
        if (lastIsByte && i == k.valueCount - 1) {
            if (v < 0 || (entry != 9 && v > 255))
                return fail(text::kByteParameter);
            b.push_back(static_cast<std::uint8_t>(entry == 9 ? v % 100 : v));
        } else {
            // A two-byte value goes as hundreds, then the rest: 12345 goes as 123, 45. The largest
            // is 25599, sent as 255, 99; 25600 would need 256 hundreds and is refused.
            if (v < 0 || v / 100 > 255)
                return fail(text::kWordParameter);
            b.push_back(static_cast<std::uint8_t>(v / 100));
            b.push_back(static_cast<std::uint8_t>(v % 100));
        }
    }
    if (k.text)
        b.insert(b.end(), form.text.begin(), form.text.end());
    b.push_back(0x84);
    // The size is checked after the closing 0x84, so the limit counts the whole instruction.
    // Without text an instruction is at most 19 bytes, so only a long text can reach the limit.
    if (b.size() > kMaxInstructionBytes)
        return fail(text::kInstructionTooLong);
    return b;
}

std::string instructionHex(const std::vector<std::uint8_t>& bytes)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Only the first two bytes and the last one go without a trailing space. For example,
        // clear screen with a blue foreground gives 81 35 FF 00 00 84, printed as "8135FF 00 00
        // 84".
        if (i < 2 || i + 1 == bytes.size()) {
            std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        } else {
            std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
        }
        s += buf;
    }
    return s;
}

std::vector<std::uint8_t> hexTextToBytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        // Stops when fewer than two characters remain, so a lone trailing digit is dropped.
        if (i + 1 >= text.size())
            break;
        // A space cannot split a pair: in "8 1" the space fails as the second digit and reading
        // stops.
        const int hi = hexDigitValue(text[i]), lo = hexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            break;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        i += 2;
    }
    return out;
}

PanelReplyReader::Event PanelReplyReader::feed(std::uint8_t b)
{
    static const std::array<std::pair<std::uint8_t, const char*>, 8> kSounds{{{0xB0, "0.wav"},
                                                                              {0xB1, "1.wav"},
                                                                              {0xB2, "3.wav"},
                                                                              {0xB3, "4.wav"},
                                                                              {0xB4, "2.wav"},
                                                                              {0xB5, "GameOver.wav"},
                                                                              {0xB6, "GameStart.wav"},
                                                                              {0xBA, "碰撞.wav"}}};
    Event e;
    // Every byte is checked against the sound codes at any step, so a byte inside a touch report
    // can also give a sound.
    for (const auto& [code, file] : kSounds)
        if (b == code)
            e.sound = file;
    // Step 1 waits for a touch mark, 0xF3 or 0xF4; any other byte here can only give a sound.
    if (step_ == 1) {
        if (b == 0xF3 || b == 0xF4)
            step_ = 2;
        return e;
    }
    // Steps 2 to 5 store the four coordinate bytes. After the fourth, the reader goes back to step
    // 1 and reports x from bytes 0 and 1 and y from bytes 2 and 3, each as hundreds then rest: F3
    // 01 02 00 07 gives (102, 7).
    bytes_[static_cast<std::size_t>(step_ - 2)] = b;
    if (++step_ == 6) {
        step_ = 1;
        e.touch = std::pair{bytes_[0] * 100 + bytes_[1], bytes_[2] * 100 + bytes_[3]};
    }
    return e;
}

} // namespace qv::picture_tool
