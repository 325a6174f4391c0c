/*
 * Painters for the basic drawn kinds: rectangle, round rectangle, ellipse, line, circle, picture
 * and text. Round rectangle, ellipse, line and circle draw with the pen and brush PaintObject
 * already selected, while rectangle and text select their own under a state guard. The line and
 * circle geometry lives in helpers of its own.
 */
#include "model/paint/shape_painters.h"

#include "model/paint/paint_rules.h"

#include <algorithm>

namespace qv {

void PaintRectangle(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    using namespace blocks::rectangle;
    Surface& dc = dcs.target;
    SurfaceStateGuard guard(dc);
    Rect r = obj.m_rcPosition.normalized();
    const int border = obj.Param(kBorderWidth);
    // Masking to the low 24 bits drops any high byte of the stored int.
    const ColorRef borderColor = static_cast<ColorRef>(obj.Param(kBorderColor)) & 0x00FFFFFF;
    dc.selectBrush(obj.Param(kTransparent) != 0 ? kNullBrush
                                                   : Brush{BS_SOLID, static_cast<ColorRef>(obj.Param(kFillColor)) & 0x00FFFFFF});
    dc.selectPen(border == 0 ? kNullPen : Pen{PS_INSIDEFRAME, border, borderColor});
    dc.rectangle(r);
    // Rings are added only for a positive border whose 3-D word is exactly 1, drawn over the
    // inside-frame border from the previous step.
    if (border > 0 && obj.Param(kBorder3dWord) == 1)
        DrawRings3d(dc, r, border, borderColor);
}

void PaintRoundRect(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    dcs.target.roundRect(obj.m_rcPosition, obj.m_cornerSize.cx, obj.m_cornerSize.cy);
}

void PaintEllipse(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    dcs.target.ellipse(obj.m_rcPosition);
}

// Pulls each end inward by half the pen width so a wide pen stays inside the position; an odd
// width puts the extra pixel at the start end. Example: top 10, bottom 50, wy 3 gives a.y 12 and
// b.y 49.
std::pair<Point, Point> LineEndPoints(const Rect& p, int wx, int wy)
{
    Point a{p.left, p.top}, b{p.right, p.bottom};
    if (p.top <= p.bottom) {
        a.y += (wy + 1) / 2;
        b.y -= wy / 2;
    } else {
        a.y -= wy / 2;
        b.y += (wy + 1) / 2;
    }
    if (p.left <= p.right) {
        a.x += (wx + 1) / 2;
        b.x -= wx / 2;
    } else {
        a.x -= wx / 2;
        b.x += (wx + 1) / 2;
    }
    return {a, b};
}

void PaintLine(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    const auto [a, b] = LineEndPoints(obj.m_rcPosition, obj.m_penInfo.widthX, obj.m_penInfo.widthY);
    dcs.target.moveTo(a.x, a.y);
    dcs.target.lineTo(b.x, b.y);
}

void PaintCircle(Surface& dc, int left, int top, int right, int bottom)
{
    const Rect r = Rect{left, top, right, bottom}.normalized();
    const int w = r.width(), h = r.height();
    // Centres a circle whose diameter is the box's shorter side along its longer side. Example:
    // box 0, 0, 100, 60 gives w 100 and h 60, so the ellipse is {20, 0, 80, 60}.
    if (h >= w)
        dc.ellipse({r.left, r.top + (h - w) / 2, r.right, r.top + (h - w) / 2 + w});
    else
        dc.ellipse({r.left + (w - h) / 2, r.top, r.left + (w - h) / 2 + h, r.bottom});
}

void PaintCircleShape(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    const Rect& p = obj.m_rcPosition;
    PaintCircle(dcs.target, p.left, p.top, p.right, p.bottom);
}

void PaintPictureShape(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    // Only the first file name is used; an empty list draws nothing.
    if (obj.m_strFiles.empty())
        return;
    // A picture that cannot be found draws nothing.
    (void)PaintPictureByRule(ctx, dcs, obj.m_strFiles.front(), obj.m_rcPosition.normalized(), obj.m_bTransparent != 0,
                             obj.m_clrTransparent & 0x00FFFFFF);
}

void PaintTextShape(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext&)
{
    Surface& dc = dcs.target;
    SurfaceStateGuard guard(dc);
    const Rect r = obj.m_rcPosition.normalized();
    const ColorRef brushColor = obj.m_brushInfo.color & 0x00FFFFFF;
    // An opaque text box is filled with the brush PaintObject selected, under a pen of the brush
    // colour. The text background then takes the same colour.
    if (obj.m_bTransparent == 0) {
        dc.selectPen({PS_INSIDEFRAME, 0, brushColor});
        dc.rectangle(r);
    }
    dc.selectFont(obj.m_logfont);
    if (obj.m_bTransparent != 0)
        dc.setBkMode(TRANSPARENT);
    else
        dc.setBkColor(brushColor);
    dc.setTextColor(obj.m_penInfo.color & 0x00FFFFFF);
    // The text drawn is the object's name, in its font and in its pen colour.
    dc.drawText(obj.m_strName, r, DT_EDITCONTROL);
}

} // namespace qv
