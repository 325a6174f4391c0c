// The kinds' reference tables that the upkeep, the PLC requests, write enable, moves, regions
// and the common pages all filter: a slip in one table row would reach every one of them.
#include "model/params/kind_refs.h"
#include "model/shape/draw_obj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qv {
namespace {

struct Span {
    int offset, width;
};

std::vector<Span> fieldsOf(const ControlRef& r)
{
    std::vector<Span> out{{r.index, 4}};
    if (r.address != kNoField)
        out.push_back({r.address, 4});
    if (r.type != kNoField)
        out.push_back({r.type, 1});
    return out;
}

bool overlap(Span a, Span b) { return a.offset < b.offset + b.width && b.offset < a.offset + a.width; }

TEST(KindRefs, PollRanksOfALinkedKindRunFromZeroWithoutGapOrRepeat)
{
    for (const KindRefs* kind : allKindRefs()) {
        SCOPED_TRACE(testing::Message() << kind->kind);
        std::vector<int> ranks;
        for (const ControlRef& r : kind->refs) {
            EXPECT_EQ(r.unit == RefUnit::None, r.link == kNoField) << r.role;
            if (r.unit == RefUnit::None)
                EXPECT_EQ(r.pollRank, -1) << r.role;
            else
                ranks.push_back(r.pollRank);
        }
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
        EXPECT_EQ(kind->mainRequired, kind->refs.front().purpose == RefRole::Main && kind->kind != ShapeKind::Button);
        for (std::size_t i = 0; i < kind->refs.size(); ++i) {
            const ControlRef& a = kind->refs[i];
            for (const Span f : fieldsOf(a))
                EXPECT_TRUE(f.offset >= 0 && f.offset + f.width <= static_cast<int>(kParamBlockSize)) << a.role;
            if (a.unit != RefUnit::None)
                EXPECT_LE(a.linkFields().bit().end(), static_cast<int>(kParamBlockSize)) << a.role;
            for (std::size_t j = i + 1; j < kind->refs.size(); ++j) {
                const ControlRef& b = kind->refs[j];
                EXPECT_NE(a.purpose, b.purpose) << a.role << " and " << b.role;
                for (const Span fa : fieldsOf(a))
                    for (const Span fb : fieldsOf(b))
                        EXPECT_FALSE(overlap(fa, fb)) << a.role << " at " << fa.offset << ", " << b.role << " at " << fb.offset;
            }
        }
    }
}

TEST(KindRefs, LookUpByKindAndPurpose)
{
    EXPECT_EQ(kindRefsOf(ShapeKind::Rectangle), nullptr);
    EXPECT_TRUE(controlRefsOf(ShapeKind::NumericInput).empty());
    EXPECT_EQ(controlRefFor(ShapeKind::Indicator, RefRole::WriteEnable), nullptr);
    const ControlRef* move = controlRefFor(ShapeKind::Character, RefRole::Move);
    ASSERT_NE(move, nullptr);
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
