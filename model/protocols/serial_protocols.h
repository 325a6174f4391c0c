#pragma once
// The serial protocols a port can run, one row each: the number the project stores (the
// index in the settings page's protocol list), the page's text and what the port needs, and
// for a protocol that polls a PLC as master its record: the driver file and its tag, how the
// property sheets' link targets name and group it, and the element types of its mapping
// table. The settings pages, the PLC mapping, the property sheets, the compiler's start map
// and the simulator's drivers all read these rows; nothing else writes a protocol number.
#include "model/vars/var_bank.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace qv::protocol {

enum Number : int {
    Free = 0,
    PanelBinary = 1,
    ResistiveTouch = 2,
    ModbusMaster = 3,
    I2C = 4,
    MitsubishiFx = 5,
    SiemensPpi = 6,
    DeltaDvp = 7,
    ModbusSlave = 8,
    FatekFb = 9,
    OmronCj = 10,
    CapacitiveTouch = 11,
    HmiVarCopy = 12,
    CustomTouch1 = 13,
    SerialForward = 14,
};

// An element type of a mapping table. Its place in the protocol's list is the type number the
// table's rows and the drivers use; place 0 is "无".
struct ElementType {
    std::string_view name;
    std::uint8_t width; // bytes per element in the variable memory; 0: one bit per element
    bool writable;      // run-time changes of the variable are written back to the PLC
};

// The element groups a property sheet's link target offers for the port's PLC.
enum class LinkFamily { Modbus, Fx, Siemens, Omron };

// The element types first..last of a protocol's list a rule of its mapping rows covers.
struct TypeRange {
    int first, last;
    constexpr bool holds(int type) const { return type >= first && type <= last; }
};

// A mapping row's element number or HMI address must be a multiple of `multiple`.
struct ElementAlignment {
    enum Field { Number, Address };
    TypeRange types;
    Field field;
    int multiple;
    std::string_view message;
};

// A mapping row's element number plus its count may not pass `end`.
struct ElementLimit {
    TypeRange types;
    int end;
    std::string_view message;
};

// The elements a bit reference's request asks for: as numbered, its one element, its group
// of eight by number, or the group of ten it sits in (X20..X27).
enum class BitGroup { Keep, Single, Byte, Decade };

struct BitRequests {
    // A request for an input or output bit (numbered with the bit as last decimal digit)
    // reads the group of ten it sits in; false: its group of eight by number.
    bool decimalGroups = false;
    // Elements a bit request asks for: its group of eight bits, or the one byte element where
    // the PLC numbers its bits inside bytes.
    std::uint16_t groupCount = 8;
    // A link place past its list (the sheet never stores one, it shows the first entry) keeps
    // the request it has always made: the type counted on from the list's first, grouped so.
    BitGroup pastRead = BitGroup::Keep, pastWrite = BitGroup::Keep;
    bool pastWriteAsLast = false; // a past write goes to the list's last entry instead
};

// Counters the PLC keeps wider from one number on: element type `elementType` of the protocol's
// table from element `first` on holds `width` bytes, and a link's hidden variable calls it
// `hiddenPart`. Absent (width 0) where the protocol's counters keep the type's width.
struct LongCounters {
    std::string_view elementType;
    std::string_view hiddenPart;
    std::uint16_t first = 0;
    std::uint8_t width = 0;
    constexpr bool present() const { return width != 0; }
};

struct PlcMaster {
    Number protocol;
    std::string_view fileFormat; // stored path of the port's driver file; %d is the port
    std::string_view tag;        // exactly six ASCII characters at the file's start
    bool usesStation;            // false: rows carry no station (stored 0, column hidden)
    bool usesAckDelay;           // the data are asked for an acknowledge delay after the request
    std::string_view linkLabel;  // the link target's PLC name; empty: the list text
    LinkFamily family;
    LongCounters longCounters;
    std::span<const ElementType> elementTypes;
    std::span<const ElementAlignment> alignments; // checked in order, the first failing refuses
    std::span<const ElementLimit> limits;
    BitRequests bits{};
    bool zeroStationBroadcasts = false; // station 0 is every station: nobody answers a read
    // The element type the user code's register write requests go to (the user program asks
    // for `count` registers of a station from the variable memory); 0: the port takes none.
    int userCodeWrites = 0;
};

// A line format a protocol requires of its port, in the settings page's codes.
struct LineFormat {
    int baud;
    int dataBits, stopBits, parity;
    std::string_view text; // as the refusal names it
};
inline constexpr LineFormat kSevenEven9600{9600, 1, 0, 2, "9600波特率，7位数据位，1位停止位，偶校验"};

// The device addresses (station byte) the panel answers to as a slave.
struct AddressRange {
    int low, high;
    constexpr bool present() const { return high > 0; }
};

// What the settings page asks of a port running the protocol, beyond its list text.
struct PortRules {
    int minLength = 0;            // a shorter protocol length is refused; 0: any
    bool firstPortOnly = false;   // runs on port 1's lines alone: port 2's length goes unchecked
    AddressRange deviceAddress{}; // absent: the port has no device address (the field hidden)
    bool autoUpload = false;      // sends the panel's changes to the host (the page offers the modes)
    bool touchController = false; // its bytes go to the panel's touch controller, which calibrates
    bool slaveStarts = false;     // the other settings give the HMI and register start addresses
    // Copies the variable memory to the other panel: its length follows the copied range, and
    // only one port may run it.
    bool copiesVariables = false;
    const LineFormat* lineFormat = nullptr; // the port's line must be so
    std::string_view plcName{};             // what the line format refusal calls the PLC
};

struct ProtocolInfo {
    int number;
    std::string_view listText;   // the text of the page's protocol list
    bool touch;                  // a touch-screen controller
    bool hasLength;              // has a length field and other settings
    bool receiveBuffer;          // the panel keeps a receive buffer of the port's length
    PortRules port{};
};

namespace table {

inline constexpr ElementType kNone{"无", 0, false};

inline constexpr std::array<ElementType, 5> kModbusElements{{
    kNone, {"线圈", 0, true}, {"离散输入", 0, false}, {"保持寄存器", 2, true}, {"输入寄存器", 2, false},
}};
inline constexpr std::array<ElementType, 7> kFxElements{{
    kNone, {"X", 0, false}, {"Y", 0, true}, {"M", 0, true}, {"D", 2, true}, {"C", 2, false}, {"T", 2, false},
}};
inline constexpr std::array<ElementType, 9> kS7Elements{{
    kNone, {"IB", 1, false}, {"QB", 1, true}, {"MB", 1, true}, {"VB", 1, true},
    {"VW", 2, true}, {"VD", 4, true}, {"C", 2, false}, {"T", 2, false},
}};
inline constexpr std::array<ElementType, 7> kDeltaElements{{
    kNone, {"X", 0, false}, {"Y", 0, true}, {"M", 0, true}, {"D", 2, true}, {"C", 2, false}, {"T", 2, false},
}};
inline constexpr LongCounters kDeltaLongCounters{"C", "CD", 200, 4}; // C200 on: 32-bit counters

inline constexpr std::array<ElementType, 7> kFatekElements{{
    kNone, {"X", 0, false}, {"Y", 0, true}, {"M", 0, true}, {"D", 2, true}, {"C", 2, false}, {"T", 2, false},
}};
inline constexpr std::array<ElementType, 6> kOmronElements{{
    kNone, {"CIO", 2, true}, {"W", 2, true}, {"D", 2, true}, {"C", 2, true}, {"T", 2, true},
}};

// Types `first` to `last` of `list` by name; without a last they run to the list's end.
consteval TypeRange TypesIn(std::span<const ElementType> list, std::string_view first, std::string_view last = {})
{
    TypeRange r{0, 255};
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].name == first)
            r.first = static_cast<int>(i);
        if (list[i].name == last)
            r.last = static_cast<int>(i);
    }
    if (r.first == 0 || (!last.empty() && r.last == 255))
        throw std::logic_error("no such element type");
    return r;
}

// The type number of `name` in `list`; a name the list lacks does not compile.
consteval int TypeNamed(std::span<const ElementType> list, std::string_view name)
{
    return TypesIn(list, name, name).first;
}

inline constexpr ElementAlignment kModbusAlignments[] = {
    {TypesIn(kModbusElements, "保持寄存器"), ElementAlignment::Address, 2, "ModBus寄存器类型的元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
};
inline constexpr ElementAlignment kFxAlignments[] = {
    {TypesIn(kFxElements, "X", "Y"), ElementAlignment::Number, 10, "PLC三菱FX系列X（输入）Y（输出）类型元件编号必须是10的整数倍，比如0，10，20，....."},
    {TypesIn(kFxElements, "M", "M"), ElementAlignment::Number, 8, "PLC三菱FX系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {TypesIn(kFxElements, "D"), ElementAlignment::Address, 2, "PLC三菱FX系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
};
inline constexpr ElementAlignment kS7Alignments[] = {
    {TypesIn(kS7Elements, "VW", "VW"), ElementAlignment::Number, 2, "PLC西门子S7-200系列VW类型元件编号必须是2的整数倍，比如0，2，4，....."},
    {TypesIn(kS7Elements, "VW", "VW"), ElementAlignment::Address, 2, "PLC西门子S7-200系列VW类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
    {TypesIn(kS7Elements, "VD", "VD"), ElementAlignment::Number, 4, "PLC西门子S7-200系列VD类型元件编号必须是4的整数倍，比如0，4，8，....."},
    {TypesIn(kS7Elements, "VD", "VD"), ElementAlignment::Address, 4, "PLC西门子S7-200系列VD类型元件对应的HMI变量起始地址必须是4的整数倍，比如0，4，8，....."},
    {TypesIn(kS7Elements, "C"), ElementAlignment::Address, 2, "PLC西门子S7-200系列C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
};
inline constexpr ElementAlignment kDeltaAlignments[] = {
    {TypesIn(kDeltaElements, "X", "Y"), ElementAlignment::Number, 10, "台达DeltaDVP系列X（输入）Y（输出）类型元件编号必须是10的整数倍，比如0，10，20，....."},
    {TypesIn(kDeltaElements, "M", "M"), ElementAlignment::Number, 8, "台达DeltaDVP系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {TypesIn(kDeltaElements, "D"), ElementAlignment::Address, 2, "台达DeltaDVP系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
};
inline constexpr ElementAlignment kFatekAlignments[] = {
    {TypesIn(kFatekElements, "X", "Y"), ElementAlignment::Number, 8, "FATEK_FB_Series系列X（输入）Y（输出）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {TypesIn(kFatekElements, "M", "M"), ElementAlignment::Number, 8, "FATEK_FB_Series系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {TypesIn(kFatekElements, "D"), ElementAlignment::Address, 2, "FATEK_FB_Series系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
};
inline constexpr ElementAlignment kOmronAlignments[] = {
    {TypesIn(kOmronElements, "CIO"), ElementAlignment::Address, 2, "OMRON_CJ_CS_CP系列元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
};

// The row's last element must have an address below 0x10000: the FX programming port writes
// byte addresses as four hex digits (words at 0x1000/0x0A00/0x0800 + 2n, single M bits forced
// at 0x0800 + n), the Delta DVP 16-bit device addresses (M 0xAA00 + n, D 0x8000 + n, C 0x0E00
// + n and T 0x0600 + n at the top of their ranges).
inline constexpr ElementLimit kFxLimits[] = {
    {TypesIn(kFxElements, "M", "M"), 63488, "PLC三菱FX系列M（中间继电器）类型元件编号加映射数量不得大于63488"},
    {TypesIn(kFxElements, "D", "D"), 30720, "PLC三菱FX系列D（寄存器）类型元件编号加映射数量不得大于30720"},
    {TypesIn(kFxElements, "C", "C"), 31488, "PLC三菱FX系列C（计数器）类型元件编号加映射数量不得大于31488"},
    {TypesIn(kFxElements, "T", "T"), 31744, "PLC三菱FX系列T（定时器）类型元件编号加映射数量不得大于31744"},
};
inline constexpr ElementLimit kDeltaLimits[] = {
    {TypesIn(kDeltaElements, "M", "M"), 22016, "台达DeltaDVP系列M（中间继电器）类型元件编号加映射数量不得大于22016"},
    {TypesIn(kDeltaElements, "D", "D"), 32768, "台达DeltaDVP系列D（寄存器）类型元件编号加映射数量不得大于32768"},
    {TypesIn(kDeltaElements, "C", "C"), 61952, "台达DeltaDVP系列C（计数器）类型元件编号加映射数量不得大于61952"},
    {TypesIn(kDeltaElements, "T", "T"), 64000, "台达DeltaDVP系列T（定时器）类型元件编号加映射数量不得大于64000"},
};

inline constexpr std::array<PlcMaster, 6> kPlcMasters{{
    {ModbusMaster, "\\NandFlash\\ModbusMasterCom%d.mod", "Modbus", true, false, {}, LinkFamily::Modbus, {}, kModbusElements, kModbusAlignments, {},
     {.pastWrite = BitGroup::Single, .pastWriteAsLast = true}, true, TypeNamed(kModbusElements, "保持寄存器")},
    {MitsubishiFx, "\\NandFlash\\MitsubishiFX2NCom%d.mod", "FX2N  ", false, false, {}, LinkFamily::Fx, {}, kFxElements, kFxAlignments, kFxLimits,
     {.decimalGroups = true, .pastWrite = BitGroup::Decade}},
    {SiemensPpi, "\\NandFlash\\SiemensS7-200PPICom%d.mod", "S7-PPI", true, true, {}, LinkFamily::Siemens, {}, kS7Elements, kS7Alignments, {},
     {.decimalGroups = true, .groupCount = 1, .pastWrite = BitGroup::Decade}},
    {DeltaDvp, "\\NandFlash\\DeltaDVPCom%d.mod", "Delta ", true, false, {}, LinkFamily::Fx, kDeltaLongCounters, kDeltaElements, kDeltaAlignments, kDeltaLimits,
     {.decimalGroups = true, .pastWrite = BitGroup::Decade}},
    {FatekFb, "\\NandFlash\\FATEK_FB_SeriesCom%d.mod", "FAT_FB", true, false, "永宏FATEK_FB_Series系列", LinkFamily::Fx, {},
     kFatekElements, kFatekAlignments, {}, {.pastRead = BitGroup::Byte, .pastWrite = BitGroup::Byte}},
    {OmronCj, "\\NandFlash\\OMRON_CJ_CS_CPCom%d.mod", "OMR_CJ", true, false, "欧姆龙OMRON_CJ_CS_CP系列", LinkFamily::Omron, {},
     kOmronElements, kOmronAlignments, {}, {.pastRead = BitGroup::Single, .pastWrite = BitGroup::Single}},
}};

// The shortest frame length a protocol that answers requests may be given.
inline constexpr int kMinFrameLength = 128;

inline constexpr std::array<ProtocolInfo, 15> kProtocols{{
    {Free, "自由协议（用户自定义）", false, false, false},
    {PanelBinary, "Velmora单片机协议", false, true, true,
     {.minLength = kMinFrameLength, .deviceAddress = {0, 255}, .autoUpload = true}},
    {ResistiveTouch, "Velmora电阻触摸屏协议", true, false, false, {.touchController = true}},
    {ModbusMaster, "Modbus RTU Master", false, true, true},
    {I2C, "I2C协议", false, true, true, {.minLength = kMinFrameLength, .firstPortOnly = true}},
    {MitsubishiFx, "Mitsubishi FX0n/FX2(三菱 PLC)", false, true, true, {.lineFormat = &kSevenEven9600, .plcName = "三菱FX系列PLC"}},
    {SiemensPpi, "Siemens S7-200 Series(西门子 PPI)", false, true, true},
    {DeltaDvp, "台达Delta DVP系列", false, true, true, {.lineFormat = &kSevenEven9600, .plcName = "台达DeltaDVP系列PLC"}},
    {ModbusSlave, "Modbus RTU Slave(从机)", false, true, true,
     {.minLength = kMinFrameLength, .deviceAddress = {0, 247}, .slaveStarts = true}},
    {FatekFb, "FATEK_FB_Series    ", false, true, true},
    {OmronCj, "OMRON_CJ_CS_CP     ", false, true, true},
    {CapacitiveTouch, "Velmora电容触摸屏协议", true, false, true},
    {HmiVarCopy, "HMI变量拷贝协议", false, true, true, {.copiesVariables = true}},
    {CustomTouch1, "订制触摸屏协议一", true, false, true},
    {SerialForward, "串口转发协议", false, true, true},
}};

// A row's place is its number, each master record names a row of its own, and the user
// code's register writes go to a type the PLC is written in, and long counters widen a word
// type of the row's own table.
constexpr bool rowsInPlace()
{
    for (std::size_t i = 0; i < kProtocols.size(); ++i)
        if (kProtocols[i].number != static_cast<int>(i))
            return false;
    for (std::size_t i = 0; i < kPlcMasters.size(); ++i) {
        if (kPlcMasters[i].protocol < 0 || static_cast<std::size_t>(kPlcMasters[i].protocol) >= kProtocols.size())
            return false;
        if (const auto w = static_cast<std::size_t>(kPlcMasters[i].userCodeWrites);
            w != 0 && (w >= kPlcMasters[i].elementTypes.size() || !kPlcMasters[i].elementTypes[w].writable))
            return false;
        if (const LongCounters& c = kPlcMasters[i].longCounters; c.present()) {
            bool named = false;
            for (const ElementType& t : kPlcMasters[i].elementTypes)
                named = named || (t.name == c.elementType && t.width != 0 && t.width < c.width);
            if (!named)
                return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (kPlcMasters[j].protocol == kPlcMasters[i].protocol)
                return false;
    }
    return true;
}
static_assert(rowsInPlace());

} // namespace table

// True when `rows` name each protocol of the list exactly once, or with `mastersOnly` each
// protocol that polls a PLC as master exactly once and no other: a table keyed by protocol
// checks itself so, and a protocol added to the list stops the compile until it has a row.
template <class Range, class KeyOf>
constexpr bool NamesEachProtocolOnce(const Range& rows, KeyOf keyOf, bool mastersOnly = false)
{
    std::array<int, table::kProtocols.size()> seen{};
    for (const auto& row : rows) {
        const int key = keyOf(row);
        if (key < 0 || static_cast<std::size_t>(key) >= seen.size())
            return false;
        seen[static_cast<std::size_t>(key)]++;
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        bool owed = true;
        if (mastersOnly) {
            owed = false;
            for (const PlcMaster& m : table::kPlcMasters)
                owed = owed || m.protocol == static_cast<int>(i);
        }
        if (seen[i] != (owed ? 1 : 0))
            return false;
    }
    return true;
}

constexpr std::span<const ProtocolInfo> AllProtocols() { return table::kProtocols; }
// The protocols that poll a PLC as master, in the list's order.
constexpr std::span<const PlcMaster> PlcMasters() { return table::kPlcMasters; }

// nullptr outside the list.
constexpr const ProtocolInfo* FindProtocol(int number)
{
    return number >= 0 && static_cast<std::size_t>(number) < table::kProtocols.size()
               ? &table::kProtocols[static_cast<std::size_t>(number)]
               : nullptr;
}

// Whether a port of this protocol polls a PLC through a mapping table: the one answer.
constexpr bool IsPlcMaster(int number)
{
    for (const PlcMaster& m : table::kPlcMasters)
        if (m.protocol == number)
            return true;
    return false;
}

// nullptr for a protocol that does not poll a PLC as master.
constexpr const PlcMaster* PlcMasterOf(int number)
{
    for (const PlcMaster& m : table::kPlcMasters)
        if (m.protocol == number)
            return &m;
    return nullptr;
}

constexpr bool UsesAckDelay(int number)
{
    const PlcMaster* m = PlcMasterOf(number);
    return m && m->usesAckDelay;
}

constexpr bool IsTouch(int number)
{
    const ProtocolInfo* p = FindProtocol(number);
    return p && p->touch;
}

// The settings page's rules for a port of the protocol; none outside the list.
constexpr PortRules PortRulesOf(int number)
{
    const ProtocolInfo* p = FindProtocol(number);
    return p ? p->port : PortRules{};
}

// A number outside the list shows the length field, as the page always did.
constexpr bool HasLengthSettings(int number)
{
    const ProtocolInfo* p = FindProtocol(number);
    return !p || p->hasLength;
}

// A number outside the list is given its buffer: the panel reserves rather than overruns.
constexpr bool NeedsReceiveBuffer(int number)
{
    const ProtocolInfo* p = FindProtocol(number);
    return !p || p->receiveBuffer;
}

// The name a property sheet's link target gives the port's PLC.
constexpr std::string_view LinkLabel(const PlcMaster& m)
{
    return m.linkLabel.empty() ? FindProtocol(m.protocol)->listText : m.linkLabel;
}

// Element type `type` of a master protocol; nullptr for "无" and outside the list.
constexpr const ElementType* FindElementType(int protocol, int type)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    return m && type >= 1 && static_cast<std::size_t>(type) < m->elementTypes.size()
               ? &m->elementTypes[static_cast<std::size_t>(type)]
               : nullptr;
}

// The bytes `count` elements of a type take at the type's own width: bits packed eight to a
// byte, else the type's width each. What a row of them fills in the variable memory is
// ReplyBytes, which knows the long counters.
constexpr std::size_t ElementBytes(const ElementType& t, int count)
{
    if (count < 1)
        return 0;
    const auto n = static_cast<std::size_t>(count);
    return t.width == 0 ? (n + 7) / 8 : n * t.width;
}

// 0 for "无" and a type outside the list.
constexpr std::size_t ElementBytes(int protocol, int type, int count)
{
    const ElementType* t = FindElementType(protocol, type);
    return t ? ElementBytes(*t, count) : 0;
}

// Whether element `number` of `type` is one of the protocol's long counters.
constexpr bool IsLongCounter(const PlcMaster& m, int type, std::uint32_t number)
{
    const LongCounters& c = m.longCounters;
    return c.present() && number >= c.first && type >= 1 && static_cast<std::size_t>(type) < m.elementTypes.size() &&
           m.elementTypes[static_cast<std::size_t>(type)].name == c.elementType;
}

// The bytes each element of `type` from `number` on holds: a long counter's width, else the
// type's (0 for bits, "无" and a type outside the list).
constexpr std::size_t ElementWidthAt(int protocol, int type, std::uint32_t number)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    if (m && IsLongCounter(*m, type, number))
        return m->longCounters.width;
    const ElementType* t = FindElementType(protocol, type);
    return t ? t->width : 0;
}

// The bytes a reply to a read of `count` elements from `number` on carries, and so the bytes
// of variable memory the row spans: as ElementBytes, long counters at their own width. A row
// is read at the width of its first element throughout, one starting below the long counters
// at the type's width even where it runs past them.
constexpr std::size_t ReplyBytes(int protocol, int type, std::uint32_t number, int count)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    if (m && IsLongCounter(*m, type, number))
        return ElementBytes(ElementType{{}, m->longCounters.width, false}, count);
    return ElementBytes(protocol, type, count);
}

// Whether a row of `count` elements from `number` on, filled in from HMI byte `hmiAddress`,
// stays inside the variable memory. The address and the count each in range can still reach
// past it (60 holding registers at 65534), and the panel would write beyond its bank.
constexpr bool RowInVariableMemory(int protocol, int type, std::uint32_t number, int count, std::int64_t hmiAddress)
{
    const auto bytes = static_cast<std::int64_t>(ReplyBytes(protocol, type, number, count));
    return bytes == 0 ? hmiAddress >= 0 && hmiAddress < kVarMemSize : isValidVarRange(hmiAddress, bytes);
}

// Whether run-time changes of elements of `type` go back to the PLC.
constexpr bool IsWritableElement(int protocol, int type)
{
    const ElementType* t = FindElementType(protocol, type);
    return t && t->writable;
}

// The type number of the element type called `name`; a name the protocol lacks does not
// compile.
consteval int ElementTypeOf(Number protocol, std::string_view name)
{
    for (const PlcMaster& m : table::kPlcMasters)
        if (m.protocol == protocol)
            for (std::size_t i = 1; i < m.elementTypes.size(); ++i)
                if (m.elementTypes[i].name == name)
                    return static_cast<int>(i);
    throw std::logic_error("no such element type");
}

} // namespace qv::protocol
