/*
 * Maps each shape kind to the sheet it is edited with. Each kind's page id array is paired with
 * the loader and committer declared in kind_pages.h. Two constexpr builders turn such a pairing
 * into a KindSheet: generic for plain shapes and perKind for controls, each with its own defaults.
 * KindSheetOf looks a kind up in kSheets and falls back to the rectangle's generic sheet.
 * RouteEdit chooses between the sheet and the kind's several-object route by the selection count.
 */
#include "props/kind_sheets.h"

#include "model/shape/shape_kind.h"
#include "props/kind_pages.h"

namespace qv {
namespace {

using P = PageId;

// A sheet's pages in the order they are added, with the loader and committer of its own.
struct SheetPages {
    // The pages are added in this order.
    std::span<const PageId> ids;
    PageLoader load;
    PageCommitter commit;
};

// The common pages Hide, WriteEnable, ColorControl and Move appear only in the lists of kinds that
// use them, and every list here ends with Position.
constexpr PageId kRectIds[] = {P::Rect, P::Position};
constexpr PageId kPictureIds[] = {P::Picture, P::Position};
constexpr PageId kTextIds[] = {P::Text, P::Position};
constexpr PageId kButtonIds[] = {P::ButtonShape, P::ButtonControl, P::Hide, P::WriteEnable, P::Position};
constexpr PageId kDynamicPictureIds[] = {P::PictureGroup, P::PictureDisplayControl, P::Move, P::Hide, P::Position};
constexpr PageId kNumberIds[] = {P::NumberShape, P::NumberControl, P::ColorControl, P::Hide,
                                 P::Move,        P::WriteEnable,   P::Position};
constexpr PageId kNumericInputIds[] = {P::NumericInput, P::Position};
constexpr PageId kCurveIds[] = {P::CurveShape, P::CurveControl, P::Hide, P::Position};
constexpr PageId kIndicatorIds[] = {P::SwitchShape, P::IndicatorControl, P::Hide, P::Position};
constexpr PageId kPipeJointIds[] = {P::PipeJoint, P::Position};
constexpr PageId kPipeIds[] = {P::Pipe, P::Position};
constexpr PageId kScaleIds[] = {P::Scale, P::Position};
constexpr PageId kBitSwitchIds[] = {P::SwitchShape, P::SwitchControl, P::Hide, P::WriteEnable, P::Position};
constexpr PageId kRadioIds[] = {P::RadioShape, P::RadioControl, P::Hide, P::WriteEnable, P::Position};
constexpr PageId kProgressIds[] = {P::ProgressShape, P::ProgressControl, P::Hide, P::Position};
constexpr PageId kTableIds[] = {P::Table, P::Position};
constexpr PageId kCharacterIds[] = {P::CharacterShape, P::CharacterControl, P::ColorControl, P::Hide,
                                    P::Move,           P::WriteEnable,      P::Position};
constexpr PageId kAreaIds[] = {P::AreaControl, P::Position};

// Each pairing names its loader and committer directly, so a kind whose pair is not declared stops
// the compile here.
constexpr SheetPages kRectPages{kRectIds, LoadRectPages, CommitRectPages};
constexpr SheetPages kPicturePages{kPictureIds, LoadPicturePages, CommitPicturePages};
constexpr SheetPages kTextPages{kTextIds, LoadTextPages, CommitTextPages};
constexpr SheetPages kButtonPages{kButtonIds, LoadButtonPages, CommitButtonPages};
constexpr SheetPages kDynamicPicturePages{kDynamicPictureIds, LoadDynamicPicturePages, CommitDynamicPicturePages};
constexpr SheetPages kNumberPages{kNumberIds, LoadNumberPages, CommitNumberPages};
constexpr SheetPages kNumericInputPages{kNumericInputIds, LoadNumericInputPages, CommitNumericInputPages};
constexpr SheetPages kCurvePages{kCurveIds, LoadCurvePages, CommitCurvePages};
constexpr SheetPages kIndicatorPages{kIndicatorIds, LoadIndicatorPages, CommitIndicatorPages};
constexpr SheetPages kPipeJointPages{kPipeJointIds, LoadPipeJointPages, CommitPipeJointPages};
constexpr SheetPages kPipePages{kPipeIds, LoadPipePages, CommitPipePages};
constexpr SheetPages kScalePages{kScaleIds, LoadScalePages, CommitScalePages};
constexpr SheetPages kBitSwitchPages{kBitSwitchIds, LoadBitSwitchPages, CommitBitSwitchPages};
constexpr SheetPages kRadioPages{kRadioIds, LoadRadioPages, CommitRadioPages};
constexpr SheetPages kProgressPages{kProgressIds, LoadProgressPages, CommitProgressPages};
constexpr SheetPages kTablePages{kTableIds, LoadTablePages, CommitTablePages};
constexpr SheetPages kCharacterPages{kCharacterIds, LoadCharacterPages, CommitCharacterPages};
constexpr SheetPages kAreaPages{kAreaIds, LoadAreaPages, CommitAreaPages};

using O = OriginalSizeRule;

using R = EditRoute;

// Every generic sheet has the caption 属性, no simulation rebuild and the Nothing route, so several
// selected plain shapes open no sheet. The picture-size flag is kept unless a row asks otherwise,
// as Picture does with Shown.
constexpr KindSheet generic(const SheetPages& pages, OriginalSizeRule originalSize = O::Kept)
{
    return {SheetFamily::Generic, u8"属性", pages.ids, pages.load, pages.commit, false, originalSize, R::Nothing};
}
// Per-kind defaults are: OK rebuilds the simulation, the original-size flag is cleared, and
// several selected objects route to Nothing. Button overrides both the rebuild (false) and the
// flag rule (Kept), while NumericInput overrides only the rebuild.
constexpr KindSheet perKind(const char8_t* caption, const SheetPages& pages, bool rebuild = true,
                            OriginalSizeRule originalSize = O::Cleared, EditRoute several = R::Nothing)
{
    return {SheetFamily::PerKind, caption, pages.ids, pages.load, pages.commit, rebuild, originalSize, several};
}

// Reserved kinds take the rectangle's generic sheet. Character is the only row whose
// several-object route is the batch edit.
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
    // A real-time number edits only the first selected object, whatever the count.
    {ShapeKind::RealTimeNumber, perKind(u8"实时数据属性", kNumberPages, true, O::Cleared, R::Sheet)},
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
    {ShapeKind::Character, perKind(u8"字符控件属性", kCharacterPages, true, O::Cleared, R::CharacterBatch)},
    {ShapeKind::AreaControl, perKind(u8"区域控制属性", kAreaPages)},
}};

// Returned for a kind with no row in kSheets. It has static storage, so the reference KindSheetOf
// hands out stays valid.
constexpr KindSheet kUnknownKindSheet = generic(kRectPages);

} // namespace

// find yields the kind's row or null, and null selects the fallback sheet.
const KindSheet& KindSheetOf(ShapeKind kind)
{
    const auto* row = kSheets.find(kind);
    return row ? row->value : kUnknownKindSheet;
}

// A count of zero or one, or a negative count, goes to the sheet. For example, three selected
// character controls give CharacterBatch, three pipes give Nothing, and three real-time numbers
// give Sheet.
EditRoute RouteEdit(ShapeKind kind, int selectedCount)
{
    return selectedCount <= 1 ? EditRoute::Sheet : KindSheetOf(kind).several;
}

} // namespace qv
