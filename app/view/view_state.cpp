/*
 * Fills the shell's command state from the current drawing tool and, when the view has a document,
 * from its selection, objects, undo history and the clipboard. Without a document, only the tool
 * command is written.
 */
#include "app/view/view_state.h"

#include "app/edit/shape_clipboard.h"
#include "app/drawing_tools/edit_tool.h"
#include "app/drawing_tools/tool_shapes.h"
#include "app/view/draw_view.h"
#include "model/document/draw_doc.h"
#include "model/project/system_windows.h"
#include "model/shape/shape_kind.h"

#include <algorithm>

namespace qv {

void FillViewState(const CDrawView* view, cmd::ShellState& state)
{
    // A shape with no tool entry reports command 0.
    const ToolShapeDef* tool = toolShapeByShape(CEditTool::s_nCurShape);
    state.currentToolCommand = tool != nullptr ? tool->commandId : 0;
    const CDrawDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr)
        return;
    state.selectionCount = static_cast<int>(view->m_selList.size());
    state.objectCount = static_cast<int>(doc->m_objects.size());
    // Negative depths or counts are reported as 0.
    state.undoDepth = std::max(0, doc->m_nUndoDepth);
    state.redoCount = std::max(0, doc->m_nRedoCount);
    state.clipboardHasShapes = edit::clipboardHasShapes();
    state.singleTableSelected = view->m_selList.size() == 1 && view->m_selList.front()->Kind() == ShapeKind::Table;
    state.activeIsKeypadWindow = syswin::inGroup(syswin::kNumericInputWindows, doc->GetTitle());
}

} // namespace qv
