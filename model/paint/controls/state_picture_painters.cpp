/*
 * Paints the bit switch, the indicator light, the radio button and the dynamic picture, each
 * choosing what to draw by a state or a variable. Every painter first checks its variable
 * references and draws the invalid mark when one is unusable, then lets the hide variable end the
 * paint. It then picks a file from `obj.m_strFiles` to draw. The two lamp kinds share one routine
 * and differ only by their caption colour fields and hint text. The state forms take -1 from the
 * paint entry, or 0 and 1 to force ON or OFF.
 */
#include "model/paint/controls/state_picture_painters.h"

#include "model/paint/controls/control_run_rules.h"
#include "model/paint/paint_rules.h"
#include "model/paint/shape_painters.h"
#include "model/params/block_bytes.h"
#include "model/params/blocks/dynamic_picture_block.h"
#include "model/params/blocks/state_picture_block.h"
#include "model/params/run_state.h"

#include <algorithm>

namespace qv {
namespace {

// Text centred both ways on one line, used for the hints and the lamp captions.
constexpr unsigned kHintFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// A flag parameter counts as set when it is nonzero.
template <class Kind>
bool on(const CDrawObj& obj, ParamField<std::int32_t, Kind> f)
{
    return obj.Param(f) != 0;
}

// The outline with the object's pen and brush and a black hint in its middle: what a control
// without its pictures shows. The lamps draw the hint transparent; the dynamic picture in the
// surface's own background mode.
void drawHint(Surface& dc, const Rect& r, std::string_view hintGbk, bool transparent)
{
    // Uses whatever pen and brush the surface currently holds.
    dc.rectangle(r);
    if (transparent)
        dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0);
    dc.drawText(hintGbk, r, kHintFormat);
}

namespace lamp = blocks::lamp;
namespace bs = blocks::bit_switch;
namespace ind = blocks::indicator;

// What the bit switch and the indicator light keep in different places.
struct LampFields {
    // The caption colour fields for ON and OFF, read with `ParamColor`.
    lamp::Field<std::int32_t> onCaptionColor, offCaptionColor;
};
constexpr LampFields kBitSwitchLamp{bs::kOnCaptionColor, bs::kOffCaptionColor};
constexpr LampFields kIndicatorLamp{ind::kOnCaptionColor, ind::kOffCaptionColor};

// `fields` is a reference, so the `LampFields` passed in must outlive the call; the two constexpr
// tables do.
struct Lamp {
    const LampFields& fields;
    std::string_view hint;
};

// The files are used as [0] ON picture, [1] OFF picture, [2] ON caption and [3] OFF caption. With
// fewer than two files only the hint is drawn.
void paintLamp(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx, int state, const Lamp& lamp)
{
    using namespace blocks::lamp;
    const LampFields& f = lamp.fields;
    Surface& dc = dcs.target;
    const ControlVarRef bit = ReadControlRef(obj, "bit");
    const ControlVarRef hide = ReadControlRef(obj, "hide");
    // The write-enable reference is not used for painting, but a missing one still marks the
    // control invalid.
    if (!bit.bound() || hide.missing() || ReadControlRef(obj, "write enable").missing()) {
        DrawInvalid(obj, dc);
        return;
    }
    if (HideEndsPaint(obj, dc, ctx, hide))
        return;
    SurfaceStateGuard guard(dc);
    const Rect r = obj.m_rcPosition.normalized();
    if (obj.m_strFiles.size() < 2) {
        drawHint(dc, r, lamp.hint, true);
        return;
    }
    // State 0 is ON and 1 is OFF. Any other state reads the bit, taken modulo 32, and an
    // unreadable bit counts as OFF.
    bool isOn = state == 0;
    if (state != 0 && state != 1)
        isOn = ctx.readBit(bit.address, bit.bit % 32).value_or(false);
    const int picture = isOn ? 0 : 1;
    // When the picture cannot be painted, the caption is skipped too.
    if (!PaintPictureByRule(ctx, dcs, obj.m_strFiles[picture], r, on(obj, isOn ? kOnTransparent : kOffTransparent),
                            ParamColor(obj, isOn ? kOnKey : kOffKey)))
        return;
    // The caption is optional: a list of two or three files can leave the current state without
    // one.
    const std::size_t caption = isOn ? 2 : 3;
    if (caption >= obj.m_strFiles.size())
        return;
    dc.selectFont(obj.m_logfont);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(ParamColor(obj, isOn ? f.onCaptionColor : f.offCaptionColor));
    dc.drawText(obj.m_strFiles[caption], r, kHintFormat);
}

} // namespace

void PaintBitSwitch(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx, int state)
{
    paintLamp(obj, dcs, ctx, state, {kBitSwitchLamp, "请先添加开关图片"});
}

void PaintIndicator(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx, int state)
{
    paintLamp(obj, dcs, ctx, state, {kIndicatorLamp, "请先添加指示灯图片"});
}

// Unlike the lamps, the hide variable is consulted before the bindings are checked, so a paint
// that the hide variable ends never shows the invalid mark.
void PaintRadioButton(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx, int state)
{
    using namespace blocks::radio;
    Surface& dc = dcs.target;
    const Rect r = obj.m_rcPosition.normalized();
    const ControlVarRef hide = ReadControlRef(obj, "hide");
    if (HideEndsPaint(obj, dc, ctx, hide))
        return;
    const ControlVarRef value = ReadControlRef(obj, "value");
    if (!value.bound() || hide.missing() || ReadControlRef(obj, "write enable").missing()) {
        DrawInvalid(obj, dc);
        return;
    }
    const auto current = ctx.readVar(value.address, value.type);
    // Selected when forced by state 0, or when a readable value equals this button's own value. An
    // unreadable value, or state 1, leaves it unselected.
    const bool selected = state == 0 || (state != 1 && current && *current == obj.Param(kOwnValue));

    if (on(obj, kPictureMode)) {
        const std::size_t picture = selected ? 0 : 1;
        // A picture that cannot be found draws nothing.
        if (picture < obj.m_strFiles.size())
            (void)PaintPictureByRule(ctx, dcs, obj.m_strFiles[picture], r,
                                     on(obj, selected ? kSelectedTransparent : kUnselectedTransparent),
                                     ParamColor(obj, selected ? kSelectedKey : kUnselectedKey));
        return;
    }
    SurfaceStateGuard guard(dc);
    // The drawn form is a white circle, with a black dot inside when selected.
    dc.selectBrush({BS_SOLID, 0x00FFFFFF});
    PaintCircle(dc, r.left, r.top, r.right, r.bottom);
    if (!selected)
        return;
    dc.selectBrush({BS_SOLID, 0});
    dc.selectPen(kNullPen);
    // Example: for a 40×20 box the inset is 5, so the dot runs from (left+7, top+7) to (right-5,
    // bottom-5).
    const std::int64_t inset = std::min(r.width64(), r.height64()) / 4;
    const Rect dot = Rect::saturated(r.left + inset + 2, r.top + inset + 2, r.right - inset, r.bottom - inset);
    PaintCircle(dc, dot.left, dot.top, dot.right, dot.bottom);
}

void PaintBitSwitch(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    PaintBitSwitch(obj, dcs, ctx, -1);
}

void PaintIndicator(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    PaintIndicator(obj, dcs, ctx, -1);
}

void PaintRadioButton(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    PaintRadioButton(obj, dcs, ctx, -1);
}

void PaintDynamicPicture(CDrawObj& obj, const PaintSurfaces& dcs, const PaintContext& ctx)
{
    using namespace blocks::dynamic_picture;
    Surface& dc = dcs.target;
    ControlVarRef frame = ReadControlRef(obj, "frame");
    const ControlVarRef hide = ReadControlRef(obj, "hide");
    const ControlVarRef move = ReadControlRef(obj, "move");
    const bool fromVariable = obj.Param(kPlayMode) == 0;
    // A negative frame address is always invalid. A negative table index is invalid only when the
    // frame comes from a variable.
    if (frame.address < 0 || (fromVariable && frame.index < 0) || hide.missing() || move.missing()) {
        DrawInvalid(obj, dc);
        return;
    }
    if (HideEndsPaint(obj, dc, ctx, hide))
        return;
    // The move variable may shift the box before anything is drawn.
    const Rect r = MovedByVariable(ctx, move, obj.m_rcPosition.normalized());
    SurfaceStateGuard guard(dc);
    if (obj.m_strFiles.empty()) {
        // With no pictures, only the editor shows the hint; at run time nothing is drawn.
        if (!ctx.runMode)
            drawHint(dc, r, "双击添加动态图片", false);
        return;
    }
    std::size_t frameNumber = 0;
    if (fromVariable) {
        // The table may have changed since the reference was cached: ask it again.
        if (ctx.lookupVar)
            frame.address = ctx.lookupVar(frame.index).address;
        if (frame.address < 0)
            return;
        const auto v = ctx.readVar(frame.address, 1);
        if (!v)
            return;
        frameNumber = static_cast<std::size_t>(*v);
    } else {
        // The editor shows the stored frame, not the one the simulator stepped to: running is
        // no edit, and a save keeps the stored one.
        frameNumber = IsLivePaint(ctx) ? obj.Param(kFrame) : StoredParam(obj, kFrame);
    }
    // The user-area form draws a white box with fixed text instead of any picture.
    if (on(obj, kUserArea)) {
        dc.fillRect(r, 0x00FFFFFF);
        dc.setBkMode(TRANSPARENT);
        dc.setTextColor(0);
        dc.drawText("用户区图片0", r, DT_WORDBREAK | DT_EDITCONTROL);
        return;
    }
    // A frame number past the end shows the last picture. The list is known to be non-empty here,
    // so `size() - 1` cannot wrap.
    frameNumber = std::min(frameNumber, obj.m_strFiles.size() - 1);
    // A frame that cannot be found draws nothing.
    (void)PaintPictureByRule(ctx, dcs, obj.m_strFiles[frameNumber], r, on(obj, kTransparent), ParamColor(obj, kKey));
}

} // namespace qv
