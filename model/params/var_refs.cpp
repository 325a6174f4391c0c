#include "model/params/var_refs.h"

#include "model/params/block_bytes.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/kind_refs.h"
#include "model/vars/var_bank.h"

#include <algorithm>
#include <cstdint>
#include <array>

namespace qv {

namespace {

namespace dp = blocks::dynamic_picture;
namespace cv = blocks::curve;
namespace cb = blocks::character;

// Dynamic picture: the frame variable holds a 16-byte file name when the pictures are looked
// up by name in the user area.
constexpr unsigned kPictureFileNameBytes = 16;

constexpr const ControlRef& kCharacterString = cb::kKindRefs.ref(RefRole::Main);
constexpr const ControlRef& kPictureFrame = dp::kKindRefs.ref(RefRole::Main);

VarRefField curveRecordRef(int i)
{
    const cv::Record r = cv::record(i);
    return RefOf<CurveBlockTag>("curve record", RefRole::Main, r.index).cachedType(r.type);
}

template <class Fn>
void forEachIndex(ShapeKind kind, std::span<std::uint8_t> block, Fn&& change)
{
    for (const VarRefField& ref : varRefsOf(kind, block))
        if (blockHas(block, ref.index, 4))
            ref.setIndexIn(block, change(ref.indexIn(block)));
}

} // namespace

std::span<const VarRefField> fixedVarRefs(ShapeKind kind)
{
    return controlRefsOf(kind);
}

int curveRecordCount(std::span<const std::uint8_t> block)
{
    return std::clamp(CurveBlock(block).get(cv::kCurveCount), 0, cv::kMaxRecords);
}

namespace {

// The curve's records beyond its fixed references; none for any other kind.
int recordCountOf(ShapeKind kind, std::span<const std::uint8_t> block)
{
    return kind == ShapeKind::Curve ? curveRecordCount(block) : 0;
}

// Every reference of the object in varRefsOf's order, without making its list: the fixed
// ones, then the curve records (their count read before any is visited).
template <class Fn>
void visitVarRefs(ShapeKind kind, std::span<const std::uint8_t> block, Fn&& fn)
{
    const int records = recordCountOf(kind, block);
    for (const VarRefField& r : fixedVarRefs(kind))
        if (blockHas(block, r.index, 4))
            fn(r);
    for (int i = 0; i < records; ++i)
        if (const VarRefField r = curveRecordRef(i); blockHas(block, r.index, 4))
            fn(r);
}

} // namespace

std::vector<VarRefField> varRefsOf(ShapeKind kind, std::span<const std::uint8_t> block)
{
    std::vector<VarRefField> refs;
    visitVarRefs(kind, block, [&](const VarRefField& r) { refs.push_back(r); });
    return refs;
}

bool isBindingValid(ShapeKind kind, std::span<const std::uint8_t> block)
{
    // Bound or not, as its reference table says: the main reference where the kind needs it,
    // one switched on where its row says so, and every curve record counted.
    const auto bound = [&](const ControlRef& r) { return r.indexIn(block) >= 0; };
    if (const KindRefs* k = kindRefsOf(kind)) {
        if (k->mainRequired && !bound(k->refs.front()))
            return false;
        for (const ControlRef& r : k->refs)
            if (r.boundWhenOn && r.on(block) && !bound(r))
                return false;
    }
    for (int i = 0, n = recordCountOf(kind, block); i < n; ++i)
        if (!bound(curveRecordRef(i)))
            return false;
    return true;
}

void prefetchVarRefs(ShapeKind kind, std::span<const std::uint8_t> block)
{
    for (const VarRefField& r : fixedVarRefs(kind))
        for (const int offset : {r.index, r.address, r.type})
            if (offset >= 0 && static_cast<std::size_t>(offset) < block.size())
                __builtin_prefetch(block.data() + offset);
}

void refreshVarRefs(ShapeKind kind, std::span<std::uint8_t> block, const VarResolver& resolve)
{
    // Called for every object at each simulation rebuild: no list is made, and a cached
    // value that is already right is not written again (the object's lines stay clean).
    visitVarRefs(kind, block, [&](const VarRefField& ref) {
        const VarBinding binding = resolve(ref.indexIn(block));
        ref.cacheIn(block, binding.address, binding.type);
    });
}

std::int32_t indexAfterDelete(std::int32_t index, std::int32_t row)
{
    if (index < 0)
        return index;
    if (index == row)
        return -1;
    return index > row ? index - 1 : index;
}

std::int32_t indexAfterSwap(std::int32_t index, std::int32_t row)
{
    // Row `row` trades places with the row above it; the first row has none.
    if (index < 0 || row <= 0)
        return index;
    if (index == row)
        return row - 1;
    if (index == row - 1)
        return row;
    return index;
}

std::int32_t indexAfterMove(std::int32_t index, std::int32_t source, std::int32_t target)
{
    if (index < 0 || source == target)
        return index;
    if (source >= target) {
        if (index == source)
            return target + 1;
        return index > target && index < source ? index + 1 : index;
    }
    if (index == source)
        return target;
    return index > source && index <= target ? index - 1 : index;
}

void remapVarRefs(ShapeKind kind, std::span<std::uint8_t> block, const VarRowMap& rowAfter, const VarResolver& resolve)
{
    forEachIndex(kind, block, [&](std::int32_t i) { return i < 0 ? i : rowAfter(i); });
    refreshVarRefs(kind, block, resolve);
}

void renumberAfterVarDelete(ShapeKind kind, std::span<std::uint8_t> block, std::int32_t row, const VarResolver& resolve)
{
    forEachIndex(kind, block, [&](std::int32_t i) { return indexAfterDelete(i, row); });
    refreshVarRefs(kind, block, resolve);
}

void renumberAfterVarSwap(ShapeKind kind, std::span<std::uint8_t> block, std::int32_t row, const VarResolver& resolve)
{
    forEachIndex(kind, block, [&](std::int32_t i) { return indexAfterSwap(i, row); });
    refreshVarRefs(kind, block, resolve);
}

void renumberAfterVarMove(ShapeKind kind, std::span<std::uint8_t> block, std::int32_t source, std::int32_t target,
                          const VarResolver& resolve)
{
    forEachIndex(kind, block, [&](std::int32_t i) { return indexAfterMove(i, source, target); });
    refreshVarRefs(kind, block, resolve);
}

void clearVarRefs(ShapeKind kind, std::span<std::uint8_t> block, const VarResolver& resolve)
{
    forEachIndex(kind, block, [](std::int32_t) { return -1; });
    refreshVarRefs(kind, block, resolve);
}

std::optional<std::int64_t> curveAddressEnd(ShapeKind kind, std::span<const std::uint8_t> block, const VarExtentResolver& resolve)
{
    if (kind != ShapeKind::Curve)
        return std::nullopt;
    const std::int64_t samples = std::max(0, CurveBlock(block).get(cv::kPointCount));
    std::optional<std::int64_t> end;
    for (int i = 0, n = curveRecordCount(block); i < n; ++i) {
        const std::int32_t index = curveRecordRef(i).indexIn(block);
        if (index < 0)
            continue;
        if (const auto var = resolve(index))
            end = std::max(end.value_or(0), clampToPanelAddress(var->address) + std::int64_t{var->width} * samples);
    }
    return end;
}

std::optional<std::int64_t> stringAddressEnd(ShapeKind kind, std::span<const std::uint8_t> block, const VarExtentResolver& resolve)
{
    if (kind != ShapeKind::Character)
        return std::nullopt;
    const std::int32_t index = kCharacterString.indexIn(block);
    if (index < 0)
        return std::nullopt;
    const auto var = resolve(index);
    if (!var)
        return std::nullopt;
    return clampToPanelAddress(var->address) + std::max(0, CharacterBlock{block}.get(cb::kStringLength));
}

namespace {

// Raises the bytes one variable needs; an index outside the sizes, or no bytes, is passed over.
struct SizeRaise {
    std::span<unsigned> sizes;
    void operator()(std::int32_t index, std::int64_t bytes) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= sizes.size() || bytes <= 0)
            return;
        const auto capped = static_cast<unsigned>(std::min<std::int64_t>(bytes, kVarMemSize));
        sizes[static_cast<std::size_t>(index)] = std::max(sizes[static_cast<std::size_t>(index)], capped);
    }
};
using SizeRule = void (*)(std::span<const std::uint8_t> block, const VarWidthResolver& widthOf, const SizeRaise& raise);

// Pictures looked up by name in the user area: the frame variable holds the file name, unless
// the picture steps itself (it then holds the frame number).
void pictureNameSize(std::span<const std::uint8_t> block, const VarWidthResolver&, const SizeRaise& raise)
{
    const DynamicPictureBlock picture(block);
    if (picture.get(dp::kUserArea) == 1 && picture.get(dp::kPlayMode) == 0 && picture.get(dp::kByFileName) == 1)
        raise(kPictureFrame.indexIn(block), kPictureFileNameBytes);
}

// Each record's variable holds a sample per point; the records end at the first index that
// names no variable.
void curveRecordSizes(std::span<const std::uint8_t> block, const VarWidthResolver& widthOf, const SizeRaise& raise)
{
    const std::int64_t samples = CurveBlock(block).get(cv::kPointCount);
    for (int i = 0, n = curveRecordCount(block); i < n; ++i) {
        const std::int32_t index = curveRecordRef(i).indexIn(block);
        if (index < 0 || static_cast<std::size_t>(index) >= raise.sizes.size())
            return;
        raise(index, widthOf(index) * samples);
    }
}

// The string variable holds an element per character.
void stringSize(std::span<const std::uint8_t> block, const VarWidthResolver& widthOf, const SizeRaise& raise)
{
    const CharacterBlock b{block};
    const std::int32_t index = kCharacterString.indexIn(block);
    raise(index, std::int64_t{widthOf(index)} * b.get(cb::kStringLength));
}

// Every control but those whose variables hold one element each.
constexpr KindSet kKindsWithBuffers = kControlKinds.without(
    KindSet::Of({ShapeKind::Button, ShapeKind::RealTimeNumber, ShapeKind::NumericInput, ShapeKind::Indicator,
                 ShapeKind::BitSwitch, ShapeKind::RadioButton, ShapeKind::ProgressBar, ShapeKind::AreaControl}));

constexpr KindTable<KindRow<SizeRule>, kKindsWithBuffers> kSizeRules{{
    {ShapeKind::DynamicPicture, pictureNameSize},
    {ShapeKind::Curve, curveRecordSizes},
    {ShapeKind::Character, stringSize},
}};

} // namespace

void collectVarSizes(ShapeKind kind, std::span<const std::uint8_t> block, std::span<unsigned> sizes, const VarWidthResolver& widthOf)
{
    if (const auto* row = kSizeRules.find(kind))
        row->value(block, widthOf, SizeRaise{sizes});
}

} // namespace qv
