#pragma once
// The copy an undo snapshot keeps of an object: a CDrawRect with every stored field, without
// the control flag (the painter sets it again) and the run state; and whether a copy still
// is that of a live object.
#include "model/shape/draw_obj.h"

#include <memory>

namespace qv {

std::unique_ptr<CDrawObj> undoCopyOf(const CDrawObj& obj, CDrawDoc* owner);

// Whether `copy` is what undoCopyOf(obj) gives now: every field compared once, whatever
// `obj`'s class, with its control flag and run state set aside for the comparison (nothing
// is copied; `obj` is as before when it returns).
bool isUndoCopyOf(const CDrawObj& copy, CDrawObj& obj);

} // namespace qv
