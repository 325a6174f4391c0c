#pragma once
// Per-kind tables. A table says which kinds it covers (a KindSet the model lists, less the
// kinds it leaves out by name) and holds one row per kind, each row naming its kind. A kind
// with no row, two rows or a row outside the set stops the compile where the table is
// written, so a new kind is found in every table it belongs to. Rows are found by their
// kind, never by their place; they keep the order they are written in.
#include "model/shape/kind_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>

namespace qv {

// A set of kinds, one bit per code.
struct KindSet {
    std::uint64_t bits = 0;

    static constexpr KindSet Of(std::initializer_list<ShapeKind> kinds)
    {
        KindSet s;
        for (ShapeKind k : kinds)
            s.bits |= bit(k);
        return s;
    }
    constexpr bool has(ShapeKind kind) const { return IsKnownKind(kind) && (bits & bit(kind)) != 0; }
    constexpr KindSet without(KindSet other) const { return {bits & ~other.bits}; }
    constexpr std::size_t size() const
    {
        std::size_t n = 0;
        for (int code = 0; code < kKindCount; ++code)
            n += has(KindFromCode(code)) ? 1 : 0;
        return n;
    }

private:
    static constexpr std::uint64_t bit(ShapeKind kind) { return std::uint64_t{1} << KindCode(kind); }
};
static_assert(kKindCount <= 64, "a KindSet holds a kind per bit of one word");

// Every kind code, the reserved ones included.
inline constexpr KindSet kAllKinds = [] {
    KindSet s;
    for (int code = 0; code < kKindCount; ++code)
        s = {s.bits | KindSet::Of({KindFromCode(code)}).bits};
    return s;
}();

// A row of a table whose value does not name its kind itself.
template <class T>
struct KindRow {
    ShapeKind kind;
    T value;
};

// The kind a row names: its `kind` member, or its pointee's.
template <class Row>
constexpr ShapeKind RowKind(const Row& row)
{
    if constexpr (std::is_pointer_v<Row>)
        return row->kind;
    else
        return row.kind;
}

namespace kind_table_detail {
// Not constexpr: reaching it in a table's compile-time check makes the compiler name it.
inline void aKindOfTheSetHasNoRowOrTwoRowsOrARowIsOutsideTheSet() {}
} // namespace kind_table_detail

// True when `rows` name each kind of `kinds` exactly once and no other kind; rows whose
// key is empty (an optional without a kind) are passed over.
template <class Range, class KeyOf>
constexpr bool NamesEachKindOnce(KindSet kinds, const Range& rows, KeyOf keyOf)
{
    std::array<int, kKindCount> seen{};
    for (const auto& row : rows) {
        const auto key = keyOf(row);
        if constexpr (requires { key.has_value(); }) {
            if (!key.has_value())
                continue;
            if (!kinds.has(*key) || seen[KindCode(*key)]++ != 0)
                return false;
        } else {
            if (!kinds.has(key) || seen[KindCode(key)]++ != 0)
                return false;
        }
    }
    for (int code = 0; code < kKindCount; ++code)
        if (kinds.has(KindFromCode(code)) && seen[code] != 1)
            return false;
    return true;
}

template <class Row, KindSet Kinds>
class KindTable {
public:
    static constexpr std::size_t kSize = Kinds.size();

    template <std::size_t N>
    consteval KindTable(const Row (&rows)[N]) : rows_{}, slot_{}
    {
        static_assert(N == kSize, "a per-kind table holds one row for each kind of its set");
        if (!NamesEachKindOnce(Kinds, rows, [](const Row& r) { return RowKind(r); }))
            kind_table_detail::aKindOfTheSetHasNoRowOrTwoRowsOrARowIsOutsideTheSet();
        slot_.fill(-1);
        for (std::size_t i = 0; i < N; ++i) {
            rows_[i] = rows[i];
            slot_[static_cast<std::size_t>(KindCode(RowKind(rows[i])))] = static_cast<std::int8_t>(i);
        }
    }

    // The kind's row; nullptr for a kind outside the set or a code outside the model.
    constexpr const Row* find(ShapeKind kind) const { return Kinds.has(kind) ? &rows_[slotOf(kind)] : nullptr; }
    constexpr Row* find(ShapeKind kind) { return Kinds.has(kind) ? &rows_[slotOf(kind)] : nullptr; }
    // The row of a kind known to be in the set.
    constexpr const Row& operator[](ShapeKind kind) const { return rows_[slotOf(kind)]; }

    static constexpr KindSet kinds() { return Kinds; }
    constexpr std::span<const Row, kSize> rows() const { return rows_; }
    constexpr auto begin() const { return rows_.begin(); }
    constexpr auto end() const { return rows_.end(); }
    static constexpr std::size_t size() { return kSize; }

private:
    constexpr std::size_t slotOf(ShapeKind kind) const { return static_cast<std::size_t>(slot_[static_cast<std::size_t>(KindCode(kind))]); }

    std::array<Row, kSize> rows_;
    std::array<std::int8_t, kKindCount> slot_;
};

} // namespace qv
