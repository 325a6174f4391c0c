/*
 * Connects the project's variable table and its system-variable settings to the simulator and to
 * the editor commands. A system variable is found through the project setting that holds its row,
 * then through varBindingOf for its address, and is used only when the access fits.
 * boundSettingVar narrows this further for the clock and saved settings. Window documents are
 * reached through the project's screen and sub-window name lists, screens first. m_VarMemRun is
 * written by the rebuild and used by the clock and window switches, while m_VarMem is filled by
 * copying it at the end of the rebuild and is read by the password check, saved settings and start
 * windows.
 */
#include "model/vars/hmi_vars.h"

#include "model/app/editor_app.h"
#include "model/document/ui_prompts.h"
#include "model/params/var_refs.h"
#include "model/project/system_windows.h"
#include "model/vars/system_vars.h"
#include "model/vars/var_bank.h"
#include "model/vars/var_table_texts.h"
#include "model/vars/var_types.h"

#include <algorithm>
#include <array>

namespace qv {

namespace {

// A system variable the project binds: its row and address, checked for an access of
// `width` bytes.
struct BoundVar {
    std::int32_t row;
    std::int64_t address;
};

std::optional<BoundVar> boundSystemVar(const CDrawDoc& project, SystemVar id, int width)
{
    // Each system variable has its own project setting, which holds the table row it is bound to.
    const std::int32_t row = project.Setting(settings::SystemVarIndex(systemVarRow(id).settingsIndex));
    const VarBinding binding = varBindingOf(project.m_varTable, row);
    // The range check takes the caller's access width, not the width of the row's type.
    if (row < 0 || !isValidVarRange(binding.address, width))
        return std::nullopt;
    return BoundVar{row, binding.address};
}

// The clock, back-light and password rows are only used away from row 0 and address 0,
// where m_HuaMian lives.
std::optional<BoundVar> boundSettingVar(const CDrawDoc& project, SystemVar id, int width)
{
    // The settings and clock variables count only strictly between 0 and 0xFFFF.
    auto var = boundSystemVar(project, id, width);
    // A binding at row 0, at address 0, or at 0xFFFF or above is treated as unbound.
    if (var && (var->row == 0 || var->address == 0 || var->address >= 0xFFFF))
        return std::nullopt;
    return var;
}

// Every open window document named in the project, screens first; `missing` hears the
// listed names that have no open document.
template <class Fn, class Missing>
void forEachListedWindow(const CEditorApp& app, const CDrawDoc& project, Fn&& fn, Missing&& missing)
{
    // Each listed file name is looked up among the open documents. A name with no open document
    // goes to `missing` instead of `fn`.
    for (const ObjectList* list : {&project.m_screenNames, &project.m_subWindowNames})
        for (const auto& entry : *list) {
            if (CDrawDoc* doc = app.FindWindowDocByFileName(entry->m_strName))
                fn(*doc);
            else
                missing(entry->m_strName);
        }
}

template <class Fn>
void forEachOpenWindow(const CEditorApp& app, const CDrawDoc& project, Fn&& fn)
{
    // Names that are not open are ignored here.
    forEachListedWindow(app, project, std::forward<Fn>(fn), [](const std::string&) {});
}

} // namespace

std::optional<std::int64_t> SystemVarAddress(const CEditorApp& app, SystemVar id, int width)
{
    const CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return std::nullopt;
    if (auto var = boundSystemVar(*project, id, width))
        return var->address;
    return std::nullopt;
}

void forEachOpenProjectWindow(const CEditorApp& app, const std::function<void(CDrawDoc&)>& fn,
                              const std::function<void(const std::string&)>& missing)
{
    // Without a project nothing is visited and `missing` is never called. An empty `missing` is
    // guarded, so callers may pass none.
    if (const CDrawDoc* project = app.ProjectDoc())
        forEachListedWindow(app, *project, fn, [&](const std::string& name) {
            if (missing)
                missing(name);
        });
}

namespace {

struct ClockField {
    SystemVar var;
    int width;
    // This is a pointer to the PanelTime member, applied as time.*f.field when the clock is
    // written and set.
    int PanelTime::*field;
};
// The year takes two bytes; every other field takes one.
constexpr std::array<ClockField, 7> kClockFields{{
    {SystemVar::ClockYear, 2, &PanelTime::year},
    {SystemVar::ClockMonth, 1, &PanelTime::month},
    {SystemVar::ClockDay, 1, &PanelTime::day},
    {SystemVar::ClockHour, 1, &PanelTime::hour},
    {SystemVar::ClockMinute, 1, &PanelTime::minute},
    {SystemVar::ClockSecond, 1, &PanelTime::second},
    {SystemVar::ClockWeek, 1, &PanelTime::weekday},
}};

struct SavedSetting {
    SystemVar var;
    int width;
};
// The three passwords take four bytes each; the back-light and key-sound settings take one.
constexpr std::array<SavedSetting, 6> kSavedSettings{{
    {SystemVar::BackLight, 1}, {SystemVar::BackLightDly, 1}, {SystemVar::KeySound, 1},
    {SystemVar::JuniorUser, 4}, {SystemVar::AdvancedUser, 4}, {SystemVar::SuperUser, 4},
}};

// The entry at position n of a name list, or nullptr.
const std::string* nameAt(const ObjectList& list, std::size_t n) { return n < list.size() ? &list[n]->m_strName : nullptr; }

} // namespace

void GetVariableAddress(const CEditorApp& app, int row, std::int32_t& address, std::uint8_t& type)
{
    const CDrawDoc* project = app.ProjectDoc();
    // Without a project, the default VarBinding is used.
    const VarBinding binding = project ? varBindingOf(project->m_varTable, row) : VarBinding{};
    address = binding.address;
    // An unknown type text leaves `type` as the caller passed it.
    if (binding.type)
        type = *binding.type;
}

std::int64_t GetVariableMemorySize(const CEditorApp& app)
{
    const CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return 0;
    const HmiVarTable& table = project->m_varTable;
    // The resolver lets curveAddressEnd and stringAddressEnd turn a row into its address and
    // width.
    const VarExtentResolver extent = [&](std::int32_t row) { return varExtentOf(table, row); };
    std::int64_t end = varTableEnd(table);
    std::int64_t curveMax = 0;
    std::int64_t stringMax = 0;
    forEachOpenWindow(app, *project, [&](const CDrawDoc& doc) {
        for (const auto& obj : doc.m_objects) {
            curveMax = std::max(curveMax, curveAddressEnd(obj->Kind(), obj->m_Params, extent).value_or(0));
            stringMax = std::max(stringMax, stringAddressEnd(obj->Kind(), obj->m_Params, extent).value_or(0));
        }
    });
    // The result is the largest of the three ends, doubled. A table ending at 16 and a curve
    // ending at 40 give 80, and findOrAddVarRow halves this back to 40.
    return 2 * std::max({end, curveMax, stringMax});
}

Result<AddedVar> FindOrAddVarRow(const CEditorApp& app, HmiVarTable& table, std::string_view type,
                                 std::string_view name, std::string_view initial, std::string_view description)
{
    // Most requests name a variable that exists: the used memory, a walk over every object
    // of every window, is only needed for a new row.
    if (const auto row = findVarRow(table, name))
        return AddedVar{*row, false};
    return findOrAddVarRow(table, type, name, initial, description, GetVariableMemorySize(app));
}

Result<AddedVar> FindOrAddProjectVar(CEditorApp& app, std::string_view type, std::string_view name,
                                     std::string_view initial, std::string_view description)
{
    CDrawDoc* project = app.ProjectDoc();
    // Without a project there is no table to add to: refused, instead of writing through none.
    if (!project)
        return Failure{std::string(var_table::text::kNoProject).append(name)};
    Result<AddedVar> added = FindOrAddVarRow(app, project->m_varTable, type, name, initial, description);
    // The project is saved only when a row was added. The save's result is ignored.
    if (added && added->created)
        (void)project->DoFileSave(); // a failure has been shown; the row is in the table
    return added;
}

int FindOrAddHmiVar(CEditorApp& app, std::string_view type, std::string_view name, std::string_view initial,
                    std::string_view description, bool* created)
{
    const Result<AddedVar> added = FindOrAddProjectVar(app, type, name, initial, description);
    // `created` is written before the failure check, so it is false on any refusal.
    if (created)
        *created = added && added->created;
    if (!added) {
        // A refusal is shown to the user here, and the caller gets -1.
        app.Prompt().ShowMessage(added.Message(), UiPrompts::Icon::Error);
        return -1;
    }
    return added->row;
}

std::uint8_t FindWindowIndex(const CEditorApp& app, std::string_view fileName)
{
    const CDrawDoc* project = app.ProjectDoc();
    // 0xFF means the name is in neither list.
    if (!project)
        return 0xFF;
    // Screens are searched first, so a name in both lists gives its screen position.
    for (const ObjectList* list : {&project->m_screenNames, &project->m_subWindowNames}) {
        const auto it = std::find_if(list->begin(), list->end(), [&](const auto& e) { return e->m_strName == fileName; });
        if (it != list->end())
            // A position past the byte is "none": cut to 8 bits, window 256 would be window 0.
            return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(it - list->begin(), 0xFF));
    }
    return 0xFF;
}

bool IsSystemSubWindow(std::string_view fileName)
{
    return isSystemSubWindow(fileName);
}

void OnScreenVarChanged(CEditorApp& app)
{
    const CDrawDoc* project = app.ProjectDoc();
    const auto var = project ? boundSystemVar(*project, SystemVar::HuaMian, 1) : std::nullopt;
    if (!var)
        return;
    // The byte in the running memory is the screen's position in the list. A failed read counts as
    // 0, the first screen, and a position past the list changes nothing.
    const std::string* screen = nameAt(project->m_screenNames, app.m_VarMemRun.readByte(var->address).value_or(0));
    if (!screen || *screen == app.m_strSimScreen)
        return;
    // Switching to another screen closes any sub-window and system window shown on it.
    app.m_strSimScreen = *screen;
    app.m_strSimSubWindow.clear();
    app.m_strSimSysWindow.clear();
}

void OnSubWindowVarChanged(CEditorApp& app)
{
    const CDrawDoc* project = app.ProjectDoc();
    const auto var = project ? boundSystemVar(*project, SystemVar::ChildWindow, 1) : std::nullopt;
    if (!var)
        return;
    const std::uint8_t n = app.m_VarMemRun.readByte(var->address).value_or(0);
    // 0xFF closes the sub-window without checking the list.
    if (n == 0xFF) {
        app.m_strSimSubWindow.clear();
        return;
    }
    const std::string* name = nameAt(project->m_subWindowNames, n);
    // System sub-windows, positions past the list, and windows that are not open or have the
    // third-layer flag set are not shown by this switch.
    if (!name || IsSystemSubWindow(*name))
        return;
    const CDrawDoc* window = app.FindWindowDocByFileName(*name);
    if (!window || window->Setting(settings::kThirdLayer) != 0)
        return;
    app.m_strSimSubWindow = *name;
    app.m_strSimSysWindow.clear();
}

int CheckUserPassword(CEditorApp& app, std::int64_t password)
{
    CDrawDoc* project = app.ProjectDoc();
    const auto user = project ? boundSystemVar(*project, SystemVar::CurrentUser, 1) : std::nullopt;
    if (!user)
        return 0;
    // The level is read from the displayed memory. Levels 1 to 3 select JuniorUser, AdvancedUser
    // and SuperUser, so level 2 checks the AdvancedUser row.
    const int level = app.m_VarMem.readByte(user->address).value_or(0);
    constexpr std::array<SystemVar, 3> kLevels{SystemVar::JuniorUser, SystemVar::AdvancedUser, SystemVar::SuperUser};
    if (level < 1 || level > 3)
        return 0;
    const std::int32_t row = project->Setting(settings::SystemVarIndex(systemVarRow(kLevels[level - 1]).settingsIndex));
    const HmiVarTable& table = project->m_varTable;
    // An unbound or out-of-range password row, like an unset user, returns 0 without checking or
    // changing the level.
    if (row < 0 || static_cast<std::size_t>(row) >= table.size() || !table.IsParallel())
        return 0;
    // A password row whose text is no number accepts no password: read as 0, a garbled
    // row would let anyone in with password 0.
    const auto expected = parseDecimal(table.initValue[static_cast<std::size_t>(row)]);
    // Only a wrong password returns -1. A match returns 0 and records the level.
    if (!expected || *expected != password)
        return -1;
    project->m_nUserLevel = level;
    return 0;
}

void WriteClockVariables(CEditorApp& app, const PanelTime& time)
{
    const CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return;
    // Each field is written with its own width to the running memory.
    for (const ClockField& f : kClockFields)
        if (const auto var = boundSettingVar(*project, f.var, f.width))
            // One whose bytes would pass the bank's end is refused whole and left unwritten.
            (void)app.m_VarMemRun.write(var->address, f.width, static_cast<std::uint64_t>(time.*f.field));
}

bool OnClockVariableWritten(CEditorApp& app, PanelClock& clock, std::int64_t address)
{
    const CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return false;
    // The weekday cannot be set: it is left out of the match below, and out of the values read
    // back.
    const auto settable = [](SystemVar v) { return v != SystemVar::ClockWeek; };
    const bool isClock = std::any_of(kClockFields.begin(), kClockFields.end(), [&](const ClockField& f) {
        const auto var = settable(f.var) ? boundSettingVar(*project, f.var, f.width) : std::nullopt;
        return var && var->address == address;
    });
    if (!isClock)
        return false;
    // The time starts from the clock's present value, so unbound fields and the weekday keep it. A
    // field whose read fails becomes 0.
    PanelTime time = clock.now();
    for (const ClockField& f : kClockFields)
        if (settable(f.var))
            if (const auto var = boundSettingVar(*project, f.var, f.width))
                time.*f.field = static_cast<int>(app.m_VarMemRun.read(var->address, f.width).value_or(0));
    // The result is whatever the clock reports for setting the new time.
    return clock.set(time);
}

void SaveSystemVariablesAsInitial(CEditorApp& app)
{
    CDrawDoc* project = app.ProjectDoc();
    if (!project || !project->m_varTable.IsParallel())
        return;
    for (const SavedSetting& s : kSavedSettings) {
        const auto var = boundSettingVar(*project, s.var, s.width);
        // The row is checked against the table size because initValue is indexed with it below.
        if (!var || static_cast<std::size_t>(var->row) >= project->m_varTable.size())
            continue;
        // A failed read leaves the row's initial value as it was. A successful one stores the
        // value as decimal text.
        if (const auto value = app.m_VarMem.read(var->address, s.width))
            project->m_varTable.initValue[static_cast<std::size_t>(var->row)] = std::to_string(*value);
    }
    (void)project->DoFileSave(); // a failure has been shown
}

RebuildReport writeInitialValues(const HmiVarTable& table, VarBank& bank)
{
    namespace txt = var_table::text;
    RebuildReport report;
    // Uneven columns give a single skip entry, and nothing is written to the bank.
    if (!table.IsParallel()) {
        report.skipped.emplace_back(txt::kColumnsUneven);
        return report;
    }
    for (std::size_t row = 0; row < table.size(); ++row) {
        const std::string& name = table.name[row];
        const auto code = hmiVarTypeCode(table.type[row]);
        const auto address = parseDecimal(table.address[row]);
        const auto initial = parseDecimal(table.initValue[row]);
        std::string problem;
        // Only the first problem of a row is reported, in this order: type, then address checked
        // with the type's own width, then initial value.
        if (!code)
            problem = std::string(txt::kTypeInvalid).append(table.type[row]).append(txt::kValueEnd);
        else if (!address || !isValidVarRange(*address, hmiVarTypeByCode(*code)->width))
            problem = std::string(txt::kAddressOutside).append(table.address[row]).append(txt::kValueEnd);
        else if (!initial)
            problem = std::string(txt::kInitialInvalid).append(table.initValue[row]).append(txt::kValueEnd);
        if (problem.empty())
            (void)bank.writeTyped(*address, *code, *initial); // type and range checked above
        else
            report.skipped.push_back(std::string(txt::kSkippedBefore).append(name).append(problem).append(txt::kSkippedAfter));
    }
    return report;
}

namespace {

// The windows a rebuild shows: the screen and the sub-window at the positions the displayed
// bytes of the two system variables hold (an unbound one reads as 0; a position past its list,
// 255 among them, names none). The run-time switch's refusals do not apply here.
void showStartWindows(CEditorApp& app, const CDrawDoc& project)
{
    const auto shownByte = [&](SystemVar id) -> std::uint8_t {
        const auto var = boundSystemVar(project, id, 1);
        return var ? app.m_VarMem.readByte(var->address).value_or(0) : 0;
    };
    // The simulator's screen and sub-window are replaced only when the position names an entry;
    // otherwise they are left as they were.
    if (const std::string* screen = nameAt(project.m_screenNames, shownByte(SystemVar::HuaMian)))
        app.m_strSimScreen = *screen;
    if (const std::string* sub = nameAt(project.m_subWindowNames, shownByte(SystemVar::ChildWindow)))
        app.m_strSimSubWindow = *sub;
}

} // namespace

RebuildReport RebuildSimulationMemory(CEditorApp& app, const std::function<void()>& beforeCopy,
                                      const RebuildObjectSteps& steps)
{
    // Both memories are cleared first, so without a project the simulator is left with empty
    // memory.
    app.m_VarMemRun.clear();
    app.m_VarMem.clear();
    const CDrawDoc* project = app.ProjectDoc();
    if (!project)
        return {};
    // Initial values go into the running memory. Row references are then resolved against the
    // table through the snapshot, which must not change during the walk.
    RebuildReport report = writeInitialValues(project->m_varTable, app.m_VarMemRun);
    const VarBindingSnapshot bindings(project->m_varTable);
    const VarResolver resolve = [&](std::int32_t row) { return bindings(row); };
    // The walk is bound by memory once a project's objects outgrow the caches: an object's
    // first line, then its references' lines, are asked for a few objects ahead, so that
    // their misses overlap instead of following one another.
    constexpr std::size_t kHeaderAhead = 8;
    constexpr std::size_t kReferencesAhead = 4;
    const auto notOpen = [&](const std::string& name) { report.unopenedWindows.push_back(name); };
    forEachListedWindow(app, *project, [&](CDrawDoc& doc) {
        const ObjectList& objects = doc.m_objects;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // At object i, object i+8's header is prefetched and object i+4's references are
            // prefetched, so the fetches run ahead of the work.
            if (i + kHeaderAhead < objects.size())
                __builtin_prefetch(objects[i + kHeaderAhead].get());
            if (i + kReferencesAhead < objects.size()) {
                const CDrawObj& ahead = *objects[i + kReferencesAhead];
                prefetchVarRefs(ahead.Kind(), ahead.m_Params);
            }
            CDrawObj& obj = *objects[i];
            // The optional steps run around each object's reference refresh, first before and then
            // after it.
            if (steps.before)
                steps.before(obj);
            refreshVarRefs(obj.Kind(), obj.m_Params, resolve);
            if (steps.after)
                steps.after(obj);
        }
    }, notOpen);
    // beforeCopy runs after every object is refreshed and before the displayed memory is filled.
    if (beforeCopy)
        beforeCopy();
    // The copy must come before showStartWindows, which reads the two system variables from the
    // displayed memory.
    app.m_VarMem.copyFrom(app.m_VarMemRun);
    showStartWindows(app, *project);
    return report;
}

} // namespace qv
