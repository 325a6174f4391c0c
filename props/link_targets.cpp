/*
 * Computes what an address group's combos list and which hidden variable a PLC element names.
 * targetsOf builds the target list from the two ports' protocols, with the HMI target first.
 * fillTargets fills the targets and, for a PLC target, its family's element types, resetting an
 * out-of-range element type. The bit and word operations then derive the bit, the number and the
 * width code, and either name the hidden variable or list the project variables when allowOther is
 * set. The state passed in is updated as the page would be, so callers read both the LinkFill and
 * the changed state.
 */
#include "props/link_targets.h"

#include <string_view>

#include "model/protocols/link_families.h"
#include "model/protocols/serial_protocols.h"

namespace qv {
namespace {

using Protocol = protocol::PlcMaster;

using protocol::BitNumbering;
using protocol::LinkElement;
using protocol::LinkElementAt;
using protocol::LinkElements;

// Parallel vectors indexed by link target: entry 0 is the HMI target, then one entry per port
// whose protocol resolves.
struct Targets {
    std::vector<std::string> texts;
    std::vector<const Protocol*> protocols;  // nullptr for "HMI变量"
    std::vector<int> ports;
};

// A port whose protocol number resolves to nothing is skipped. With only port 2 configured, target
// 1 is port 2, and the ports vector keeps that mapping.
Targets targetsOf(std::int32_t protocol1, std::int32_t protocol2)
{
    Targets t;
    t.texts.emplace_back("HMI变量");
    t.protocols.push_back(nullptr);
    t.ports.push_back(0);
    const std::int32_t numbers[] = {protocol1, protocol2};
    for (int port = 1; port <= 2; ++port) {
        const Protocol* p = protocol::PlcMasterOf(numbers[port - 1]);
        if (!p)
            continue;
        t.texts.push_back(std::string("<串口") + std::to_string(port) + "的PLC：" + std::string(protocol::LinkLabel(*p)) + ">和<HMI变量>");
        t.protocols.push_back(p);
        t.ports.push_back(port);
    }
    return t;
}

// For port 1, station 3, part "X" and number 100, the name is m_PlcCom1SlaveAdr3X100.
std::string hiddenNameOf(int port, std::uint32_t station, std::string_view part, std::uint32_t number)
{
    std::string name = "m_PlcCom" + std::to_string(port) + "SlaveAdr" + std::to_string(station);
    name.append(part);
    return name + std::to_string(number);
}

// A stored index outside the variable names clears the selection to -1.
void listVariables(LinkFill& fill, const LinkFillContext& context, const LinkGroupState& state)
{
    fill.variables.assign(context.varNames.begin(), context.varNames.end());
    fill.variableSelection = state.varIndex >= 0 && static_cast<std::size_t>(state.varIndex) < context.varNames.size()
                                 ? state.varIndex
                                 : -1;
}

// The part shared by both operations up to the selected element type; nullptr when no PLC
// element is selected (the HMI target, or a target past the list).
const Protocol* fillTargets(bool bitGroup, bool isWrite, const LinkFillContext& context, LinkGroupState& state,
                            LinkFill& fill)
{
    Targets targets = targetsOf(context.protocol1, context.protocol2);
    fill.targets = std::move(targets.texts);
    // An out-of-range target leaves targetSelection at -1 and the element types empty, and returns
    // before the state is touched.
    if (state.linkTarget < 0 || static_cast<std::size_t>(state.linkTarget) >= fill.targets.size()) {
        fill.variableEnabled = false;
        return nullptr;
    }
    fill.targetSelection = state.linkTarget;
    // The variable combo is enabled for the HMI target, or when allowOther is set.
    fill.variableEnabled = state.allowOther != 0 || state.linkTarget == 0;
    const Protocol* protocol = targets.protocols[static_cast<std::size_t>(state.linkTarget)];
    if (!protocol) {
        listVariables(fill, context, state);
        // The HMI target's width code is 1 for a bit group and 2 for a word group.
        state.widthCode = bitGroup ? 1 : 2;
        return nullptr;
    }
    const auto types = LinkElements(protocol->family, bitGroup, isWrite);
    for (const LinkElement& e : types)
        fill.elementTypes.emplace_back(e.text);
    // A stored element type past the chosen family's list falls back to the first entry.
    if (!LinkElementAt(types, state.elementType))
        state.elementType = 0;
    fill.elementTypeSelection = state.elementType;
    fill.port = targets.ports[static_cast<std::size_t>(state.linkTarget)];
    return protocol;
}

// With allowOther set, the user chooses among the project variables; otherwise the combo holds
// only the hidden name, selected.
void nameOrList(LinkFill& fill, const LinkFillContext& context, const LinkGroupState& state, std::string name)
{
    if (state.allowOther != 0) {
        listVariables(fill, context, state);
        return;
    }
    fill.hiddenName = std::move(name);
    fill.variables = {fill.hiddenName};
    fill.variableSelection = 0;
}

} // namespace

// Target 0 (HMI) and targets past the list give nullopt. A held station of 0, below 0 or above 255
// starts at 1; for example, 300 gives 1.
std::optional<std::uint32_t> StartStationOf(const LinkFillContext& context, std::int32_t target)
{
    const Targets targets = targetsOf(context.protocol1, context.protocol2);
    if (target <= 0 || static_cast<std::size_t>(target) >= targets.ports.size())
        return std::nullopt;
    const std::int32_t held = context.stations[static_cast<std::size_t>(targets.ports[static_cast<std::size_t>(target)] - 1)];
    return held > 0 && static_cast<std::uint32_t>(held) <= kMaxStation ? static_cast<std::uint32_t>(held) : 1u;
}

// The lists of all PLC targets are concatenated, so two ports of one family list its types twice.
std::vector<std::string> AllElementTypesOf(bool bitGroup, bool isWrite, const LinkFillContext& context)
{
    std::vector<std::string> texts;
    for (const Protocol* p : targetsOf(context.protocol1, context.protocol2).protocols)
        if (p)
            for (const LinkElement& e : LinkElements(p->family, bitGroup, isWrite))
                texts.emplace_back(e.text);
    return texts;
}

std::vector<std::string> LinkTargetsOf(std::int32_t protocol1, std::int32_t protocol2)
{
    return targetsOf(protocol1, protocol2).texts;
}

LinkFill FillBitLinkCombos(bool isWrite, const LinkFillContext& context, LinkGroupState& state)
{
    LinkFill fill;
    const Protocol* protocol = fillTargets(true, isWrite, context, state, fill);
    if (!protocol)
        return fill;
    const LinkElement& element = *LinkElementAt(LinkElements(protocol->family, true, isWrite), state.elementType);
    fill.bitInWord = element.bits == BitNumbering::InWord;
    // The width code is 2 for a bit inside a word register and 1 for a plain bit.
    state.widthCode = fill.bitInWord ? 2 : 1;
    if (state.allowOther != 0) {
        listVariables(fill, context, state);
        return fill;
    }
    std::uint32_t number = state.elementNumber;
    // Decimal numbering takes the last digit as the bit: 123 gives bit 3 and number 12. A last
    // digit of 8 or 9 is refused and resets the element number, giving bit 0 and number 0. Octet
    // numbering takes the low three bits: 21 gives bit 5 and number 2. Word numbering keeps the
    // number unchanged.
    switch (element.bits) {
    case BitNumbering::Decimal:
        if (number % 10 >= 8) {
            fill.refusal = kPlcAddressRefused;
            state.elementNumber = number = 0;
        }
        state.bit = number % 10;
        number /= 10;
        fill.bitDerived = true;
        break;
    case BitNumbering::Octet:
        state.bit = number & 7;
        number >>= 3;
        fill.bitDerived = true;
        break;
    case BitNumbering::InWord:
    case BitNumbering::Word: break;
    }
    nameOrList(fill, context, state, hiddenNameOf(fill.port, state.station, element.hiddenPart, number));
    return fill;
}

LinkFill FillWordLinkCombos(bool isWrite, const LinkFillContext& context, LinkGroupState& state)
{
    LinkFill fill;
    const Protocol* protocol = fillTargets(false, isWrite, context, state, fill);
    if (!protocol)
        return fill;
    // The dereference relies on fillTargets having reset an out-of-range element type.
    const LinkElement& element = *LinkElementAt(LinkElements(protocol->family, false, isWrite), state.elementType);
    std::string_view part = element.hiddenPart;
    state.widthCode = protocol::LinkedType(*protocol, element).width;
    // A long counter's hidden variable is as wide as the counter.
    if (protocol::IsLongCounter(*protocol, protocol::ElementTypeNumber(*protocol, element.elementType), state.elementNumber)) {
        part = protocol->longCounters.hiddenPart;
        state.widthCode = protocol->longCounters.width;
    }
    // A word group names the element number unchanged.
    nameOrList(fill, context, state, hiddenNameOf(fill.port, state.station, part, state.elementNumber));
    return fill;
}

} // namespace qv
