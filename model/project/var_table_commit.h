#pragma once
// A change of the project's variable table that renumbers rows (delete, clear, move, paste,
// modify), made so that a kill or a failed write at any moment leaves every control bound to
// the variable it had before or the one it has after, never a third.
#include "model/document/draw_doc.h"
#include "model/params/var_refs.h"

namespace qv {

struct VarTableEdit {
    HmiVarTable table;  // the table after the edit
    VarRowMap rowAfter; // where a reference to a row of the table before goes (-1: unbound)
    // The project's system-variable slots follow rowAfter too (not when clearing, which
    // keeps the system rows they name).
    bool systemSlotsFollow = true;
};

} // namespace qv
