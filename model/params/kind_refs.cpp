/*
 * Maps each control kind that keeps variable references to the reference table its block header
 * declares, and answers lookups by kind. kKinds is a compile-time table over the controls minus
 * NumericInput and AreaControl. allKindRefs exposes its rows and kindRefsOf finds one row;
 * controlRefsOf and controlRefFor build on kindRefsOf, turning a missing row into an empty span or
 * nullptr.
 */
#include "model/params/kind_refs.h"

#include "model/params/blocks/button_block.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/progress_bar_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/shape/shape_kind.h"

namespace qv {
namespace {

// Every control but the two that keep no references.
constexpr KindSet kKindsWithRefs = kControlKinds.without(KindSet::Of({ShapeKind::NumericInput, ShapeKind::AreaControl}));

// Holds one table pointer per kind of kKindsWithRefs, found by kind.
constexpr KindTable<const KindRefs*, kKindsWithRefs> kKinds{{
    &blocks::button::kKindRefs,    &blocks::dynamic_picture::kKindRefs, &blocks::number::kKindRefs,
    &blocks::curve::kKindRefs,     &blocks::indicator::kKindRefs,       &blocks::bit_switch::kKindRefs,
    &blocks::radio::kKindRefs,     &blocks::progress_bar::kKindRefs,    &blocks::character::kKindRefs,
}};

} // namespace

std::span<const KindRefs* const> allKindRefs()
{
    return kKinds.rows();
}

const KindRefs* kindRefsOf(ShapeKind kind)
{
    // find yields a pointer to the stored pointer, or null for a kind outside the set, so such
    // kinds come back as nullptr.
    const KindRefs* const* k = kKinds.find(kind);
    return k ? *k : nullptr;
}

std::span<const ControlRef> controlRefsOf(ShapeKind kind)
{
    const KindRefs* k = kindRefsOf(kind);
    return k ? k->refs : std::span<const ControlRef>{};
}

// nullptr comes either from a kind without a table or from a table that has no reference for that
// purpose.
const ControlRef* controlRefFor(ShapeKind kind, RefRole purpose)
{
    const KindRefs* k = kindRefsOf(kind);
    return k ? k->find(purpose) : nullptr;
}

} // namespace qv
