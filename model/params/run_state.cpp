#include "model/params/run_state.h"

#include "model/params/blocks/button_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

template <class T, class Kind>
constexpr RunField field(ParamField<T, Kind> f)
{
    return {f.offset, f.width};
}

constexpr RunField kButtonFields[] = {field(blocks::button::kLastPaintedState), field(blocks::button::kState)};
constexpr RunField kDynamicPictureFields[] = {field(blocks::dynamic_picture::kFrame),
                                              field(blocks::dynamic_picture::kCountdown)};
constexpr RunField kCurveFields[] = {field(blocks::curve::kSampleElapsed)};

constexpr std::size_t totalWidth(std::span<const RunField> fields)
{
    std::size_t n = 0;
    for (const RunField& f : fields)
        n += static_cast<std::size_t>(f.width);
    return n;
}
static_assert(totalWidth(kButtonFields) <= RunStateRest::kBytes && totalWidth(kDynamicPictureFields) <= RunStateRest::kBytes &&
              totalWidth(kCurveFields) <= RunStateRest::kBytes);

// Calls fn(field, place in the kept bytes) for each run-time field of the object.
template <class Fn>
void forRunFields(const CDrawObj& obj, Fn&& fn)
{
    std::size_t at = 0;
    for (const RunField& f : RunStateFields(obj.Kind())) {
        fn(f, at);
        at += static_cast<std::size_t>(f.width);
    }
}

} // namespace

std::span<const RunField> RunStateFields(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::Button: return kButtonFields;
    case ShapeKind::DynamicPicture: return kDynamicPictureFields;
    case ShapeKind::Curve: return kCurveFields;
    default: return {};
    }
}

void KeepStoredRunState(CDrawObj& obj)
{
    if (obj.m_runRest.held)
        return;
    forRunFields(obj, [&](const RunField& f, std::size_t at) {
        std::memcpy(obj.m_runRest.bytes.data() + at, obj.m_Params.data() + f.offset, static_cast<std::size_t>(f.width));
    });
    obj.m_runRest.held = true;
}

const ParamBlock& StoredParams(const CDrawObj& obj, ParamBlock& scratch)
{
    if (!obj.m_runRest.held)
        return obj.m_Params;
    scratch = obj.m_Params;
    forRunFields(obj, [&](const RunField& f, std::size_t at) {
        std::memcpy(scratch.data() + f.offset, obj.m_runRest.bytes.data() + at, static_cast<std::size_t>(f.width));
    });
    return scratch;
}

std::uint32_t StoredParamValue(const CDrawObj& obj, int offset, int width)
{
    std::uint32_t value = blockReadU(obj.m_Params, offset, width);
    if (obj.m_runRest.held)
        forRunFields(obj, [&](const RunField& f, std::size_t at) {
            if (f.offset == offset && f.width == width)
                value = blockReadU(obj.m_runRest.bytes, static_cast<int>(at), width);
        });
    return value;
}

} // namespace qv
