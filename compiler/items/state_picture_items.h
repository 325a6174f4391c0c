#pragma once
// Item compilers of the controls that show one of two pictures (bit switch, indicator light,
// radio button), and the keyed pixel stream of one state that the other picture items of this
// folder take from them.
#include "compiler/screen/item_compilers.h"
#include "platform/pixels/page_stream.h"
#include "platform/surface/color.h"

#include <optional>

namespace qv {
class Surface;
}

namespace qv::items {

// Appends the control's rectangle of `s` to `out` as one picture (counted): a 0x82 lead byte
// and the pixels in the panel's order, no padding, so pictures can follow back to back. With
// `keyed` (redraw bit 0), a pixel of colour `fill` becomes the key colour and any other pixel
// that would read as the key becomes the substitute. False when the compile was aborted.
[[nodiscard]] bool streamControlPicture(screen::ItemCompileArgs& a, const Surface& s, const Rect& r, bool keyed,
                          std::optional<ColorRef> fill, pixels::PageStream& out);

void CompileBitSwitch(screen::ItemCompileArgs& a);
void CompileIndicator(screen::ItemCompileArgs& a);
void CompileRadioButton(screen::ItemCompileArgs& a);

} // namespace qv::items
