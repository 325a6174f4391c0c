#include "sim/runtime/text_keyboard.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "model/app/editor_app.h"
#include "model/paint/controls/character_painters.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/character_block.h"
#include "model/params/button_functions.h"
#include "model/params/kind_refs.h"
#include "model/project/system_windows.h"
#include "model/shape/draw_obj.h"
#include "model/vars/hmi_vars.h"
#include "platform/text/gbk.h"
#include "platform/text/hex_digits.h"

namespace qv::sim {
namespace {

// The character control as a text target.
using namespace blocks::character;

constexpr std::size_t kMaxPinyinLetters = 7;
constexpr std::string_view kTextKeyboard = syswin::SystemKeyboard;

constexpr const ControlRef& kString = kKindRefs.ref(RefRole::Main);

bool on(const CDrawObj& obj, Field<std::int32_t> f) { return obj.Param(f) != 0; }

// The conversion reference when it is switched on and names a variable; the first row
// (index 0) is passed over like no variable (-1).
const ControlRef* conversionOf(const CDrawObj& obj)
{
    const ControlRef* r = controlRefFor(obj.Kind(), RefRole::Conversion);
    return r && r->on(obj.m_Params) && r->indexIn(obj.m_Params) > 0 ? r : nullptr;
}

// The control's string as it stands in the live bank (up to its NUL, never past the capacity).
struct StringArea {
    std::int64_t address = -1;
    std::int64_t capacity = 0;
    std::string text;
    bool valid() const { return capacity > 0 && isValidVarRange(address, capacity); }
};

StringArea readString(const CEditorApp& app, const CDrawObj& obj)
{
    StringArea s;
    s.address = kString.addressIn(obj.m_Params);
    s.capacity = obj.Param(kStringLength);
    if (!s.valid())
        return s;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(s.capacity));
    (void)app.m_VarMemRun.readBytes(s.address, bytes); // outside the bank: an empty text
    const auto nul = std::find(bytes.begin(), bytes.end(), 0);
    s.text.assign(bytes.begin(), nul);
    if (static_cast<std::int64_t>(s.text.size()) > s.capacity - 1)
        s.text.resize(static_cast<std::size_t>(s.capacity - 1)); // no NUL inside: the last byte is its place
    return s;
}

void writeString(CEditorApp& app, const StringArea& s)
{
    std::vector<std::uint8_t> bytes(s.text.begin(), s.text.end());
    bytes.push_back(0);
    // A text that does not fit is not stored.
    (void)app.m_VarMemRun.writeBytes(s.address, bytes);
    (void)app.m_VarMem.writeBytes(s.address, bytes);
}

// The caret index held on a character start inside the text.
std::size_t caretIndex(const CEditorApp& app, const std::string& text)
{
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, app.m_nInputCaretIndex));
    std::size_t i = 0;
    while (i < text.size() && i < wanted)
        i += gbkCharLength(text, i);
    return std::min(i, text.size());
}

void convert(CEditorApp& app, const CDrawObj& obj, const std::string& text)
{
    const ControlRef* conversion = conversionOf(obj);
    if (!conversion)
        return;
    InputTextFormat f;
    f.typeCode = conversion->typeIn(obj.m_Params);
    f.hex = on(obj, kConvertHex);
    std::int64_t value = ParseInputText(text, f);
    const bool clamp = app.m_bConvertClamp.load() != 0 && FindWindowIndex(app, kTextKeyboard) != 0xFF &&
                       app.m_strSimSysWindow != kTextKeyboard;
    if (clamp)
        value = std::clamp<std::int64_t>(value, obj.Param(kConvertMin), obj.Param(kConvertMax));
    const std::int64_t address = conversion->addressIn(obj.m_Params);
    (void)app.m_VarMemRun.writeTyped(address, f.typeCode, value); // past the bank: not stored
    OnClockVariableWritten(app, app.m_PanelClock, address);
}

// One cell of the focus point: the spacing and half the font width.
std::int64_t focusCell(const CDrawObj& obj) { return std::int64_t{obj.Param(kCharSpacing)} + obj.Param(kCellWidth) / 2; }

// The focus point moves with the caret: one cell right per stored byte, wrapping at the right
// edge when the character that follows the caret would pass it.
void advanceFocus(CEditorApp& app, const CDrawObj& obj, const std::string& text, std::size_t caret)
{
    const Rect r = obj.m_rcPosition.normalized();
    const int width = obj.Param(kCellWidth);
    const bool nextDoubleByte = caret + 1 < text.size() && isGbkLeadByte(static_cast<unsigned char>(text[caret]));
    const std::int64_t x = std::int64_t{app.m_ptCaret.x} + focusCell(obj);
    if (x + (nextDoubleByte ? width : width / 2) > r.right) {
        const bool atEnd = caret >= text.size();
        app.m_ptCaret.x = saturateToInt(std::int64_t{r.left} + (atEnd ? focusCell(obj) : 0));
        app.m_ptCaret.y = saturateToInt(std::int64_t{app.m_ptCaret.y} + obj.Param(kLineSpacing) + obj.Param(kCellHeight));
    } else {
        app.m_ptCaret.x = saturateToInt(x);
    }
}

// Inserts `bytes` at the caret when the whole run and the NUL fit; false otherwise.
bool insertAtCaret(CEditorApp& app, CDrawObj& obj, std::string_view bytes)
{
    StringArea s = readString(app, obj);
    if (!s.valid() || static_cast<std::int64_t>(s.text.size() + bytes.size()) > s.capacity - 1)
        return false; // a full string refuses the key and keeps its tail
    const std::size_t at = caretIndex(app, s.text);
    s.text.insert(at, bytes);
    writeString(app, s);
    app.m_nInputCaretIndex = static_cast<int>(at + bytes.size());
    if (bytes == "\r\n") {
        const Rect r = obj.m_rcPosition.normalized();
        const std::int64_t down = std::int64_t{obj.Param(kLineSpacing)} + obj.Param(kCellHeight);
        if (app.m_ptCaret.y + down + obj.Param(kCellHeight) < r.bottom) {
            app.m_ptCaret.x = r.left;
            app.m_ptCaret.y = saturateToInt(app.m_ptCaret.y + down);
        }
    } else {
        for (std::size_t n = 0; n < bytes.size(); ++n)
            advanceFocus(app, obj, s.text, at + bytes.size());
    }
    convert(app, obj, s.text);
    return true;
}

void backspace(CEditorApp& app, CDrawObj& obj)
{
    StringArea s = readString(app, obj);
    if (!s.valid())
        return;
    const std::size_t at = caretIndex(app, s.text);
    // The character before the caret, found by walking from the start (a trail byte may look
    // like ASCII); a CR LF pair goes as one.
    std::size_t prev = 0, i = 0;
    while (i < at) {
        prev = i;
        i += (s.text.compare(i, 2, "\r\n") == 0) ? 2 : gbkCharLength(s.text, i);
    }
    if (at == 0)
        return;
    s.text.erase(prev, at - prev);
    writeString(app, s);
    app.m_nInputCaretIndex = static_cast<int>(prev);
    const Rect r = obj.m_rcPosition.normalized();
    const std::int64_t x = std::int64_t{app.m_ptCaret.x} - focusCell(obj);
    if (x < r.left) { // from a line's start to the end of the line above
        const Point end = CharacterPointAfter(obj, std::string_view(s.text).substr(0, prev));
        app.m_ptCaret = {end.x, end.y};
    } else {
        app.m_ptCaret.x = saturateToInt(x);
    }
    convert(app, obj, s.text);
}

void clearString(CEditorApp& app, CDrawObj& obj)
{
    StringArea s = readString(app, obj);
    if (!s.valid())
        return;
    s.text.clear();
    writeString(app, s);
    app.m_nInputCaretIndex = 0;
    // The focus goes with the caret: left where the old text ended, it would run ahead of
    // the new text and drift out of the control, taking the drawn caret with it.
    const Rect r = obj.m_rcPosition.normalized();
    app.m_ptCaret = {r.left, r.top};
    convert(app, obj, s.text);
}

std::string pinyinLetters(const CEditorApp& app)
{
    return std::string(app.m_szPinyin.data(), strnlen(app.m_szPinyin.data(), app.m_szPinyin.size()));
}

void setPinyinLetters(CEditorApp& app, const std::string& letters)
{
    app.m_szPinyin.fill(0);
    std::memcpy(app.m_szPinyin.data(), letters.data(), std::min(letters.size(), app.m_szPinyin.size() - 1));
}

// The character a key gives the target, or nothing.
std::optional<std::string> characterOf(const CEditorApp& app, const CDrawObj& obj, std::string_view key)
{
    const bool shift = app.m_bShiftLatch.load() != 0;
    const bool caps = app.m_bCapsLock.load() != 0;
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && on(obj, kDigits) && !shift)
        return std::string(1, key[0]);
    if ((key == buttonfn::key::Minus && on(obj, kMinus) && !shift) || (key == buttonfn::key::Point && on(obj, kDecimalPoint) && !shift))
        return std::string(key);
    if (key == buttonfn::key::Enter)
        return std::string("\r\n");
    if (!on(obj, kEnglish) && !on(obj, kChinese))
        return std::nullopt;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        return std::string(1, (caps || shift) ? key[0] : static_cast<char>(key[0] - 'A' + 'a'));
    if (const auto c = buttonfn::keyCharacter(key, shift))
        return std::string(1, *c);
    return std::nullopt;
}

// The conversion lets only number characters through, hexadecimal letters in their case.
std::optional<std::string> convertFilter(const CDrawObj& obj, std::string c)
{
    if (!conversionOf(obj))
        return c;
    if (c.size() != 1)
        return std::nullopt;
    char ch = c[0];
    const bool digit = ch >= '0' && ch <= '9';
    if (!on(obj, kConvertHex))
        return (digit || ch == '-') ? std::optional<std::string>(c) : std::nullopt;
    const bool lower = ch >= 'a' && ch <= 'f';
    const bool upper = ch >= 'A' && ch <= 'F';
    if (hexDigitValue(ch) < 0)
        return std::nullopt;
    const int mode = obj.Param(kCase);
    if (upper && mode == 1)
        ch = static_cast<char>(ch - 'A' + 'a');
    else if (lower && mode == 0)
        ch = static_cast<char>(ch - 'a' + 'A');
    return std::string(1, ch);
}

} // namespace

void ResetPinyinState(CEditorApp& app)
{
    app.m_szPinyin.fill(0);
    app.m_nPinyinPage = 0;
}

void CharacterKey(CEditorApp& app, CDrawObj& obj, std::string_view key)
{
    if (obj.Kind() != ShapeKind::Character || !on(obj, kKeyboardWrite))
        return;
    auto toggle = [](std::atomic<int>& latch) { latch = latch.load() ? 0 : 1; };
    if (key == buttonfn::key::CapsLock)
        return toggle(app.m_bCapsLock);
    if (key == buttonfn::key::Insert)
        return toggle(app.m_bInsertMode);
    if (key == buttonfn::key::Shift)
        return toggle(app.m_bShiftLatch);
    if (key == buttonfn::key::PinyinSwitch) {
        app.m_bPinyinMode = (app.m_bPinyinMode.load() == 0 && on(obj, kChinese)) ? 1 : 0;
        return;
    }
    const bool pinyin = app.m_bPinyinMode.load() != 0;
    std::string letters = pinyinLetters(app);
    if (key == buttonfn::key::Clear) {
        if (pinyin && !letters.empty())
            setPinyinLetters(app, "");
        else
            clearString(app, obj);
        app.m_bSimRepaint = 1;
        return;
    }
    if (key == buttonfn::key::Back) {
        if (!letters.empty()) {
            letters.pop_back();
            setPinyinLetters(app, letters);
        } else {
            backspace(app, obj);
        }
        app.m_bSimRepaint = 1;
        return;
    }
    auto c = characterOf(app, obj, key);
    if (!c)
        return;
    if (pinyin) {
        if (*c != "\r\n" && letters.size() < kMaxPinyinLetters)
            setPinyinLetters(app, letters + *c);
        app.m_bSimRepaint = 1;
        return;
    }
    c = convertFilter(obj, *c);
    if (!c)
        return;
    insertAtCaret(app, obj, *c);
    app.m_bSimRepaint = 1;
}

void CandidateBarClick(CEditorApp& app, const CDrawObj& bar, int x, int y)
{
    const Rect r = bar.m_rcPosition.normalized();
    CDrawObj* target = app.m_pInputTarget;
    if (!r.contains(x, y) || app.m_bPinyinMode.load() == 0 || !target)
        return;
    const std::int64_t s = app.m_nPinyinPitch;
    if (s <= 0)
        return;
    if (x < r.left + 3 * s) {
        InsertText(app, *target, pinyinLetters(app));
        return;
    }
    const std::int64_t cell = s + 8;
    const std::int64_t cells = (std::int64_t{r.right} - (s / 2) * 6 - r.left - 13) / cell;
    if (cells < 3)
        return;
    // Two bytes per candidate up to the zero byte.
    std::vector<std::string> candidates;
    for (const char* c = app.m_pPinyinCandidates; c && c[0] != 0 && c[1] != 0; c += 2)
        candidates.emplace_back(c, 2);
    const std::int64_t count = static_cast<std::int64_t>(candidates.size());
    const std::int64_t index = cells - 1 - (std::int64_t{r.right} - 1 - x) / cell; // cells end at the right edge
    if (index < 0)
        return;
    std::int64_t candidate = index;
    if (count > cells) {
        const std::int64_t perPage = cells - 2;
        const std::int64_t lastPage = (count - 1) / perPage;
        if (index == 0) {
            app.m_nPinyinPage = static_cast<int>(std::max<std::int64_t>(0, app.m_nPinyinPage - 1));
            app.m_bSimRepaint = 1;
            return;
        }
        if (index == cells - 1) {
            app.m_nPinyinPage = static_cast<int>(std::min<std::int64_t>(lastPage, app.m_nPinyinPage + 1));
            app.m_bSimRepaint = 1;
            return;
        }
        candidate = std::min<std::int64_t>(app.m_nPinyinPage, lastPage) * perPage + index - 1;
    }
    if (candidate >= count)
        return;
    InsertText(app, *target, candidates[static_cast<std::size_t>(candidate)]);
}

void InsertText(CEditorApp& app, CDrawObj& obj, std::string_view bytes)
{
    if (obj.Kind() != ShapeKind::Character || !on(obj, kKeyboardWrite) || bytes.empty())
        return;
    insertAtCaret(app, obj, bytes);
    ResetPinyinState(app);
    app.m_bSimRepaint = 1;
}

} // namespace qv::sim
