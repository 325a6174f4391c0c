// The fill operations of an address group: target lists by the ports' protocols, element
// types by family, the hidden variable's name, width and bit, refused input numbers, and
// stored values past the lists.
#include "props/address_group.h"
#include "props/control_pages.h"
#include "props/data_control_pages.h"
#include "props/link_targets.h"
#include "model/params/block_bytes.h"
#include "tests/props/landings.h"

#include <array>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// Protocol numbers as the fill functions and the target lists take them, one per PLC family these
// tests cover.
constexpr int kModbus = 3, kMitsubishi = 5, kSiemens = 6, kDelta = 7, kOmron = 10;

// One fill call and what it must leave behind. That is the hidden name; the width, bit and element
// number in the state; whether the bit sits in a word; and whether the input is refused.
struct FillCase {
    const char* what;
    int protocol1, protocol2;
    LinkKind link;
    bool isWrite;
    LinkGroupState in;
    std::string name;  // expected hidden name ("" none)
    std::uint32_t width;
    std::uint32_t bit;
    std::uint32_t elementNumber;
    bool bitInWord;
    bool refused;
};

// A PLC link group with target, element type, station, element number and bit; other members keep
// their defaults.
LinkGroupState plc(int target, int type, std::uint32_t station, std::uint32_t number, std::uint32_t bit = 0)
{
    LinkGroupState s;
    s.linkTarget = target;
    s.elementType = type;
    s.station = station;
    s.elementNumber = number;
    s.bit = bit;
    return s;
}

TEST(LinkFill, NamesWidthsAndBitsByFamily)
{
    // Bit numbers split as each family reads them. Mitsubishi X 17 is byte 1 bit 7 and X 18 is
    // refused, while M 10 is byte 1 bit 2. A refused input names byte 0 and resets bit and number
    // to 0. Register bits keep the typed bit and set bitInWord. Delta C 199 is a two-byte word and
    // C 200 a four-byte one, while Mitsubishi C 200 stays two bytes.
    const FillCase cases[] = {
        {"port 2 only, M 10", 1, kMitsubishi, LinkKind::Bit, false, plc(1, 2, 1, 10), "m_PlcCom2SlaveAdr1MB1", 1, 2, 10, false, false},
        {"X 17", kMitsubishi, 0, LinkKind::Bit, false, plc(1, 0, 1, 17), "m_PlcCom1SlaveAdr1IB1", 1, 7, 17, false, false},
        {"X 18 refused", kMitsubishi, 0, LinkKind::Bit, false, plc(1, 0, 1, 18, 5), "m_PlcCom1SlaveAdr1IB0", 1, 0, 0, false, true},
        {"Q 29 refused", kSiemens, 0, LinkKind::Bit, false, plc(1, 1, 3, 29), "m_PlcCom1SlaveAdr3QB0", 1, 0, 0, false, true},
        {"write Y 25", kMitsubishi, 0, LinkKind::Bit, true, plc(1, 0, 2, 25), "m_PlcCom1SlaveAdr2QB2", 1, 5, 25, false, false},
        {"discrete input 13", kModbus, 0, LinkKind::Bit, false, plc(1, 1, 1, 13), "m_PlcCom1SlaveAdr1IB1", 1, 5, 13, false, false},
        {"holding register bit", kModbus, 0, LinkKind::Bit, false, plc(1, 2, 4, 7, 12), "m_PlcCom1SlaveAdr4VW7", 2, 12, 7, true, false},
        {"input register bit", kModbus, 0, LinkKind::Bit, false, plc(1, 3, 4, 7, 3), "m_PlcCom1SlaveAdr4InW7", 2, 3, 7, true, false},
        {"CIO bit", kOmron, 0, LinkKind::Bit, false, plc(1, 0, 0, 9, 15), "m_PlcCom1SlaveAdr0QW9", 2, 15, 9, true, false},
        {"W bit write", kOmron, 0, LinkKind::Bit, true, plc(1, 1, 0, 9, 1), "m_PlcCom1SlaveAdr0MW9", 2, 1, 9, true, false},
        {"holding register 100", kModbus, 0, LinkKind::Word, false, plc(1, 0, 2, 100), "m_PlcCom1SlaveAdr2VW100", 2, 0, 100, false, false},
        {"input register", kModbus, kModbus, LinkKind::Word, false, plc(2, 1, 2, 5), "m_PlcCom2SlaveAdr2InW5", 2, 0, 5, false, false},
        {"Delta C 199", kDelta, 0, LinkKind::Word, false, plc(1, 1, 1, 199), "m_PlcCom1SlaveAdr1CW199", 2, 0, 199, false, false},
        {"Delta C 200", kDelta, 0, LinkKind::Word, false, plc(1, 1, 1, 200), "m_PlcCom1SlaveAdr1CD200", 4, 0, 200, false, false},
        {"Mitsubishi C 200", kMitsubishi, 0, LinkKind::Word, false, plc(1, 1, 1, 200), "m_PlcCom1SlaveAdr1CW200", 2, 0, 200, false, false},
        {"Siemens VB", kSiemens, 0, LinkKind::Word, false, plc(1, 0, 1, 10), "m_PlcCom1SlaveAdr1VB10", 1, 0, 10, false, false},
        {"Siemens VD", kSiemens, 0, LinkKind::Word, false, plc(1, 2, 1, 10), "m_PlcCom1SlaveAdr1VD10", 4, 0, 10, false, false},
        {"Omron T", kOmron, 0, LinkKind::Word, false, plc(1, 4, 1, 3), "m_PlcCom1SlaveAdr1TW3", 2, 0, 3, false, false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill writes width, bit and number back into the state it is given, so each case
        // starts from its own copy.
        LinkGroupState state = c.in;
        // Ports 1 and 2 carry the case's protocols; no HMI variable names are passed.
        const LinkFillContext context{c.protocol1, c.protocol2, {}};
        const LinkFill fill = c.link == LinkKind::Bit ? FillBitLinkCombos(c.isWrite, context, state)
                                                      : FillWordLinkCombos(c.isWrite, context, state);
        EXPECT_EQ(fill.hiddenName, c.name);
        // With a PLC target the variable list holds only the hidden name, selected at row 0 and
        // disabled.
        EXPECT_EQ(fill.variables, std::vector<std::string>{c.name});
        EXPECT_EQ(fill.variableSelection, 0);
        EXPECT_FALSE(fill.variableEnabled);
        EXPECT_EQ(state.widthCode, c.width);
        EXPECT_EQ(state.bit, c.bit);
        EXPECT_EQ(state.elementNumber, c.elementNumber);
        EXPECT_EQ(fill.bitInWord, c.bitInWord);
        // A refusal shows only through its message, which is kPlcAddressRefused.
        EXPECT_EQ(fill.refusal.empty(), !c.refused);
        if (c.refused)
            EXPECT_EQ(fill.refusal, kPlcAddressRefused);
    }
}

TEST(LinkFill, TargetListFollowsBothPortsProtocols)
{
    // The HMI entry comes first, then one entry for each port whose protocol has a PLC; protocols
    // 0, 1 and 2 add none in these calls.
    EXPECT_EQ(LinkTargetsOf(1, kMitsubishi),
              (std::vector<std::string>{"HMI变量", "<串口2的PLC：Mitsubishi FX0n/FX2(三菱 PLC)>和<HMI变量>"}));
    EXPECT_EQ(LinkTargetsOf(kModbus, kOmron),
              (std::vector<std::string>{"HMI变量", "<串口1的PLC：Modbus RTU Master>和<HMI变量>",
                                        "<串口2的PLC：欧姆龙OMRON_CJ_CS_CP系列>和<HMI变量>"}));
    EXPECT_EQ(LinkTargetsOf(0, 2), std::vector<std::string>{"HMI变量"});

    LinkGroupState s = plc(1, 0, 1, 1);
    const LinkFill siemensRead = FillBitLinkCombos(false, {kSiemens, 0, {}}, s);
    // The Siemens read list offers four bit types; the write list drops I.
    EXPECT_EQ(siemensRead.elementTypes, (std::vector<std::string>{"I", "Q", "M", "VW_Bit"}));
    const LinkFill siemensWrite = FillBitLinkCombos(true, {kSiemens, 0, {}}, s);
    EXPECT_EQ(siemensWrite.elementTypes, (std::vector<std::string>{"Q", "M", "VW_Bit"}));
    const LinkFill modbusWrite = FillWordLinkCombos(true, {kModbus, 0, {}}, s);
    // The Modbus word write list has a single entry.
    EXPECT_EQ(modbusWrite.elementTypes, std::vector<std::string>{"功能码:0x6/0x10(写保持寄存器)"});
}

TEST(LinkFill, ASwitchedLinkStartsAtItsPortsStationNeverTheBroadcast)
{
    // A switched target starts at the station of the port its index names. A stored 0, or a
    // station past one byte, starts at 1. The HMI target and targets past the list give none.
    const struct {
        int protocol1, protocol2;
        std::array<std::int32_t, 2> stations;
        std::int32_t target;
        std::optional<std::uint32_t> station;
    } cases[] = {
        {3, 8, {2, 5}, 1, 2u},             // port 1's station
        {3, 3, {2, 5}, 2, 5u},             // port 2's
        {8, 3, {2, 5}, 1, 5u},             // the only PLC target is port 2's
        {3, 0, {0, 0}, 1, 1u},             // 0 is the broadcast: 1
        {3, 0, {300, 0}, 1, 1u},           // no station byte holds it
        {3, 0, {255, 0}, 1, 255u},
        {3, 0, {2, 0}, 0, std::nullopt},   // the HMI target has none
        {3, 0, {2, 0}, 2, std::nullopt},   // past the list
        {1, 8, {2, 2}, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol1 << "/" << c.protocol2 << " target " << c.target);
        // The fourth member carries the two ports' stored stations.
        const LinkFillContext context{c.protocol1, c.protocol2, {}, c.stations};
        EXPECT_EQ(StartStationOf(context, c.target), c.station);
    }
}

TEST(LinkFill, HmiTargetAndAllowOtherListTheVariables)
{
    const std::vector<std::string> names = {"a", "b", "c"};
    const LinkFillContext context{kMitsubishi, 0, names};

    // Target 0 is the HMI variable, so the list shows the context's names, enabled.
    LinkGroupState hmi;
    hmi.varIndex = 2;
    hmi.bit = 9;
    const LinkFill bit = FillBitLinkCombos(false, context, hmi);
    EXPECT_EQ(bit.variables, names);
    EXPECT_EQ(bit.variableSelection, 2);
    EXPECT_TRUE(bit.variableEnabled);
    // The bit page sets width 1 and keeps the typed bit 9.
    EXPECT_EQ(hmi.widthCode, 1u);
    EXPECT_EQ(hmi.bit, 9u);
    EXPECT_TRUE(bit.elementTypes.empty());

    hmi.varIndex = 3;  // past the table: nothing selected
    const LinkFill word = FillWordLinkCombos(false, context, hmi);
    EXPECT_EQ(word.variableSelection, -1);
    // The word page sets width 2.
    EXPECT_EQ(hmi.widthCode, 2u);

    // Allow other on "X" 18: no name, no bit derived, no refusal; the width still set.
    LinkGroupState other = plc(1, 0, 1, 18, 4);
    other.allowOther = 1;
    other.varIndex = 1;
    // With allow other, the variable list is enabled even on a PLC target.
    const LinkFill otherFill = FillBitLinkCombos(false, context, other);
    EXPECT_TRUE(otherFill.hiddenName.empty());
    EXPECT_TRUE(otherFill.refusal.empty());
    EXPECT_EQ(otherFill.variables, names);
    EXPECT_EQ(otherFill.variableSelection, 1);
    EXPECT_TRUE(otherFill.variableEnabled);
    EXPECT_EQ(other.bit, 4u);
    EXPECT_EQ(other.elementNumber, 18u);
    EXPECT_EQ(other.widthCode, 1u);
}

TEST(LinkFill, StoredValuesPastTheListsNameNothingOrResetTheType)
{
    // Port 2's protocol gone: target 2 is past the list. Nothing selected, nothing named,
    // the stored group untouched.
    LinkGroupState past = plc(2, 1, 7, 40, 3);
    // A width the fill would not set, to show nothing is rewritten.
    past.widthCode = 4;
    const LinkGroupState before = past;
    // Port 2 has no protocol here, so target 2 is past the list.
    const LinkFill fill = FillWordLinkCombos(false, {kModbus, 0, {}}, past);
    EXPECT_EQ(fill.targetSelection, -1);
    EXPECT_TRUE(fill.hiddenName.empty());
    EXPECT_TRUE(fill.elementTypes.empty());
    EXPECT_FALSE(fill.variableEnabled);
    EXPECT_EQ(past.elementType, before.elementType);
    EXPECT_EQ(past.widthCode, before.widthCode);
    EXPECT_EQ(past.elementNumber, before.elementNumber);

    LinkGroupState negative = plc(-1, 0, 0, 0);
    // A negative target selects nothing either.
    EXPECT_EQ(FillBitLinkCombos(false, {kModbus, 0, {}}, negative).targetSelection, -1);

    // A Siemens "T" (4) stays past the write list of Modbus (one entry): reset to 0.
    LinkGroupState shrunk = plc(1, 4, 1, 100);
    // Type 4 has no entry in the single-entry Modbus write list.
    const LinkFill reset = FillWordLinkCombos(true, {kModbus, 0, {}}, shrunk);
    EXPECT_EQ(shrunk.elementType, 0);
    EXPECT_EQ(reset.elementTypeSelection, 0);
    // With the type reset, the name is built from the first write type and the stored station and
    // number.
    EXPECT_EQ(reset.hiddenName, "m_PlcCom1SlaveAdr1VW100");
}

TEST(HiddenVar, TypeByPageAndWidth)
{
    struct Case {
        HiddenVarType type;
        std::uint32_t width;
        const char* expected;
    } const cases[] = {
        {HiddenVarType::ByWidth, 1, "unsigned char"},  {HiddenVarType::ByWidth, 2, "unsigned short"},
        {HiddenVarType::ByWidth, 4, "unsigned int"},   {HiddenVarType::ByWidth, 0, "unsigned int"},
        {HiddenVarType::ShortOrInt, 1, "unsigned short"}, {HiddenVarType::ShortOrInt, 4, "unsigned int"},
        {HiddenVarType::Int, 1, "unsigned int"},
    };
    // By width, 1, 2 and 4 give char, short and int, and 0 gives int. ShortOrInt raises 1 to
    // short, and Int gives int for width 1.
    for (const Case& c : cases)
        EXPECT_EQ(HiddenVarTypeOf(c.type, c.width), c.expected) << static_cast<int>(c.type) << ' ' << c.width;
}

TEST(HiddenVar, NeededOnlyForAUsedPlcGroupWithoutAllowOther)
{
    // Siemens on port 1, so target 1 is a PLC and type 0 names a VB variable.
    const LinkFillContext context{kSiemens, 0, {}};
    AddressGroup group;
    group.link = LinkKind::Word;
    group.state = plc(1, 0, 1, 10);
    // Named with the group's default use. Switching use off, allowing other or choosing the HMI
    // target each drops the name.
    EXPECT_EQ(HiddenVarNeeded(group, context), "m_PlcCom1SlaveAdr1VB10");
    group.use = 0;
    EXPECT_EQ(HiddenVarNeeded(group, context), "");
    group.use = 1;
    group.state.allowOther = 1;
    EXPECT_EQ(HiddenVarNeeded(group, context), "");
    group.state.allowOther = 0;
    group.state.linkTarget = 0;
    EXPECT_EQ(HiddenVarNeeded(group, context), "");
}

TEST(CommonGroups, LoadAndCommitAtEachKindsOffsets)
{
    // Distinct values per field, a byte-wide use flag and an unchanged group left alone.
    std::array<std::uint8_t, 1024> block{};
    // Bytes i*13+5, so neighbouring fields load distinct values.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 13 + 5);
    const auto original = block;
    for (CommonGroup which : kCommonGroups) {
        for (ShapeKind kind : {ShapeKind::Button, ShapeKind::DynamicPicture, ShapeKind::RealTimeNumber, ShapeKind::Curve, ShapeKind::Indicator,
                               ShapeKind::BitSwitch, ShapeKind::RadioButton, ShapeKind::ProgressBar, ShapeKind::Character}) {
            // Pairs of group and kind that have no such group are skipped.
            if (!CommonGroupRef(which, kind))
                continue;
            AddressGroup g = LoadCommonGroup(which, kind, block);
            CommitGroup(g, block);
            // Loading and committing an unmarked group leaves the whole block as it was.
            EXPECT_EQ(block, original) << static_cast<int>(which) << ' ' << kind;
        }
    }
    // The button's hide group: use byte 126, index 172, then 248..272.
    AddressGroup hide = LoadCommonGroup(CommonGroup::Hide, ShapeKind::Button, block);
    hide.use = 1;
    // Values 1..6 and width 2 go to their own fields. The allow-other flag lands at 264 and the
    // bit at 272.
    hide.state = plc(1, 2, 3, 4, 5);
    hide.state.varIndex = 6;
    hide.state.allowOther = 1;
    hide.state.widthCode = 2;
    hide.changed = true;
    std::array<std::uint8_t, 1024> out = original;
    CommitGroup(hide, out);
    const std::pair<int, std::uint32_t> expected[] = {{172, 6}, {248, 1}, {252, 2}, {256, 3}, {260, 4}, {264, 1}, {268, 2}, {272, 5}};
    for (auto [offset, value] : expected)
        EXPECT_EQ(blockReadU(out, offset, 4), value) << offset;
    // The use flag is one byte: 126 takes it and 127 keeps its old value.
    EXPECT_EQ(out[126], 1);
    EXPECT_EQ(out[127], original[127]);
    int differing = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        differing += out[i] != original[i];
    // At most one use byte and eight four-byte fields change. A field whose new value shares bytes
    // with the old one changes fewer.
    EXPECT_LE(differing, 1 + 8 * 4);
}


// The group loaded from a block with no zero byte: committed unchanged-but-marked it leaves the
// block as it was; committed with a distinct value in every member it writes exactly `fields`
// and nothing else, and loads those values back.
void expectGroupWrites(const AddressGroup& loaded, const std::vector<Landing>& fields)
{
    std::array<std::uint8_t, 1024> block{};
    // Bytes 1..255 repeat, so no byte is zero and a zero written anywhere would show.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i % 255 + 1);
    const auto original = block;
    // Reloads with loaded's reference, reach, link, hidden type and direction; the values loaded
    // carries are not used.
    AddressGroup g = LoadGroup(loaded.ref, loaded.reach, loaded.link, loaded.hiddenType, loaded.isWrite, block);
    g.changed = true;
    CommitGroup(g, block);
    EXPECT_EQ(block, original) << "a group committed as it was loaded";

    // The use value's low byte is 0x01, which is what a one-byte flag keeps.
    g.use = 0x80000001u;
    g.state = plc(11, 12, 13, 14, 0x17);
    g.state.allowOther = 15;
    g.state.varIndex = 16;
    g.state.widthCode = 18;
    CommitGroup(g, block);
    // Only the listed fields change.
    expectLandings(original, block, fields);

    const AddressGroup back = LoadGroup(g.ref, g.reach, g.link, g.hiddenType, g.isWrite, block);
    const LinkGroupState& s = back.state;
    // The width code is not among the values checked after the reload.
    EXPECT_EQ((std::array<std::int64_t, 6>{s.varIndex, s.linkTarget, s.elementType, s.station, s.elementNumber, s.allowOther}),
              (std::array<std::int64_t, 6>{16, 11, 12, 13, 14, 15}));
}

// Every common page's group in each kind's block: switch, index, then the link's target,
// element type, station, element number, allow other, width code and (bit pages) bit.
TEST(CommonGroupRef, EachGroupWritesItsOwnFieldsOfEachKind)
{
    struct Row {
        CommonGroup group;
        ShapeKind kind;
        int use, useWidth, index, target, bit;  // the link's fields follow target 4 bytes apart
    };
    constexpr int kNoBit = -1;
    const Row rows[] = {
        {CommonGroup::Hide, ShapeKind::Button, 126, 1, 172, 248, 272},
        {CommonGroup::Hide, ShapeKind::DynamicPicture, 77, 1, 84, 144, 168},
        {CommonGroup::Hide, ShapeKind::RealTimeNumber, 107, 1, 112, 336, 360},
        {CommonGroup::Hide, ShapeKind::Curve, 853, 1, 860, 892, 916},
        {CommonGroup::Hide, ShapeKind::Indicator, 27, 1, 32, 76, 100},
        {CommonGroup::Hide, ShapeKind::BitSwitch, 30, 1, 36, 136, 160},
        {CommonGroup::Hide, ShapeKind::RadioButton, 15, 1, 44, 136, 160},
        {CommonGroup::Hide, ShapeKind::ProgressBar, 49, 1, 56, 96, 120},
        {CommonGroup::Hide, ShapeKind::Character, 64, 4, 68, 300, 324},
        {CommonGroup::WriteEnable, ShapeKind::Button, 212, 4, 216, 276, 300},
        {CommonGroup::WriteEnable, ShapeKind::RealTimeNumber, 176, 4, 180, 364, 388},
        {CommonGroup::WriteEnable, ShapeKind::BitSwitch, 52, 4, 56, 164, 188},
        {CommonGroup::WriteEnable, ShapeKind::RadioButton, 64, 4, 68, 164, 188},
        {CommonGroup::WriteEnable, ShapeKind::Character, 188, 4, 192, 328, 352},
        {CommonGroup::Move, ShapeKind::DynamicPicture, 76, 1, 80, 120, kNoBit},
        {CommonGroup::Move, ShapeKind::RealTimeNumber, 106, 1, 108, 312, kNoBit},
        {CommonGroup::Move, ShapeKind::Character, 48, 4, 52, 276, kNoBit},
        {CommonGroup::FontColor, ShapeKind::RealTimeNumber, 144, 4, 148, 264, kNoBit},
        {CommonGroup::FontColor, ShapeKind::Character, 156, 4, 160, 228, kNoBit},
        {CommonGroup::BackColor, ShapeKind::RealTimeNumber, 160, 4, 164, 288, kNoBit},
        {CommonGroup::BackColor, ShapeKind::Character, 172, 4, 176, 252, kNoBit},
    };
    int found = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(r.group) << ' ' << r.kind);
        ASSERT_NE(CommonGroupRef(r.group, r.kind), nullptr);
        // A one-byte use flag keeps the low byte 0x01 of 0x80000001; a four-byte one keeps the
        // whole value.
        std::vector<Landing> fields = {{r.use, r.useWidth, r.useWidth == 1 ? 0x01u : 0x80000001u},
                                       {r.index, 4, 16},
                                       {r.target, 4, 11},
                                       {r.target + 4, 4, 12},
                                       {r.target + 8, 4, 13},
                                       {r.target + 12, 4, 14},
                                       {r.target + 16, 4, 15},
                                       {r.target + 20, 4, 18}};
        if (r.bit != kNoBit)
            fields.push_back({r.bit, 4, 0x17});
        // The loaded values do not matter, because the helper reloads from its own block.
        expectGroupWrites(LoadCommonGroup(r.group, r.kind, {}), fields);
        ++found;
    }
    // No kind has a common group beyond the rows above.
    int groups = 0;
    // Counts every group over all kinds; matching the rows shows the table lists each one.
    for (CommonGroup which : kCommonGroups)
        for (int k = 0; k < kKindCount; ++k)
            groups += CommonGroupRef(which, static_cast<ShapeKind>(k)) != nullptr;
    EXPECT_EQ(groups, found);
}

// The basic pages' groups write the fields the pages were written with, field by field: index,
// link and, kept apart from the link, the bit; never the width code or bit after the link.
template <class IndexKind, class LinkKind>
std::vector<Landing> fieldByField(ParamField<std::int32_t, IndexKind> index, LinkFields<LinkKind> link, int bit = -1,
                                  int bitWidth = 4)
{
    // The index and the five link fields from target to allow other, each at the offset the page's
    // field names; the width code is left out.
    std::vector<Landing> out = {{index.offset, 4, 16},
                                {link.target().offset, 4, 11},
                                {link.elementType().offset, 4, 12},
                                {link.station().offset, 4, 13},
                                {link.elementNumber().offset, 4, 14},
                                {link.allowOther().offset, 4, 15}};
    // Bit pages add the bit at its own offset and width.
    if (bit >= 0)
        out.push_back({bit, bitWidth, 0x17});
    return out;
}

TEST(PageGroup, EachGroupWritesTheFieldsThePageWasWrittenWith)
{
    namespace bs = blocks::bit_switch;
    namespace lamp = blocks::lamp;
    const struct {
        const char* what;
        const ControlRef& ref;
        LinkKind link;
        std::vector<Landing> written;
    } cases[] = {
        {"switch read", kSwitchReadGroup, LinkKind::Bit,
         fieldByField(lamp::kBitIndex, bs::kBitLink, lamp::kBitNumber.offset, lamp::kBitNumber.width)},
        {"switch write", kSwitchWriteGroup, LinkKind::Bit,
         fieldByField(bs::kSecondIndex, bs::kSecondLink, bs::kSecondBit.offset, bs::kSecondBit.width)},
        {"indicator read", kIndicatorReadGroup, LinkKind::Bit,
         fieldByField(lamp::kBitIndex, blocks::indicator::kBitLink, lamp::kBitNumber.offset, lamp::kBitNumber.width)},
        {"radio read", kRadioReadGroup, LinkKind::Word, fieldByField(blocks::radio::kValueIndex, blocks::radio::kValueLink)},
        {"radio write", kRadioWriteGroup, LinkKind::Word, fieldByField(blocks::radio::kSecondIndex, blocks::radio::kSecondLink)},
        {"button operated", kButtonOperatedGroup, LinkKind::Word,
         fieldByField(blocks::button::kValueIndex, blocks::button::kValueLink)},
        {"number read", kNumberReadGroup, LinkKind::Word, fieldByField(blocks::number::kValueIndex, blocks::number::kReadLink)},
        {"number write", kNumberWriteGroup, LinkKind::Word,
         fieldByField(blocks::number::kOtherIndex, blocks::number::kOtherWriteLink)},
        {"picture read", kPictureReadGroup, LinkKind::Word,
         fieldByField(blocks::dynamic_picture::kFrameIndex, blocks::dynamic_picture::kFrameLink)},
        {"progress read", kProgressReadGroup, LinkKind::Word,
         fieldByField(blocks::progress_bar::kValueIndex, blocks::progress_bar::kValueLink)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each page group is loaded with page reach, the by-width hidden type and the read
        // direction.
        expectGroupWrites(LoadGroup(&c.ref, GroupReach::Page, c.link, HiddenVarType::ByWidth, false, {}), c.written);
    }
    EXPECT_EQ(kSwitchReadGroup.bit.width, 1) << "the shown bit is one byte, the written one four";
}

} // namespace
} // namespace qv::test
