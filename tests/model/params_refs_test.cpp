// Variable references in the raw parameter block of every kind: renumbering, clearing,
// refreshing, the binding check, curve and string extents, sizes and rescaling.
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/block_bytes.h"
#include "model/params/object_var_refs.h"
#include "model/params/var_refs.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

// Heap blocks of exactly 1024 bytes, so the address sanitizer sees any access past the end.
using Block = std::vector<std::uint8_t>;
// Every block starts as 1024 zero bytes.
Block newBlock() { return Block(1024, 0); }

void put32(Block& b, int offset, std::int32_t v) { blockWriteI32(b, offset, v); }
std::int32_t get32(const Block& b, int offset) { return blockReadI32(b, offset); }

// Rows r of this resolver live at address 100 + 4 r with type code r % 6; -1 is unbound.
VarBinding fakeBinding(std::int32_t row)
{
    // A negative row gives an empty binding; row 7, for example, gives address 128 and type code
    // 1.
    if (row < 0)
        return {};
    return {100 + 4 * row, static_cast<std::uint8_t>(row % 6)};
}

// Every reference of every kind, with a curve of three records.
struct KindRef {
    ShapeKind kind;
    VarRefField ref;
};
// The curve count is set to 3 before asking, because the list of curve references depends on the
// block and would otherwise hold no records.
std::vector<KindRef> allRefs()
{
    std::vector<KindRef> out;
    for (int code = 0; code < kKindCount; ++code) {
        Block b = newBlock();
        put32(b, blocks::curve::kCurveCount.offset, 3);
        for (const VarRefField& r : varRefsOf(KindFromCode(code), b))
            out.push_back({KindFromCode(code), r});
    }
    return out;
}

// Offsets are listed in the order varRefsOf returns them: the curve's hide reference at 860 comes
// first, then its three records 12 bytes apart from 84.
TEST(VarRefs, EveryKindKeepsItsReferencesAtItsOffsets)
{
    const struct {
        ShapeKind kind;
        std::vector<int> indexOffsets;
    } expected[] = {
        {ShapeKind::Button, {128, 172, 216}},
        {ShapeKind::DynamicPicture, {64, 84, 80}},
        {ShapeKind::RealTimeNumber, {84, 112, 108, 148, 164, 180, 252}},
        {ShapeKind::Curve, {860, 84, 96, 108}},
        {ShapeKind::Indicator, {16, 32}},
        {ShapeKind::BitSwitch, {16, 36, 56, 120}},
        {ShapeKind::RadioButton, {0, 44, 68, 124}},
        {ShapeKind::ProgressBar, {28, 56}},
        {ShapeKind::Character, {36, 68, 52, 160, 176, 192, 212, 364}},
        {ShapeKind::Rectangle, {}},
        {ShapeKind::NumericInput, {}},
        {ShapeKind::Table, {}},
        {ShapeKind::AreaControl, {}},
    };
    for (const auto& e : expected) {
        Block b = newBlock();
        put32(b, blocks::curve::kCurveCount.offset, 3);
        std::vector<int> got;
        for (const VarRefField& r : varRefsOf(e.kind, b))
            got.push_back(r.index);
        EXPECT_EQ(got, e.indexOffsets) << "kind " << e.kind;
    }
}

enum class Op { Delete, Swap, Move };
struct RenumberCase {
    Op op;
    int row;     // deleted row, swapped row, or move source
    int target;  // move target
    std::int32_t before;
    std::int32_t after;
};

// One table for every kind's references: delete, swap and move in both directions; -1 stays.
TEST(VarRefs, RenumberingFollowsTheTableForEveryReference)
{
    // Moving row 2 to 5 puts its references on 5 and slides 3..5 up by one; moving row 5 to 2 puts
    // them on 3 and slides 3 and 4 down by one, leaving row 2 in place. A deleted row's references
    // become -1, and a swap trades a row with the one above it.
    const RenumberCase cases[] = {
        {Op::Delete, 5, 0, 5, -1}, {Op::Delete, 5, 0, 7, 6}, {Op::Delete, 5, 0, 3, 3}, {Op::Delete, 5, 0, -1, -1},
        {Op::Delete, 0, 0, 0, -1}, {Op::Delete, 0, 0, 1, 0},
        {Op::Swap, 5, 0, 5, 4}, {Op::Swap, 5, 0, 4, 5}, {Op::Swap, 5, 0, 6, 6}, {Op::Swap, 5, 0, 3, 3},
        {Op::Swap, 5, 0, -1, -1},
        // the first row has nothing above it to swap with; a hostile row number changes nothing
        {Op::Swap, 0, 0, 0, 0}, {Op::Swap, 0, 0, 1, 1}, {Op::Swap, INT32_MIN, 0, 0, 0},
        // a move onto itself keeps every index
        {Op::Move, 3, 3, 3, 3}, {Op::Move, 3, 3, 4, 4}, {Op::Move, 3, 3, 2, 2},
        {Op::Move, INT32_MAX, INT32_MAX, 7, 7},
        {Op::Move, 2, 5, 2, 5}, {Op::Move, 2, 5, 3, 2}, {Op::Move, 2, 5, 4, 3}, {Op::Move, 2, 5, 5, 4},
        {Op::Move, 2, 5, 6, 6}, {Op::Move, 2, 5, 1, 1}, {Op::Move, 2, 5, -1, -1},
        {Op::Move, 5, 2, 5, 3}, {Op::Move, 5, 2, 3, 4}, {Op::Move, 5, 2, 4, 5}, {Op::Move, 5, 2, 2, 2},
        {Op::Move, 5, 2, 6, 6}, {Op::Move, 5, 2, -1, -1},
    };
    // After each operation the address and type fields are expected to match the resolver's
    // binding for the new index, so the renumbering has to rewrite them as well as the index.
    const VarResolver resolve = fakeBinding;
    for (const KindRef& kr : allRefs()) {
        for (const RenumberCase& c : cases) {
            Block b = newBlock();
            put32(b, blocks::curve::kCurveCount.offset, 3);
            // Only the index field is written beforehand; address and type start zero, so the
            // checks show they were rewritten.
            put32(b, kr.ref.index, c.before);
            switch (c.op) {
            case Op::Delete: renumberAfterVarDelete(kr.kind, b, c.row, resolve); break;
            case Op::Swap: renumberAfterVarSwap(kr.kind, b, c.row, resolve); break;
            case Op::Move: renumberAfterVarMove(kr.kind, b, c.row, c.target, resolve); break;
            }
            SCOPED_TRACE(testing::Message() << "kind " << kr.kind << " " << kr.ref.role << " at " << kr.ref.index
                                            << " op " << static_cast<int>(c.op) << " row " << c.row << " before " << c.before);
            EXPECT_EQ(get32(b, kr.ref.index), c.after);
            const VarBinding derived = fakeBinding(c.after);
            if (kr.ref.address != kNoField)
                EXPECT_EQ(get32(b, kr.ref.address), derived.address);
            if (kr.ref.type != kNoField)
                EXPECT_EQ(b[static_cast<std::size_t>(kr.ref.type)], *derived.type);
        }
    }
}

// Every reference the property sheets keep, at its offsets as the sheets write them: a row
// deleted above it leaves it on its variable, address and type included.
TEST(VarRefs, ADeleteAboveKeepsEveryReferenceOnItsVariable)
{
    // Offsets as the property sheets write them; the character's further reference has no type
    // byte.
    const struct {
        ShapeKind kind;
        const char* reference;
        int index, address, type;
    } cases[] = {
        {ShapeKind::Button, "operated variable", 128, 164, 161},
        {ShapeKind::Button, "hide", 172, 184, 177},
        {ShapeKind::Button, "write enable", 216, 220, 224},
        {ShapeKind::DynamicPicture, "frame", 64, 48, 75},
        {ShapeKind::DynamicPicture, "hide", 84, 96, 89},
        {ShapeKind::DynamicPicture, "move", 80, 92, 88},
        {ShapeKind::RealTimeNumber, "value", 84, 80, 76},
        {ShapeKind::RealTimeNumber, "hide", 112, 124, 117},
        {ShapeKind::RealTimeNumber, "move", 108, 120, 116},
        {ShapeKind::RealTimeNumber, "font colour", 148, 152, 156},
        {ShapeKind::RealTimeNumber, "background colour", 164, 168, 172},
        {ShapeKind::RealTimeNumber, "write enable", 180, 184, 188},
        {ShapeKind::RealTimeNumber, "write value", 252, 256, 260},
        {ShapeKind::Curve, "hide", 860, 872, 865},
        {ShapeKind::Indicator, "bit", 16, 20, 24},
        {ShapeKind::Indicator, "hide", 32, 44, 37},
        {ShapeKind::BitSwitch, "bit", 16, 20, 24},
        {ShapeKind::BitSwitch, "hide", 36, 48, 41},
        {ShapeKind::BitSwitch, "write enable", 56, 60, 64},
        {ShapeKind::BitSwitch, "write bit", 120, 124, 128},
        {ShapeKind::RadioButton, "value", 0, 8, 12},
        {ShapeKind::RadioButton, "hide", 44, 56, 49},
        {ShapeKind::RadioButton, "write enable", 68, 72, 76},
        {ShapeKind::RadioButton, "write value", 124, 128, 132},
        {ShapeKind::ProgressBar, "value", 28, 32, 36},
        {ShapeKind::ProgressBar, "hide", 56, 68, 61},
        {ShapeKind::Character, "string start", 36, 40, 44},
        {ShapeKind::Character, "hide", 68, 72, 76},
        {ShapeKind::Character, "move", 52, 56, 60},
        {ShapeKind::Character, "font colour", 160, 164, 168},
        {ShapeKind::Character, "background colour", 176, 180, 184},
        {ShapeKind::Character, "write enable", 192, 196, 200},
        {ShapeKind::Character, "further", 212, 220, kNoField},
        {ShapeKind::Character, "conversion", 364, 368, 372},
    };
    const std::int32_t row = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " " << c.reference);
        Block b = newBlock();
        put32(b, c.index, row);
        // Deleting row 2 below row 7 moves each reference to row 6, so the address becomes 124 and
        // the type code 0.
        renumberAfterVarDelete(c.kind, b, 2, fakeBinding);
        EXPECT_EQ(get32(b, c.index), row - 1);
        EXPECT_EQ(get32(b, c.address), fakeBinding(row - 1).address);
        if (c.type != kNoField)
            EXPECT_EQ(b[static_cast<std::size_t>(c.type)], *fakeBinding(row - 1).type);
    }
}

TEST(VarRefs, ClearAndRefreshDeriveAddressAndType)
{
    for (const KindRef& kr : allRefs()) {
        Block b = newBlock();
        put32(b, blocks::curve::kCurveCount.offset, 3);
        put32(b, kr.ref.index, 7);
        // Refreshing derives the address from the index: row 7 gives 128. Clearing then sets both
        // index and address to -1.
        refreshVarRefs(kr.kind, b, fakeBinding);
        if (kr.ref.address != kNoField)
            EXPECT_EQ(get32(b, kr.ref.address), 128) << kr.kind << kr.ref.role;
        clearVarRefs(kr.kind, b, fakeBinding);
        EXPECT_EQ(get32(b, kr.ref.index), -1);
        if (kr.ref.address != kNoField)
            EXPECT_EQ(get32(b, kr.ref.address), -1) << kr.kind << kr.ref.role;
    }
}

TEST(VarRefs, UnknownTypeTextKeepsTheCachedType)
{
    Block b = newBlock();
    put32(b, 16, 3);
    b[24] = 4;
    // This resolver gives an address but no type, so the address is rewritten to 50 while the
    // stored type byte 4 stays.
    refreshVarRefs(ShapeKind::BitSwitch, b, [](std::int32_t) { return VarBinding{50, std::nullopt}; });
    EXPECT_EQ(get32(b, 20), 50);
    EXPECT_EQ(b[24], 4);
}

TEST(VarRefs, KindsWithoutReferencesAreUnchanged)
{
    for (ShapeKind kind : {ShapeKind::Rectangle, ShapeKind::Text, ShapeKind::NumericInput, ShapeKind::Pipe, ShapeKind::Table, ShapeKind::AreaControl, ShapeKind::Reserved16, KindFromCode(99), KindFromCode(-1)}) {
        Block b = newBlock();
        // The pattern makes bytes non-zero and varied, so any write by the calls would show in the
        // comparison; codes 99 and -1 are outside the kind range.
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<std::uint8_t>(i * 7);
        const Block before = b;
        renumberAfterVarDelete(kind, b, 0, fakeBinding);
        clearVarRefs(kind, b, fakeBinding);
        EXPECT_EQ(b, before) << kind;
    }
}

// A record count from a file above 78 would run records past the block; it is held to 64.
TEST(VarRefs, CurveRecordCountIsClamped)
{
    // Negative counts give no records and anything above 64 gives 64; used records hold their own
    // index so renumbering and refreshing touch each of them.
    for (const auto& [stored, used] : std::vector<std::pair<std::int32_t, int>>{
             {0, 0}, {1, 1}, {64, 64}, {65, 64}, {79, 64}, {1000, 64}, {INT32_MAX, 64}, {-1, 0}, {INT32_MIN, 0}}) {
        Block b = newBlock();
        put32(b, blocks::curve::kCurveCount.offset, stored);
        EXPECT_EQ(curveRecordCount(b), used) << stored;
        for (int i = 0; i < 64; ++i)
            put32(b, blocks::curve::kRecordBase + blocks::curve::kRecordSize * i, i < used ? i : 0);
        renumberAfterVarDelete(ShapeKind::Curve, b, 0, fakeBinding);
        refreshVarRefs(ShapeKind::Curve, b, fakeBinding);
        // The list holds the hide reference plus one reference per used record.
        EXPECT_EQ(varRefsOf(ShapeKind::Curve, b).size(), static_cast<std::size_t>(used) + 1);
    }
}

TEST(VarRefs, ShortBlocksAreNeverReadOrWrittenPastTheirEnd)
{
    // A 100-byte block filled with 0xFF claims 64 records; every call must stay inside it, which
    // the sanitizer would catch otherwise.
    std::vector<std::uint8_t> small(100, 0xFF);
    blockWriteI32(small, blocks::curve::kCurveCount.offset, 64);
    renumberAfterVarDelete(ShapeKind::Curve, small, 0, fakeBinding);
    refreshVarRefs(ShapeKind::Character, small, fakeBinding);
    EXPECT_FALSE(isBindingValid(ShapeKind::Character, small));
    EXPECT_EQ(varRefsOf(ShapeKind::Curve, small).size(), 2u); // records at 84 and 96 fit, the rest do not
}

// Fields are 32-bit values at offsets; bytes set single bytes, used for switch fields.
struct BindingCase {
    ShapeKind kind;
    std::vector<std::pair<int, std::int32_t>> fields;  // (offset, 32-bit value)
    std::vector<std::pair<int, std::uint8_t>> bytes;
    bool valid;
};

TEST(VarRefs, BindingCheckByKind)
{
    // A kind's main reference must be bound; a curve needs a bound index on each record up to its
    // count, so a -1 past the count does not matter. A character's switch at 64 needs its hide at
    // 68 bound, and one at 48 needs its move at 52.
    const BindingCase cases[] = {
        {ShapeKind::DynamicPicture, {{64, 0}}, {}, true},
        {ShapeKind::DynamicPicture, {{64, -1}}, {}, false},
        {ShapeKind::RealTimeNumber, {{84, 3}}, {}, true},
        {ShapeKind::RealTimeNumber, {{84, -1}, {112, 3}}, {}, false},
        {ShapeKind::Indicator, {{16, -1}}, {}, false},
        {ShapeKind::BitSwitch, {{16, 2}, {36, -1}}, {}, true},
        {ShapeKind::RadioButton, {{0, -1}}, {}, false},
        {ShapeKind::ProgressBar, {{28, -1}}, {}, false},
        {ShapeKind::ProgressBar, {{28, 4}}, {}, true},
        {ShapeKind::Curve, {{blocks::curve::kCurveCount.offset, 0}}, {}, true},
        {ShapeKind::Curve, {{blocks::curve::kCurveCount.offset, 2}, {84, 1}, {96, -1}}, {}, false},
        {ShapeKind::Curve, {{blocks::curve::kCurveCount.offset, 2}, {84, 1}, {96, 0}, {108, -1}}, {}, true},
        {ShapeKind::Character, {{36, 1}, {68, -1}, {52, -1}}, {}, true},
        {ShapeKind::Character, {{36, -1}}, {}, false},
        {ShapeKind::Character, {{36, 1}, {68, -1}}, {{64, 1}}, false},
        {ShapeKind::Character, {{36, 1}, {68, 2}}, {{64, 1}}, true},
        {ShapeKind::Character, {{36, 1}, {52, -1}}, {{48, 1}}, false},
        // A switch is read over its whole width: one set only above its low byte is on.
        {ShapeKind::Character, {{36, 1}, {68, -1}}, {{65, 1}}, false},
        {ShapeKind::Character, {{36, 1}, {52, -1}}, {{51, 1}}, false},
        {ShapeKind::Button, {{128, -1}, {172, -1}}, {}, true},
        {ShapeKind::Rectangle, {{0, -1}}, {}, true},
        {ShapeKind::AreaControl, {}, {}, true},
    };
    for (const BindingCase& c : cases) {
        Block b = newBlock();
        for (const auto& [offset, value] : c.fields)
            put32(b, offset, value);
        for (const auto& [offset, value] : c.bytes)
            b[static_cast<std::size_t>(offset)] = value;
        // The case's position in the array is printed so a failure names which case it was.
        EXPECT_EQ(isBindingValid(c.kind, b), c.valid) << "kind " << c.kind << " case " << (&c - cases);
    }
}

// Rows 0..9 sit at 1000 + 10 × row, odd rows two bytes wide and even rows four; any other row has
// no extent.
std::optional<VarExtent> extentOf(std::int32_t row)
{
    if (row < 0 || row > 9)
        return std::nullopt;
    return VarExtent{1000 + 10 * row, row % 2 ? 2 : 4};
}

TEST(VarRefs, CurveAndStringEnds)
{
    Block curve = newBlock();
    put32(curve, blocks::curve::kPointCount.offset, 20);
    put32(curve, blocks::curve::kCurveCount.offset, 3);
    put32(curve, 84, 1);   // 1010 + 2 x 20
    put32(curve, 96, 2);   // 1020 + 4 x 20 = 1100
    put32(curve, 108, -1);
    // The end is the largest over the bound records: row 1 ends at 1050 and row 2 at 1100; the
    // record set to -1 is ignored.
    EXPECT_EQ(curveAddressEnd(ShapeKind::Curve, curve, extentOf), 1100);
    EXPECT_FALSE(curveAddressEnd(ShapeKind::Character, curve, extentOf).has_value());

    Block text = newBlock();
    put32(text, blocks::character::kStringIndex.offset, 3);
    put32(text, blocks::character::kStringLength.offset, 16);
    // Row 3 starts at 1030 and its 16 characters take one byte each, ending at 1046.
    EXPECT_EQ(stringAddressEnd(ShapeKind::Character, text, extentOf), 1046);
    put32(text, blocks::character::kStringIndex.offset, -1);
    EXPECT_FALSE(stringAddressEnd(ShapeKind::Character, text, extentOf).has_value());

    // Hostile addresses from a resolver are held at the 32-bit edge instead of overflowing.
    const struct {
        std::int64_t address;
        std::int64_t curveEnd;  // one 4-byte record x INT32_MAX samples
        std::int64_t stringEnd; // INT32_MAX characters
    } hostile[] = {
        {INT64_MAX, INT32_MAX + 4 * std::int64_t{INT32_MAX}, 2 * std::int64_t{INT32_MAX}},
        {INT64_MIN, INT32_MIN + 4 * std::int64_t{INT32_MAX}, std::int64_t{INT32_MIN} + INT32_MAX},
    };
    for (const auto& h : hostile) {
        // Returns the same extent for any row, so every bound record uses the hostile address.
        const VarExtentResolver wild = [&](std::int32_t) { return std::optional<VarExtent>{VarExtent{h.address, 4}}; };
        Block c = newBlock();
        put32(c, blocks::curve::kPointCount.offset, INT32_MAX);
        put32(c, blocks::curve::kCurveCount.offset, 1);
        put32(c, 84, 0);
        EXPECT_EQ(curveAddressEnd(ShapeKind::Curve, c, wild), h.curveEnd) << h.address;
        // Reuses the text block from above with its index set back to 0.
        put32(text, blocks::character::kStringIndex.offset, 0);
        put32(text, blocks::character::kStringLength.offset, INT32_MAX);
        EXPECT_EQ(stringAddressEnd(ShapeKind::Character, text, wild), h.stringEnd) << h.address;
    }
}

TEST(VarRefs, CollectVarSizesRaisesOnlyWhatTheObjectNeeds)
{
    // Row 2 is two bytes wide and every other row one; all five sizes start at 1.
    const VarWidthResolver width = [](std::int32_t row) { return row == 2 ? 2 : 1; };
    std::vector<unsigned> sizes(5, 1);

    Block curve = newBlock();
    put32(curve, blocks::curve::kPointCount.offset, 20);
    put32(curve, blocks::curve::kCurveCount.offset, 4);
    put32(curve, 84, 2);   // 2 x 20
    put32(curve, 96, 9);   // outside the table: the records end here
    put32(curve, 108, 4);  // past the end: not raised
    // Record row 2 over 20 points raises entry 2 to 2 × 20 = 40; row 9 lies outside the table and
    // ends the records, so the record at 108 is not counted.
    collectVarSizes(ShapeKind::Curve, curve, sizes, width);
    put32(curve, 96, -1);  // a negative index ends them too
    collectVarSizes(ShapeKind::Curve, curve, sizes, width);

    Block text = newBlock();
    put32(text, blocks::character::kStringIndex.offset, 1);
    put32(text, blocks::character::kStringLength.offset, 20);
    // Row 1 with a length of 20 raises entry 1 to 20.
    collectVarSizes(ShapeKind::Character, text, sizes, width);

    Block picture = newBlock();
    put32(picture, 64, 3);
    collectVarSizes(ShapeKind::DynamicPicture, picture, sizes, width);  // frame number: one element
    EXPECT_EQ(sizes, (std::vector<unsigned>{1, 20, 40, 1, 1}));
    put32(picture, 200, 1);
    put32(picture, 204, 1);
    // With 200 and 204 set, the play-mode byte at 44 decides: modes 1 and 2 keep the frame number
    // at one element, while mode 0 needs 16 bytes for a file name.
    for (const std::uint8_t playMode : {1, 2}) { // a picture that steps itself keeps a frame number
        picture[44] = playMode;
        collectVarSizes(ShapeKind::DynamicPicture, picture, sizes, width);
        EXPECT_EQ(sizes[3], 1u) << int{playMode};
    }
    picture[44] = 0;
    collectVarSizes(ShapeKind::DynamicPicture, picture, sizes, width);  // a 16-byte file name
    EXPECT_EQ(sizes[3], 16u);

    put32(text, blocks::character::kStringLength.offset, 4);
    // A shorter length of 4 does not lower the 20 already collected.
    collectVarSizes(ShapeKind::Character, text, sizes, width);  // never lowered
    EXPECT_EQ(sizes[1], 20u);
}

TEST(VarRefs, RescaleRect)
{
    // In these cases scaling works about 48, 58, the sum of the frame's two points: 148 - 48 =
    // 100, halved to 50, plus 48 gives 98.
    const RescaleFrame frame{{38, 38}, {10, 20}};
    const struct {
        Rect before;
        int oldW, oldH, newW, newH, dx, dy;
        Rect after;
    } cases[] = {
        {{48, 58, 148, 108}, 800, 480, 800, 480, 0, 0, {48, 58, 148, 108}},
        {{148, 158, 248, 208}, 800, 480, 400, 240, 0, 0, {98, 108, 148, 133}},
        {{148, 158, 248, 208}, 800, 480, 1024, 600, 5, -5, {171, 188, 299, 250}},
        {{49, 59, 52, 62}, 3, 3, 2, 2, 0, 0, {48, 58, 50, 60}},
        {{100, 100, 200, 200}, 0, 0, 800, 480, 1, 2, {99, 98, 199, 198}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rescaleRect(c.before, frame, c.oldW, c.oldH, c.newW, c.newH, c.dx, c.dy), c.after)
            << c.before.left << "," << c.before.top << " " << c.newW << "x" << c.newH;
}

} // namespace
} // namespace qv
