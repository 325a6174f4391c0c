/*
 * Compiles the character control into an 84-byte header item with its dot-matrix font tables.
 * CompileCharacter refuses the control when check finds a missing reference or too small a size,
 * or when cellUsable rejects the cell. It then reserves the item and lets putFields write every
 * field that needs no rendering. Next it writes or reuses a half-width table (ASCII or the digit
 * set) and, with the Chinese flag, a full-width table through the shared font registry. Last, it
 * ORs the reuse bits into byte 12, which putFields has already filled.
 */
#include "compiler/items/character_item.h"

#include "compiler/image/le_bytes.h"
#include "compiler/items/font_tables.h"
#include "compiler/items/item_support.h"
#include "compiler/items/state_picture_items.h"
#include "compiler/tiles/pixel_stream.h"
#include "model/document/draw_doc.h"
#include "model/params/blocks/character_block.h"
#include "platform/report/result.h"

#include <array>
#include <limits>
#include <optional>

namespace qv::items {
namespace {

using namespace qv::image;

// No panel font is larger; a block claiming more is damaged (and the strides must fit 16 bits).
constexpr int kMaxCellSide = 1024;
// A cell higher or wider than this would make a full-width table of hundreds of megabytes.
constexpr int kMaxFullWidthCellSide = 255;
constexpr std::uint32_t kItemSize = 84;
// The digits table ends with the password glyph, so "*" and "#" tables of one font differ.
constexpr std::int32_t kDigitsFontKey = 1, kAsciiFontKey = 2, kHashDigitsFontKey = 3, kFullFontKey = 4;
constexpr int kAsciiGlyphs = 128;
constexpr char kDigitGlyphs[] = "0123456789-.*";
// sizeof counts the terminating null, so the count is 13: ten digits, '-', '.' and the password
// glyph.
constexpr int kDigitGlyphCount = sizeof kDigitGlyphs - 1;

namespace block = blocks::character;

constexpr const ControlRef& kString = block::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kHide = block::kKindRefs.ref(RefRole::Hide);
constexpr const ControlRef& kMove = block::kKindRefs.ref(RefRole::Move);
constexpr const ControlRef& kFontVar = block::kKindRefs.ref(RefRole::FontColour);
constexpr const ControlRef& kBackVar = block::kKindRefs.ref(RefRole::BackColour);
constexpr const ControlRef& kWrite = block::kKindRefs.ref(RefRole::WriteEnable);
constexpr const ControlRef& kClick = block::kKindRefs.ref(RefRole::Further);
constexpr const ControlRef& kConvert = block::kKindRefs.ref(RefRole::Conversion);

bool on(const CDrawObj& o, block::Field<std::int32_t> f) { return o.Param(f) != 0; }

// The first missing reference decides the message, and the size is checked last.
Result<void> check(const CDrawObj& o)
{
    if (refMissing(o, RefRole::Main) || refMissing(o, RefRole::Further) || refMissing(o, RefRole::Conversion))
        return Failure{refusalText(kCharacterItem.name, refusal::kLacksBasicVar)};
    if (refMissing(o, RefRole::Hide))
        return Failure{refusalText(kCharacterItem.name, refusal::kLacksHideVar)};
    if (refMissing(o, RefRole::WriteEnable))
        return Failure{refusalText(kCharacterItem.name, refusal::kLacksWriteVar)};
    if (refMissing(o, RefRole::Move))
        return Failure{refusalText(kCharacterItem.name, refusal::kLacksMoveVar)};
    if (refMissing(o, RefRole::FontColour) || refMissing(o, RefRole::BackColour))
        return Failure{refusalText(kCharacterItem.name, refusal::kLacksColourVar)};
    if (!sizeAtLeast(o.m_rcPosition, 6, 36))
        return Failure{refusalText(kCharacterItem.name, refusal::kTooSmall)};
    return Done();
}

// Full-width glyphs only in a cell whose table stays in bounds; half-width ones in any cell
// a panel font has.
bool cellUsable(const compile::CompileContext& ctx, const CDrawObj& o)
{
    // The limit is 255 with full-width glyphs and 1024 otherwise. Only the half cell (w / 2 by h)
    // has its slot checked here.
    const int w = o.Param(block::kCellWidth), h = o.Param(block::kCellHeight);
    const int limit = on(o, block::kChinese) ? kMaxFullWidthCellSide : kMaxCellSide;
    if (w < 0 || h < 0 || w > limit || h > limit)
        return false;
    return glyphCell(ctx, w / 2, h).slot <= std::numeric_limits<std::uint16_t>::max();
}

// For example, bitIf(true, 3) gives 0x08 and bitIf(false, 3) gives 0.
std::uint8_t bitIf(bool set, int bit) { return set ? static_cast<std::uint8_t>(1u << bit) : 0; }

// The fields that need no rendering: 0..19, 28..55, 60..63 and 64..81.
void putFields(screen::ItemCompileArgs& a, std::uint32_t at)
{
    const CDrawObj& o = a.control;
    const ParamBlock& p = o.m_Params;
    auto b = a.ctx.header().bytes();
    putItemHead(a, at, kCharacterItem.type);
    putU8(b, at + 2, o.Param(block::kPasswordLevel));
    const bool clickOn = kClick.on(p);
    const std::int32_t writeAddress = kWrite.addressIn(p);
    const bool writeEnable = kWrite.on(p) && writeAddress >= 0 && writeAddress <= 0xFFFF;
    // Byte 3: bit 0 is a usable click reference (index and address both non-negative), bits 1 to 6
    // are the display flags and bit 7 is the write enable.
    putU8(b, at + 3,
          bitIf(clickOn && kClick.indexIn(p) >= 0 && kClick.addressIn(p) >= 0, 0) |
              bitIf(on(o, block::kTransparent), 1) | bitIf(on(o, block::kDigits), 2) |
              bitIf(on(o, block::kDecimalPoint), 3) | bitIf(on(o, block::kMinus), 4) |
              bitIf(on(o, block::kEnglish), 5) | bitIf(on(o, block::kChinese), 6) | bitIf(writeEnable, 7));
    // Byte 12 holds the low redraw flags with bit 5 for vertical centring; CompileCharacter later
    // ORs the reuse bits 0x40 and 0x80 into it.
    putU8(b, at + 12, static_cast<std::uint8_t>((a.info.redrawFlags & 0xFF) | bitIf(on(o, block::kVerticalCentre), 5)));
    // Byte 13 takes the high redraw byte plus the keyboard, cursor and auto-sense flags; either
    // password style sets bit 5.
    putU8(b, at + 13,
          static_cast<std::uint8_t>(
              (a.info.redrawFlags >> 8) | bitIf(on(o, block::kKeyboardWrite), 0) |
              bitIf(on(o, block::kDoubleClickKeyboard), 1) | bitIf(on(o, block::kClickKeyboard), 2) |
              bitIf(on(o, block::kShowCursor), 3) | bitIf(on(o, block::kAutoSense), 4) |
              bitIf(on(o, block::kPasswordStyle) || on(o, block::kHashPassword), 5) |
              bitIf(kFontVar.on(p), 6) | bitIf(kBackVar.on(p), 7)));
    putU16(b, at + 14, static_cast<std::uint16_t>(a.info.regionItem));
    putU16(b, at + 16, static_cast<std::uint16_t>(o.Param(block::kCellWidth)));
    putU16(b, at + 18, static_cast<std::uint16_t>(o.Param(block::kCellHeight)));

    std::uint32_t fontColour = tiles::toRgb565(static_cast<ColorRef>(o.Param(block::kFontColor)));
    if (fontColour == 0xFFFF)
        fontColour = 0xFFFE;   // 0xFFFF is the panel's key
    // When a colour variable is on, its address replaces the literal colour, and bits 6 and 7 of
    // byte 13 say which.
    putU32(b, at + 28, kFontVar.on(p) ? static_cast<std::uint32_t>(kFontVar.addressIn(p)) : fontColour);
    putU32(b, at + 32, kBackVar.on(p) ? static_cast<std::uint32_t>(kBackVar.addressIn(p))
                                      : tiles::toRgb565(static_cast<ColorRef>(o.Param(block::kBackColor))));
    putU32(b, at + 36, static_cast<std::uint32_t>(kString.addressIn(p)));
    const std::int32_t hideBit = kHide.linkBitIn(p);
    putU8(b, at + 40, static_cast<std::uint8_t>(hideBit & 7));
    // The hide address is masked to 16 bits before packing with its bit.
    putU16(b, at + 42, bitByteAddress(kHide.addressIn(p) & 0xFFFF, hideBit));
    putU32(b, at + 44, static_cast<std::uint32_t>(kMove.addressIn(p)));
    putU16(b, at + 48, static_cast<std::uint16_t>(o.Param(block::kStringLength)));
    putU8(b, at + 50, static_cast<std::uint8_t>(o.Param(block::kCharSpacing)));
    putU8(b, at + 51, static_cast<std::uint8_t>(o.Param(block::kLineSpacing)));
    putU16(b, at + 52, static_cast<std::uint16_t>(o.Param(block::kCursorWidth)));
    putU16(b, at + 54, tiles::toRgb565(static_cast<ColorRef>(o.Param(block::kCursorColor))));
    if (writeEnable) {
        const std::int32_t writeBit = kWrite.linkBitIn(p);
        putU8(b, at + 60, static_cast<std::uint8_t>(writeBit & 7));
        putU16(b, at + 62, bitByteAddress(writeAddress, writeBit));
    }

    const bool convert = kConvert.on(p);
    // The keyboard position and click fields are needed by conversion, keyboard-on-click or
    // double-click, and click writes.
    if (convert || on(o, block::kClickKeyboard) || on(o, block::kDoubleClickKeyboard) || clickOn) {
        putU16(b, at + 64, static_cast<std::uint16_t>(o.Param(block::kKeyboardX)));
        putU16(b, at + 66, static_cast<std::uint16_t>(o.Param(block::kKeyboardY)));
        putU16(b, at + 68, static_cast<std::uint16_t>(kClick.addressIn(p)));
        putU8(b, at + 70, o.Param(block::kClickValue));
    }
    if (convert) {
        // Bit 0 is always set; bits 1 and 2 are hex and zero fill, bits 3 to 5 the type and bits 6
        // and 7 the case. Hex with zero fill, type 2 and case 1 gives 0x57.
        putU8(b, at + 71,
              static_cast<std::uint8_t>(1 | bitIf(on(o, block::kConvertHex), 1) | bitIf(on(o, block::kConvertZeroFill), 2) |
                                        (kConvert.typeIn(p) & 7) << 3 | (o.Param(lowByte(block::kCase)) & 3) << 6));
        putU32(b, at + 72, static_cast<std::uint32_t>(o.Param(block::kConvertMin)));
        putU32(b, at + 76, static_cast<std::uint32_t>(o.Param(block::kConvertMax)));
        putU16(b, at + 80, static_cast<std::uint16_t>(kConvert.addressIn(p)));
    }
}

} // namespace

void CompileCharacter(screen::ItemCompileArgs& a, ControlFontRegistry& fonts)
{
    CDrawObj& o = a.control;
    if (const Result<void> checked = check(o); !checked)
        return refuseControl(a, checked.Message());
    if (!cellUsable(a.ctx, o))
        return refuseControl(a, kCharacterItem.name, refusal::kFontTooLarge);
    if (!checkPlacement(a, o.m_rcPosition, kCharacterItem.name))
        return;
    const auto at = a.ctx.reserveHeader(kItemSize);
    if (!at)
        return;
    putFields(a, *at);

    // A 16-by-16 cell gives an 8-by-16 half-width cell.
    const int w = o.Param(block::kCellWidth), h = o.Param(block::kCellHeight);
    const GlyphCell half = glyphCell(a.ctx, w / 2, h);
    const GlyphCell full = glyphCell(a.ctx, w, h);
    Surface dc = glyphSurface(o.m_logfont, full);
    auto b = a.ctx.header().bytes();
    std::uint8_t shared = 0;

    const bool ascii = on(o, block::kEnglish);
    const char passwordGlyph = on(o, block::kHashPassword) ? '#' : '*';
    // ASCII uses key 2 with 128 glyphs, and the digit set uses key 3 for '#' passwords or key 1
    // otherwise, with 13 glyphs.
    const auto halfShared = sharedOrWrittenTable(
        a, fonts, dc, ascii ? kAsciiFontKey : passwordGlyph == '#' ? kHashDigitsFontKey : kDigitsFontKey, half, ascii ? kAsciiGlyphs : kDigitGlyphCount,
        [ascii, passwordGlyph](int g) {
            if (ascii)
                return std::string(1, static_cast<char>(g));
            // The last digit slot, index 12, renders the chosen password glyph instead of '*'.
            return std::string(1, g == kDigitGlyphCount - 1 ? passwordGlyph : kDigitGlyphs[g]);
        },
        *at + 20);
    if (!halfShared)
        return;
    shared |= *halfShared ? 0x40 : 0;
    putU16(b, *at + 56, static_cast<std::uint16_t>(half.slot));

    if (on(o, block::kChinese)) {
        const auto fullShared =
            sharedOrWrittenTable(a, fonts, dc, kFullFontKey, full, kFullWidthGlyphs, fullWidthGlyph, *at + 24);
        if (!fullShared)
            return;
        shared |= *fullShared ? 0x80 : 0;
        putU16(b, *at + 58, static_cast<std::uint16_t>(full.slot));
    }
    // The OR keeps the redraw and vertical-centre bits putFields already wrote.
    putU8(b, *at + 12, static_cast<std::uint8_t>(b[*at + 12] | shared));
}

} // namespace qv::items
