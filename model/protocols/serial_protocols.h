#pragma once
// The serial protocols a port can run, one row each: the number the project stores (the
// index in the settings page's protocol list), the page's text and what the port needs, and
// for a protocol that polls a PLC as master its record: the driver file and its tag, how the
// property sheets' link targets name and group it, and the element types of its mapping
// table. The settings pages, the PLC mapping, the property sheets, the compiler's start map
// and the simulator's drivers all read these rows; nothing else writes a protocol number.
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

struct PlcMaster {
    Number protocol;
    std::string_view fileFormat; // stored path of the port's driver file; %d is the port
    std::string_view tag;        // exactly six ASCII characters at the file's start
    bool usesStation;            // false: rows carry no station (stored 0, column hidden)
    bool usesAckDelay;           // the data are asked for an acknowledge delay after the request
    std::string_view linkLabel;  // the link target's PLC name; empty: the list text
    LinkFamily family;
    bool longCounters;           // "C" from 200 on are 32-bit counters
    std::span<const ElementType> elementTypes;
    // A request for an input or output bit (numbered with the bit as last decimal digit)
    // reads the group of ten it sits in (X20..X27); false: its group of eight by number.
    bool decimalBitGroups = false;
    // Elements a bit request asks for: its group of eight bits, or the one byte element where
    // the PLC numbers its bits inside bytes.
    std::uint16_t bitGroupCount = 8;
};

struct ProtocolInfo {
    int number;
    std::string_view listText;   // the text of the page's protocol list
    bool touch;                  // a touch-screen controller
    bool hasLength;              // has a length field and other settings
    bool receiveBuffer;          // the panel keeps a receive buffer of the port's length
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
    {"VW", 2, true}, {"VD", 4, true}, {"C", 2, true}, {"T", 2, true},
}};
inline constexpr std::array<ElementType, 7> kDeltaElements{{
    kNone, {"X", 0, false}, {"Y", 0, true}, {"M", 0, true}, {"D", 2, true}, {"C", 2, true}, {"T", 2, true},
}};
inline constexpr std::array<ElementType, 7> kFatekElements{{
    kNone, {"X", 0, false}, {"Y", 0, true}, {"M", 0, true}, {"D", 2, true}, {"C", 2, false}, {"T", 2, false},
}};
inline constexpr std::array<ElementType, 6> kOmronElements{{
    kNone, {"CIO", 2, true}, {"W", 2, true}, {"D", 2, true}, {"C", 2, true}, {"T", 2, true},
}};

inline constexpr std::array<PlcMaster, 6> kPlcMasters{{
    {ModbusMaster, "\\NandFlash\\ModbusMasterCom%d.mod", "Modbus", true, false, {}, LinkFamily::Modbus, false, kModbusElements},
    {MitsubishiFx, "\\NandFlash\\MitsubishiFX2NCom%d.mod", "FX2N  ", false, false, {}, LinkFamily::Fx, false, kFxElements, true},
    {SiemensPpi, "\\NandFlash\\SiemensS7-200PPICom%d.mod", "S7-PPI", true, true, {}, LinkFamily::Siemens, false, kS7Elements, true, 1},
    {DeltaDvp, "\\NandFlash\\DeltaDVPCom%d.mod", "Delta ", true, false, {}, LinkFamily::Fx, true, kDeltaElements, true},
    {FatekFb, "\\NandFlash\\FATEK_FB_SeriesCom%d.mod", "FAT_FB", true, false, "永宏FATEK_FB_Series系列", LinkFamily::Fx, false,
     kFatekElements},
    {OmronCj, "\\NandFlash\\OMRON_CJ_CS_CPCom%d.mod", "OMR_CJ", true, false, "欧姆龙OMRON_CJ_CS_CP系列", LinkFamily::Omron, false,
     kOmronElements},
}};

inline constexpr std::array<ProtocolInfo, 15> kProtocols{{
    {Free, "自由协议（用户自定义）", false, false, false},
    {PanelBinary, "Velmora单片机协议", false, true, true},
    {ResistiveTouch, "Velmora电阻触摸屏协议", true, false, false},
    {ModbusMaster, "Modbus RTU Master", false, true, true},
    {I2C, "I2C协议", false, true, true},
    {MitsubishiFx, "Mitsubishi FX0n/FX2(三菱 PLC)", false, true, true},
    {SiemensPpi, "Siemens S7-200 Series(西门子 PPI)", false, true, true},
    {DeltaDvp, "台达Delta DVP系列", false, true, true},
    {ModbusSlave, "Modbus RTU Slave(从机)", false, true, true},
    {FatekFb, "FATEK_FB_Series    ", false, true, true},
    {OmronCj, "OMRON_CJ_CS_CP     ", false, true, true},
    {CapacitiveTouch, "Velmora电容触摸屏协议", true, false, true},
    {HmiVarCopy, "HMI变量拷贝协议", false, true, true},
    {CustomTouch1, "订制触摸屏协议一", true, false, true},
    {SerialForward, "串口转发协议", false, true, true},
}};

// A row's place is its number, and each master record names a row of its own.
constexpr bool rowsInPlace()
{
    for (std::size_t i = 0; i < kProtocols.size(); ++i)
        if (kProtocols[i].number != static_cast<int>(i))
            return false;
    for (std::size_t i = 0; i < kPlcMasters.size(); ++i) {
        if (kPlcMasters[i].protocol < 0 || static_cast<std::size_t>(kPlcMasters[i].protocol) >= kProtocols.size())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kPlcMasters[j].protocol == kPlcMasters[i].protocol)
                return false;
    }
    return true;
}
static_assert(rowsInPlace());

} // namespace table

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

// The bytes `count` elements of a type fill in the variable memory, and a read of them
// carries: bits packed eight to a byte, else the type's width each.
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
