#include "props/address_group.h"

#include "model/params/block_bytes.h"
#include "model/params/kind_refs.h"

#include <vector>

namespace qv {
namespace {

// A common page's group: the reference's index, its link with the width code and, for bit
// groups, the bit, behind the reference's switch.
GroupLayout commonLayout(const ControlRef& r)
{
    const LinkFields<void> link = r.linkFields();
    GroupLayout g = RefLinkLayout(r);
    g.use = r.option.offset;
    g.useWidth = r.option.width;
    g.widthCode = link.widthCode().offset;
    if (r.unit == RefUnit::Bit)
        g.bit = link.bit().offset;
    return g;
}

struct CommonGroupRule {
    CommonGroup group;
    RefRole purpose;
    LinkKind link;
    HiddenVarType hiddenType;
};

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
    return kCommonRules[0];
}

struct KindGroup {
    CommonGroup group;
    ShapeKind kind;
    GroupLayout layout;
};

// Every kind's common groups, made once from the kinds' reference tables.
const std::vector<KindGroup>& kindGroups()
{
    static const std::vector<KindGroup> groups = [] {
        std::vector<KindGroup> out;
        for (const CommonGroupRule& rule : kCommonRules)
            for (const KindRefs* kind : allKindRefs())
                if (const ControlRef* r = controlRefFor(kind->kind, rule.purpose))
                    out.push_back({rule.group, kind->kind, commonLayout(*r)});
        return out;
    }();
    return groups;
}

std::int32_t readInt(std::span<const std::uint8_t> block, int offset, std::int32_t fallback)
{
    return offset < 0 ? fallback : blockReadI32(block, offset, fallback);
}

void writeInt(std::span<std::uint8_t> block, int offset, std::uint32_t value, int width = 4)
{
    if (offset >= 0)
        blockWriteU(block, offset, width, value);
}

} // namespace

const GroupLayout* CommonGroupLayout(CommonGroup group, ShapeKind kind)
{
    for (const KindGroup& k : kindGroups())
        if (k.group == group && k.kind == kind)
            return &k.layout;
    return nullptr;
}

AddressGroup LoadCommonGroup(CommonGroup group, ShapeKind kind, std::span<const std::uint8_t> block)
{
    const CommonGroupRule& rule = ruleOf(group);
    const GroupLayout* layout = CommonGroupLayout(group, kind);
    return LoadGroup(layout ? *layout : GroupLayout{}, rule.link, rule.hiddenType, false, true, block);
}

AddressGroup LoadGroup(const GroupLayout& layout, LinkKind link, HiddenVarType hiddenType, bool isWrite, bool hasUse,
                       std::span<const std::uint8_t> block)
{
    AddressGroup g;
    g.layout = layout;
    g.link = link;
    g.hiddenType = hiddenType;
    g.isWrite = isWrite;
    g.hasUse = hasUse;
    if (hasUse && layout.use >= 0)
        g.use = blockReadU(block, layout.use, layout.useWidth);
    LinkGroupState& s = g.state;
    s.varIndex = readInt(block, layout.index, -1);
    g.loadedIndex = s.varIndex;
    s.linkTarget = readInt(block, layout.target, 0);
    s.elementType = readInt(block, layout.elementType, 0);
    s.station = static_cast<std::uint32_t>(readInt(block, layout.station, 0));
    s.elementNumber = static_cast<std::uint32_t>(readInt(block, layout.elementNumber, 0));
    s.allowOther = static_cast<std::uint32_t>(readInt(block, layout.allowOther, 0));
    s.widthCode = static_cast<std::uint32_t>(readInt(block, layout.widthCode, 0));
    if (layout.bit >= 0)
        s.bit = blockReadU(block, layout.bit, layout.bitWidth);
    return g;
}

void CommitGroup(const AddressGroup& g, std::span<std::uint8_t> block)
{
    const GroupLayout& l = g.layout;
    const LinkGroupState& s = g.state;
    if (!g.changed) {
        if (s.varIndex != g.loadedIndex)
            writeInt(block, l.index, static_cast<std::uint32_t>(s.varIndex));
        return;
    }
    if (g.hasUse && l.use >= 0)
        writeInt(block, l.use, g.use, l.useWidth);
    writeInt(block, l.index, static_cast<std::uint32_t>(s.varIndex));
    writeInt(block, l.target, static_cast<std::uint32_t>(s.linkTarget));
    writeInt(block, l.elementType, static_cast<std::uint32_t>(s.elementType));
    writeInt(block, l.station, s.station);
    writeInt(block, l.elementNumber, s.elementNumber);
    writeInt(block, l.allowOther, s.allowOther);
    writeInt(block, l.widthCode, s.widthCode);
    writeInt(block, l.bit, s.bit, l.bitWidth);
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
        return widthCode == 1 ? "unsigned char" : widthCode == 2 ? "unsigned short" : "unsigned int";
    case HiddenVarType::ShortOrInt: return widthCode == 4 ? "unsigned int" : "unsigned short";
    case HiddenVarType::Int: return "unsigned int";
    }
    return "unsigned int";
}

std::string HiddenVarNeeded(AddressGroup& group, const LinkFillContext& context)
{
    if (group.use == 0 || group.state.linkTarget == 0 || group.state.allowOther != 0)
        return {};
    // The fill works on a copy: a group the user left alone keeps its stored members.
    AddressGroup probe = group;
    LinkFill fill = FillGroup(probe, context);
    if (fill.hiddenName.empty())
        return {};
    if (group.changed)
        group.state = probe.state;
    return fill.hiddenName;
}

} // namespace qv
