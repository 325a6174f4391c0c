#include "compiler/screen/control_regions.h"

#include "compiler/items/item_record.h"
#include "model/params/blocks/button_block.h"
#include "model/params/blocks/character_block.h"
#include "model/params/blocks/curve_block.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/blocks/number_block.h"
#include "model/params/blocks/progress_bar_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/params/kind_refs.h"
#include "model/params/object_var_refs.h"
#include "model/shape/draw_obj.h"

#include <algorithm>

namespace qv::screen {
namespace {

using Condition = bool (*)(const CDrawObj&);

// Some state shows what lies under the button: a transparent picture, or a face that is
// no face at all.
bool buttonCondition(const CDrawObj& o)
{
    return std::any_of(blocks::button::kStates.begin(), blocks::button::kStates.end(), [&](const auto& s) {
        const bool picture = o.Param(s.usePicture) != 0;
        return picture ? o.Param(s.pictureTransparent) != 0 : o.Param(s.faceStyle) == 0 || o.Param(s.noFace) == 1;
    });
}

bool lampCondition(const CDrawObj& o)
{
    return o.Param(blocks::lamp::kOnTransparent) != 0 || o.Param(blocks::lamp::kOffTransparent) != 0;
}

namespace nb = blocks::number;
namespace cb = blocks::character;

constexpr const ControlRef& kNumberBackVar = nb::kKindRefs.ref(RefRole::BackColour);
constexpr const ControlRef& kCharacterBackVar = cb::kKindRefs.ref(RefRole::BackColour);

// The real-time number's background switch is tested against 1 here and against 0 by its
// item: the pages write only 0 or 1, where the two agree, and a file's other value keeps the
// regions the image has always had.
bool numberCondition(const CDrawObj& o)
{
    return o.Param(nb::kTransparent) != 0 && kNumberBackVar.switchIn(o.m_Params) != 1;
}

bool characterTransparent(const CDrawObj& o) { return o.Param(cb::kTransparent) != 0; }

// A transparent character control whose background is no variable's colour.
bool characterShowsBehind(const CDrawObj& o) { return characterTransparent(o) && !kCharacterBackVar.on(o.m_Params); }

// What a control overlapped only by later ones becomes, its hide switch off.
enum class LaterOverlap : std::uint8_t {
    Overlapped,  // redraw bit 4, a region only when `laterRegion` holds
    Candidate,   // a region candidate without flags or a background of its own
};

// Per control kind with an item: when the value shows what lies under the control (over an
// earlier control, or moving), and what the kind does where the common rule does not hold.
struct KindRule {
    ShapeKind kind;
    Condition valueCondition;
    LaterOverlap laterOverlap = LaterOverlap::Overlapped;
    Condition laterRegion = nullptr;  // overlapped only by later controls: needs a region
    Condition aloneRegion = nullptr;  // overlapping nothing: needs a region
    bool layered = true;              // false: never flagged, and overlaps no other control
};

constexpr bool never(const CDrawObj&) { return false; }

constexpr KindTable<KindRule, kControlKinds> kRules{{
    {ShapeKind::Button, buttonCondition},
    {ShapeKind::RealTimeNumber, numberCondition},
    {ShapeKind::DynamicPicture, [](const CDrawObj& o) { return o.Param(blocks::dynamic_picture::kTransparent) != 0; },
     LaterOverlap::Candidate},
    // No hide switch and no value condition: only bit 4, when a later control overlaps it.
    {ShapeKind::NumericInput, never},
    {ShapeKind::Curve, [](const CDrawObj& o) { return o.Param(blocks::curve::kTransparent) != 0; }},
    {ShapeKind::ProgressBar, [](const CDrawObj& o) { return o.Param(blocks::progress_bar::kNoBack) != 0; }},
    {ShapeKind::Indicator, lampCondition},
    {ShapeKind::BitSwitch, lampCondition},
    {ShapeKind::RadioButton,
     [](const CDrawObj& o) {
         using namespace blocks::radio;
         return !(o.Param(kSelectedTransparent) == 0 && o.Param(kUnselectedTransparent) == 0 && o.Param(kPictureMode) != 0);
     }},
    {ShapeKind::AreaControl, never, LaterOverlap::Overlapped, nullptr, nullptr, false},
    {ShapeKind::Character, characterTransparent, LaterOverlap::Overlapped, characterShowsBehind, characterTransparent},
}};

const KindRule* ruleFor(ShapeKind kind) { return kRules.find(kind); }

bool layered(const CDrawObj& o)
{
    const KindRule* rule = ruleFor(o.Kind());
    return rule && rule->layered;
}

bool holds(Condition c, const CDrawObj& o) { return c && c(o); }

// The switch of the kind's reference for `purpose`; off when the kind has no such switch.
bool switchOn(const CDrawObj& o, RefRole purpose)
{
    const ControlRef* r = controlRefFor(o.Kind(), purpose);
    return r && r->hasSwitch() && r->on(o.m_Params);
}

bool contains(const Rect& outer, const Rect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Decides one control's flags; true when it becomes a region candidate.
bool setRedrawFlags(std::span<const std::unique_ptr<CDrawObj>> objects, std::span<ControlCompileInfo> info, std::size_t index)
{
    const CDrawObj& obj = *objects[index];
    ControlCompileInfo& me = info[index];
    me.overlapsEarlier = me.overlappedByLater = me.needsRegion = false;
    me.redrawFlags = 0;
    const KindRule& rule = *ruleFor(obj.Kind());
    if (!rule.layered)
        return false;
    const bool hide = switchOn(obj, RefRole::Hide);
    const bool e = rule.valueCondition(obj);
    auto flag = [&](std::uint16_t bits) { me.redrawFlags |= bits; };
    auto needs = [&] {
        me.needsRegion = true;
        return true;
    };

    if (isMovingControl(obj)) {
        me.redrawFlags = hide ? 0x16 : 0x14;
        if (e)
            flag(redraw::ValueBackground);
        return false;
    }

    const Rect mine = obj.m_rcPosition;
    for (std::size_t j = 0; j < objects.size(); ++j) {
        if (j == index || !info[j].compilable || !layered(*objects[j]))
            continue;
        if (isMovingControl(*objects[j]) || objects[j]->Overlaps(mine))
            (j < index ? me.overlapsEarlier : me.overlappedByLater) = true;
    }

    if (hide) {
        flag(redraw::HideSwitch);
        if (me.overlapsEarlier && e)
            flag(redraw::ValueBackground);
        return needs();
    }
    if (me.overlapsEarlier) {
        if (e) {
            flag(redraw::ValueBackground);
            return needs();
        }
        if (me.overlappedByLater)
            flag(redraw::Overlapped);
        return false;
    }
    if (me.overlappedByLater) {
        if (rule.laterOverlap == LaterOverlap::Candidate)
            return true;
        flag(redraw::Overlapped);
        return holds(rule.laterRegion, obj) && needs();
    }
    return holds(rule.aloneRegion, obj) && needs();
}

} // namespace

bool isMovingControl(const CDrawObj& obj)
{
    return ruleFor(obj.Kind()) && switchOn(obj, RefRole::Move);
}

ControlPlan prepareControlLists(std::span<const std::unique_ptr<CDrawObj>> objects, int firstRegionItem)
{
    ControlPlan plan;
    plan.info.resize(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i]->m_rcPosition = objects[i]->m_rcPosition.normalized();
        const CDrawObj& o = *objects[i];
        // A flagged control of a kind with no item would get an offset entry naming no item:
        // the panel would read the next item twice.
        plan.info[i].compilable = o.IsControl() && IsBindingValid(o) && items::itemTypeOf(o.Kind()).has_value();
    }

    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!plan.info[i].compilable)
            continue;
        if (setRedrawFlags(objects, plan.info, i)) {
            candidates.push_back(i);
            plan.info[i].redrawFlags |= redraw::InRegion;
            plan.info[i].contained = false;
        }
    }

    // Of two equal rectangles the later one stays the region: the earlier is marked first.
    for (std::size_t q : candidates)
        for (std::size_t r : candidates)
            if (q != r && !plan.info[r].contained && contains(objects[r]->m_rcPosition, objects[q]->m_rcPosition))
                plan.info[q].contained = true;

    for (std::size_t c : candidates)
        if (!plan.info[c].contained)
            plan.outermost.push_back(c);

    for (std::size_t c : candidates) {
        std::size_t b = plan.outermost.size() - 1;
        for (std::size_t k = 0; k < plan.outermost.size(); ++k) {
            if (contains(objects[plan.outermost[k]]->m_rcPosition, objects[c]->m_rcPosition)) {
                b = k;
                break;
            }
        }
        plan.info[c].regionItem = static_cast<std::int16_t>(static_cast<int>(b) + firstRegionItem);
    }
    return plan;
}

} // namespace qv::screen
