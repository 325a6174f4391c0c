#pragma once
// A window file keeps, as its own copy of the variable table, the rows its references are
// numbered against. Where that copy and the project's table disagree (a project copied
// half-way, a window restored from a backup), the references are carried
// over by variable name, never left pointing at whatever row now has their number.
#include "model/document/draw_doc.h"

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct WindowRebind {
    bool changed = false;                // some reference now holds another row number
    std::vector<std::string> lostNames;  // variables the project no longer has (GBK), each once
};

// Moves every reference of `window` from the rows of its own table copy to the rows of
// `project` that hold the same variables (rowsByName); a variable the project lacks leaves
// the reference unbound. A window without a copy (written before windows kept one) or whose
// copy names the same rows is left as it is. Afterwards the window's copy is `project`.
WindowRebind RebindWindowToTable(CDrawDoc& window, const HmiVarTable& project);

// The output-bar line for a window that was rebound (GBK).
std::string WindowRebindText(std::string_view windowGbk, const WindowRebind& rebind);

} // namespace qv
