// The kinds' reference tables that the upkeep, the PLC requests, write enable, moves, regions
// and the common pages all filter: a slip in one table row would reach every one of them.
#include "model/params/kind_refs.h"
#include "model/shape/draw_obj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace qv {
namespace {

struct Span {
    int offset, width;
};

// Lists the bytes a reference owns in the block: its 4-byte index always, a 4-byte address and a
// 1-byte type only where those fields exist (not kNoField).
std::vector<Span> fieldsOf(const ControlRef& r)
{
    std::vector<Span> out{{r.index, 4}};
    if (r.address != kNoField)
        out.push_back({r.address, 4});
    if (r.type != kNoField)
        out.push_back({r.type, 1});
    return out;
}

// Half-open ranges overlap when each starts before the other ends: {10,4} and {13,1} overlap,
// while {10,4} and {14,1} do not.
bool overlap(Span a, Span b) { return a.offset < b.offset + b.width && b.offset < a.offset + a.width; }

TEST(KindRefs, PollRanksOfALinkedKindRunFromZeroWithoutGapOrRepeat)
{
    for (const KindRefs* kind : allKindRefs()) {
        SCOPED_TRACE(testing::Message() << kind->kind);
        std::vector<int> ranks;
        for (const ControlRef& r : kind->refs) {
            // A reference has a unit exactly when it has a link field, and a reference without a
            // unit must carry poll rank -1.
            EXPECT_EQ(r.unit == RefUnit::None, r.link == kNoField) << r.role;
            if (r.unit == RefUnit::None)
                EXPECT_EQ(r.pollRank, -1) << r.role;
            else
                ranks.push_back(r.pollRank);
        }
        // After sorting, the ranks must read 0, 1, 2, …: {2,0,1} passes, {0,2} fails at the second
        // place and so does {0,0}.
        std::sort(ranks.begin(), ranks.end());
        for (std::size_t i = 0; i < ranks.size(); ++i)
            EXPECT_EQ(ranks[i], static_cast<int>(i));
    }
}

TEST(KindRefs, EachReferenceHasItsOwnBytesInsideTheBlockAndItsOwnPurpose)
{
    for (const KindRefs* kind : allKindRefs()) {
        SCOPED_TRACE(testing::Message() << kind->kind);
        ASSERT_FALSE(kind->refs.empty());
        // Where a kind has a main reference it comes first (the binding check and the samples take it).
        EXPECT_TRUE(std::none_of(kind->refs.begin() + 1, kind->refs.end(), [](const ControlRef& r) { return r.purpose == RefRole::Main; }));
        // mainRequired must be true exactly when the first reference is a Main one, except for
        // buttons, where it must be false.
        EXPECT_EQ(kind->mainRequired, kind->refs.front().purpose == RefRole::Main && kind->kind != ShapeKind::Button);
        for (std::size_t i = 0; i < kind->refs.size(); ++i) {
            const ControlRef& a = kind->refs[i];
            // Every owned field must fit wholly inside the block: its offset is at least 0 and its
            // end at most kParamBlockSize.
            for (const Span f : fieldsOf(a))
                EXPECT_TRUE(f.offset >= 0 && f.offset + f.width <= static_cast<int>(kParamBlockSize)) << a.role;
            if (a.unit != RefUnit::None)
                EXPECT_LE(a.linkFields().bit().end(), static_cast<int>(kParamBlockSize)) << a.role;
            for (std::size_t j = i + 1; j < kind->refs.size(); ++j) {
                const ControlRef& b = kind->refs[j];
                // Pairs are taken once each (j after i): no two references of a kind may share a
                // purpose or any byte of index, address or type.
                EXPECT_NE(a.purpose, b.purpose) << a.role << " and " << b.role;
                for (const Span fa : fieldsOf(a))
                    for (const Span fb : fieldsOf(b))
                        EXPECT_FALSE(overlap(fa, fb)) << a.role << " at " << fa.offset << ", " << b.role << " at " << fb.offset;
            }
        }
    }
}

// All a reference's readers give, the link's five fields without what may follow them.
struct ReadBack {
    std::uint32_t on;
    std::int32_t index, address;
    int type;
    std::uint32_t bit;
    std::array<std::int32_t, 5> link;
    friend bool operator==(const ReadBack&, const ReadBack&) = default;
};

// Reads every field through r's own readers, copying the link's five values into an array so that
// operator== compares them all.
ReadBack readBack(const ControlRef& r, std::span<const std::uint8_t> block)
{
    const RefLink l = r.linkIn(block);
    return {r.switchIn(block), r.indexIn(block), r.addressIn(block), r.typeIn(block), r.bitIn(block),
            {l.target, l.elementType, l.station, l.elementNumber, l.allowOther}};
}

// A value with its field's top byte set, so a writer that stops short of the width shows.
std::uint32_t topByteSet(int width) { return 0x80u << (8 * (width - 1)); }

TEST(KindRefs, EachWriterWritesWhatItsReaderReadsAndNoOtherReferencesBytes)
{
    for (const KindRefs* kind : allKindRefs()) {
        for (const ControlRef& r : kind->refs) {
            SCOPED_TRACE(testing::Message() << kind->kind << ' ' << r.role);
            std::vector<std::uint8_t> block(kParamBlockSize);
            // The fill (i*7+3, cut to a byte) gives neighbouring bytes different values, so a
            // write that lands on a wrong byte changes what some reader returns.
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<std::uint8_t>(i * 7 + 3);
            const std::vector<std::uint8_t> before = block;
            std::vector<ReadBack> others;
            for (const ControlRef& o : kind->refs)
                others.push_back(readBack(o, block));

            // A reference with a switch gets a value with the switch field's top byte set, one
            // without gets 1; the bit works the same way, else 0. These are the values want
            // expects back.
            const std::uint32_t on = r.hasSwitch() ? topByteSet(r.option.width) : 1;
            const std::uint32_t bit = r.bit.present() ? topByteSet(r.bit.width) : 0;
            r.setSwitchIn(block, on);
            r.setIndexIn(block, 4321);
            r.setAddressIn(block, 65532);
            r.setTypeIn(block, 0x5A);
            r.setBitIn(block, bit);
            // What follows the link's five fields may be the reference's own index or address.
            const RefLink linkBefore = r.linkIn(block);
            // Only the five link fields are asked for, so the width code 6 and bit 7 in the value
            // must not land; this is checked against linkBefore below.
            r.setLinkIn(block, {1, 2, 3, 4, 5, 6, 7}, LinkExtent::Five);

            const bool linked = r.link != kNoField;
            // An absent address reads back -1, an absent type reads 0, and an unlinked reference
            // reads five zeros.
            const ReadBack want{on, 4321, r.address == kNoField ? -1 : 65532, r.type == kNoField ? 0 : 0x5A, bit,
                                linked ? std::array<std::int32_t, 5>{1, 2, 3, 4, 5} : std::array<std::int32_t, 5>{}};
            EXPECT_TRUE(readBack(r, block) == want);
            EXPECT_TRUE(r.on(block));
            EXPECT_EQ(r.linkIn(block).widthCode, linkBefore.widthCode) << "the five fields only";
            EXPECT_EQ(r.linkIn(block).bit, linkBefore.bit) << "the five fields only";
            // Every other reference of the kind must read exactly what it read before r was
            // written.
            for (std::size_t i = 0; i < kind->refs.size(); ++i) {
                if (&kind->refs[i] != &r)
                    EXPECT_TRUE(readBack(kind->refs[i], block) == others[i]) << kind->refs[i].role;
            }
            int changed = 0;
            for (std::size_t i = 0; i < block.size(); ++i)
                changed += block[i] != before[i];
            // The bound is the switch width, 4 for the index, 4 for the address, 1 for the type,
            // the bit width, and 20 for five 4-byte link fields. With no switch and no bit that is
            // at most 29 bytes.
            EXPECT_LE(changed, (r.hasSwitch() ? r.option.width : 0) + 4 + 4 + 1 + (r.bit.present() ? r.bit.width : 0) + 20);

            if (!linked)
                continue;
            // WithWidthCode writes the sixth value (6) but leaves the bit alone;
            // WithWidthCodeAndBit writes both, so the reader returns 8 and 9.
            r.setLinkIn(block, {1, 2, 3, 4, 5, 6, 7}, LinkExtent::WithWidthCode);
            EXPECT_EQ(r.linkIn(block).widthCode, 6);
            EXPECT_EQ(r.linkIn(block).bit, linkBefore.bit);
            r.setLinkIn(block, {1, 2, 3, 4, 5, 8, 9}, LinkExtent::WithWidthCodeAndBit);
            EXPECT_EQ(r.linkIn(block).widthCode, 8);
            EXPECT_EQ(r.linkIn(block).bit, 9);
        }
    }
}

TEST(KindRefs, LookUpByKindAndPurpose)
{
    // A rectangle has no reference table, a numeric input has an empty list, and an indicator has
    // no write-enable reference.
    EXPECT_EQ(kindRefsOf(ShapeKind::Rectangle), nullptr);
    EXPECT_TRUE(controlRefsOf(ShapeKind::NumericInput).empty());
    EXPECT_EQ(controlRefFor(ShapeKind::Indicator, RefRole::WriteEnable), nullptr);
    const ControlRef* move = controlRefFor(ShapeKind::Character, RefRole::Move);
    ASSERT_NE(move, nullptr);
    // The character's move reference keeps its index at byte 52 and its 4-byte option field at 48,
    // just before the index.
    EXPECT_EQ(move->index, 52);
    EXPECT_EQ(move->option.offset, 48);
    EXPECT_EQ(move->option.width, 4);
    const ControlRef* second = controlRefFor(ShapeKind::BitSwitch, RefRole::SeparateWrite);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->index, 120);
    EXPECT_EQ(second->address, 124);
    EXPECT_EQ(second->type, 128);
}

} // namespace
} // namespace qv
