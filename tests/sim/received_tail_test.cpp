// What the serial debugging dialog keeps of a target's bytes: whole lines of 16, the last
// 1000 of them, every other byte counted as dropped; the text a take hands the view is what
// the view must show.
#include "sim/serial_debug/received_tail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qv::sim {
namespace {

constexpr std::size_t kLine = ReceivedTail::kBytesPerLine;
constexpr std::size_t kView = ReceivedTail::kMaxPending;

// Plays the view: adds or replaces, then keeps the last kMaxLines whole lines and the line
// being filled, as the dialog's text box does.
struct View {
    std::string text;
    void apply(const ReceivedTail::Update& u)
    {
        text = u.replace ? u.text : text + u.text;
        std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        while (lines > ReceivedTail::kMaxLines) {
            text.erase(0, text.find('\n') + 1);
            --lines;
        }
    }
};

std::string hexOf(std::uint64_t from, std::uint64_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint64_t i = from; i < from + count; ++i) {
        const auto b = static_cast<std::uint8_t>(i % 251);
        out += {digits[b >> 4], digits[b & 15], ' '};
        if ((i + 1 - from) % kLine == 0)
            out += '\n';
    }
    return out;
}

TEST(ReceivedTail, KeepsTheLastLinesAndCountsEveryOtherByte)
{
    struct Case {
        const char* what;
        std::vector<std::uint64_t> pushesBetweenTakes;
    };
    const Case cases[] = {
        {"three bytes", {3}},
        {"a line and one", {kLine + 1}},
        {"lines filled across takes", {5, 11, 16, 1}},
        {"exactly the view", {kView}},
        {"the view and a line, taken at once", {kView + kLine}},
        {"the view and a byte, taken at once", {kView + 1}},
        {"the view overflowing while shown", {kView - 3, 40, 7}},
        {"many views while waiting, then more", {10 * kView + 5, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReceivedTail tail;
        View view;
        std::uint64_t pushed = 0;
        for (const std::uint64_t n : c.pushesBetweenTakes) {
            for (std::uint64_t i = 0; i < n; ++i)
                (void)tail.Push(static_cast<std::uint8_t>((pushed + i) % 251));
            pushed += n;
            view.apply(tail.Take());
            EXPECT_EQ(tail.ShownBytes() + tail.DroppedBytes(), pushed);
        }
        // The view holds the newest bytes, in lines that start where the first kept byte
        // lies, and what the tail counts as shown.
        const std::uint64_t shown = tail.ShownBytes();
        EXPECT_LE(shown, kView + kLine - 1);
        const std::uint64_t first = pushed - shown;
        EXPECT_EQ(view.text, hexOf(first, shown));
        EXPECT_EQ(tail.DroppedBytes(), first);
    }
}

TEST(ReceivedTail, AFirstByteAsksForATakeAndClearForgetsWhatWasShown)
{
    ReceivedTail tail;
    EXPECT_TRUE(tail.Push(1));
    EXPECT_FALSE(tail.Push(2));
    EXPECT_EQ(tail.Take().text, "01 02 ");
    EXPECT_TRUE(tail.Take().text.empty());
    for (std::size_t i = 0; i < 2 * kView; ++i)
        (void)tail.Push(0xAB);
    EXPECT_EQ(tail.DroppedBytes(), kView);
    const auto update = tail.Take();
    EXPECT_TRUE(update.replace);
    EXPECT_EQ(tail.DroppedBytes(), kView + 2);
    tail.Clear();
    EXPECT_EQ(tail.DroppedBytes(), 0u);
    EXPECT_EQ(tail.ShownBytes(), 0u);
    EXPECT_TRUE(tail.Push(0x7F));
    EXPECT_EQ(tail.Take().text, "7F ");
}

} // namespace
} // namespace qv::sim
