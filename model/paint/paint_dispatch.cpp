/*
 * Routes each shape object to its kind's painter through one static table of pass, control flag,
 * painter and box rule, and runs the document's paints from it. PaintObject turns the stored pen
 * and brush records into surface objects, marks control kinds, then calls the painter only when
 * the pass allows it; the state guard restores the surface afterwards. PaintAll runs pass 0 and
 * then pass 1 over the same list, numbering controls in list order and drawing selection handles
 * after the pass that painted each object. SetKindPainter changes the shared table, so it must run
 * before any paint.
 */
#include "model/paint/paint_dispatch.h"

#include "model/paint/controls/button_painter.h"
#include "model/paint/controls/number_painters.h"
#include "model/paint/controls/curve_bar_table_painters.h"
#include "model/paint/controls/character_painters.h"
#include "model/paint/controls/state_picture_painters.h"
#include "model/paint/paint_rules.h"
#include "model/paint/shape_painters.h"

#include <string>

namespace qv {
namespace {

// shape and boxedShape differ only in staysInBox; control kinds never claim to stay in their box,
// so a reach test never skips them.
constexpr KindPaintRule shape(KindPainter p) { return {PaintPass::Shapes, false, p}; }
constexpr KindPaintRule boxedShape(KindPainter p) { return {PaintPass::Shapes, false, p, true}; }
constexpr KindPaintRule control(KindPainter p = nullptr) { return {PaintPass::Controls, true, p}; }

using PaintRows = KindTable<KindRow<KindPaintRule>, kAllKinds>;

PaintRows& rules()
{
    // Built once on first use and returned by reference, so SetKindPainter's changes reach every
    // later PaintRuleFor. Reserved kinds get control() with no painter: they are still flagged as
    // controls but draw nothing.
    static PaintRows table{{
        {ShapeKind::Rectangle, boxedShape(PaintRectangle)},
        {ShapeKind::RoundRect, boxedShape(PaintRoundRect)},
        {ShapeKind::Ellipse, boxedShape(PaintEllipse)},
        {ShapeKind::Line, boxedShape(PaintLine)},
        {ShapeKind::Circle, boxedShape(PaintCircleShape)},
        {ShapeKind::Picture, boxedShape(PaintPictureShape)},
        {ShapeKind::Text, boxedShape(PaintTextShape)},
        {ShapeKind::Button, control(PaintButton)},
        {ShapeKind::DynamicPicture, control(PaintDynamicPicture)},
        {ShapeKind::RealTimeNumber, control(PaintRealTimeData)},
        {ShapeKind::NumericInput, control(PaintNumericInput)},
        {ShapeKind::Curve, control(PaintCurve)},
        {ShapeKind::Indicator, control(PaintIndicator)},
        {ShapeKind::PipeJoint, boxedShape(PaintPipeJoint)},
        {ShapeKind::Pipe, boxedShape(PaintPipe)},
        {ShapeKind::Scale, shape(PaintScale)}, // thick minor ticks may overhang the box
        {ShapeKind::Reserved16, control()},
        {ShapeKind::Reserved17, control()},
        {ShapeKind::Reserved18, control()},
        {ShapeKind::Reserved19, control()},
        {ShapeKind::BitSwitch, control(PaintBitSwitch)},
        {ShapeKind::Reserved21, control()},
        {ShapeKind::RadioButton, control(PaintRadioButton)},
        {ShapeKind::ProgressBar, control(PaintProgressBar)},
        {ShapeKind::Table, boxedShape(PaintTable)},
        {ShapeKind::Character, control(PaintCharacter)},
        {ShapeKind::AreaControl, control(PaintArea)},
    }};
    return table;
}

// Pass 0 lets only Shapes kinds through, pass 1 only Controls kinds, and any other value both;
// Never matches no pass. Example: a Button rule (Controls) gives false for pass 0 and true for
// pass 2.
bool passAllows(PaintPass kindPass, int pass)
{
    switch (kindPass) {
    case PaintPass::Shapes: return pass != 1;
    case PaintPass::Controls: return pass != 0;
    default: return false;
    }
}

} // namespace

KindPaintRule PaintRuleFor(ShapeKind kind)
{
    const auto* row = rules().find(kind);
    // A kind missing from the table gets Never and no painter, so PaintObject neither marks nor
    // draws it.
    return row ? row->value : KindPaintRule{PaintPass::Never, false, nullptr};
}

void SetKindPainter(ShapeKind kind, KindPainter painter)
{
    // Reserved kinds keep their null painter even when a probe is planted.
    if (auto* row = rules().find(kind); row && !kShapeKinds[kind].reserved)
        row->value.painter = painter;
}

void PaintObject(CDrawObj& obj, const PaintSurfaces& dcs, int pass, const PaintContext& ctx)
{
    const auto brush = brushFromRecord(obj.m_brushInfo);
    const auto pen = penFromRecord(obj.m_penInfo);
    // Returns before the control flag is set, so an object whose pen or brush cannot be created is
    // not marked either.
    if (!brush || !pen)
        return;
    const KindPaintRule rule = PaintRuleFor(obj.Kind());
    // Set before the pass test, so pass 0 already flags controls it does not draw; this code only
    // ever raises the flag.
    if (rule.control)
        obj.m_bControl = 1;
    if (!passAllows(rule.pass, pass) || !rule.painter)
        return;
    SurfaceStateGuard guard(dcs.target);
    // An object without a brush or pen still gets a null one selected, so its painter does not
    // inherit what the surface held before.
    dcs.target.selectBrush(obj.m_bHasBrush ? *brush : kNullBrush);
    dcs.target.selectPen(obj.m_bHasPen ? *pen : kNullPen);
    rule.painter(obj, dcs, ctx);
}

void PaintControlNumber(const CDrawObj& obj, Surface& dc, int number)
{
    SurfaceStateGuard guard(dc);
    // Taking the min of both edges handles an unnormalised position. Example: left 100, top 50
    // gives the box {68, 30, 100, 50}.
    const int x = std::min(obj.m_rcPosition.left, obj.m_rcPosition.right);
    const int y = std::min(obj.m_rcPosition.top, obj.m_rcPosition.bottom);
    const Rect box{x - 32, y - 20, x, y};
    dc.selectBrush({BS_SOLID, 0x00FFFFFF});
    dc.selectPen({PS_INSIDEFRAME, 1, 0});
    dc.rectangle(box);
    LogFont font;
    font.lfHeight = 16;
    font.lfWidth = 8;
    font.lfWeight = 400;
    font.lfCharSet = 134;
    dc.selectFont(font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0x0000FF);
    dc.drawText(std::to_string(number), box, DT_CENTER);
}

void PaintHandles(const CDrawObj& obj, Surface& dc, int state)
{
    if (state != 1 && state != 2)
        return;
    const int count = obj.CountHandles();
    for (int h = 1; h <= count; ++h) {
        const Point p = obj.HandlePoint(h);
        // Covers p - 3 to p + 4 exclusive, a 7-pixel square around the handle point; inverting
        // twice restores the pixels.
        dc.patBltInvert({p.x - 3, p.y - 3, p.x + 4, p.y + 4});
    }
}

void PaintAll(std::span<const std::unique_ptr<CDrawObj>> objects, const PaintSurfaces& dcs, const PaintContext& ctx,
              const SelectionTest& isSelected, const ReachTest& reaches)
{
    // A kind that stays in its box sets no flag in either pass: leaving it out skips only
    // its pixels, its handles and its number (the count still includes it).
    const auto shows = [&](const CDrawObj& obj) {
        // Only kinds that stay in their box can be skipped; with no reach test every object shows.
        return !reaches || !PaintRuleFor(obj.Kind()).staysInBox || reaches(obj);
    };
    // Pass 0 sets m_bControl for control kinds before the handle test below, so IsControl already
    // excludes them here; their handles wait for pass 1.
    for (const auto& obj : objects) {
        if (!shows(*obj))
            continue;
        PaintObject(*obj, dcs, 0, ctx);
        if (isSelected && !obj->IsControl() && isSelected(*obj))
            PaintHandles(*obj, dcs.target, 1);
    }
    // Counts every control, shown or not, so a control's number does not depend on which part is
    // repainted. Example: control A skipped and control B shown: B is still numbered 1.
    int number = 0;
    for (const auto& obj : objects) {
        const bool drawn = shows(*obj);
        if (drawn)
            PaintObject(*obj, dcs, 1, ctx);
        // Tested after pass 1's PaintObject, so a control first marked by this paint is counted
        // and numbered.
        if (!obj->IsControl())
            continue;
        if (drawn && ctx.showControlNumbers)
            PaintControlNumber(*obj, dcs.target, number);
        ++number;
        if (drawn && isSelected && isSelected(*obj))
            PaintHandles(*obj, dcs.target, 1);
    }
}

void PaintAllOnce(std::span<const std::unique_ptr<CDrawObj>> objects, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    // Pass 0 draws only Shapes kinds here but still marks every control kind as a control.
    for (const auto& obj : objects)
        PaintObject(*obj, dcs, 0, ctx);
}

} // namespace qv
