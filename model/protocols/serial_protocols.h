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
    BitRequests bits{};
    bool zeroStationBroadcasts = false; // station 0 is every station: nobody answers a read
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
    bool autoUpload = false;      // the page offers the automatic upload modes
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
    {ModbusMaster, "\\NandFlash\\ModbusMasterCom%d.mod", "Modbus", true, false, {}, LinkFamily::Modbus, false, kModbusElements,
     {.pastWrite = BitGroup::Single, .pastWriteAsLast = true}, true},
    {MitsubishiFx, "\\NandFlash\\MitsubishiFX2NCom%d.mod", "FX2N  ", false, false, {}, LinkFamily::Fx, false, kFxElements,
     {.decimalGroups = true, .pastWrite = BitGroup::Decade}},
    {SiemensPpi, "\\NandFlash\\SiemensS7-200PPICom%d.mod", "S7-PPI", true, true, {}, LinkFamily::Siemens, false, kS7Elements,
     {.decimalGroups = true, .groupCount = 1, .pastWrite = BitGroup::Decade}},
    {DeltaDvp, "\\NandFlash\\DeltaDVPCom%d.mod", "Delta ", true, false, {}, LinkFamily::Fx, true, kDeltaElements,
     {.decimalGroups = true, .pastWrite = BitGroup::Decade}},
    {FatekFb, "\\NandFlash\\FATEK_FB_SeriesCom%d.mod", "FAT_FB", true, false, "永宏FATEK_FB_Series系列", LinkFamily::Fx, false,
     kFatekElements, {.pastRead = BitGroup::Byte, .pastWrite = BitGroup::Byte}},
    {OmronCj, "\\NandFlash\\OMRON_CJ_CS_CPCom%d.mod", "OMR_CJ", true, false, "欧姆龙OMRON_CJ_CS_CP系列", LinkFamily::Omron, false,
     kOmronElements, {.pastRead = BitGroup::Single, .pastWrite = BitGroup::Single}},
}};

// The shortest frame length a protocol that answers requests may be given.
inline constexpr int kMinFrameLength = 128;

inline constexpr std::array<ProtocolInfo, 15> kProtocols{{
    {Free, "自由协议（用户自定义）", false, false, false},
    {PanelBinary, "Velmora单片机协议", false, true, true,
     {.minLength = kMinFrameLength, .deviceAddress = {0, 255}, .autoUpload = true}},
    {ResistiveTouch, "Velmora电阻触摸屏协议", true, false, false},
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
