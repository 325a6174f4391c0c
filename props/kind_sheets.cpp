#include "props/kind_sheets.h"

#include "model/shape/shape_kind.h"


namespace qv {
namespace {

using P = PageId;

constexpr PageId kRectPages[] = {P::Rect, P::Position};
constexpr PageId kPicturePages[] = {P::Picture, P::Position};
constexpr PageId kTextPages[] = {P::Text, P::Position};
constexpr PageId kButtonPages[] = {P::ButtonShape, P::ButtonControl, P::Hide, P::WriteEnable, P::Position};
constexpr PageId kDynamicPicturePages[] = {P::PictureGroup, P::PictureDisplayControl, P::Move, P::Hide, P::Position};
constexpr PageId kNumberPages[] = {P::NumberShape, P::NumberControl, P::ColorControl, P::Hide,
                                   P::Move,        P::WriteEnable,   P::Position};
constexpr PageId kNumericInputPages[] = {P::NumericInput, P::Position};
constexpr PageId kCurvePages[] = {P::CurveShape, P::CurveControl, P::Hide, P::Position};
constexpr PageId kIndicatorPages[] = {P::SwitchShape, P::IndicatorControl, P::Hide, P::Position};
constexpr PageId kPipeJointPages[] = {P::PipeJoint, P::Position};
constexpr PageId kPipePages[] = {P::Pipe, P::Position};
constexpr PageId kScalePages[] = {P::Scale, P::Position};
constexpr PageId kBitSwitchPages[] = {P::SwitchShape, P::SwitchControl, P::Hide, P::WriteEnable, P::Position};
constexpr PageId kRadioPages[] = {P::RadioShape, P::RadioControl, P::Hide, P::WriteEnable, P::Position};
constexpr PageId kProgressPages[] = {P::ProgressShape, P::ProgressControl, P::Hide, P::Position};
constexpr PageId kTablePages[] = {P::Table, P::Position};
constexpr PageId kCharacterPages[] = {P::CharacterShape, P::CharacterControl, P::ColorControl, P::Hide,
                                      P::Move,           P::WriteEnable,      P::Position};
constexpr PageId kAreaPages[] = {P::AreaControl, P::Position};

using O = OriginalSizeRule;

constexpr KindSheet generic(std::span<const PageId> pages, OriginalSizeRule originalSize = O::Kept)
{
    return {SheetFamily::Generic, u8"属性", pages, false, originalSize};
}
constexpr KindSheet perKind(const char8_t* caption, std::span<const PageId> pages, bool rebuild = true,
                            OriginalSizeRule originalSize = O::Cleared)
{
    return {SheetFamily::PerKind, caption, pages, rebuild, originalSize};
}

constexpr KindTable<KindRow<KindSheet>, kAllKinds> kSheets{{
    {ShapeKind::Rectangle, generic(kRectPages)},
    {ShapeKind::RoundRect, generic(kRectPages)},
    {ShapeKind::Ellipse, generic(kRectPages)},
    {ShapeKind::Line, generic(kRectPages)},
    {ShapeKind::Circle, generic(kRectPages)},
    {ShapeKind::Picture, generic(kPicturePages, O::Shown)},
    {ShapeKind::Text, generic(kTextPages)},
    {ShapeKind::Button, perKind(u8"操作按钮属性", kButtonPages, false, O::Kept)},
    {ShapeKind::DynamicPicture, perKind(u8"动态图片属性", kDynamicPicturePages, true, O::Shown)},
    {ShapeKind::RealTimeNumber, perKind(u8"实时数据属性", kNumberPages)},
    {ShapeKind::NumericInput, perKind(u8"数字输入框属性", kNumericInputPages, false)},
    {ShapeKind::Curve, perKind(u8"曲线属性", kCurvePages)},
    {ShapeKind::Indicator, perKind(u8"指示灯属性", kIndicatorPages)},
    {ShapeKind::PipeJoint, perKind(u8"管道接口属性", kPipeJointPages)},
    {ShapeKind::Pipe, perKind(u8"管道属性", kPipePages)},
    {ShapeKind::Scale, perKind(u8"刻度属性", kScalePages)},
    {ShapeKind::Reserved16, generic(kRectPages)},
    {ShapeKind::Reserved17, generic(kRectPages)},
    {ShapeKind::Reserved18, generic(kRectPages)},
    {ShapeKind::Reserved19, generic(kRectPages)},
    {ShapeKind::BitSwitch, perKind(u8"位开关属性", kBitSwitchPages)},
    {ShapeKind::Reserved21, generic(kRectPages)},
    {ShapeKind::RadioButton, perKind(u8"单选按钮属性", kRadioPages)},
    {ShapeKind::ProgressBar, perKind(u8"进度条属性", kProgressPages)},
    {ShapeKind::Table, perKind(u8"表格属性", kTablePages)},
    {ShapeKind::Character, perKind(u8"字符控件属性", kCharacterPages)},
    {ShapeKind::AreaControl, perKind(u8"区域控制属性", kAreaPages)},
}};

constexpr KindSheet kUnknownKindSheet = generic(kRectPages);

} // namespace

const KindSheet& KindSheetOf(ShapeKind kind)
{
    const auto* row = kSheets.find(kind);
    return row ? row->value : kUnknownKindSheet;
}

EditRoute RouteEdit(ShapeKind kind, int selectedCount)
{
    if (selectedCount <= 1)
        return EditRoute::Sheet;
    if (kind == ShapeKind::Character)
        return EditRoute::CharacterBatch;
    // A real-time number edits only the first selected object, whatever the count.
    return kind == ShapeKind::RealTimeNumber ? EditRoute::Sheet : EditRoute::Nothing;
}

} // namespace qv
