/*
 * Checks the rule a kind-keyed table applies when it is compiled: each kind of its set must be
 * named exactly once. Rows whose key is empty are skipped. Each coverage case breaks that rule one
 * way, and the check runs both at run time and inside a static_assert. The file also checks that
 * rows are found by their kind and not by their place, and that the model's kind sets agree with
 * its per-kind info rows.
 */
#include "model/shape/shape_kind.h"

#include <gtest/gtest.h>

#include <optional>

namespace qv::test {
namespace {

struct Row {
    ShapeKind kind;
    int value;
};

// The three-kind set that every table in these tests is keyed on.
constexpr KindSet kThree = KindSet::Of({ShapeKind::Line, ShapeKind::Button, ShapeKind::AreaControl});

// The check a table runs when it is compiled, on rows that break it one way each.
struct CoverageCase {
    const char* what;
    std::array<Row, 3> rows;
    bool covers;
};
constexpr CoverageCase kCoverage[] = {
    {"each kind once, in any order", {{{ShapeKind::AreaControl, 1}, {ShapeKind::Line, 2}, {ShapeKind::Button, 3}}}, true},
    {"a kind twice, one missing", {{{ShapeKind::Line, 1}, {ShapeKind::Line, 2}, {ShapeKind::Button, 3}}}, false},
    {"a kind outside the set", {{{ShapeKind::Line, 1}, {ShapeKind::Button, 2}, {ShapeKind::Text, 3}}}, false},
    {"a code outside the model", {{{ShapeKind::Line, 1}, {ShapeKind::Button, 2}, {KindFromCode(kKindCount), 3}}}, false},
};

TEST(KindTable, TheCoverageCheckRefusesAMissingRepeatedOrStrayKind)
{
    for (const CoverageCase& c : kCoverage)
        EXPECT_EQ(NamesEachKindOnce(kThree, c.rows, [](const Row& r) { return r.kind; }), c.covers) << c.what;
    // Compiling this line proves that NamesEachKindOnce can run in a constant expression.
    static_assert(NamesEachKindOnce(kThree, kCoverage[0].rows, [](const Row& r) { return r.kind; }));
    // Rows without a kind (a tool that makes nothing) are passed over.
    constexpr std::optional<ShapeKind> keys[] = {std::nullopt, ShapeKind::Button, ShapeKind::Line, ShapeKind::AreaControl};
    // The empty key is passed over, so four keys with one empty still cover the three kinds.
    EXPECT_TRUE(NamesEachKindOnce(kThree, keys, [](std::optional<ShapeKind> k) { return k; }));
}

TEST(KindTable, RowsAreFoundByTheirKindNotByTheirPlace)
{
    constexpr KindTable<Row, kThree> table{{{ShapeKind::AreaControl, 26}, {ShapeKind::Line, 3}, {ShapeKind::Button, 7}}};
    // Each row's value is its kind's code, so a find that returns the wrong row shows as a
    // mismatch.
    for (const Row& r : table)
        EXPECT_EQ(table.find(r.kind)->value, KindCode(r.kind)) << r.kind;
    EXPECT_EQ(table[ShapeKind::Button].value, 7);
    EXPECT_EQ(table.rows().front().kind, ShapeKind::AreaControl);  // written order kept
    // Kinds outside the set and codes out of range (-1, kKindCount, 64) must all find nothing.
    for (ShapeKind stray : {ShapeKind::Rectangle, ShapeKind::Reserved16, KindFromCode(-1), KindFromCode(kKindCount), KindFromCode(64)})
        EXPECT_EQ(table.find(stray), nullptr) << stray;
}

TEST(KindTable, TheModelsSetsFollowItsKindRows)
{
    EXPECT_EQ(kAllKinds.size(), static_cast<std::size_t>(kKindCount));
    for (const ShapeKindInfo& info : kShapeKinds) {
        SCOPED_TRACE(testing::Message() << info.kind);
        // Drawn kinds are exactly the kinds that are not reserved, and control kinds are the
        // control-flagged ones that are not reserved; IsControlKind follows the flag alone.
        EXPECT_EQ(kDrawnKinds.has(info.kind), !info.reserved);
        EXPECT_EQ(kControlKinds.has(info.kind), info.control && !info.reserved);
        EXPECT_EQ(IsControlKind(info.kind), info.control);
    }
    EXPECT_EQ(kControlKinds.size(), 11u);
}

} // namespace
} // namespace qv::test
