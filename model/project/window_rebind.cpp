/*
 * Moves a window's variable references from its own copy of the table to the project's table by
 * variable name, and turns the outcome into an output-bar line. RebindWindowToTable fills the
 * WindowRebind that WindowRebindText formats. OpenWindowFile runs both only for a document the
 * template has just loaded, and marks it modified when any reference number changed.
 */
#include "model/project/window_rebind.h"

#include "model/app/editor_app.h"
#include "model/params/object_var_refs.h"
#include "model/project/project_texts.h"
#include "model/vars/hmi_var_table.h"

#include <algorithm>

namespace qv {

namespace txt = project::text;

WindowRebind RebindWindowToTable(CDrawDoc& window, const HmiVarTable& project)
{
    WindowRebind out;
    const HmiVarTable& own = window.m_varTable;
    // Equal name lists mean row i is the same variable in both tables, so no reference needs a new
    // number. A non-empty copy is still replaced, so that later saves carry the project's table.
    if (own.size() == 0 || own.name == project.name) {
        if (own.size() != 0)
            window.m_varTable = project;
        return out;
    }
    const std::vector<std::int32_t> rows = rowsByName(own, project);
    const VarResolver resolve = resolverFor(&project);
    const auto lost = [&](std::string name) {
        // A variable that several references lose is listed once.
        if (std::find(out.lostNames.begin(), out.lostNames.end(), name) == out.lostNames.end())
            out.lostNames.push_back(std::move(name));
    };
    for (auto& obj : window.m_objects)
        remapVarRefs(obj->Kind(), obj->m_Params,
                     [&](std::int32_t i) {
                         // An index outside the window's own rows has no name to look up, so it is
                         // unbound and reported by its number between the row prefix and suffix.
                         const bool known = static_cast<std::size_t>(i) < rows.size();
                         const std::int32_t to = known ? rows[static_cast<std::size_t>(i)] : -1;
                         if (to < 0)
                             lost(known ? own.name[static_cast<std::size_t>(i)]
                                        : std::string(txt::kVarRowPrefix) + std::to_string(i) +
                                              std::string(txt::kVarRowSuffix));
                         // For example, if own row 3 holds a variable the project keeps at row 5,
                         // the reference becomes 5 and changed is set. A reference that becomes -1
                         // also counts as changed.
                         out.changed = out.changed || to != i;
                         return to;
                     },
                     resolve);
    window.m_varTable = project;
    return out;
}

std::string WindowRebindText(std::string_view windowGbk, const WindowRebind& rebind)
{
    std::string text = std::string(txt::kWindowReboundBefore) + std::string(windowGbk) + std::string(txt::kWindowReboundAfter);
    if (!rebind.lostNames.empty()) {
        text += txt::kVarsGone;
        // The separator goes before every name except the first.
        for (std::size_t i = 0; i < rebind.lostNames.size(); ++i)
            text += (i ? txt::kListSeparator : "") + rebind.lostNames[i];
    }
    return text;
}

CDrawDoc* CEditorApp::OpenWindowFile(const std::filesystem::path& file, DocumentError* error)
{
    if (!m_pWindowTemplate)
        return nullptr;
    const std::size_t before = m_pWindowTemplate->Documents().size();
    CDrawDoc* doc = m_pWindowTemplate->OpenDocumentFile(file, error);
    CDrawDoc* project = ProjectDoc();
    // Only a document loaded now: an open one already follows the project's table.
    if (!doc || !project || m_pWindowTemplate->Documents().size() == before)
        return doc;
    const WindowRebind rebind = RebindWindowToTable(*doc, project->m_varTable);
    if (rebind.changed) {
        // Marking it modified makes the new numbering reach the file on the next save.
        doc->SetModifiedFlag();
        ReportLine(WindowRebindText(doc->GetTitle(), rebind));
    }
    return doc;
}

} // namespace qv
