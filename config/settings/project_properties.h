#pragma once
// Loading the settings page from the open project and storing an accepted page back: the
// rules, a changed resolution rescaling every window, then the project saved.
#include "config/settings/com_set_page.h"
#include "platform/report/result.h"

#include <functional>
#include <string>

namespace qv {
class CDrawDoc;
class CEditorApp;
}

namespace qv::settings_page {

// The page of the open project; false without a project document.
[[nodiscard]] bool LoadFromProject(const CEditorApp& app, ComSetPage& page);

// The first free byte of the variable memory, which the copy protocol copies by default.
int FirstFreeVarByte(const CEditorApp& app);

// Applies an accepted page. A refusal stores nothing; otherwise `tell` gets the touch-screen
// note (GBK) as soon as the protocols were kept, then a changed resolution rescales the
// windows, the project document is saved and the views of `active` (when given) repainted.
Result<CommitNotes> ApplyToProject(CEditorApp& app, const ComSetPage& page,
                                   const std::function<void(const std::string&)>& tell = {},
                                   CDrawDoc* active = nullptr);

// The connect button of port `index` (0 or 1): the page's COM number and baud go into the
// project document's settings of that port, then its port opens on the page's framing.
// A failure saying why (UTF-8) when the port cannot be opened.
Result<void> ConnectPagePort(CDrawDoc& doc, const ComSetPage& page, int index);

} // namespace qv::settings_page
