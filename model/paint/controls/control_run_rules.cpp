/*
 * A painter asks HideEndsPaint before drawing and, when it returns false, may place its rectangle
 * with MovedByVariable; both act only in a live paint with their switch on.
 */
#include "model/paint/controls/control_run_rules.h"

#include "model/paint/paint_rules.h"

namespace qv {

bool HideEndsPaint(CDrawObj& obj, Surface& dc, const PaintContext& ctx, const ControlVarRef& hide)
{
    if (!IsLivePaint(ctx) || !hide.on)
        return false;
    switch (ReadHideBit(ctx, hide)) {
    case HideBit::Hidden: return true;
    case HideBit::Unreadable: DrawInvalid(obj, dc); return true;
    default: return false;
    }
}

Rect MovedByVariable(const PaintContext& ctx, const ControlVarRef& move, const Rect& r)
{
    if (!IsLivePaint(ctx) || !move.on || move.address < 0 || move.address > 0xFFFE)
        return r;
    const auto x = ctx.readVar(move.address, 2);
    const auto y = ctx.readVar(std::int64_t{move.address} + 2, 2);
    if (!x || !y)
        return r;
    // Sums run in 64 bits and Rect::saturated clamps the corners, so a large margin plus x cannot
    // overflow int.
    const std::int64_t left = std::int64_t{ctx.margins.x} + *x, top = std::int64_t{ctx.margins.y} + *y;
    return Rect::saturated(left, top, left + r.width64(), top + r.height64());
}

} // namespace qv
