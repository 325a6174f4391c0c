#pragma once
// The element lists a property sheet's link target offers for a PLC family, and what each
// entry means: the element type of the port's protocol, named as in its table (its width is
// the link's), what the hidden variable's name calls it and how a bit entry's element number
// reads. A link stores its place in the list; the sheets and the simulator's request
// registration read the place back through these lists alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/protocols/serial_protocols.h"

namespace qv::protocol {

// How a bit element's number reads.
enum class BitNumbering {
    Word,     // a word entry: the number is the element
    Decimal,  // inputs and outputs: the last decimal digit is the bit, 8 and 9 do not exist
    Octet,    // eight bits to a byte
    InWord,   // a bit inside a word register: the number as typed, the bit typed by itself
};

struct LinkElement {
    std::string_view text;        // the sheet's list text
    std::string_view elementType; // its element type's name in the protocol's table
    std::string_view hiddenPart;  // what the hidden variable's name calls it ("m_PlcCom1SlaveAdr1VW100")
    BitNumbering bits = BitNumbering::Word;
};

struct LinkFamilyLists {
    LinkFamily family;
    std::span<const LinkElement> bitRead, bitWrite, wordRead, wordWrite;
};

namespace table {

using enum BitNumbering;

inline constexpr LinkElement kModbusBitRead[] = {
    {"功能码:0x1(读线圈)", "线圈", "MB", Octet},
    {"功能码:0x2(读离散输入)", "离散输入", "IB", Octet},
    {"功能码:0x3(读保持寄存器_Bit)", "保持寄存器", "VW", InWord},
    {"功能码:0x4(读输入寄存器_Bit)", "输入寄存器", "InW", InWord},
};
inline constexpr LinkElement kModbusBitWrite[] = {
    {"功能码:0x5/0xf(写线圈)", "线圈", "MB", Octet},
    {"功能码:0x6/0x10(写保持寄存器_Bit)", "保持寄存器", "VW", InWord},
};
inline constexpr LinkElement kModbusWordRead[] = {
    {"功能码:0x3(读保持寄存器)", "保持寄存器", "VW"},
    {"功能码:0x4(读输入寄存器)", "输入寄存器", "InW"},
};
inline constexpr LinkElement kModbusWordWrite[] = {{"功能码:0x6/0x10(写保持寄存器)", "保持寄存器", "VW"}};
inline constexpr LinkElement kFxBitRead[] = {
    {"X", "X", "IB", Decimal}, {"Y", "Y", "QB", Decimal}, {"M", "M", "MB", Octet}, {"D_Bit", "D", "VW", InWord}};
inline constexpr LinkElement kFxBitWrite[] = {{"Y", "Y", "QB", Decimal}, {"M", "M", "MB", Octet}, {"D_Bit", "D", "VW", InWord}};
inline constexpr LinkElement kFxWord[] = {{"D", "D", "VW"}, {"C", "C", "CW"}, {"T", "T", "TW"}};
inline constexpr LinkElement kSiemensBitRead[] = {
    {"I", "IB", "IB", Decimal}, {"Q", "QB", "QB", Decimal}, {"M", "MB", "MB", Octet}, {"VW_Bit", "VW", "VW", InWord}};
inline constexpr LinkElement kSiemensBitWrite[] = {
    {"Q", "QB", "QB", Decimal}, {"M", "MB", "MB", Octet}, {"VW_Bit", "VW", "VW", InWord}};
inline constexpr LinkElement kSiemensWord[] = {
    {"VB", "VB", "VB"}, {"VW", "VW", "VW"}, {"VD", "VD", "VD"}, {"C", "C", "CW"}, {"T", "T", "TW"}};
inline constexpr LinkElement kOmronBit[] = {
    {"CIO_Bit", "CIO", "QW", InWord}, {"W_Bit", "W", "MW", InWord}, {"D_Bit", "D", "VW", InWord}};
inline constexpr LinkElement kOmronWord[] = {
    {"CIO", "CIO", "QW"}, {"W", "W", "MW"}, {"D", "D", "VW"}, {"C", "C", "CW"}, {"T", "T", "TW"}};

inline constexpr LinkFamilyLists kLinkFamilies[] = {
    {LinkFamily::Modbus, kModbusBitRead, kModbusBitWrite, kModbusWordRead, kModbusWordWrite},
    {LinkFamily::Fx, kFxBitRead, kFxBitWrite, kFxWord, kFxWord},
    {LinkFamily::Siemens, kSiemensBitRead, kSiemensBitWrite, kSiemensWord, kSiemensWord},
    {LinkFamily::Omron, kOmronBit, kOmronBit, kOmronWord, kOmronWord},
};

} // namespace table

// The list a link of `family` offers: bit or word elements, for reading or writing.
constexpr std::span<const LinkElement> LinkElements(LinkFamily family, bool bit, bool write)
{
    for (const LinkFamilyLists& f : table::kLinkFamilies)
        if (f.family == family)
            return bit ? (write ? f.bitWrite : f.bitRead) : (write ? f.wordWrite : f.wordRead);
    return {};
}

// The entry at a link's stored place; nullptr past the list.
constexpr const LinkElement* LinkElementAt(std::span<const LinkElement> list, std::int32_t place)
{
    return place >= 0 && static_cast<std::size_t>(place) < list.size() ? &list[static_cast<std::size_t>(place)] : nullptr;
}

// The type number of `m`'s element type called `name`; 0 ("无") when it has none.
constexpr int ElementTypeNumber(const PlcMaster& m, std::string_view name)
{
    for (std::size_t i = 1; i < m.elementTypes.size(); ++i)
        if (m.elementTypes[i].name == name)
            return static_cast<int>(i);
    return 0;
}

// The element type `e` means for a port of `m`'s protocol (its family's; checked below).
constexpr const ElementType& LinkedType(const PlcMaster& m, const LinkElement& e)
{
    return m.elementTypes[static_cast<std::size_t>(ElementTypeNumber(m, e.elementType))];
}

namespace table {

// Every entry names an element type of each protocol of its family, and a family's word
// write list begins as its read list does (so a word request may read its place through the
// read list).
constexpr bool familiesResolve()
{
    for (const PlcMaster& m : kPlcMasters) {
        bool listed = false;
        for (const LinkFamilyLists& f : kLinkFamilies) {
            if (f.family != m.family)
                continue;
            listed = true;
            for (std::span<const LinkElement> list : {f.bitRead, f.bitWrite, f.wordRead, f.wordWrite})
                for (const LinkElement& e : list)
                    if (ElementTypeNumber(m, e.elementType) == 0)
                        return false;
            if (f.wordWrite.size() > f.wordRead.size())
                return false;
            for (std::size_t i = 0; i < f.wordWrite.size(); ++i)
                if (f.wordWrite[i].elementType != f.wordRead[i].elementType)
                    return false;
        }
        if (!listed)
            return false;
    }
    return true;
}
static_assert(familiesResolve());

} // namespace table

} // namespace qv::protocol
