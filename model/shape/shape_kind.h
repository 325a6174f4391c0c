#pragma once
// What each kind is: a name, and whether it is a control (painted above every shape,
// hit-tested first). The kind sets the per-kind tables cover are made from this table.
#include "model/shape/kind_code.h"
#include "model/shape/kind_table.h"

#include <cstdint>
#include <ostream>
#include <string_view>

namespace qv {

// The region a click or a rubber band meets: the box, the box with the object's round
// corners, the ellipse inside the box, or a band along the line as drawn.
enum class KindOutline : std::uint8_t { Box, RoundBox, Ellipse, LineBand };

struct ShapeKindInfo {
    ShapeKind kind;
    std::string_view name; // for logs and tests
    bool control;          // painted in pass 1, hit-tested before shapes
    bool reserved;         // no painter and no defaults
    KindOutline outline;
};

inline constexpr KindTable<ShapeKindInfo, kAllKinds> kShapeKinds{{
    {ShapeKind::Rectangle, "rectangle", false, false, KindOutline::Box},
    {ShapeKind::RoundRect, "round rectangle", false, false, KindOutline::RoundBox},
    {ShapeKind::Ellipse, "ellipse", false, false, KindOutline::Ellipse},
    {ShapeKind::Line, "line", false, false, KindOutline::LineBand},
    {ShapeKind::Circle, "circle", false, false, KindOutline::Ellipse},
    {ShapeKind::Picture, "picture", false, false, KindOutline::Box},
    {ShapeKind::Text, "text", false, false, KindOutline::Box},
    {ShapeKind::Button, "button", true, false, KindOutline::RoundBox},
    {ShapeKind::DynamicPicture, "dynamic picture", true, false, KindOutline::Box},
    {ShapeKind::RealTimeNumber, "real-time number", true, false, KindOutline::RoundBox},
    {ShapeKind::NumericInput, "numeric input", true, false, KindOutline::Box},
    {ShapeKind::Curve, "curve", true, false, KindOutline::Box},
    {ShapeKind::Indicator, "indicator light", true, false, KindOutline::Box},
    {ShapeKind::PipeJoint, "pipe joint", false, false, KindOutline::Box},
    {ShapeKind::Pipe, "pipe", false, false, KindOutline::Box},
    {ShapeKind::Scale, "scale", false, false, KindOutline::Box},
    {ShapeKind::Reserved16, "reserved", true, true, KindOutline::Box},
    {ShapeKind::Reserved17, "reserved", true, true, KindOutline::Box},
    {ShapeKind::Reserved18, "reserved", true, true, KindOutline::Box},
    {ShapeKind::Reserved19, "reserved", true, true, KindOutline::Box},
    {ShapeKind::BitSwitch, "bit switch", true, false, KindOutline::Box},
    {ShapeKind::Reserved21, "reserved", true, true, KindOutline::Box},
    {ShapeKind::RadioButton, "radio button", true, false, KindOutline::Box},
    {ShapeKind::ProgressBar, "progress bar", true, false, KindOutline::Box},
    {ShapeKind::Table, "table", false, false, KindOutline::Box},
    {ShapeKind::Character, "character control", true, false, KindOutline::Box},
    {ShapeKind::AreaControl, "area control", true, false, KindOutline::Box},
}};

// The kinds whose rows hold `pick`.
template <class Pick>
constexpr KindSet KindsWhere(Pick pick)
{
    KindSet s;
    for (const ShapeKindInfo& info : kShapeKinds)
        if (pick(info))
            s = {s.bits | KindSet::Of({info.kind}).bits};
    return s;
}

// The kinds that are drawn: every kind but the reserved codes.
inline constexpr KindSet kDrawnKinds = KindsWhere([](const ShapeKindInfo& i) { return !i.reserved; });
// The controls that are drawn; each compiles to an item of its own.
inline constexpr KindSet kControlKinds = KindsWhere([](const ShapeKindInfo& i) { return i.control && !i.reserved; });

constexpr bool IsControlKind(ShapeKind kind) { return IsKnownKind(kind) && kShapeKinds[kind].control; }

// For logs and test messages: the code, and the name of a known kind.
inline std::ostream& operator<<(std::ostream& os, ShapeKind kind)
{
    os << KindCode(kind);
    if (IsKnownKind(kind))
        os << " (" << kShapeKinds[kind].name << ')';
    return os;
}

} // namespace qv
