#pragma once
// What each kind is: a name, and whether it is a control (painted above every shape,
// hit-tested first). The kind sets the per-kind tables cover are made from this table.
#include "model/shape/kind_code.h"
#include "model/shape/kind_table.h"

#include <ostream>
#include <string_view>

namespace qv {

struct ShapeKindInfo {
    ShapeKind kind;
    std::string_view name; // for logs and tests
    bool control;          // painted in pass 1, hit-tested before shapes
    bool reserved;         // no painter and no defaults
};

inline constexpr KindTable<ShapeKindInfo, kAllKinds> kShapeKinds{{
    {ShapeKind::Rectangle, "rectangle", false, false},
    {ShapeKind::RoundRect, "round rectangle", false, false},
    {ShapeKind::Ellipse, "ellipse", false, false},
    {ShapeKind::Line, "line", false, false},
    {ShapeKind::Circle, "circle", false, false},
    {ShapeKind::Picture, "picture", false, false},
    {ShapeKind::Text, "text", false, false},
    {ShapeKind::Button, "button", true, false},
    {ShapeKind::DynamicPicture, "dynamic picture", true, false},
    {ShapeKind::RealTimeNumber, "real-time number", true, false},
    {ShapeKind::NumericInput, "numeric input", true, false},
    {ShapeKind::Curve, "curve", true, false},
    {ShapeKind::Indicator, "indicator light", true, false},
    {ShapeKind::PipeJoint, "pipe joint", false, false},
    {ShapeKind::Pipe, "pipe", false, false},
    {ShapeKind::Scale, "scale", false, false},
    {ShapeKind::Reserved16, "reserved", true, true},
    {ShapeKind::Reserved17, "reserved", true, true},
    {ShapeKind::Reserved18, "reserved", true, true},
    {ShapeKind::Reserved19, "reserved", true, true},
    {ShapeKind::BitSwitch, "bit switch", true, false},
    {ShapeKind::Reserved21, "reserved", true, true},
    {ShapeKind::RadioButton, "radio button", true, false},
    {ShapeKind::ProgressBar, "progress bar", true, false},
    {ShapeKind::Table, "table", false, false},
    {ShapeKind::Character, "character control", true, false},
    {ShapeKind::AreaControl, "area control", true, false},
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
