#include "config/plcmap/plc_protocols.h"

#include <algorithm>
#include <array>

namespace qv::plcmap {
namespace {

constexpr std::array<std::string_view, 1> kNone{"无"};
constexpr std::array<std::string_view, 5> kModbusTypes{"无", "线圈", "离散输入", "保持寄存器", "输入寄存器"};
constexpr std::array<std::string_view, 7> kXymdctTypes{"无", "X", "Y", "M", "D", "C", "T"};
constexpr std::array<std::string_view, 9> kS7Types{"无", "IB", "QB", "MB", "VB", "VW", "VD", "C", "T"};
constexpr std::array<std::string_view, 6> kOmronTypes{"无", "CIO", "W", "D", "C", "T"};
constexpr std::array<int, 5> kModbusBits{0, 1, 1, 16, 16};
constexpr std::array<int, 7> kXymdctBits{0, 1, 1, 1, 16, 16, 16};
constexpr std::array<int, 9> kS7Bits{0, 8, 8, 8, 8, 16, 32, 16, 16};
constexpr std::array<int, 6> kOmronBits{0, 16, 16, 16, 16, 16};

const std::array<PlcProtocolInfo, 6> kProtocols{{
    {3, "\\NandFlash\\ModbusMasterCom%d.mod", "Modbus", kModbusTypes, true, kModbusBits},
    {5, "\\NandFlash\\MitsubishiFX2NCom%d.mod", "FX2N  ", kXymdctTypes, false, kXymdctBits},
    {6, "\\NandFlash\\SiemensS7-200PPICom%d.mod", "S7-PPI", kS7Types, true, kS7Bits},
    {7, "\\NandFlash\\DeltaDVPCom%d.mod", "Delta ", kXymdctTypes, true, kXymdctBits},
    {9, "\\NandFlash\\FATEK_FB_SeriesCom%d.mod", "FAT_FB", kXymdctTypes, true, kXymdctBits},
    {10, "\\NandFlash\\OMRON_CJ_CS_CPCom%d.mod", "OMR_CJ", kOmronTypes, true, kOmronBits},
}};

} // namespace

std::span<const PlcProtocolInfo> PlcProtocols() { return kProtocols; }

const PlcProtocolInfo* FindPlcProtocol(int protocol)
{
    for (const auto& p : kProtocols)
        if (p.protocol == protocol)
            return &p;
    return nullptr;
}

std::span<const std::string_view> ElementTypesOf(int protocol)
{
    const PlcProtocolInfo* p = FindPlcProtocol(protocol);
    return p ? p->elementTypes : std::span<const std::string_view>(kNone);
}

bool TagFitsProtocol(int protocol, std::string_view tag)
{
    constexpr int kFx = 5;
    const PlcProtocolInfo* own = FindPlcProtocol(protocol);
    if (!own)
        return false;
    for (const auto& p : kProtocols)
        if (p.tag == tag)
            return (protocol == kFx) == (p.protocol == kFx);
    return false;
}

int RowByteSpan(int protocol, int elementType, int count)
{
    const PlcProtocolInfo* p = FindPlcProtocol(protocol);
    if (!p || elementType < 1 || static_cast<std::size_t>(elementType) >= p->elementBits.size() || count < 1)
        return 1;
    const int bits = p->elementBits[static_cast<std::size_t>(elementType)];
    return std::max(1, (count * bits + 7) / 8);
}

std::string DriverFileName(int protocol, int port)
{
    const PlcProtocolInfo* p = FindPlcProtocol(protocol);
    if (!p)
        return {};
    std::string name(p->fileFormat);
    // The format holds ASCII only, so the placeholder can be replaced by plain search.
    name.replace(name.find("%d"), 2, std::to_string(port));
    return name;
}

} // namespace qv::plcmap
