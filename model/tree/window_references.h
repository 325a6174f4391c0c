#pragma once
// Controls that name a window: a button's function (a screen or sub-window to show) and an
// area control's right-button menu sub-window. A window that takes a new name carries it
// into them, so a renamed screen is still the one its buttons switch to.
#include <string>
#include <string_view>

namespace qv {

class CDrawDoc;

// Replaces `oldNameGbk` by `newNameGbk` in every control of `doc` that names it; the count
// of controls changed. The document is neither marked nor saved here.
int CarryWindowRename(CDrawDoc& doc, std::string_view oldNameGbk, const std::string& newNameGbk);

} // namespace qv
