#pragma once
// A change of the project's variable table that renumbers rows (delete, clear, move, paste,
// modify, the backup import): one commit of every window file and the project file
// (staged_commit.h), so that a kill or a failed write at any moment leaves the whole project
// as before the edit or as after it.
#include "model/document/draw_doc.h"
#include "model/params/var_refs.h"

#include <string_view>

namespace qv {

struct VarTableEdit {
    std::string_view edit; // its key among CommitEdits() ("delete", "move", ...)
    HmiVarTable table;  // the table after the edit
    VarRowMap rowAfter; // where a reference to a row of the table before goes (-1: unbound)
    // The project's system-variable slots follow rowAfter too (not when clearing, which
    // keeps the system rows they name).
    bool systemSlotsFollow = true;
};

} // namespace qv
