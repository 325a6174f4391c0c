// The variable table's renumbering edits, one commit (staged_commit.h): every window file's
// new bytes (references renumbered, the new table as its own copy) are staged beside it, the
// journal names them, and the project file's save is the moment the edit happens; then the
// staged windows go in place and the user code's files follow the new table. A window that cannot be read or staged stops the edit before
// anything is in place, and the table stays as it was.
#include "model/project/var_table_commit.h"

#include "model/app/editor_app.h"
#include "model/app/header_writers.h"
#include "model/params/object_var_refs.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "model/project/staged_commit.h"
#include "model/project/window_rebind.h"
#include "platform/files/atomic_file.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace fs = std::filesystem;
namespace txt = project::text;

namespace {

std::string saveFailure(std::string_view fileGbk, const std::string& why)
{
    return std::string(txt::kSaveFileBefore) + std::string(fileGbk) + std::string(txt::kSaveFileAfter) + why;
}

void remapObjects(CDrawDoc& doc, const VarRowMap& rowAfter, const VarResolver& resolve)
{
    for (auto& obj : doc.m_objects)
        remapVarRefs(obj->Kind(), obj->m_Params, rowAfter, resolve);
}

} // namespace

Result<void> CEditorApp::CommitVarTableEdit(const VarTableEdit& edit)
{
    CDrawDoc* project = ProjectDoc();
    if (!project)
        return Failure{std::string(txt::kNoProjectOpen)};
    const HmiVarTable before = project->m_varTable;
    const VarResolver resolveAfter = resolverFor(&edit.table);
    const fs::path windowFolder = m_strProjectDir / std::string(txt::kWindowFolder);

    std::vector<std::string> pending;
    StagedCommit commit(m_strProjectDir, edit.edit, before, pending, [this] { return UserCodeFirstFreeByte(*this); });
    for (auto& line : pending)
        ReportLine(std::move(line));
    std::vector<CDrawDoc*> openWindows;
    const auto fail = [&](const std::string& why) {
        (void)commit.Conclude(false);
        return Result<void>(Failure{why + std::string(txt::kVarTableUnchanged)});
    };
    for (const ObjectList* list : {&project->m_screenNames, &project->m_subWindowNames}) {
        for (const auto& entry : *list) {
            const std::string& name = entry->m_strName;
            const auto file = resolveStoredPath(windowFolder, name);
            if (!file)
                continue; // a name that would leave the folder is never opened
            CDrawDoc* open = FindWindowDocByFileName(name);
            std::string old; // an open window's document is what gets staged, not its file
            if (!open) {
                if (!entryExists(*file))
                    continue; // nothing stored that could point at the wrong variable
                if (Result<void> read = readWholeFile(*file, old, CDrawDoc::kMaxFileBytes); !read)
                    return fail(std::string(txt::kCannotReadFile) + pathForMessage(*file) + " " +
                                read.Message());
            }
            CDrawDoc scratch;
            if (Result<void> loaded = scratch.LoadFromBytes(open ? open->SerializeToBytes() : old, name); !loaded)
                return fail(loaded.Message());
            if (!open) {
                // A closed window read now may still be numbered for another table.
                const WindowRebind rebind = RebindWindowToTable(scratch, before);
                if (rebind.changed)
                    ReportLine(WindowRebindText(name, rebind));
            }
            remapObjects(scratch, edit.rowAfter, resolveAfter);
            scratch.m_varTable = edit.table;
            const Result<std::string> bytes = scratch.StoreToBytes(name);
            if (!bytes)
                return fail(bytes.Message());
            if (Result<void> staged = commit.Stage(*file, *bytes); !staged)
                return fail(saveFailure(name, staged.Message()));
            if (open && std::find(openWindows.begin(), openWindows.end(), open) == openWindows.end())
                openWindows.push_back(open);
        }
    }
    // The user code's headers and compiled code follow the table in the same commit.
    commit.FollowWithUserCode({});
    if (Result<void> journaled = commit.WriteJournal(edit.table); !journaled)
        return fail(saveFailure(pathForMessage(CommitJournalPath(m_strProjectDir).filename()), journaled.Message()));

    const ProjectSettings settingsBefore = project->m_ProjectSettings;
    const bool modifiedBefore = project->IsModified();
    project->m_varTable = edit.table;
    if (edit.systemSlotsFollow)
        for (int k = 0; k < settings::kSystemVarIndexCount; ++k)
            if (const auto slot = settings::SystemVarIndex(k); project->Setting(slot) >= 0)
                project->SetSetting(slot, edit.rowAfter(project->Setting(slot)));
    if (Result<void> saved = project->OnSaveDocument(project->GetPathName()); !saved) {
        project->m_varTable = before;
        project->m_ProjectSettings = settingsBefore;
        project->SetModifiedFlag(modifiedBefore);
        return fail(saved.Message());
    }
    // The edit stands: the open windows take what their staged files hold (before the
    // headers are redone, which read their buffers' extents).
    const VarResolver resolveNow = resolverFor(&project->m_varTable);
    for (CDrawDoc* doc : openWindows) {
        remapObjects(*doc, edit.rowAfter, resolveNow);
        doc->m_varTable = project->m_varTable;
        doc->SetModifiedFlag(false);
    }
    for (auto& line : commit.Conclude(true))
        ReportLine(std::move(line));
    // Every other document is saved as after any table change, and no undo step may bring
    // back references numbered for the old table.
    for (CDrawDoc* doc : m_docManager.AllDocuments()) {
        if (doc->GetTitle() == kSimulatorTitle)
            continue;
        if (doc != project && std::find(openWindows.begin(), openWindows.end(), doc) == openWindows.end())
            (void)doc->DoFileSave(); // a failure has been shown; the table edit stands
        doc->ResetUndoHistory();
    }
    RebuildSimulation();
    return Done();
}

} // namespace qv
