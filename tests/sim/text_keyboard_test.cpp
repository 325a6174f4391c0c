// The system keyboard on a character control: letters and symbols with caps and shift, a full
// string keeping its tail, backspace over a two-byte character whose trail byte is '\', pinyin
// letters, the number conversion, and blocks that leave no room.
#include <gtest/gtest.h>

#include <cstring>

#include "model/paint/paint_dispatch.h"
#include "model/params/blocks/area_block.h"
#include "model/params/block_bytes.h"
#include "sim/runtime/run_input.h"
#include "sim/runtime/text_keyboard.h"
#include "tests/model/vars_fixture.h"

namespace qv::sim {
namespace {

constexpr int kText = 600;

class TextKeyboard : public qv::test::ProjectFixture {
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        screen = addWindow("s0.drw");
        auto obj = std::make_unique<CDrawRect>(Rect{100, 100, 400, 200});
        obj->SetKind(ShapeKind::Character);
        target = screen->AddObject(std::move(obj));
        blockWriteI32(target->m_Params, 16, 8);   // font width
        blockWriteI32(target->m_Params, 20, 16);  // font height
        blockWriteI32(target->m_Params, 32, 8);   // capacity
        blockWriteI32(target->m_Params, 40, kText);
        for (int option : {100, 104, 108, 112, 120, 132})
            blockWriteI32(target->m_Params, option, 1);
    }
    void setText(const std::string& text, int caret)
    {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        EXPECT_TRUE(app->m_VarMemRun.writeBytes(kText, bytes));
        EXPECT_TRUE(app->m_VarMem.writeBytes(kText, bytes));
        app->m_nInputCaretIndex = caret;
    }
    std::string text(int n = 64)
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        EXPECT_TRUE(app->m_VarMemRun.readBytes(kText, bytes));
        return std::string(reinterpret_cast<const char*>(bytes.data()), strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void keys(std::initializer_list<const char*> names)
    {
        for (const char* k : names)
            CharacterKey(*app, *target, k);
    }

    CDrawDoc* screen = nullptr;
    CDrawObj* target = nullptr;
};

TEST_F(TextKeyboard, KeysEditTheStringAtTheCaret)
{
    const std::string qian = qv::test::gbkText(u8"淺"); // 9C 5C: the trail byte is '\'
    struct Case {
        const char* what;
        std::string start;
        int caret;
        std::vector<const char*> keys;
        std::string expected;
        int capacity = 8;
    };
    const std::vector<Case> cases{
        {"lower letters", "", 0, {"A", "B"}, "ab"},
        {"caps", "", 0, {"Capslk", "A", "Capslk", "B"}, "Ab"},
        {"caps and shift still upper", "", 0, {"Capslk", "Shift", "Q"}, "Q"},
        {"shifted symbols", "", 0, {"Shift", "1", "=或+", "/或?", "Shift", "[或{"}, "!+?["},
        {"space and digits", "", 0, {"1", "空格", "2"}, "1 2"},
        {"insert at the caret", "ac", 1, {"B"}, "abc"},
        {"full string keeps its tail", "abcdefg", 3, {"X"}, "abcdefg"},
        {"Enter needs two bytes", "abcdef", 6, {"Enter"}, "abcdef"},
        {"Enter", "ab", 2, {"Enter"}, "ab\r\n"},
        {"backspace over a two-byte character", "a" + qian, 3, {"后退"}, "a"},
        {"backspace over CR LF", "a\r\n", 3, {"后退"}, "a"},
        {"clear", "abc", 2, {"清除", "Z"}, "z"},
        {"no room at all", "", 0, {"A"}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->m_bCapsLock = 0, app->m_bShiftLatch = 0, app->m_bPinyinMode = 0;
        blockWriteI32(target->m_Params, 32, c.capacity);
        setText(c.start, c.caret);
        for (const char* k : c.keys)
            CharacterKey(*app, *target, k);
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(app->m_VarMem.readByte(kText), app->m_VarMemRun.readByte(kText)); // both banks
    }
}

// Typing key by key as the run-mode view does: each stored byte moves the focus one cell
// on (the spacing and half the font width), the paint puts the caret on the cell under the
// focus, and the next key goes there. Enter moves the focus to the next line, backspace one
// cell back, or to the end of the line above from a line's start.
TEST_F(TextKeyboard, EachKeyMovesTheFocusAndTheNextKeyGoesThere)
{
    constexpr int kSpacing = 4, kFont = 16, kLineSpacing = 2, kCell = kSpacing + kFont / 2, kLine = kLineSpacing + kFont;
    target->m_logfont.lfHeight = kFont;
    blockWriteI32(target->m_Params, 24, kSpacing);
    blockWriteI32(target->m_Params, 28, kLineSpacing);
    blockWriteI32(target->m_Params, 32, 64); // capacity: a line of 24 characters and more
    blockWriteI32(target->m_Params, 36, 0); // the string's row; its address stays cached at +40
    target->m_Params[44] = 1;
    const auto paint = [&] {
        PaintFeedback fb;
        fb.liveBank = &app->m_VarMem;
        fb.runBank = &app->m_VarMemRun;
        PaintContext ctx;
        ctx.runMode = true;
        ctx.varMem = &app->m_VarMem;
        ctx.caret = {app->m_ptCaret.x, app->m_ptCaret.y};
        ctx.inputTarget = target;
        ctx.feedback = &fb;
        Surface surface(500, 300);
        PaintObject(*target, {surface}, 1, ctx);
        if (fb.caret)
            app->m_ptCaret = {fb.caret->x, fb.caret->y};
        if (fb.caretIndex)
            app->m_nInputCaretIndex = *fb.caretIndex;
    };
    struct Case {
        const char* what;
        std::string start;
        int focusCell; // where the click put the focus
        std::vector<const char*> keys;
        std::string expected;
        int x, lines; // the focus after the last key: pixels right of the left edge, lines down
    };
    constexpr const char* kClickBelow = "click on the next line's start";
    constexpr std::string_view kPick = "pick "; // a candidate from the pinyin bar
    const std::string hao = qv::test::gbkText(u8"好"), hao2 = qv::test::gbkText(u8"号");
    const Case cases[] = {
        {"keys typed before a text stay in order", "wxyz", 0, {"A", "B", "C"}, "abcwxyz", 3 * kCell, 0},
        {"typed inside a text", "wxyz", 2, {"A", "B"}, "wxabyz", 4 * kCell, 0},
        {"backspace takes the character before the focus", "wxyz", 2, {"后退", "A"}, "wayz", 2 * kCell, 0},
        {"Enter moves the focus to the next line's start", "", 0, {"A", "Enter", "B"}, "a\r\nb", kCell, 1},
        {"a candidate moves the focus past itself", "", 0, {"pick 好", "A"}, hao + "a", 3 * kCell, 0},
        {"candidates typed before a text stay in order", "wx", 0, {"pick 好", "pick 号"}, hao + hao2 + "wx", 2 * (kFont + kSpacing), 0},
        {"backspace over a line break goes to the join", "ab\r\ncd", 0, {kClickBelow, "后退", "X"}, "abxcd", 3 * kCell, 0},
        {"clear puts the focus at the start", "wxyz", 4, {"清除", "A"}, "a", kCell, 0},
        {"a wrap at the string's end puts the focus behind the wrapped character", std::string(24, 'w'), 24, {"A", "B"},
         std::string(24, 'w') + "ab", 2 * kCell, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->m_bCapsLock = 0, app->m_bShiftLatch = 0, app->m_bPinyinMode = 0;
        setText(c.start, 0);
        app->m_ptCaret = {100 + c.focusCell * kCell, 100};
        paint();
        for (const char* k : c.keys) {
            const std::string_view key = k;
            if (key == kClickBelow)
                app->m_ptCaret = {100, app->m_ptCaret.y + kLine};
            else if (key.starts_with(kPick))
                InsertText(*app, *target, key.substr(kPick.size())); // narrow literals are GBK
            else
                CharacterKey(*app, *target, key);
            paint();
        }
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(app->m_ptCaret.x, 100 + c.x);
        EXPECT_EQ(app->m_ptCaret.y, 100 + c.lines * kLine);
    }
}

TEST_F(TextKeyboard, PinyinLettersAndInsertText)
{
    setText("", 0);
    keys({"PingYinSwitch", "N", "I", "1", "H", "A", "O", "X", "Y"});
    EXPECT_EQ(std::string(app->m_szPinyin.data()), "ni1haox"); // the eighth letter is ignored
    EXPECT_EQ(text(), "");
    keys({"后退"});
    EXPECT_EQ(std::string(app->m_szPinyin.data()), "ni1hao");
    const std::string hao = qv::test::gbkText(u8"好");
    InsertText(*app, *target, hao);
    EXPECT_EQ(text(), hao);
    EXPECT_EQ(std::string(app->m_szPinyin.data()), "");
    InsertText(*app, *target, "abcdef"); // 2 + 6 > capacity - 1: nothing
    EXPECT_EQ(text(), hao);

    blockWriteI32(target->m_Params, 120, 0); // no Chinese: the switch stays off
    app->m_bPinyinMode = 0;
    keys({"PingYinSwitch"});
    EXPECT_EQ(app->m_bPinyinMode.load(), 0);
}

TEST_F(TextKeyboard, ConversionAcceptsNumberCharactersOnly)
{
    blockWriteI32(target->m_Params, 356, 1);
    blockWriteI32(target->m_Params, 364, 4);
    blockWriteI32(target->m_Params, 368, 700);
    target->m_Params[372] = 3; // unsigned short
    setText("", 0);
    keys({"1", "A", "2", "Enter"});
    EXPECT_EQ(text(), "12");
    EXPECT_EQ(app->m_VarMemRun.read(700, 2), 12u);

    blockWriteI32(target->m_Params, 360, 1); // hexadecimal, upper case
    blockWriteI32(target->m_Params, 388, 0);
    setText("", 0);
    keys({"Capslk", "F", "Capslk", "F", "G"});
    EXPECT_EQ(text(), "FF");
    EXPECT_EQ(app->m_VarMemRun.read(700, 2), 0xFFu);
}

TEST_F(TextKeyboard, ClickPicksTheTargetAndOpensTheKeyboard)
{
    blockWriteI32(target->m_Params, 148, 1);
    blockWriteI32(target->m_Params, 220, -1);
    RunInput in{*app};
    OnRunLButtonUp(*target, {150, 120}, in);
    EXPECT_EQ(app->m_strSimSysWindow, "系统键盘.dlg");
    EXPECT_EQ(app->m_pInputTarget, target);
    EXPECT_EQ(app->m_ptCaret.x, 150);
    CDrawObj& key = *screen->AddObject(std::make_unique<CDrawRect>(Rect{0, 0, 10, 10}));
    key.SetKind(ShapeKind::Button);
    key.m_strFiles = {"", "", "", "键盘\"K\""};
    setText("", 0);
    ExecuteButtonFunction(key, in);
    EXPECT_EQ(text(), "k");
}

} // namespace
} // namespace qv::sim

namespace qv::sim {
namespace {

TEST_F(TextKeyboard, CandidateBarPagesStayInTheList)
{
    // Five cells of 28 pixels (pitch 20) ending at the bar's right edge 340.
    auto obj = std::make_unique<CDrawRect>(Rect{100, 300, 340, 330});
    obj->SetKind(ShapeKind::AreaControl);
    CDrawObj& bar = *screen->AddObject(std::move(obj));
    static const std::string candidates = qv::test::gbkText(u8"好号豪浩毫郝昊") + std::string(1, '\0');
    app->m_pPinyinCandidates = candidates.data();
    app->m_nPinyinPitch = 20;
    app->m_bPinyinMode = 1;
    app->m_pInputTarget = target;
    const int cell = 28, right = 340;
    auto cellX = [&](int k) { return right - (5 - k) * cell + 2; };
    for (int i = 0; i < 5; ++i)
        CandidateBarClick(*app, bar, cellX(4), 310); // next page, pressed past the end
    EXPECT_EQ(app->m_nPinyinPage, 2);                // seven candidates, three a page
    setText("", 0);
    CandidateBarClick(*app, bar, cellX(1), 310);      // the first candidate of the last page
    EXPECT_EQ(text(), qv::test::gbkText(u8"昊"));
    CandidateBarClick(*app, bar, cellX(0), 310);      // pages back (the insert reset it to 0)
    EXPECT_EQ(app->m_nPinyinPage, 0);
    CandidateBarClick(*app, bar, cellX(2), 310);
    EXPECT_EQ(text(), qv::test::gbkText(u8"昊号"));
}

// The bar the painter draws and the bar the click handler reads are one layout: a click on a
// drawn candidate inserts that candidate, with and without page arrows.
TEST_F(TextKeyboard, ClickOnADrawnCandidateInsertsIt)
{
    constexpr ColorRef kInk = rgb(200, 0, 0), kPaper = rgb(255, 255, 255);
    auto obj = std::make_unique<CDrawRect>(Rect{100, 300, 340, 330});
    obj->SetKind(ShapeKind::AreaControl);
    CDrawObj& bar = *screen->AddObject(std::move(obj));
    bar.m_logfont.lfHeight = 16;  // cells of 16, candidates 24 apart: seven fit
    bar.SetParam(blocks::area::kBehaviour, blocks::area::kCandidateBar);
    bar.SetParam(blocks::area::kTextColor, static_cast<std::int32_t>(kInk));
    bar.SetParam(blocks::area::kBackColor, static_cast<std::int32_t>(kPaper));
    const int x0 = 340 - 7 * 24 + 4;
    struct Case {
        const char* letters;
        int firstCell;  // where candidate 0 of the page is drawn: arrows take the ends
    };
    for (const Case c : {Case{"ang", x0}, Case{"yi", x0 + 24 + 8}}) {
        for (int k : {0, 1, 2}) {
            setText("", 0);
            PaintFeedback fb;
            PaintContext ctx;
            ctx.runMode = true;
            ctx.pinyinMode = true;
            ctx.inputTarget = target;
            ctx.pinyinLetters = c.letters;
            ctx.feedback = &fb;
            Surface surface(400, 400, kPaper);
            PaintObject(bar, {surface}, 1, ctx);
            ASSERT_GE(fb.pinyinCandidates.size(), 6u) << c.letters;
            app->m_nPinyinPitch = fb.pinyinPitch;
            app->m_pPinyinCandidates = fb.pinyinCandidates.data();
            app->m_nPinyinPage = 0;
            app->m_bPinyinMode = 1;
            app->m_pInputTarget = target;
            const int x = c.firstCell + k * 24;
            int ink = 0;
            for (int px = x; px < x + 16; ++px)
                for (int py = 300; py < 330; ++py)
                    ink += surface.getPixel(px, py) == kInk;
            ASSERT_GT(ink, 0) << c.letters << " candidate " << k << " is drawn there";
            CandidateBarClick(*app, bar, x + 8, 315);
            EXPECT_EQ(text(), std::string(fb.pinyinCandidates.substr(static_cast<std::size_t>(2 * k), 2)))
                << c.letters << " candidate " << k;
        }
    }
}

} // namespace
} // namespace qv::sim
