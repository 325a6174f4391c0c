#pragma once
// The reference tables of all control kinds (each declared in its block header), looked up
// by kind: the rooms that need one sort of reference filter these.
#include "model/params/blocks/control_refs.h"

#include <span>

namespace qv {

// Every kind's table.
std::span<const KindRefs* const> allKindRefs();

// The kind's table; nullptr for kinds that keep no references.
const KindRefs* kindRefsOf(ShapeKind kind);

// The kind's references; empty for kinds without any.
std::span<const ControlRef> controlRefsOf(ShapeKind kind);

// The kind's reference for `purpose`; nullptr when it has none.
const ControlRef* controlRefFor(ShapeKind kind, RefRole purpose);

} // namespace qv
