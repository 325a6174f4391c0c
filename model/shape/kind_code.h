#pragma once
// Kind codes: the integer that makes a shape object a rectangle, a button, a curve... What
// each kind is lives in shape_kind.h; this header holds only the codes, so the per-kind
// table helper can name them.

namespace qv {

// The kinds; m_nKind (and the file) holds the code, the enumerator's value.
enum class ShapeKind : int {
    Rectangle = 0,
    RoundRect = 1,
    Ellipse = 2,
    Line = 3,
    Circle = 4,
    Picture = 5,
    Text = 6,
    Button = 7,
    DynamicPicture = 8,
    RealTimeNumber = 9,
    NumericInput = 10,
    Curve = 11,
    Indicator = 12,
    PipeJoint = 13,
    Pipe = 14,
    Scale = 15,
    Reserved16 = 16,
    Reserved17 = 17,
    Reserved18 = 18,
    Reserved19 = 19,
    BitSwitch = 20,
    Reserved21 = 21,
    RadioButton = 22,
    ProgressBar = 23,
    Table = 24,
    Character = 25,
    AreaControl = 26,
};

constexpr int kKindCount = 27;

// The stored code of a kind, and the kind of a stored code (which may be outside the table).
constexpr int KindCode(ShapeKind kind) { return static_cast<int>(kind); }
constexpr ShapeKind KindFromCode(int code) { return static_cast<ShapeKind>(code); }

constexpr bool IsKnownKind(ShapeKind kind) { return KindCode(kind) >= 0 && KindCode(kind) < kKindCount; }

} // namespace qv
