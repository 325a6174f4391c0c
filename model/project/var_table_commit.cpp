// The variable table's renumbering edits. Every window file is written first, each with its
// references renumbered and the new table as its own copy; the project file, written last,
// is the moment the edit happens. A window that cannot be written stops the edit: what was
// written is put back and the table stays as it was. A kill between the files leaves windows
// whose own copy differs from the project's table, and the open carries their references over
// by name (window_rebind.h).
#include "model/project/var_table_commit.h"

#include "model/app/editor_app.h"
#include "model/params/object_var_refs.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "model/project/window_rebind.h"
#include "platform/files/atomic_file.h"
#include "platform/files/project_files.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace fs = std::filesystem;
namespace txt = project::text;

namespace {

struct WrittenWindow {
    fs::path file;
    std::optional<std::string> oldBytes; // nullopt: there was no file
};

// Newest first, through the project folder's confinement as the windows were written. What
// cannot be put back keeps its new table copy, by which an open reads it; the failure being
// reported is the edit's own, so what a put-back failed on is not told apart.
void putBack(const fs::path& projectDir, const std::vector<WrittenWindow>& written)
{
    for (auto it = written.rbegin(); it != written.rend(); ++it) {
        if (it->oldBytes)
            (void)writeProjectFile(projectDir, it->file, *it->oldBytes, false);
        else
            (void)removeProjectFile(projectDir, it->file);
    }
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

    std::vector<WrittenWindow> written;
    std::vector<CDrawDoc*> openWindows;
    const auto fail = [&](const std::string& why) {
        putBack(m_strProjectDir, written);
        return Result<void>(Failure{why + std::string(txt::kVarTableUnchanged)});
    };
    for (const ObjectList* list : {&project->m_screenNames, &project->m_subWindowNames}) {
        for (const auto& entry : *list) {
            const std::string& name = entry->m_strName;
            const auto file = resolveStoredPath(windowFolder, name);
            if (!file)
                continue; // a name that would leave the folder is never opened
            CDrawDoc* open = FindWindowDocByFileName(name);
            std::optional<std::string> old;
            if (entryExists(*file)) {
                std::string bytes;
                if (Result<void> read = readWholeFile(*file, bytes); !read)
                    return fail(std::string(txt::kCannotReadFile) + pathForMessage(*file) + " " +
                                Utf8ToGbkLossy(read.Message()));

                old = std::move(bytes);
            } else if (!open) {
                continue; // nothing stored that could point at the wrong variable
            }
            CDrawDoc scratch;
            if (Result<void> loaded = scratch.LoadFromBytes(open ? open->SerializeToBytes() : *old, name); !loaded)
                return fail(loaded.Message());
            if (!open) {
                // A closed window read now may still be numbered for another table.
                const WindowRebind rebind = RebindWindowToTable(scratch, before);
                if (rebind.changed)
                    ReportLine(WindowRebindText(name, rebind));
            }
            remapObjects(scratch, edit.rowAfter, resolveAfter);
            scratch.m_varTable = edit.table;
            if (Result<void> stored = scratch.StoreToFile(*file); !stored)
                return fail(stored.Message());
            written.push_back({*file, std::move(old)});
            if (open && std::find(openWindows.begin(), openWindows.end(), open) == openWindows.end())
                openWindows.push_back(open);
        }
    }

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

    // The edit stands: the open windows take what their files now hold.
    const VarResolver resolveNow = resolverFor(&project->m_varTable);
    for (CDrawDoc* doc : openWindows) {
        remapObjects(*doc, edit.rowAfter, resolveNow);
        doc->m_varTable = project->m_varTable;
        doc->SetModifiedFlag(false);
    }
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
