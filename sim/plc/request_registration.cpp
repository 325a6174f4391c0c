#include "sim/plc/request_registration.h"

#include <algorithm>
#include <optional>

#include "model/params/kind_refs.h"
#include "model/protocols/link_families.h"
#include "model/protocols/serial_protocols.h"
#include "sim/plc/plc_texts.h"
#include "sim/plc/protocol_drivers.h"

namespace qv::sim::plc {
namespace {

using namespace qv::protocol;

std::uint16_t overrideCount(std::uint8_t selector) { return selector == 1 ? 4 : selector == 2 ? 2 : 1; }

// A bit request reads the group its bit's numbering forms in the PLC.
BitGroup groupOf(const PlcMaster& m, BitNumbering bits)
{
    switch (bits) {
    case BitNumbering::Decimal: return m.bits.decimalGroups ? BitGroup::Decade : BitGroup::Byte;
    case BitNumbering::Octet: return BitGroup::Byte;
    case BitNumbering::InWord:
    case BitNumbering::Word: break;
    }
    return BitGroup::Single;
}

// The mapping type of the first entry counted on by `place` (wrapping as the stored byte does).
std::uint8_t countedOn(const PlcMaster& m, std::span<const LinkElement> list, std::int32_t place)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(ElementTypeNumber(m, list.front().elementType)) +
                                     static_cast<std::uint32_t>(place));
}

void addRequest(RegistrationContext& ctx, int port, const PlcMapRecord& r)
{
    auto& table = (*ctx.tables)[static_cast<std::size_t>(port - 1)];
    if (table.add(r) != PlcRequestTable::Added::Full)
        return;
    bool& reported = ctx.fullReported[static_cast<std::size_t>(port - 1)];
    if (!reported)
        ctx.lines.push_back(text::kPort + std::to_string(port) + text::kRequestsPastTable);
    reported = true;
}

} // namespace

std::optional<RequestShape> wordRequestShape(int protocol, std::int32_t place, std::int32_t address,
                                             std::uint16_t count)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    if (!m)
        return std::nullopt;
    // The write lists begin as the read lists do, so the read list answers both.
    const auto list = LinkElements(m->family, false, false);
    const LinkElement* e = LinkElementAt(list, place);
    return RequestShape{e ? static_cast<std::uint8_t>(ElementTypeNumber(*m, e->elementType)) : countedOn(*m, list, place),
                        address, count};
}

std::optional<RequestShape> bitRequestShape(int protocol, std::int32_t place, std::int32_t address, bool writeFlag)
{
    const PlcMaster* m = PlcMasterOf(protocol);
    if (!m)
        return std::nullopt;
    const auto list = LinkElements(m->family, true, writeFlag);
    const LinkElement* e = LinkElementAt(list, place);
    if (!e && writeFlag && m->bits.pastWriteAsLast)
        e = &list.back();
    RequestShape s;
    BitGroup group;
    if (e) {
        s.function = static_cast<std::uint8_t>(ElementTypeNumber(*m, e->elementType));
        group = groupOf(*m, e->bits);
    } else {
        s.function = countedOn(*m, list, place);
        group = writeFlag ? m->bits.pastWrite : m->bits.pastRead;
    }
    const std::uint16_t groupCount = m->bits.groupCount;
    switch (group) {
    case BitGroup::Single:
        s.element = address, s.count = 1;
        break;
    case BitGroup::Byte:
        s.element = address & ~7, s.count = groupCount;
        break;
    case BitGroup::Decade:
        s.element = address / 10 * 10, s.count = groupCount;
        break;
    case BitGroup::Keep:
        s.element = address, s.count = groupCount;
        break;
    }
    return s;
}

bool pollsAnyPlc(const std::array<PortLink, 2>& ports)
{
    return IsPlcMaster(ports[0].protocol) || IsPlcMaster(ports[1].protocol);
}

void RegisterPlcRequests(ShapeKind kind, std::span<const std::uint8_t> block, RegistrationContext& ctx)
{
    // This runs for every object at each simulation rebuild: without a port that polls a
    // PLC the block is not read at all.
    if (!pollsAnyPlc(ctx.ports))
        return;
    // Every linked reference switched on, in the order the panel polls them.
    const std::span<const ControlRef> refs = controlRefsOf(kind);
    for (int rank = 0; rank < static_cast<int>(refs.size()); ++rank) {
        const auto at = std::find_if(refs.begin(), refs.end(), [&](const ControlRef& r) { return r.pollRank == rank; });
        if (at == refs.end())
            break;
        const ControlRef& ref = *at;
        if (!ref.on(block))
            continue;
        const RefLink link = ref.linkIn(block);
        const std::int32_t target = link.target;
        // Only a port that polls a PLC as master has a table; a link to any other port (or a
        // target that is no port) registers nothing.
        if (target != 1 && target != 2)
            continue;
        const PortLink& port = ctx.ports[static_cast<std::size_t>(target - 1)];
        if (!IsPlcMaster(port.protocol))
            continue;
        const std::int32_t row = ref.indexIn(block);
        const std::int32_t hmi = row >= 0 && ctx.addressOf ? ctx.addressOf(row) : -1;
        if (hmi < 0 || hmi > 0xFFFF)
            continue; // a reply would have nowhere to go

        const std::int32_t type = link.elementType;
        const std::int32_t element = link.elementNumber;
        // A move reads as many words as its link's width code selects; a separate write is
        // requested as written.
        const std::optional<RequestShape> shape =
            ref.unit == RefUnit::Word
                ? wordRequestShape(port.protocol, type, element,
                                   ref.purpose == RefRole::Move ? overrideCount(static_cast<std::uint8_t>(link.widthCode)) : 1)
                : bitRequestShape(port.protocol, type, element, ref.purpose == RefRole::SeparateWrite);
        if (!shape)
            continue;

        PlcMapRecord r;
        const PlcMaster& master = *PlcMasterOf(port.protocol);
        r.station = master.usesStation ? static_cast<std::uint8_t>(link.station) : 0;
        r.elementType = shape->function;
        r.elementNumber = static_cast<std::uint16_t>(shape->element);
        r.count = shape->count;
        r.hmiAddress = static_cast<std::uint16_t>(hmi);
        r.screen = 255;
        r.port = static_cast<std::uint8_t>(target);
        r.commDelay5 = port.commDelay5;
        r.ackDelay5 = port.ackDelay5;
        r.timeout5 = port.timeout5;
        const auto index = static_cast<std::uint16_t>(row & 0xFFFE);
        r.flags = static_cast<std::uint8_t>(index & 0xFF);
        r.reserved = static_cast<std::uint8_t>(index >> 8);
        if (master.zeroStationBroadcasts && r.station == 0 && !ctx.dynamicStation)
            ctx.broadcastReads[static_cast<std::size_t>(target - 1)] = true;
        addRequest(ctx, target, r);
    }
}

} // namespace qv::sim::plc
