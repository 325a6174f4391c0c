/*
 * Paints the character control, a text field kept in variable memory, and the area control, which
 * either copies the run background or draws the pinyin candidate bar. PaintCharacter checks the
 * required references, hide and move, fills the background, and reads the string from variable
 * memory. When a conversion variable is on, it clamps that variable and rewrites the string in the
 * live and run banks. CharacterLayout then walks the text to draw it and to place the caret, and
 * the caret point and index are reported through the feedback. ParseInputText and FormatInputValue
 * are a pair: a text that already parses to the value is never rewritten.
 */
#include "model/paint/controls/character_painters.h"

#include "model/paint/controls/control_run_rules.h"
#include "model/paint/number_format.h"
#include "model/paint/paint_rules.h"
#include "model/paint/pinyin.h"
#include "model/vars/var_bank.h"
#include "model/vars/var_types.h"
#include "platform/text/hex_digits.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qv {
namespace {

using namespace blocks::character;

bool on(const CDrawObj& obj, Field<std::int32_t> f) { return obj.Param(f) != 0; }

// --- text of a number ----------------------------------------------------------------------

struct TypeShape {
    // Width in bytes; the mask covers that many low bytes, e.g. width 2 gives 0xFFFF, and 4 or
    // more gives all 32 bits.
    int width;
    bool isSigned;
    std::uint32_t mask() const { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1; }
};

// A type code the table does not know is treated as a 4-byte signed value.
TypeShape typeShape(int code)
{
    const HmiVarType* t = hmiVarTypeByCode(code);
    return t ? TypeShape{t->width, t->isSigned} : TypeShape{4, true};
}

// Sign-extends a narrow signed value: width 1 with raw 0xFF masks to 0xFF, finds bit 7 set, ORs in
// 0xFFFFFF00 and yields -1. Unsigned 0xFFFF stays 65535.
std::int32_t widen(std::uint32_t raw, TypeShape t)
{
    raw &= t.mask();
    if (t.isSigned && t.width < 4 && (raw >> (8 * t.width - 1)) != 0)
        raw |= ~t.mask();
    return static_cast<std::int32_t>(raw);
}

// Emits the type's nibbles from the most significant one down, skipping leading zeros unless
// zeroFill is set. For width 2 and raw 0x00A0 this gives "A0", or "00A0" with zero fill, and 0
// gives "0". Letter digits are shifted to lower case unless upper is set.
std::string hexText(std::uint32_t raw, TypeShape t, bool zeroFill, bool upper)
{
    std::string out;
    for (int nibble = 2 * t.width - 1; nibble >= 0; --nibble) {
        const unsigned d = (raw >> (4 * nibble)) & 0xF;
        // The last digit stays: a zero would show the empty text that stands for all ones.
        if (d == 0 && out.empty() && !zeroFill && nibble > 0)
            continue;
        const char ch = hexDigitChar(d);
        out.push_back(upper || d < 10 ? ch : static_cast<char>(ch - 'A' + 'a'));
    }
    return out;
}

// --- the string of a character control ------------------------------------------------------

// The control's text as the memory holds it: up to `length` bytes from `address`, ending at
// the first zero or at the memory's end.
std::string readText(const VarBank* bank, std::int64_t address, std::int64_t length)
{
    // No bank or a length of 0 or less gives the empty text; a byte that cannot be read ends the
    // text like a zero.
    std::string text;
    if (!bank)
        return text;
    for (std::int64_t i = 0; i < length; ++i) {
        const auto b = bank->readByte(address + i);
        if (!b || *b == 0)
            break;
        text.push_back(static_cast<char>(*b));
    }
    return text;
}

// The text with its zero into the bank, when it fits there whole.
void writeText(VarBank& bank, std::int64_t address, const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    (void)bank.writeBytes(address, bytes); // a text that does not fit is left out
}

// Clamps the conversion variable of one bank into [min, max] by its type (max wins when the
// range is empty, as the lower bound is applied first).
void clampConversion(VarBank& bank, const ControlVarRef& ref, std::int32_t min, std::int32_t max)
{
    // An unreadable variable is left as it is. For unsigned types the bounds are taken as 32-bit
    // unsigned, so a min of -1 becomes 4294967295.
    const auto v = bank.readTyped(ref.address, ref.type);
    if (!v)
        return;
    const TypeShape t = typeShape(ref.type);
    std::int64_t lo = min, hi = max;
    if (!t.isSigned) {
        lo = static_cast<std::uint32_t>(min);
        hi = static_cast<std::uint32_t>(max);
    }
    std::int64_t clamped = *v;
    if (clamped < lo)
        clamped = lo;
    if (clamped > hi)
        clamped = hi;
    if (clamped != *v)
        (void)bank.writeTyped(ref.address, ref.type, clamped); // read there just now
}

// Clamp and text refresh of the string/number conversion; returns the text to show.
std::string applyConversion(const CDrawObj& obj, const PaintContext& ctx, const ControlVarRef& str, std::int64_t length,
                            std::string shown)
{
    // The conversion variable is clamped only when keyboard write is on and the keyboard is idle.
    // The feedback learns whether clamping is active either way.
    const ControlVarRef conv = ReadControlRef(obj, "conversion");
    const bool clampActive = on(obj, kKeyboardWrite);
    PaintFeedback* fb = ctx.feedback;
    if (fb)
        fb->convertClamp = clampActive;
    VarBank* banks[] = {fb ? fb->liveBank : nullptr, fb ? fb->runBank : nullptr};
    if (clampActive && ctx.keyboardIdle)
        for (VarBank* bank : banks)
            if (bank)
                clampConversion(*bank, conv, obj.Param(kConvertMin), obj.Param(kConvertMax));
    // The value is read after clamping, so the text shows the clamped value; an unreadable value
    // leaves the text as shown.
    const auto value = ctx.readVar(conv.address, conv.type);
    if (!value)
        return shown;
    InputTextFormat f;
    f.typeCode = conv.type;
    f.hex = on(obj, kConvertHex);
    f.zeroFill = on(obj, kConvertZeroFill);
    f.letterCase = obj.Param(kCase);
    f.capsOrShift = ctx.capsLock || ctx.shiftLatch;
    // The string length can exceed what FormatInputValue takes; it is capped at INT32_MAX.
    const auto size = static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX));
    if (auto fresh = FormatInputValue(*value, shown, f, size))
        shown = *fresh;
    // Each bank's string is compared with its own current text, so a bank whose text already
    // parses to the value keeps what was typed.
    for (VarBank* bank : banks) {
        if (!bank)
            continue;
        if (auto fresh = FormatInputValue(*value, readText(bank, str.address, length), f, size))
            writeText(*bank, str.address, *fresh);
    }
    return shown;
}

// Lays the string out cell by cell and draws the characters its options show; tracks the
// caret point through the cells.
class CharacterLayout {
public:
    // Without a surface the layout only measures.
    CharacterLayout(const CDrawObj& obj, Surface* dc, const Rect& r, std::int64_t h, std::int64_t top, Point caret)
        : obj_(obj), dc_(dc), left_(r.left), right_(r.right), bottom_(r.bottom), h_(h), cell_(h + (h & 1)),
          charSpacing_(obj.Param(kCharSpacing)), lineSpacing_(obj.Param(kLineSpacing)),
          length_(std::max(0, obj.Param(kStringLength))), x_(r.left), y_(top), caret_(caret)
    {
    }

    // A lead byte of 0x80 or more starts a two-byte character a full cell wide; other bytes take
    // half a cell. With h = 15 the cell is 16, so an ASCII character takes 8 pixels and a two-byte
    // one 16. A character that is not shown still takes its cell and its bytes.
    void walk(std::string_view text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            const auto b = static_cast<unsigned char>(text[i]);
            // For a CR LF pair the hit area runs to the line's right edge, so a caret placed past
            // a line's last character lands on the line break.
            if (b == 13 && i + 1 < text.size() && text[i + 1] == 10) {
                hitTest(right_);
                if (!take(2) || !newLine())
                    return;
                i += 2;
                continue;
            }
            const bool twoByte = b >= 0x80;
            if (twoByte && i + 1 >= text.size())
                return; // taking the zero after a lone lead byte would walk on past the text's end
            const std::int64_t width = twoByte ? cell_ : cell_ / 2;
            // Wrapping happens when the cell would reach the right edge itself, not only when it
            // would pass it.
            if (x_ + width >= right_) {
                // A cell wider than the whole line would wrap forever: the text ends there.
                if (x_ == left_ || !newLine())
                    return;
                continue;
            }
            // The hit area includes the character spacing after the cell.
            hitTest(x_ + width + charSpacing_);
            // Bytes are counted before drawing, so nothing past the string length is drawn.
            if (!take(twoByte ? 2 : 1))
                return;
            if (dc_ && shows(b, twoByte))
                draw(twoByte ? text.substr(i, 2) : text.substr(i, 1));
            x_ += width + charSpacing_;
            i += twoByte ? 2 : 1;
        }
    }

    bool hit() const { return hit_; }
    // The byte count before the character the caret was placed on, else after the last one.
    std::int64_t caretIndex() const { return hit_ ? caretIndex_ : count_; }
    Point caret() const { return caret_; }
    Point end() const { return {saturateToInt(x_), saturateToInt(y_)}; }

private:
    // Counts the character's bytes; false when they would pass the string length. The cut
    // character is not counted: a caret index past the string's room would let the keyboard
    // insert beyond it, over the variables that follow.
    bool take(int bytes)
    {
        if (count_ + bytes > length_)
            return false;
        count_ += bytes;
        return true;
    }

    // A new line needs room for a further full line below it. With y 0, h 16, spacing 4 and bottom
    // 36, 36 is not below 36, so the line is taken and y becomes 20.
    bool newLine()
    {
        if (bottom_ < y_ + 2 * h_ + lineSpacing_)
            return false;
        x_ = left_;
        y_ += lineSpacing_ + h_;
        return true;
    }

    // The hit area reaches down to the next line's top. On a hit the caret snaps to the cell's
    // top-left corner, which lies before every later cell, so only one cell ever matches.
    void hitTest(std::int64_t cellRight)
    {
        const std::int64_t cellBottom = y_ + lineSpacing_ + h_;
        if (caret_.x >= x_ && caret_.x < cellRight && caret_.y >= y_ && caret_.y < cellBottom) {
            caret_ = end();
            hit_ = true;
            caretIndex_ = count_;
        }
    }

    // Two-byte characters show only with the Chinese option. The English option shows every
    // single-byte character; otherwise only digits, '.' and '-' show, each by its own option.
    bool shows(unsigned char b, bool twoByte) const
    {
        if (twoByte)
            return on(obj_, kChinese);
        return on(obj_, kEnglish) || (b >= '0' && b <= '9' && on(obj_, kDigits))
            || (b == '.' && on(obj_, kDecimalPoint)) || (b == '-' && on(obj_, kMinus));
    }

    // Each character, two-byte ones included, is drawn as one mask sign; the password style wins
    // over the hash style.
    void draw(std::string_view ch)
    {
        if (on(obj_, kPasswordStyle))
            ch = "*";
        else if (on(obj_, kHashPassword))
            ch = "#";
        dc_->textOut(saturateToInt(x_), saturateToInt(y_), ch);
    }

    const CDrawObj& obj_;
    Surface* dc_;
    std::int64_t left_, right_, bottom_, h_, cell_, charSpacing_, lineSpacing_, length_;
    std::int64_t x_, y_;
    std::int64_t count_ = 0;
    Point caret_;
    bool hit_ = false;
    std::int64_t caretIndex_ = 0;
};

// The first line's top: the control's top, or the line centred in it.
std::int64_t layoutTop(const CDrawObj& obj, const Rect& r, std::int64_t h)
{
    // With r.top 10, height 40 and h 16, the first line's top is 10 + 24 / 2 = 22.
    return on(obj, kVerticalCentre) ? r.top + (r.height64() - h) / 2 : r.top;
}

// Required references of the character control, in the order they are tested.
bool characterUnbound(const CDrawObj& obj)
{
    static constexpr std::string_view kRequired[] = {
        "write enable", "conversion", "further", "string", "hide", "move", "font colour", "background colour",
    };
    return AnyRequiredUnbound(kRequired, obj);
}

} // namespace

// The empty text stands for all ones of the type, so a signed 2-byte type gives -1 and an unsigned
// one 65535.
std::int32_t ParseInputText(std::string_view text, const InputTextFormat& f)
{
    const TypeShape t = typeShape(f.typeCode);
    if (text.empty())
        return widen(t.mask(), t);
    // Only the last 8 hex digits count. A character whose digit value is negative counts as 0, and
    // the result is neither masked nor widened to the type.
    if (f.hex) {
        std::uint32_t v = 0;
        const std::size_t first = text.size() > 8 ? text.size() - 8 : 0;
        for (std::size_t i = first; i < text.size(); ++i)
            v = (v << 4) | static_cast<std::uint32_t>(std::max(0, hexDigitValue(text[i])));
        return static_cast<std::int32_t>(v);
    }
    // Digits are read after an optional sign up to the first non-digit, so "12a" gives 12 and
    // "abc" gives 0. The running value is capped at 2^40 and then cut to 32 bits.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), std::int64_t{1} << 40);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(negative ? -v : v));
}

std::optional<std::string> FormatInputValue(std::int32_t value, std::string_view current, const InputTextFormat& f,
                                            std::int32_t size)
{
    // A text that already parses to the value is kept as typed, so "007" stays for 7; a size of 0
    // or less never gives a text.
    if (size <= 0 || ParseInputText(current, f) == value)
        return std::nullopt;
    const TypeShape t = typeShape(f.typeCode);
    const std::uint32_t raw = static_cast<std::uint32_t>(value) & t.mask();
    std::string text;
    // All ones of the type gives the empty text, the text ParseInputText reads back as that value;
    // for a signed 4-byte type this is -1.
    if (raw == t.mask()) {
        text.clear();
    } else if (f.hex) {
        // Case code 0 is upper, 1 is lower, and any other code follows caps lock or shift.
        const bool upper = f.letterCase == 0 || (f.letterCase != 1 && f.capsOrShift);
        text = hexText(raw, t, f.zeroFill, upper);
    } else if (t.isSigned) {
        text = FormatSignedDecimal(widen(raw, t), 0, 16, kFillNone, false);
    } else {
        text = FormatUnsignedDecimal(raw, 0, 16, kFillNone, false);
    }
    // One byte is left for the terminating zero: with size 4, "12345" becomes "123".
    if (text.size() > static_cast<std::size_t>(size - 1))
        text.resize(static_cast<std::size_t>(size - 1));
    if (text == current)
        return std::nullopt;
    return text;
}

void PaintCharacter(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    Surface& dc = dcs.target;
    Rect r = obj.m_rcPosition.normalized();
    if (characterUnbound(obj)) {
        DrawInvalid(obj, dc);
        return;
    }
    const ControlVarRef hide = ReadControlRef(obj, "hide"), move = ReadControlRef(obj, "move");
    if (HideEndsPaint(obj, dc, ctx, hide))
        return;
    r = MovedByVariable(ctx, move, r);

    // The cell height is stored even when a too-short live control then draws nothing at all, and
    // the cell width only when drawing goes on.
    const std::int64_t h = GlyphHeight(obj.m_logfont);
    const std::int64_t cell = h + (h & 1);
    obj.SetParam(kCellHeight, static_cast<std::int32_t>(h));
    if (IsLivePaint(ctx) && r.height64() < h)
        return;
    obj.SetParam(kCellWidth, static_cast<std::int32_t>(cell));
    const std::int64_t top = layoutTop(obj, r, h);

    SurfaceStateGuard guard(dc);
    // A colour variable whose bytes leave the memory cannot be read: the block's colour then,
    // not a read beyond the memory.
    const ControlVarRef backVar = ReadControlRef(obj, "background colour");
    // A readable colour variable wins over the block's colour. A transparent control without one
    // gets no fill.
    std::optional<ColorRef> back;
    if (backVar.on && backVar.address >= 0)
        back = ReadRgb565Var(ctx, backVar);
    if (!back && !on(obj, kTransparent))
        back = ParamColor(obj, kBackColor);
    if (back)
        dc.fillRect(r, *back);

    const ControlVarRef str = ReadControlRef(obj, "string");
    const std::int64_t length = std::max(0, obj.Param(kStringLength));
    std::string text = readText(ctx.varMem, str.address, length);
    if (ReadControlRef(obj, "conversion").on)
        text = applyConversion(obj, ctx, str, length, std::move(text));

    const ControlVarRef fontVar = ReadControlRef(obj, "font colour");
    std::optional<ColorRef> ink;
    if (fontVar.on && fontVar.address >= 0)
        ink = ReadRgb565Var(ctx, fontVar);
    dc.setTextColor(ink.value_or(ParamColor(obj, kFontColor)));
    dc.setBkMode(TRANSPARENT);
    dc.selectFont(obj.m_logfont);

    PaintFeedback* fb = ctx.feedback;
    // A caret the feedback already holds wins over the context's caret.
    const Point caretIn = fb && fb->caret ? *fb->caret : ctx.caret;
    CharacterLayout layout(obj, &dc, r, h, top, caretIn);
    layout.walk(text);
    Point caret = layout.caret();
    const std::int64_t caretIndex = layout.caretIndex();

    // The cursor is drawn only in live paint, in run state, with the caret inside the control.
    // Without a hit it goes after the text, and it is h high and kCursorWidth wide, or 0 when that
    // is negative.
    if (on(obj, kShowCursor) && IsLivePaint(ctx) && obj.m_nRunState != 0 && r.contains(caret.x, caret.y)) {
        if (!layout.hit())
            caret = layout.end();
        const std::int64_t width = std::max(0, obj.Param(kCursorWidth));
        dc.fillRect(Rect::saturated(caret.x, caret.y, caret.x + width, caret.y + h), ParamColor(obj, kCursorColor));
    }
    // The caret is reported only when the layout moved it; the caret index only for the control
    // being typed into.
    if (fb) {
        if (caret != caretIn)
            fb->caret = caret;
        if (&obj == ctx.inputTarget)
            fb->caretIndex = static_cast<int>(caretIndex);
    }
}

// Measures only, with no surface: returns the point where the next character after the text would
// go, wrapping and length cut included.
Point CharacterPointAfter(const CDrawObj& obj, std::string_view text)
{
    const Rect r = obj.m_rcPosition.normalized();
    const std::int64_t h = GlyphHeight(obj.m_logfont);
    CharacterLayout layout(obj, nullptr, r, h, layoutTop(obj, r, h), {r.left, r.top});
    layout.walk(text);
    return layout.end();
}

void PaintArea(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    const Rect r = obj.m_rcPosition.normalized();
    // The editor shows only the area's outline.
    if (!IsLivePaint(ctx)) {
        dcs.target.rectangle(r);
        return;
    }
    switch (obj.Param(blocks::area::kBehaviour)) {
    case blocks::area::kBackgroundCopy:
        // The run background lies without the margins, so the source point is shifted by them.
        if (ctx.runBackground)
            dcs.target.bitBlt(r.left, r.top, r.width(), r.height(), *ctx.runBackground,
                              saturateToInt(std::int64_t{r.left} - ctx.margins.x),
                              saturateToInt(std::int64_t{r.top} - ctx.margins.y));
        break;
    case blocks::area::kCandidateBar: PaintAreaControl(obj, dcs, ctx, r); break;
    default: break;
    }
}

void PaintAreaControl(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx, const Rect& r)
{
    const CDrawObj* edited = ctx.inputTarget;
    // The bar appears only in run mode, in pinyin mode, while a character control is being typed
    // into.
    if (!ctx.pinyinMode || !edited || edited->Kind() != ShapeKind::Character || !ctx.runMode)
        return;
    // A target that takes no two-byte characters asks for the pinyin latch to be cleared.
    if (edited->Param(kChinese) == 0) {
        if (ctx.feedback)
            ctx.feedback->clearPinyinLatch = true;
        return;
    }
    const std::int64_t h = GlyphHeight(obj.m_logfont);
    if (r.height64() < h)
        return;
    const std::int64_t y = r.top + (r.height64() - h) / 2;
    const std::int64_t cell = h + (h & 1);
    const std::int64_t pitch = cell + 8;

    Surface& dc = dcs.target;
    SurfaceStateGuard guard(dc);
    dc.fillRect(r, ParamColor(obj, blocks::area::kBackColor));
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(ParamColor(obj, blocks::area::kTextColor));
    dc.selectFont(obj.m_logfont);

    const std::int64_t letterCell = (h + 1) / 2;
    // Up to 6 typed letters are drawn at the left in half-width cells, stopping where a cell would
    // pass the right edge.
    for (std::size_t i = 0; i < std::min<std::size_t>(ctx.pinyinLetters.size(), 6); ++i) {
        const std::int64_t x = r.left + 1 + static_cast<std::int64_t>(i) * letterCell;
        if (x + letterCell > r.right)
            break;
        dc.textOut(saturateToInt(x), saturateToInt(y), std::string_view(ctx.pinyinLetters).substr(i, 1));
    }

    // Candidate cells that fit right of the letter area and a 13-pixel gap. Width 300 and h 16
    // give letter cell 8 and pitch 24, so fit = (300 - 48 - 13) / 24 = 9. With two or fewer there
    // is no room beside the two arrows.
    const std::int64_t fit = (r.width64() - 6 * letterCell - 13) / pitch;
    if (fit <= 2)
        return;
    // No letters looks up "a"; at most 8 letters are looked up.
    std::string letters = ctx.pinyinLetters.empty() ? std::string("a") : ctx.pinyinLetters.substr(0, 8);
    const std::string_view candidates = LookupPinyin(letters);
    // Each candidate is two bytes.
    const std::int64_t count = static_cast<std::int64_t>(candidates.size() / 2);
    if (ctx.feedback) {
        ctx.feedback->pinyinCandidates = candidates;
        // The click handler lays its cells out from the cell size, each 8 pixels wider.
        ctx.feedback->pinyinPitch = static_cast<int>(cell);
    }
    const std::int64_t x0 = r.right - fit * pitch + 4;
    const auto drawCandidate = [&](std::int64_t k, std::int64_t x) {
        dc.textOut(saturateToInt(x), saturateToInt(y), candidates.substr(static_cast<std::size_t>(2 * k), 2));
    };
    if (count <= fit) {
        for (std::int64_t k = 0; k < count; ++k)
            drawCandidate(k, x0 + k * pitch);
        return;
    }
    // Two cells hold the arrows. pages is count / perPage rounded up: fit 9 and count 20 give
    // perPage 7 and (9 + 20 - 3) / 7 = 3 pages.
    const std::int64_t perPage = fit - 2;
    const std::int64_t pages = (fit + count - 3) / perPage;
    const std::int64_t page = std::clamp<std::int64_t>(ctx.pinyinPage, 0, pages - 1);
    if (ctx.feedback)
        ctx.feedback->pinyinPage = static_cast<int>(page);

    // The arrow pictures are looked up under the base directory, or under the working directory
    // when that is empty.
    PaintContext sys = ctx;
    sys.projectDir = ctx.baseDir.empty() ? std::filesystem::path(".") : ctx.baseDir;
    const auto arrow = [&](std::string_view name, std::int64_t x) {
        // A missing arrow picture leaves its place blank.
        (void)PaintPictureByRule(sys, dcs, name, Rect::saturated(x, y, x + pitch, y + h), false, 0);
    };
    // The first page shows the up0 picture and the last page the down0 picture; the other pages
    // show up1 and down1.
    arrow(page == 0 ? "images\\sys\\up0.bmp" : "images\\sys\\up1.bmp", x0);
    // Candidates start 8 pixels into the cell after the up arrow, and the last page may leave
    // cells empty.
    for (std::int64_t j = 0, k = page * perPage; j < perPage && k < count; ++j, ++k)
        drawCandidate(k, x0 + pitch + 8 + j * pitch);
    arrow(page == pages - 1 ? "images\\sys\\down0.bmp" : "images\\sys\\down1.bmp", x0 + (fit - 1) * pitch);
}

} // namespace qv
