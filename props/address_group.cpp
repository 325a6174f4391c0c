/*
 * Loads, commits and fills address groups against a control's byte block, always through the
 * ControlRef's readers and writers. LoadGroup copies the reference's switch, index, link fields
 * and bit into the group's state, and the page edits that state. CommitGroup writes everything
 * back only when changed is set, otherwise only a moved index. HiddenVarNeeded uses a trial fill
 * to decide whether a hidden variable is needed.
 */
#include "props/address_group.h"

#include "model/params/kind_refs.h"

namespace qv {
namespace {

struct CommonGroupRule {
    CommonGroup group;
    RefRole purpose;
    LinkKind link;
    HiddenVarType hiddenType;
};

// One row per common group: the reference role it edits, whether its link names a bit or a word,
// and how its hidden variable is typed.
constexpr CommonGroupRule kCommonRules[] = {
    {CommonGroup::Hide, RefRole::Hide, LinkKind::Bit, HiddenVarType::ByWidth},
    {CommonGroup::WriteEnable, RefRole::WriteEnable, LinkKind::Bit, HiddenVarType::ByWidth},
    {CommonGroup::Move, RefRole::Move, LinkKind::Word, HiddenVarType::Int},
    {CommonGroup::FontColor, RefRole::FontColour, LinkKind::Word, HiddenVarType::ShortOrInt},
    {CommonGroup::BackColor, RefRole::BackColour, LinkKind::Word, HiddenVarType::ShortOrInt},
};

const CommonGroupRule& ruleOf(CommonGroup group)
{
    for (const CommonGroupRule& r : kCommonRules)
        if (r.group == group)
            return r;
    // Every CommonGroup value has a row, so this fallback to the hide row serves only values
    // outside the enum.
    return kCommonRules[0];
}

// How much of the link the group keeps: a common group's link carries the width code and, for
// bits, the bit after its five fields; a basic page's link is the five alone.
LinkExtent extentOf(const AddressGroup& g)
{
    if (g.reach == GroupReach::Page)
        return LinkExtent::Five;
    return g.ref->unit == RefUnit::Bit ? LinkExtent::WithWidthCodeAndBit : LinkExtent::WithWidthCode;
}

} // namespace

const ControlRef* CommonGroupRef(CommonGroup group, ShapeKind kind)
{
    return controlRefFor(kind, ruleOf(group).purpose);
}

AddressGroup LoadCommonGroup(CommonGroup group, ShapeKind kind, std::span<const std::uint8_t> block)
{
    const CommonGroupRule& rule = ruleOf(group);
    return LoadGroup(CommonGroupRef(group, kind), GroupReach::Common, rule.link, rule.hiddenType, false, block);
}

AddressGroup LoadGroup(const ControlRef* ref, GroupReach reach, LinkKind link, HiddenVarType hiddenType, bool isWrite,
                       std::span<const std::uint8_t> block)
{
    AddressGroup g;
    g.ref = ref;
    g.reach = reach;
    g.link = link;
    g.hiddenType = hiddenType;
    g.isWrite = isWrite;
    // With no reference the group keeps its defaults, and CommitGroup later writes nothing.
    if (!ref)
        return g;
    if (reach == GroupReach::Common)
        g.use = ref->switchIn(block);
    LinkGroupState& s = g.state;
    s.varIndex = ref->indexIn(block);
    // Kept so the commit can tell whether only the index moved.
    g.loadedIndex = s.varIndex;
    const RefLink l = ref->linkIn(block);
    s.linkTarget = l.target;
    s.elementType = l.elementType;
    s.station = static_cast<std::uint32_t>(l.station);
    s.elementNumber = static_cast<std::uint32_t>(l.elementNumber);
    s.allowOther = static_cast<std::uint32_t>(l.allowOther);
    const LinkExtent extent = extentOf(g);
    // A page group's width code stays at its default, since its link holds only the five fields.
    if (extent != LinkExtent::Five)
        s.widthCode = static_cast<std::uint32_t>(l.widthCode);
    if (extent == LinkExtent::WithWidthCodeAndBit)
        s.bit = static_cast<std::uint32_t>(l.bit);
    else if (reach == GroupReach::Page && ref->bit.present())
        s.bit = ref->bitIn(block);
    return g;
}

void CommitGroup(const AddressGroup& g, std::span<std::uint8_t> block)
{
    if (!g.ref)
        return;
    const ControlRef& r = *g.ref;
    const LinkGroupState& s = g.state;
    // Untouched groups keep their stored bytes; only an index changed by a hidden variable found
    // elsewhere is written.
    if (!g.changed) {
        if (s.varIndex != g.loadedIndex)
            r.setIndexIn(block, s.varIndex);
        return;
    }
    if (g.reach == GroupReach::Common)
        r.setSwitchIn(block, g.use);
    r.setIndexIn(block, s.varIndex);
    const RefLink link{s.linkTarget,
                       s.elementType,
                       static_cast<std::int32_t>(s.station),
                       static_cast<std::int32_t>(s.elementNumber),
                       static_cast<std::int32_t>(s.allowOther),
                       static_cast<std::int32_t>(s.widthCode),
                       static_cast<std::int32_t>(s.bit)};
    // A common bit group writes its width code and bit with the link; a page group writes the five
    // fields and then its bit through setBitIn.
    r.setLinkIn(block, link, extentOf(g));
    if (g.reach == GroupReach::Page)
        r.setBitIn(block, s.bit);
}

LinkFill FillGroup(AddressGroup& group, const LinkFillContext& context)
{
    return group.link == LinkKind::Bit ? FillBitLinkCombos(group.isWrite, context, group.state)
                                       : FillWordLinkCombos(group.isWrite, context, group.state);
}

std::string HiddenVarTypeOf(HiddenVarType type, std::uint32_t widthCode)
{
    switch (type) {
    case HiddenVarType::ByWidth:
        // Width code 1 gives unsigned char, 2 unsigned short, and anything else, 4 included,
        // unsigned int.
        return widthCode == 1 ? "unsigned char" : widthCode == 2 ? "unsigned short" : "unsigned int";
    case HiddenVarType::ShortOrInt: return widthCode == 4 ? "unsigned int" : "unsigned short";
    case HiddenVarType::Int: return "unsigned int";
    }
    return "unsigned int";
}

std::string HiddenVarNeeded(AddressGroup& group, const LinkFillContext& context)
{
    // No hidden variable for a switched-off group, a zero link target or a set allow-other flag.
    if (group.use == 0 || group.state.linkTarget == 0 || group.state.allowOther != 0)
        return {};
    // The fill works on a copy: a group the user left alone keeps its stored members.
    AddressGroup probe = group;
    LinkFill fill = FillGroup(probe, context);
    if (fill.hiddenName.empty())
        return {};
    // An unchanged group keeps its stored state even if the fill would alter it; a changed one
    // takes the filled state.
    if (group.changed)
        group.state = probe.state;
    return fill.hiddenName;
}

} // namespace qv
