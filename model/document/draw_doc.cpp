/*
 * Implements the document's object list, views, window name lists and project defaults; file
 * storage and undo are handled elsewhere. The variable table keeps five columns in step: every row
 * edit touches each column. Every name-list edit ends in a save of the project file, and a failed
 * rename is put back. Every broadcast near the end hands each object to the environment's
 * variable-reference operations. With no such operations, a broadcast does nothing. Views are
 * plain pointers the document never owns; UpdateAllViews and the extent calls reach each
 * registered view in turn.
 */
#include "model/document/draw_doc.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "model/document/document_environment.h"
#include "model/document/ui_prompts.h"
#include "model/project/resolution_range.h"
#include "model/protocols/serial_protocols.h"
#include "model/vars/system_vars.h"
#include "platform/files/stored_path.h"

namespace qv {

// ---- variable table and serial parameters -------------------------------------------------

bool HmiVarTable::IsParallel() const
{
    // The row count comes from the name column, and the table counts as parallel only when the
    // other four columns have exactly that many entries; an empty table is parallel.
    const std::size_t n = name.size();
    return address.size() == n && type.size() == n && initValue.size() == n && description.size() == n;
}

// One value goes into each column, so a table that was parallel stays parallel.
void HmiVarTable::AppendRow(std::string addr, std::string typ, std::string nam, std::string init, std::string desc)
{
    address.push_back(std::move(addr));
    type.push_back(std::move(typ));
    name.push_back(std::move(nam));
    initValue.push_back(std::move(init));
    description.push_back(std::move(desc));
}

// Each column loses the row only if it is long enough to have it. On uneven columns, a row past
// one column's end shortens only the longer ones.
void HmiVarTable::EraseRow(std::size_t row)
{
    for (auto* column : {&address, &type, &name, &initValue, &description})
        if (row < column->size())
            column->erase(column->begin() + static_cast<std::ptrdiff_t>(row));
}

void HmiVarTable::Clear()
{
    for (auto* column : {&address, &type, &name, &initValue, &description})
        column->clear();
}

std::int32_t& SerialParams::operator[](std::size_t i)
{
    // The pointers follow the struct's declaration order, which is the stored order. An index of
    // kCount or more falls back to com1, so index 12 reads or writes com1. The const overload goes
    // through this one.
    std::int32_t* const fields[kCount] = {&com1, &baud1, &param1, &station1, &panelBaud1,
                                          &param2, &station2, &com2, &baud2, &panelBaud2};
    return *fields[i < kCount ? i : 0];
}

// ---- construction ----------------------------------------------------------------------

namespace {

// Settings a new document gets (the PLC link times of both ports).
struct SettingDefault {
    settings::Field<std::int32_t> field;
    std::int32_t value;
};
// 10 ms communication delay, 30 ms ACK delay and a 1 s time-out on both ports.
constexpr SettingDefault kConstructorSettings[] = {
    {settings::kPorts[0].link.commDelay, 2}, {settings::kPorts[0].link.ackDelay, 6},
    {settings::kPorts[0].link.timeout, 200}, {settings::kPorts[1].link.commDelay, 2},
    {settings::kPorts[1].link.ackDelay, 6},  {settings::kPorts[1].link.timeout, 200},
};

// Settings a new project gets besides the system-variable rows (the others stay zero).
constexpr SettingDefault kNewProjectSettings[] = {
    {settings::kPorts[0].protocol, protocol::PanelBinary}, {settings::kPorts[0].protocolParam, 128},
    {settings::kPorts[1].protocol, protocol::ModbusSlave}, {settings::kPorts[1].protocolParam, 128},
};
constexpr std::uint8_t kNewProjectColourDepth = 1;  // "16位色 (默认)"

// The constructor writes this into the first byte of the calibration block; the other 43 bytes
// stay zero.
constexpr std::uint8_t kTouchCalibratedMarker = 0x88;
// Margins that RestoreViewMargins puts back after FitViewsToDesktop has set them to zero.
constexpr Point kNormalMargins{38, 38};

} // namespace

// Margins and window size are copied from the environment at construction. The extents are
// computed last; a new document has no views yet, so that step only sets m_sizeDoc.
CDrawDoc::CDrawDoc()
{
    DocumentEnvironment& env = documentEnvironment();
    const Point margins = env.PageMargins();
    m_nMarginX = margins.x;
    m_nMarginY = margins.y;
    const Size res = env.ProjectResolution();
    m_nWindowWidth = res.cx;
    m_nWindowHeight = res.cy;
    for (const auto& s : kConstructorSettings)
        SetSetting(s.field, s.value);
    m_TouchCalibration[0] = kTouchCalibratedMarker;
    UpdateViewExtents();
}

CDrawDoc::~CDrawDoc() = default;

// The value stored in each row's setting is the row's place among the system rows, e.g. 2 for the
// third. That equals its place in the table only when the table was empty before the call.
void CDrawDoc::InitSystemVariables()
{
    const auto rows = systemVarRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SystemVarRow& r = rows[i];
        m_varTable.AppendRow(std::string(r.address), std::string(r.type), std::string(r.name), std::string(r.initial),
                             std::string(r.description));
        SetSetting(settings::SystemVarIndex(r.settingsIndex), static_cast<std::int32_t>(i));
    }
    m_nFormatWord = kFormatWordNewProject;
    for (const auto& s : kNewProjectSettings)
        SetSetting(s.field, s.value);
    SetSetting(settings::kColourDepthCode, kNewProjectColourDepth);
    documentEnvironment().WriteSysVarHeader();
}

// ---- objects ----------------------------------------------------------------------------

CDrawObj* CDrawDoc::AddObject(std::unique_ptr<CDrawObj> obj)
{
    // The owner is set before the object joins the list. The returned pointer stays valid while
    // the list owns the object, because the vector moves only the unique_ptr.
    obj->m_pOwnerDoc = this;
    m_objects.push_back(std::move(obj));
    return m_objects.back().get();
}

std::unique_ptr<CDrawObj> CDrawDoc::RemoveObject(CDrawObj* obj)
{
    // Every view deselects the pointer even when it turns out not to be in the list, in which case
    // null is returned and nothing else changes.
    for (auto* view : m_views)
        view->Deselect(obj);
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](const auto& o) { return o.get() == obj; });
    if (it == m_objects.end())
        return nullptr;
    std::unique_ptr<CDrawObj> taken = std::move(*it);
    m_objects.erase(it);
    return taken;
}

CDrawObj* CDrawDoc::FindObjectAt(Point p) const
{
    // The probe is a one-unit square at p; at the largest int32 coordinate it collapses to zero
    // width there instead of overflowing.
    const auto one = [](std::int32_t v) { return v == std::numeric_limits<std::int32_t>::max() ? v : v + 1; };
    const Rect probe{p.x, p.y, one(p.x), one(p.y)};
    // Controls win over shapes drawn above them; topmost first within each group.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->IsControl() && (*it)->Overlaps(probe))
            return it->get();
    // Second pass over every object. The list runs in drawing order, head first, so the reversed
    // walk meets the topmost object first.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->Overlaps(probe))
            return it->get();
    return nullptr;
}

// ---- views ------------------------------------------------------------------------------

void CDrawDoc::AddView(DocumentView* view)
{
    // A view already registered is not added twice, so it gets each update once.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDrawDoc::RemoveView(DocumentView* view) { std::erase(m_views, view); }

void CDrawDoc::UpdateAllViews(DocumentView* sender, int hint, CDrawObj* obj)
{
    // The sender is skipped because it made the change itself; a null sender means every view is
    // told.
    for (auto* view : m_views)
        if (view != sender)
            view->OnUpdate(sender, hint, obj);
}

void CDrawDoc::UpdateViewExtents()
{
    // Held to the project range, so a resolution set elsewhere never overflows the doubling.
    const Size res = documentEnvironment().ProjectResolution();
    // A resolution of 800×480 gives a 1600×960 canvas; negative sizes become 0.
    m_sizeDoc = {2 * std::clamp(res.cx, 0, kMaxProjectResolution), 2 * std::clamp(res.cy, 0, kMaxProjectResolution)};
    for (auto* view : m_views)
        view->SetScrollExtent(m_sizeDoc);
}

void CDrawDoc::FitViewsToDesktop()
{
    DocumentEnvironment& env = documentEnvironment();
    // Only an exact match with the desktop zeroes the canvas and margins; otherwise the current
    // extent is simply pushed to the views again.
    if (env.ProjectResolution() == env.DesktopSize()) {
        m_sizeDoc = {0, 0};
        env.SetPageMargins({0, 0});
    }
    for (auto* view : m_views)
        view->SetScrollExtent(m_sizeDoc);
}

void CDrawDoc::RestoreViewMargins()
{
    // UpdateViewExtents then recomputes the canvas and hands it to every view.
    documentEnvironment().SetPageMargins(kNormalMargins);
    UpdateViewExtents();
}

// ---- name lists -------------------------------------------------------------------------

namespace {

ObjectList::iterator findName(ObjectList& list, std::string_view name)
{
    // Exact byte compare: GBK names differ by case only where the user typed them so.
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->m_strName == name; });
}

// The first match wins; -1 means the name is in neither place.
int indexOfName(const ObjectList& list, std::string_view name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->m_strName == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool CDrawDoc::SaveNameListEdit()
{
    if (DoFileSave())
        return true;
    // Kept in memory and marked, so closing asks to save it again.
    SetModifiedFlag();
    return false;
}

bool CDrawDoc::AddScreenName(std::string_view fileNameGbk)
{
    // A name entry is a bare object holding only the file name; a name already listed is added
    // again.
    auto entry = std::make_unique<CDrawObj>(std::string(fileNameGbk));
    entry->m_pOwnerDoc = this;
    m_screenNames.push_back(std::move(entry));
    return SaveNameListEdit();
}

bool CDrawDoc::AddSubWindowName(std::string_view fileNameGbk)
{
    auto entry = std::make_unique<CDrawObj>(std::string(fileNameGbk));
    entry->m_pOwnerDoc = this;
    m_subWindowNames.push_back(std::move(entry));
    return SaveNameListEdit();
}

bool CDrawDoc::RemoveScreenName(std::string_view fileNameGbk)
{
    // Only the first matching entry goes. A name not listed still triggers a save.
    if (auto it = findName(m_screenNames, fileNameGbk); it != m_screenNames.end())
        m_screenNames.erase(it);
    return SaveNameListEdit();
}

bool CDrawDoc::RemoveSubWindowName(std::string_view fileNameGbk)
{
    if (auto it = findName(m_subWindowNames, fileNameGbk); it != m_subWindowNames.end())
        m_subWindowNames.erase(it);
    return SaveNameListEdit();
}

bool CDrawDoc::RenameWindow(std::string_view oldNameGbk, std::string_view newNameGbk)
{
    std::vector<CDrawObj*> renamed;
    // The first match in each list is renamed, so a name found in both lists changes in both.
    for (ObjectList* list : {&m_screenNames, &m_subWindowNames})
        if (auto it = findName(*list, oldNameGbk); it != list->end()) {
            (*it)->m_strName = std::string(newNameGbk);
            renamed.push_back(it->get());
        }
    if (DoFileSave())
        return true;
    // The caller moves the window file back: the list must name it as before.
    for (CDrawObj* entry : renamed)
        entry->m_strName = std::string(oldNameGbk);
    return false;
}

int CDrawDoc::GetWindowIndex(std::string_view nameGbk) const
{
    const int screen = indexOfName(m_screenNames, nameGbk);
    // Each index counts within its own list, so a sub-window can return the same index as a
    // screen. The screen list is searched first.
    return screen >= 0 ? screen : indexOfName(m_subWindowNames, nameGbk);
}

void CDrawDoc::FillProjectTree(ProjectTreeSink& tree)
{
    DocumentEnvironment& env = documentEnvironment();
    const std::filesystem::path folder = env.ProjectFolder() / "window";
    const std::size_t total = m_screenNames.size() + m_subWindowNames.size();
    std::size_t done = 0;
    // Each item reads "<index>:<name>", e.g. "0:main.drw". The progress after each item is
    // 100·done/total, so with three names it is 33 after the first. With no names the loop never
    // runs, so total is never a divisor.
    auto addAll = [&](const ObjectList& list, void (ProjectTreeSink::*add)(std::string_view)) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string& name = list[i]->m_strName;
            (tree.*add)(std::to_string(i) + ":" + name);
            // A name that would leave the window folder is listed but never opened.
            // One that does not open has been told and stays listed.
            if (auto file = resolveStoredPath(folder, name))
                (void)env.OpenWindowDocument(*file);
            ++done;
            env.SetProgress(static_cast<int>(100 * done / total));
        }
    };
    addAll(m_screenNames, &ProjectTreeSink::AddScreenItem);
    addAll(m_subWindowNames, &ProjectTreeSink::AddSubWindowItem);
    // Progress goes back to 0 once both lists are done.
    env.SetProgress(0);
}

bool CDrawDoc::SaveToWindowFolder()
{
    DocumentEnvironment& env = documentEnvironment();
    // A title that resolves outside the folder, or an empty title, returns false without a
    // message.
    auto file = resolveStoredPath(env.ProjectFolder() / "window", m_strTitle);
    if (!file || m_strTitle.empty())
        return false;
    // The title is copied before the save and put back after it succeeds, so it stays as it was
    // whatever the save sets.
    const std::string title = m_strTitle;
    const Result<void> saved = OnSaveDocument(*file);
    if (saved) {
        m_strTitle = title;
        return true;
    }
    if (auto* prompts = env.Prompts())
        prompts->ShowMessage(saved.Message(), UiPrompts::Icon::Error);
    return false;
}

// ---- background colour ----------------------------------------------------------------

bool CDrawDoc::CanChangeBackground() const
{
    // Run mode is judged by the first view only.
    const bool runMode = !m_views.empty() && m_views.front()->IsRunMode();
    return !documentEnvironment().IsCompiling() && !runMode && !m_bIsProjectDoc;
}

void CDrawDoc::OnBackgroundColor()
{
    // A cancelled colour choice changes nothing and takes no undo snapshot.
    if ((!m_views.empty() && m_views.front()->IsRunMode()) || m_bIsProjectDoc)
        return;
    DocumentEnvironment& env = documentEnvironment();
    env.ResetCurrentTool();
    UiPrompts* prompts = env.Prompts();
    if (!prompts)
        return;
    if (auto color = prompts->ChooseColor(m_paperColor)) {
        m_paperColor = *color;
        SnapshotAndSetModified();
        UpdateAllViews(nullptr);
    }
}

// ---- broadcasts -------------------------------------------------------------------------

namespace {

template <class Fn>
void forEachObject(ObjectList& objects, Fn fn)
{
    // The operations are fetched once per broadcast and used for every object in list order.
    ObjectVarReferenceOps* ops = documentEnvironment().VarReferenceOps();
    if (!ops)
        return;
    for (auto& obj : objects)
        fn(*ops, *obj);
}

} // namespace

void CDrawDoc::RenumberAfterVarDelete(int row)
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) { ops.RenumberAfterVarDelete(o, row); });
}

// The argument is ignored; every object's references are cleared.
void CDrawDoc::ClearVarReferences(int)
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) { ops.ClearVarReferences(o); });
}

void CDrawDoc::RefreshVarReferences(std::string_view text)
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) { ops.RefreshVarReferences(o, text); });
}

void CDrawDoc::RenumberAfterVarSwap(int row)
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) { ops.RenumberAfterVarSwap(o, row); });
}

void CDrawDoc::RenumberAfterVarMove(int target)
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) { ops.RenumberAfterVarMove(o, target); });
}

void CDrawDoc::UpdateCurveAddressMax()
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) { ops.UpdateCurveAddressMax(o); });
}

void CDrawDoc::UpdateStringAddressMax()
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) { ops.UpdateStringAddressMax(o); });
}

void CDrawDoc::RescaleObjects(int oldWidth, int oldHeight, int newWidth, int newHeight, int dx, int dy)
{
    forEachObject(m_objects, [&](ObjectVarReferenceOps& ops, CDrawObj& o) {
        ops.RescaleRect(o, oldWidth, oldHeight, newWidth, newHeight, dx, dy);
    });
}

} // namespace qv
