#include "config/plcmap/mapping_rules.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "model/protocols/plc_master_files.h"

namespace qv::plcmap {
namespace {

enum class Field { Number, Address };

constexpr int kAny = 255;

// Element types first..last of a protocol, named; without a last they run to the list's end.
struct Types {
    protocol::Number protocol;
    int first, last;

    bool hold(int p, int type) const { return p == protocol && type >= first && type <= last; }
};
consteval Types types(protocol::Number p, std::string_view first, std::string_view last = {})
{
    return {p, protocol::ElementTypeOf(p, first), last.empty() ? kAny : protocol::ElementTypeOf(p, last)};
}

// An element rule applies to its types and asks the field to be a multiple of `multiple`.
struct ElementRule {
    Types types;
    Field field;
    int multiple;
    std::string_view message;
};

using enum protocol::Number;

constexpr std::array<ElementRule, 16> kElementRules{{
    {types(ModbusMaster, "保持寄存器"), Field::Address, 2, "ModBus寄存器类型的元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
    {types(MitsubishiFx, "X", "Y"), Field::Number, 10, "PLC三菱FX系列X（输入）Y（输出）类型元件编号必须是10的整数倍，比如0，10，20，....."},
    {types(MitsubishiFx, "M", "M"), Field::Number, 8, "PLC三菱FX系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {types(MitsubishiFx, "D"), Field::Address, 2, "PLC三菱FX系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
    {types(SiemensPpi, "VW", "VW"), Field::Number, 2, "PLC西门子S7-200系列VW类型元件编号必须是2的整数倍，比如0，2，4，....."},
    {types(SiemensPpi, "VW", "VW"), Field::Address, 2, "PLC西门子S7-200系列VW类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
    {types(SiemensPpi, "VD", "VD"), Field::Number, 4, "PLC西门子S7-200系列VD类型元件编号必须是4的整数倍，比如0，4，8，....."},
    {types(SiemensPpi, "VD", "VD"), Field::Address, 4, "PLC西门子S7-200系列VD类型元件对应的HMI变量起始地址必须是4的整数倍，比如0，4，8，....."},
    {types(SiemensPpi, "C"), Field::Address, 2, "PLC西门子S7-200系列C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
    {types(DeltaDvp, "X", "Y"), Field::Number, 10, "台达DeltaDVP系列X（输入）Y（输出）类型元件编号必须是10的整数倍，比如0，10，20，....."},
    {types(DeltaDvp, "M", "M"), Field::Number, 8, "台达DeltaDVP系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {types(DeltaDvp, "D"), Field::Address, 2, "台达DeltaDVP系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
    {types(FatekFb, "X", "Y"), Field::Number, 8, "FATEK_FB_Series系列X（输入）Y（输出）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {types(FatekFb, "M", "M"), Field::Number, 8, "FATEK_FB_Series系列M（中间继电器）类型元件编号必须是8的整数倍，比如0，8，16，....."},
    {types(FatekFb, "D"), Field::Address, 2, "FATEK_FB_Series系列D（寄存器）C（计数器）T（定时器）类型元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
    {types(OmronCj, "CIO"), Field::Address, 2, "OMRON_CJ_CS_CP系列元件对应的HMI变量起始地址必须是2的整数倍，比如0，2，4，....."},
}};

// The row's last element must have an address below 0x10000: the FX programming port writes
// byte addresses as four hex digits (words at 0x1000/0x0A00/0x0800 + 2n, single M bits forced
// at 0x0800 + n), the Delta DVP 16-bit device addresses (M 0xAA00 + n, D 0x8000 + n, C 0x0E00
// + n and T 0x0600 + n at the top of their ranges).
struct ElementLimit {
    Types types;
    int end;  // element number + count may not pass it
    std::string_view message;
};

constexpr std::array<ElementLimit, 8> kElementLimits{{
    {types(MitsubishiFx, "M", "M"), 63488, "PLC三菱FX系列M（中间继电器）类型元件编号加映射数量不得大于63488"},
    {types(MitsubishiFx, "D", "D"), 30720, "PLC三菱FX系列D（寄存器）类型元件编号加映射数量不得大于30720"},
    {types(MitsubishiFx, "C", "C"), 31488, "PLC三菱FX系列C（计数器）类型元件编号加映射数量不得大于31488"},
    {types(MitsubishiFx, "T", "T"), 31744, "PLC三菱FX系列T（定时器）类型元件编号加映射数量不得大于31744"},
    {types(DeltaDvp, "M", "M"), 22016, "台达DeltaDVP系列M（中间继电器）类型元件编号加映射数量不得大于22016"},
    {types(DeltaDvp, "D", "D"), 32768, "台达DeltaDVP系列D（寄存器）类型元件编号加映射数量不得大于32768"},
    {types(DeltaDvp, "C", "C"), 61952, "台达DeltaDVP系列C（计数器）类型元件编号加映射数量不得大于61952"},
    {types(DeltaDvp, "T", "T"), 64000, "台达DeltaDVP系列T（定时器）类型元件编号加映射数量不得大于64000"},
}};

struct RangeRule {
    int MappingEdit::*field;
    int low;
    int high;
    std::string_view label;
};

// Field ranges of the edit dialog; the count field itself takes up to 65536, the limit of 60
// is the separate check below.
constexpr std::array<RangeRule, 8> kRanges{{
    {&MappingEdit::station, 0, 247, "PLC设备地址"},
    {&MappingEdit::elementNumber, 0, 65535, "元件编号"},
    {&MappingEdit::count, 1, 65536, "映射数量"},
    {&MappingEdit::hmiAddress, 0, 65535, "HMI变量地址"},
    {&MappingEdit::screen, 0, 255, "画面号"},
    {&MappingEdit::commDelayMs, 0, 1000, "通讯延时(豪秒)"},
    {&MappingEdit::timeoutMs, 0, 10000, "超时延时(豪秒)"},
    {&MappingEdit::ackDelayMs, 0, 1000, "Ack延时(豪秒)"},
}};

} // namespace

MappingEdit DefaultEdit(int protocol)
{
    MappingEdit e;
    e.ackDelayMs = protocol::UsesAckDelay(protocol) ? 30 : 0;
    return e;
}

Result<void> CheckEdit(int protocol, const MappingEdit& edit)
{
    for (const RangeRule& r : kRanges) {
        const int v = edit.*r.field;
        if (v < r.low || v > r.high)
            return Failure{fmt::format("{}: {} .. {}", r.label, r.low, r.high)};
    }
    const auto types = protocol::ElementTypesOf(protocol);
    if (edit.elementType < 1 || static_cast<std::size_t>(edit.elementType) >= types.size())
        return Failure{"元件类型"};
    for (const ElementRule& r : kElementRules) {
        if (!r.types.hold(protocol, edit.elementType))
            continue;
        const int value = r.field == Field::Number ? edit.elementNumber : edit.hmiAddress;
        if (value % r.multiple != 0)
            return Failure{std::string(r.message)};
    }
    for (const ElementLimit& l : kElementLimits)
        if (l.types.hold(protocol, edit.elementType) && edit.elementNumber + edit.count > l.end)
            return Failure{std::string(l.message)};
    if (edit.count > kMaxCount)
        return Failure{"影射数量不得大于60，大于60的可以拆分成几条分别影射!!!"};
    return Done();
}

MappingRecord ToRecord(int protocol, int port, const MappingEdit& e)
{
    const protocol::PlcMaster* info = protocol::PlcMasterOf(protocol);
    MappingRecord r;
    r.station = static_cast<std::uint8_t>(info && !info->usesStation ? 0 : e.station);
    r.elementType = static_cast<std::uint8_t>(e.elementType);
    r.elementNumber = static_cast<std::uint16_t>(e.elementNumber);
    r.count = static_cast<std::uint16_t>(e.count);
    r.hmiAddress = static_cast<std::uint16_t>(e.hmiAddress);
    r.screen = static_cast<std::uint8_t>(e.screen);
    r.port = static_cast<std::uint8_t>(port);
    r.commDelay5 = static_cast<std::uint8_t>(e.commDelayMs / 5);
    r.ackDelay5 = static_cast<std::uint8_t>(e.ackDelayMs / 5);
    r.timeout5 = static_cast<std::uint16_t>(e.timeoutMs / 5);
    r.flags = e.writeOnly ? 1 : 0;
    return r;
}

MappingEdit ToEdit(const MappingRecord& r)
{
    MappingEdit e;
    e.station = r.station;
    e.elementType = r.elementType;
    e.elementNumber = r.elementNumber;
    e.count = r.count;
    e.hmiAddress = r.hmiAddress;
    e.screen = r.screen;
    e.commDelayMs = r.commDelay5 * 5;
    e.timeoutMs = r.timeout5 * 5;
    e.ackDelayMs = r.ackDelay5 * 5;
    e.writeOnly = r.writeOnly();
    return e;
}

} // namespace qv::plcmap
