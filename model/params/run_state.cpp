/*
 * Keeps the stored values of the block fields the simulator overwrites while it runs. Each kind
 * with run-time fields lists them in a fixed order, and their bytes are packed back to back into
 * m_runRest.bytes. KeepStoredRunState copies them out once, and StoredParams and StoredParamValue
 * put them back for saving and for the editing view. All three walk the fields through
 * forRunFields, so each field's place in the kept bytes is the same everywhere.
 */
#include "model/params/run_state.h"

#include "model/params/blocks/button_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/shape/shape_kind.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// Drops the field's type and kind tag, keeping only its offset and width, so fields of different
// kinds fit in one array.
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

// Every control but those the simulator never changes in their block.
constexpr KindSet kKindsWithRunFields = kControlKinds.without(
    KindSet::Of({ShapeKind::RealTimeNumber, ShapeKind::NumericInput, ShapeKind::Indicator, ShapeKind::BitSwitch,
                 ShapeKind::RadioButton, ShapeKind::ProgressBar, ShapeKind::Character, ShapeKind::AreaControl}));

constexpr KindTable<KindRow<std::span<const RunField>>, kKindsWithRunFields> kRunFields{{
    {ShapeKind::Button, kButtonFields},
    {ShapeKind::DynamicPicture, kDynamicPictureFields},
    {ShapeKind::Curve, kCurveFields},
}};
// Checked at compile time, so a kind whose fields outgrow RunStateRest::kBytes fails the build
// instead of overrunning m_runRest.bytes.
static_assert(std::ranges::all_of(kRunFields, [](const auto& row) { return totalWidth(row.value) <= RunStateRest::kBytes; }),
              "the kept bytes hold every run-time field of a kind");

// Calls fn(field, place in the kept bytes) for each run-time field of the object.
template <class Fn>
void forRunFields(const CDrawObj& obj, Fn&& fn)
{
    // Places are assigned in list order; for fields of widths 4 then 1, the first is kept at byte
    // 0 and the second at byte 4.
    std::size_t at = 0;
    for (const RunField& f : RunStateFields(obj.Kind())) {
        fn(f, at);
        at += static_cast<std::size_t>(f.width);
    }
}

} // namespace

std::span<const RunField> RunStateFields(ShapeKind kind)
{
    // A kind outside the table gets an empty span, so forRunFields visits nothing for it.
    const auto* row = kRunFields.find(kind);
    return row ? row->value : std::span<const RunField>{};
}

void KeepStoredRunState(CDrawObj& obj)
{
    // Only the first run-time change copies; a later one must not replace the stored values with
    // run-time ones.
    if (obj.m_runRest.held)
        return;
    forRunFields(obj, [&](const RunField& f, std::size_t at) {
        std::memcpy(obj.m_runRest.bytes.data() + at, obj.m_Params.data() + f.offset, static_cast<std::size_t>(f.width));
    });
    // held is set even for a kind with no run-time fields, where nothing was copied.
    obj.m_runRest.held = true;
}

const ParamBlock& StoredParams(const CDrawObj& obj, ParamBlock& scratch)
{
    // With nothing kept, the block itself is already the stored one, and no copy is made.
    if (!obj.m_runRest.held)
        return obj.m_Params;
    // The object's block stays as it is; the result may refer to the caller's scratch, which must
    // outlive its use.
    scratch = obj.m_Params;
    forRunFields(obj, [&](const RunField& f, std::size_t at) {
        std::memcpy(scratch.data() + f.offset, obj.m_runRest.bytes.data() + at, static_cast<std::size_t>(f.width));
    });
    return scratch;
}

std::uint32_t StoredParamValue(const CDrawObj& obj, int offset, int width)
{
    // Only an exact offset-and-width match takes the kept value. A read of part of a run-time
    // field, such as its low byte, gets the live block value.
    std::uint32_t value = blockReadU(obj.m_Params, offset, width);
    if (obj.m_runRest.held)
        forRunFields(obj, [&](const RunField& f, std::size_t at) {
            if (f.offset == offset && f.width == width)
                value = blockReadU(obj.m_runRest.bytes, static_cast<int>(at), width);
        });
    return value;
}

} // namespace qv
