/*
 * The shared helpers find a reference by role in the kind's fixed table and read bits and colours
 * through the context, reporting memory that cannot be read. They also bound the painters' text
 * loops by GBK splitting, clip tests and a capped glyph height. WorkSurface allocates a scratch
 * surface only when the caller passes none.
 */
#include "model/paint/controls/control_support.h"

#include "model/paint/number_format.h"
#include "model/paint/paint_rules.h"
#include "model/params/block_bytes.h"
#include "model/params/var_refs.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

namespace {

// Far above any panel's font, far below where cell arithmetic could overflow.
constexpr std::int64_t kMaxGlyphHeight = 1 << 14;

} // namespace

ControlVarRef ReadControlRef(const CDrawObj& obj, std::string_view role)
{
    // The first table entry with the role wins.
    for (const VarRefField& f : fixedVarRefs(obj.Kind())) {
        if (f.role != role)
            continue;
        return {f.indexIn(obj.m_Params), f.addressIn(obj.m_Params), f.typeIn(obj.m_Params),
                f.on(obj.m_Params),      f.bitIn(obj.m_Params),     f.linkBitIn(obj.m_Params)};
    }
    return {};
}

HideBit ReadHideBit(const PaintContext& ctx, const ControlVarRef& hide)
{
    // An address outside 0..0xFFFF counts as shown, not unreadable, so such a control still draws.
    if (hide.address < 0 || hide.address > 0xFFFF)
        return HideBit::Shown;
    const auto bit = ctx.readBit(hide.address, hide.linkBit);
    if (!bit)
        return HideBit::Unreadable;
    return *bit ? HideBit::Shown : HideBit::Hidden;
}

std::optional<ColorRef> ReadRgb565Var(const PaintContext& ctx, const ControlVarRef& ref)
{
    // The read uses type code 3 whatever the reference's own type; the cast keeps the low 16 bits
    // as RGB565.
    const auto v = ctx.readVar(ref.address, 3);
    if (!v)
        return std::nullopt;
    const auto c = Rgb565ToRgb(static_cast<std::uint16_t>(*v));
    return rgb(c[0], c[1], c[2]);
}

void DrawBorderRings3d(Surface& dc, const Rect& r, int width, ColorRef color)
{
    DrawRings3d(dc, r, width, color);
}

std::vector<std::string_view> SplitGbkChars(std::string_view text)
{
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = gbkCharLength(text, i);
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

bool TextMeetsClip(const Surface& dc, int x, int y, std::string_view text)
{
    const Size extent = dc.textExtent(text);
    const Rect& clip = dc.clipRect();
    // The test is half-open in 64 bits: text that ends exactly at clip.left, or starts at
    // clip.right, does not meet the clip.
    return std::int64_t{x} < clip.right && std::int64_t{x} + extent.cx > clip.left && std::int64_t{y} < clip.bottom &&
           std::int64_t{y} + extent.cy > clip.top;
}

int GlyphHeight(const LogFont& font)
{
    // The absolute value is taken in long long so the most negative lfHeight cannot overflow, then
    // capped at 16384.
    return static_cast<int>(std::min(std::llabs(static_cast<long long>(font.lfHeight)), static_cast<long long>(kMaxGlyphHeight)));
}

WorkSurface::WorkSurface(Surface* given, const Surface& target) : surface_(given)
{
    if (!surface_) {
        scratch_.reset(target.width(), target.height(), 0);
        surface_ = &scratch_;
    }
}

} // namespace qv
