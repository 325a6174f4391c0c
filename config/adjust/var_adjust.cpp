#include "config/adjust/var_adjust.h"

#include "config/adjust/adjust_texts.h"
#include "model/app/editor_app.h"
#include "model/app/header_writers.h"
#include "model/params/var_refs.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "model/vars/hmi_var_table.h"
#include "platform/files/stored_path.h"
#include "config/adjust/var_bytes.h"
#include "config/adjust/var_layout.h"
#include "config/plcmap/rows_follow.h"

#include <functional>
#include <set>
#include <span>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

namespace {

namespace txt = adjust::text;

bool sameRows(const HmiVarTable& a, const HmiVarTable& b)
{
    return a.name == b.name && a.type == b.type && a.address == b.address;
}

using ObjectVisitor = std::function<void(ShapeKind, std::span<const std::uint8_t>)>;
using ObjectWalk = std::function<void(const ObjectVisitor&)>;

void forEachWindowDoc(CEditorApp& app, const std::function<void(const CDrawDoc&)>& visit)
{
    if (app.m_pWindowTemplate)
        for (const auto& doc : app.m_pWindowTemplate->Documents())
            visit(*doc);
}

// The project's listed windows that have no open document, by their files.
std::vector<VarAdjustInput::ClosedWindow> closedWindowsOf(CEditorApp& app, const CDrawDoc& project)
{
    std::set<const CDrawDoc*> open;
    forEachWindowDoc(app, [&](const CDrawDoc& doc) { open.insert(&doc); });
    std::vector<VarAdjustInput::ClosedWindow> closed;
    const fs::path windowFolder = app.m_strProjectDir / std::string(project::text::kWindowFolder);
    for (const ObjectList* names : {&project.m_screenNames, &project.m_subWindowNames})
        for (const auto& entry : *names) {
            const CDrawDoc* doc = app.FindWindowDocByFileName(entry->m_strName);
            if (doc && open.count(doc))
                continue;
            const auto file = resolveStoredPath(windowFolder, entry->m_strName);
            if (file && entryExists(*file))
                closed.push_back({entry->m_strName, *file});
        }
    return closed;
}

// Sizes from every object `walk` hands over and from the closed windows' files, then the
// layout of `table`.
VarAdjustResult layOut(const HmiVarTable& table, const ObjectWalk& walk,
                       const std::vector<VarAdjustInput::ClosedWindow>& closedWindows,
                       const std::function<void(int)>& progress)
{
    VarAdjustResult result;
    const std::size_t n = table.size();
    std::vector<unsigned> sizes(n, 1);
    const VarWidthResolver widthOf = [&](std::int32_t row) {
        const auto extent = varExtentOf(table, row);
        return extent ? extent->width : 0;
    };
    walk([&](ShapeKind kind, std::span<const std::uint8_t> params) { collectVarSizes(kind, params, sizes, widthOf); });
    for (const auto& closed : closedWindows) {
        CDrawDoc doc;
        if (Result<void> opened = doc.OnOpenDocument(closed.file); !opened) {
            result.unreadWindows.push_back(std::string(txt::kWindowUnread) + closed.nameGbk + " " + opened.Message());
            continue;
        }
        for (const auto& obj : doc.m_objects)
            collectVarSizes(obj->Kind(), obj->m_Params, sizes, widthOf);
    }

    const std::vector<std::uint64_t> wide(sizes.begin(), sizes.end());
    const VarLayout layout = LayOutVarAddresses(table.type, wide, progress);
    result.end = layout.end;
    result.fits = layout.end <= kVarMemoryBytes;
    result.addresses.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        result.addresses.push_back(std::to_string(layout.addresses[i]));
        if (i < table.address.size() && result.addresses[i] != table.address[i])
            result.changed = true;
    }
    result.sizes = std::move(sizes);
    return result;
}

// The PLC map rows follow the variables that moved: their new driver files were staged before
// the project file's save and go in place only when it was saved.
void moveMapRows(CEditorApp& app, plcmap::StagedRowFollow& staged, bool saved)
{
    if (!saved)
        app.m_reports.appendText(std::string(txt::kMapRowsNotMoved) + "\r\n");
    for (const auto& line : plcmap::CommitRowFollow(staged, saved))
        app.m_reports.appendText(line + "\r\n");
}

} // namespace

std::optional<VarAdjustInput> TakeVarAdjustInput(CEditorApp& app)
{
    CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return std::nullopt;
    VarAdjustInput in;
    in.table = project->m_varTable;
    forEachWindowDoc(app, [&](const CDrawDoc& doc) {
        for (const auto& obj : doc.m_objects)
            in.objects.push_back({obj->Kind(), obj->m_Params});
    });
    in.closedWindows = closedWindowsOf(app, *project);
    return in;
}

VarAdjustResult ComputeVarAdjust(const VarAdjustInput& input, ReportQueue& reports)
{
    int shown = -1;
    return layOut(
        input.table,
        [&](const ObjectVisitor& visit) {
            for (const auto& obj : input.objects)
                visit(obj.kind, obj.params);
        },
        input.closedWindows,
        [&](int percent) {
            if (percent != shown)
                reports.setProgress(shown = percent);
        });
}

std::optional<VarAdjustResult> PreviewVarAdjust(CEditorApp& app)
{
    const CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return std::nullopt;
    return layOut(
        project->m_varTable,
        [&](const ObjectVisitor& visit) {
            forEachWindowDoc(app, [&](const CDrawDoc& doc) {
                for (const auto& obj : doc.m_objects)
                    visit(obj->Kind(), obj->m_Params);
            });
        },
        closedWindowsOf(app, *project), {});
}

bool ApplyVarAdjust(CEditorApp& app, const VarAdjustInput& input, const VarAdjustResult& result)
{
    for (const auto& line : result.unreadWindows)
        app.m_reports.appendText(line + "\r\n");
    CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return false;
    // Mends a table edited while the worker ran getting addresses laid out for another one
    // (rows shifted, columns of different lengths).
    if (!sameRows(project->m_varTable, input.table) || !project->m_varTable.IsParallel()) {
        app.Prompt().ShowMessage(txt::kTableChanged, UiPrompts::Icon::Warning);
        return false;
    }
    if (!result.fits) {
        app.Prompt().ShowMessage(std::string(txt::kTooLarge) + std::to_string(result.end), UiPrompts::Icon::Error);
        return false;
    }
    if (!result.changed)
        return true;
    HmiVarTable after = project->m_varTable;
    after.address = result.addresses;
    // A commit still waiting (a rename refused) is finished first, against the table the
    // project file holds: this one starts from the files as that one left them.
    // The user code's headers, its compiled code and the values saved at the old addresses
    // follow the table in the same commit, so no kill leaves them naming the old addresses.
    auto staged = plcmap::StageRowFollow(
        app.m_strProjectDir, input.table, VarByteMap(input.table, result.sizes), after,
        [](StagedCommit& commit) { commit.FollowWithUserCode({.savedVars = true}); },
        [&app] { return UserCodeFirstFreeByte(app); });
    for (const auto& line : staged.pendingLines)
        app.m_reports.appendText(line + "\r\n");
    project->m_varTable = std::move(after);
    project->SetModifiedFlag();
    const bool saved = project->DoFileSave();
    // The objects take the new addresses before the map rows and the headers are written.
    const bool fixed = app.OnHmiVarsChanged(static_cast<int>(result.addresses.size()));
    moveMapRows(app, staged, saved);
    // Without the commit (its journal unwritten, the project unsaved) they follow the table
    // in memory.
    if (!saved || !staged.journaled)
        app.WriteSysVarHeader();
    return saved && fixed;
}

VarAdjustJob::~VarAdjustJob()
{
    if (m_worker.joinable())
        m_worker.join();
}

Result<void> VarAdjustJob::Start(CEditorApp& app, ReportQueue& reports)
{
    m_input = TakeVarAdjustInput(app);
    if (!m_input)
        return Failure{txt::kNoProject};
    m_done = false;
    try {
        m_worker = std::thread([this, &reports] {
            m_result = ComputeVarAdjust(*m_input, reports);
            m_done.store(true, std::memory_order_release);
            reports.setProgress(100); // wakes the drain that sees Done()
        });
    } catch (const std::system_error&) {
        m_input.reset();
        return Failure{txt::kNoThread};
    }
    return qv::Done();
}

bool VarAdjustJob::Finish(CEditorApp& app)
{
    if (!m_worker.joinable() || !m_input)
        return false;
    m_worker.join();
    const bool ok = ApplyVarAdjust(app, *m_input, m_result);
    m_input.reset();
    return ok;
}

bool AdjustVarAddresses(CEditorApp& app)
{
    VarAdjustJob job;
    if (const Result<void> started = job.Start(app, app.m_reports); !started) {
        if (app.ProjectDoc())
            app.Prompt().ShowMessage(started.Message(), UiPrompts::Icon::Error);
        return false;
    }
    const bool ok = job.Finish(app);
    app.m_reports.setProgress(0);
    return ok;
}

} // namespace qv
