#pragma once
// The block fields the simulator changes while it runs: a button's states, a dynamic
// picture's frame and countdown, a curve's sampling clock. The painters, the compiler and the
// run time read them in the block, but running is no edit: the first run-time change of an
// object keeps the stored values of its kind's fields (CDrawObj::m_runRest), a save writes
// those, and the editing view shows them.
#include "model/params/param_field.h"
#include "model/shape/draw_obj.h"

#include <optional>
#include <span>

namespace qv {

struct RunField {
    int offset;
    int width;
};

// The run-time fields of `kind` (none for most kinds).
std::span<const RunField> RunStateFields(ShapeKind kind);

// Keeps the stored values of the object's run-time fields unless they are kept already.
void KeepStoredRunState(CDrawObj& obj);

// A run-time change of a field: the stored values are kept first.
template <class T, class Kind>
void SetRunParam(CDrawObj& obj, ParamField<T, Kind> f, std::type_identity_t<T> value)
{
    KeepStoredRunState(obj);
    obj.SetParam(f, value);
}

// The block as a save writes it: the object's own, or `scratch` holding it with the stored
// values of the run-time fields put back.
const ParamBlock& StoredParams(const CDrawObj& obj, ParamBlock& scratch);

// The stored value of a field (the block's own value unless it is a run-time field the
// simulator changed).
std::uint32_t StoredParamValue(const CDrawObj& obj, int offset, int width);
template <class T, class Kind>
T StoredParam(const CDrawObj& obj, ParamField<T, Kind> f)
{
    return static_cast<T>(StoredParamValue(obj, f.offset, f.width));
}

} // namespace qv
