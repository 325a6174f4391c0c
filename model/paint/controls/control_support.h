#pragma once
// What the control painters share beyond paint_rules.h: a reference's cached triple by its
// role in the kind's reference table, the unbound test and the required-reference entries,
// the run-mode hide bit, colours by named field or raised off the transparent key, and GBK
// text cut into characters.
#include "model/paint/paint_context.h"
#include "model/paint/paint_rules.h"
#include "model/shape/draw_obj.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qv {

// The cached part of a variable reference (index, address, type code), whether its switch
// is on (a reference without a switch always is), the bit a bit reference keeps apart and
// the bit its PLC link names (the hide bit).
struct ControlVarRef {
    std::int32_t index = -1;
    std::int32_t address = -1;
    int type = 0;
    bool on = false;
    std::int32_t bit = 0;
    std::int32_t linkBit = 0;
    bool bound() const { return index >= 0 && address >= 0; }
    // Switched on and not bound: the control cannot work.
    bool missing() const { return on && !bound(); }
};

// The reference of `role` ("value", "hide", ...) in the table of the object's kind; a role
// the kind does not keep reads as unbound and switched off.
ControlVarRef ReadControlRef(const CDrawObj& obj, std::string_view role);

// Whether one of the references of `roles`, tested in order, is switched on and unbound.
inline bool AnyRequiredUnbound(std::span<const std::string_view> roles, const CDrawObj& obj)
{
    for (const std::string_view role : roles)
        if (ReadControlRef(obj, role).missing())
            return true;
    return false;
}

// Live values, the hide bit, keyboard latches and the move show only in the simulator's
// view, never in a compile render.
inline bool IsLivePaint(const PaintContext& ctx) { return ctx.runMode && !ctx.compiling; }

enum class HideBit { Shown, Hidden, Unreadable };

// The run-mode hide test of a bound hide reference (the bit its link names): used only for
// addresses 0..0xFFFF; a bit whose byte lies outside the memory (or no memory at all) cannot
// be read, and such a control is shown as unbound.
HideBit ReadHideBit(const PaintContext& ctx, const ControlVarRef& hide);

// The colour a colour variable holds: its 16-bit value as RGB565, whatever its type code;
// nullopt when those bytes lie outside the memory.
std::optional<ColorRef> ReadRgb565Var(const PaintContext& ctx, const ControlVarRef& ref);

// DrawRings3d for a border read from a block (the same rule; kept for the control painters).
void DrawBorderRings3d(Surface& dc, const Rect& r, int width, ColorRef color);

// The colour a field holds, without the top byte.
template <class Kind>
ColorRef ParamColor(const CDrawObj& obj, ParamField<std::int32_t, Kind> f)
{
    return static_cast<ColorRef>(obj.Param(f)) & 0x00FFFFFF;
}

// The colour a field holds, raised from 0 to 1 and stored back: black is the transparent key
// of composed faces, so a colour that must stay visible is never black.
template <class Kind>
ColorRef RaiseFromBlack(CDrawObj& obj, ParamField<std::int32_t, Kind> f)
{
    if (obj.Param(f) == 0)
        obj.SetParam(f, 1);
    return ParamColor(obj, f);
}

// The characters of GBK text, one view per character (lead-byte aware).
std::vector<std::string_view> SplitGbkChars(std::string_view text);

// Would TextOut of `text` at (x, y) in the selected font touch the clip? Text far outside is
// skipped before it reaches the glyph loops.
bool TextMeetsClip(const Surface& dc, int x, int y, std::string_view text);

// The absolute font height as the painters lay out lines, held to a range no layout
// arithmetic overflows in.
int GlyphHeight(const LogFont& font);

// The work surface a painter composes in: the caller's, or a scratch one of the target's
// size when the caller passed none (same coordinates either way).
class WorkSurface {
public:
    WorkSurface(Surface* given, const Surface& target);
    Surface& operator*() { return *surface_; }
    Surface* operator->() { return surface_; }

private:
    Surface scratch_;
    Surface* surface_;
};

} // namespace qv
