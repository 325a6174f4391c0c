/*
 * Checks and converts the rows the mapping dialog edits. One table of member pointers gives each
 * numeric MappingEdit field its range; RangeOf reads it for the dialog, and CheckEdit reads it
 * too. CheckEdit then applies the protocol's element-type, alignment, count, element-limit and
 * variable-memory rules in that order and returns the first refusal. ToRecord and ToEdit convert
 * between dialog milliseconds and stored 5 ms units.
 */
#include "config/plcmap/mapping_rules.h"

#include <array>

#include <fmt/format.h>

#include "config/plcmap/plcmap_texts.h"
#include "model/protocols/serial_protocols.h"
#include "platform/text/format_gbk.h"

namespace qv::plcmap {
namespace {

// The field is named by member pointer, so one list serves both range lookup and checking; the
// label starts the refusal.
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

FieldRange RangeOf(int MappingEdit::*field)
{
    for (const RangeRule& r : kRanges)
        if (r.field == field)
            return {r.low, r.high};
    return {0, 0};
}

MappingEdit DefaultEdit(int protocol)
{
    MappingEdit e;
    e.ackDelayMs = protocol::UsesAckDelay(protocol) ? 30 : 0;
    return e;
}

Result<void> CheckEdit(int protocol, const MappingEdit& edit)
{
    // The dialog refuses these before it closes; a caller past it must not store a value
    // cut to the record's field.
    for (const RangeRule& r : kRanges) {
        const int v = edit.*r.field;
        if (v < r.low || v > r.high)
            return Failure{fmt::format("{}: {} .. {}", r.label, r.low, r.high)};
    }
    const protocol::PlcMaster* master = protocol::PlcMasterOf(protocol);
    // Types are 1-based and must stay below elementTypes.size(): a master with 6 entries accepts 1
    // to 5.
    if (!master || edit.elementType < 1 || static_cast<std::size_t>(edit.elementType) >= master->elementTypes.size())
        return Failure{text::kElementTypeField};
    for (const protocol::ElementAlignment& r : master->alignments) {
        if (!r.types.holds(edit.elementType))
            continue;
        // Each alignment rule covering the type tests either the element number or the HMI
        // address; with multiple 16, 32 passes and 33 is refused.
        const int value = r.field == protocol::ElementAlignment::Number ? edit.elementNumber : edit.hmiAddress;
        if (value % r.multiple != 0)
            return Failure{std::string(r.message)};
    }
    // The ranges allow counts up to 65536, but a row still maps at most 60 elements.
    if (edit.count > kMaxCount)
        return Failure{text::kCountTooLarge};
    for (const protocol::ElementLimit& l : master->limits)
        if (l.types.holds(edit.elementType) && edit.elementNumber + edit.count > l.end)
            return Failure{std::string(l.message)};
    if (!protocol::RowInVariableMemory(protocol, edit.elementType, static_cast<std::uint32_t>(edit.elementNumber),
                                       edit.count, edit.hmiAddress))
        return Failure{formatGbk(text::kPastVariableMemory, edit.hmiAddress,
                                 static_cast<int>(protocol::ReplyBytes(protocol, edit.elementType,
                                                                       static_cast<std::uint32_t>(edit.elementNumber), edit.count)),
                                 static_cast<int>(kVarMemSize))};
    return Done();
}

MappingRecord ToRecord(int protocol, int port, const MappingEdit& e)
{
    const protocol::PlcMaster* info = protocol::PlcMasterOf(protocol);
    MappingRecord r;
    // A protocol without stations stores station 0; an unknown protocol keeps the edit's value.
    r.station = static_cast<std::uint8_t>(info && !info->usesStation ? 0 : e.station);
    r.elementType = static_cast<std::uint8_t>(e.elementType);
    r.elementNumber = static_cast<std::uint16_t>(e.elementNumber);
    r.count = static_cast<std::uint16_t>(e.count);
    r.hmiAddress = static_cast<std::uint16_t>(e.hmiAddress);
    r.screen = static_cast<std::uint8_t>(e.screen);
    r.port = static_cast<std::uint8_t>(port);
    // Division truncates, so 12 ms is stored as 2 and reads back as 10 ms. The checked ranges keep
    // results in their fields (1000/5 = 200 for a byte, 10000/5 = 2000 for 16 bits).
    r.commDelay5 = static_cast<std::uint8_t>(e.commDelayMs / 5);
    r.ackDelay5 = static_cast<std::uint8_t>(e.ackDelayMs / 5);
    r.timeout5 = static_cast<std::uint16_t>(e.timeoutMs / 5);
    r.flags = e.writeOnly ? 1 : 0;
    return r;
}

// The port, and any flag bits other than write-only, are not carried into the edit.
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
