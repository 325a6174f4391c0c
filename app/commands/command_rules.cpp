/*
 * Each rule reads only the ShellState it is given and has no side effects, so the same state
 * always gets the same answer. The selection rules build either on selectTool, which allows run
 * mode, or on tool, which does not. Both of these also require an active document that is not the
 * project and no compile in progress.
 */
#include "app/commands/command_rules.h"

namespace qv::cmd::rule {

bool notCompiling(const ShellState& s) { return !s.compiling; }
bool notDownloading(const ShellState& s) { return !s.downloading; }
bool notBusy(const ShellState& s) { return !s.busy(); }
bool busy(const ShellState& s) { return s.busy(); }
bool anyModified(const ShellState& s) { return s.anyDocumentModified; }
bool notCompilingNorRunMode(const ShellState& s) { return !s.compiling && !s.activeIsRunMode; }
bool notBusyNorRunMode(const ShellState& s) { return !s.busy() && !s.activeIsRunMode; }
// nextFile gives the same answer as notCompilingNorRunMode; prevFile instead blocks on the project
// document and allows run mode.
bool nextFile(const ShellState& s) { return !s.compiling && !s.activeIsRunMode; }
bool prevFile(const ShellState& s) { return !s.compiling && !s.activeIsProject; }

bool editingView(const ShellState& s)
{
    return s.hasActiveDocument && !s.activeIsProject && !s.activeIsRunMode;
}

bool tool(const ShellState& s) { return editingView(s) && !s.compiling; }
bool selectTool(const ShellState& s) { return s.hasActiveDocument && !s.activeIsProject && !s.compiling; }
// Numeric input adds a keypad window on top of the tool conditions.
bool numericInputTool(const ShellState& s) { return tool(s) && s.activeIsKeypadWindow; }
// Run mode greys only what the rules name; the other edits do nothing there.
bool hasSelection(const ShellState& s) { return selectTool(s) && s.selectionCount > 0; }
bool editSelection(const ShellState& s) { return tool(s) && s.selectionCount > 0; }
bool oneSelected(const ShellState& s) { return selectTool(s) && s.selectionCount == 1; }
// Requires at least two objects, so with a single selection align and same size stay greyed.
bool severalSelected(const ShellState& s) { return selectTool(s) && s.selectionCount >= 2; }
bool tableSelected(const ShellState& s) { return tool(s) && s.singleTableSelected; }
bool canPaste(const ShellState& s) { return tool(s) && s.clipboardHasShapes; }
bool canSelectAll(const ShellState& s) { return selectTool(s) && s.objectCount > 0; }
// Undo checks undoDepth and redo checks redoCount; either at zero greys its command.
bool canUndo(const ShellState& s) { return selectTool(s) && s.undoDepth > 0; }
bool canRedo(const ShellState& s) { return selectTool(s) && s.redoCount > 0; }

bool showCtrlNumbers(const ShellState& s) { return s.showCtrlNumbers; }
bool fullScreen(const ShellState& s) { return s.fullScreen; }

} // namespace qv::cmd::rule
