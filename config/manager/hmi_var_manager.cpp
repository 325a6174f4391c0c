#include "config/manager/hmi_var_manager.h"

#include "config/manager/var_manager_texts.h"
#include "model/app/editor_app.h"
#include "model/app/header_writers.h"
#include "model/project/file_copies.h"
#include "model/project/var_table_commit.h"
#include "model/vars/hmi_var_table.h"
#include "model/vars/hmi_vars.h"
#include "model/vars/system_vars.h"
#include "model/vars/var_types.h"
#include "platform/text/gbk.h"
#include "config/adjust/var_layout.h"

#include <array>
#include <unordered_set>

namespace qv {

namespace txt = vars::text;

namespace {

using RowTexts = std::array<std::string, 5>;

std::array<std::vector<std::string>*, 5> columns(HmiVarTable& t)
{
    return {&t.address, &t.type, &t.name, &t.initValue, &t.description};
}

RowTexts takeRow(HmiVarTable& t, std::size_t row)
{
    RowTexts out;
    auto cols = columns(t);
    for (std::size_t c = 0; c < cols.size(); ++c)
        out[c] = std::move((*cols[c])[row]);
    t.EraseRow(row);
    return out;
}

void insertRow(HmiVarTable& t, std::size_t row, RowTexts texts)
{
    auto cols = columns(t);
    for (std::size_t c = 0; c < cols.size(); ++c)
        cols[c]->insert(cols[c]->begin() + static_cast<std::ptrdiff_t>(row), std::move(texts[c]));
}

void swapRows(HmiVarTable& t, std::size_t a, std::size_t b)
{
    for (auto* col : columns(t))
        std::swap((*col)[a], (*col)[b]);
}

bool isRow(const HmiVarTable* t, int row) { return t && row >= 0 && static_cast<std::size_t>(row) < t->size(); }

std::int64_t roundUp(std::int64_t a, std::int64_t step) { return (a + step - 1) / step * step; }

} // namespace

HmiVarTable* HmiVarManager::MutableTable() const
{
    CDrawDoc* project = m_app.ProjectDoc();
    return project && project->m_varTable.IsParallel() ? &project->m_varTable : nullptr;
}

const HmiVarTable* HmiVarManager::Table() const { return MutableTable(); }

VarButtonStates HmiVarManager::ButtonsFor(int r) const
{
    const HmiVarTable* t = Table();
    VarButtonStates s;
    if (!isRow(t, r))
        return s;
    s.remove = r >= kSystemVarCount;
    s.cut = s.remove;
    s.moveDown = s.remove; // on the last row the move does nothing
    s.moveUp = r > kSystemVarCount;
    s.paste = r >= kSystemVarCount - 1 && m_nCutRow != 0;
    return s;
}

HmiVarInput HmiVarManager::NewVarInput() const
{
    HmiVarInput in;
    in.address = "64";
    return in;
}

std::optional<HmiVarInput> HmiVarManager::RowInput(int row) const
{
    const HmiVarTable* t = Table();
    if (!isRow(t, row))
        return std::nullopt;
    HmiVarInput in;
    in.address = t->address[row];
    in.type = t->type[row];
    in.name = t->name[row];
    in.initValue = t->initValue[row];
    in.description = t->description[row];
    return in;
}

Result<void> HmiVarManager::Commit(std::string_view edit, HmiVarTable next, VarRowMap rowAfter, bool systemSlotsFollow)
{
    // The commit rewrites the headers too.
    return m_app.CommitVarTableEdit({edit, std::move(next), std::move(rowAfter), systemSlotsFollow});
}

Result<void> HmiVarManager::CommitSwap(int row)
{
    HmiVarTable next = *MutableTable();
    swapRows(next, static_cast<std::size_t>(row) - 1, static_cast<std::size_t>(row));
    Result<void> committed = Commit("move", std::move(next), [row](std::int32_t i) { return indexAfterSwap(i, row); });
    if (committed)
        m_nCutRow = 0;
    return committed;
}

VarEditOutcome HmiVarManager::Add(const HmiVarInput& input)
{
    const std::string prefix(txt::kAddPrefix);
    HmiVarTable* t = MutableTable();
    if (!t)
        return {false, std::string(txt::kNoProject)};
    if (input.addSeveral && (input.count < 1 || input.count > kMaxBatchCount))
        return {false, prefix + std::string(txt::kCountRange)};
    if (Result<void> checked = CheckInput(input); !checked)
        return {false, prefix + checked.Message()};
    std::unordered_set<std::string> names(t->name.begin(), t->name.end());
    if (names.count(input.name))
        return {false, prefix + std::string(txt::kSameName)};

    // Mends new rows sharing bytes with the variables at a fixed address 64 (they would keep
    // them while the adjustment is switched off): they go to the end of the used memory, a
    // multiple of 4 past every variable and every curve and string buffer.
    const int width = hmiVarTypeWidth(input.type);
    const std::int64_t base = roundUp(GetVariableMemorySize(m_app) / 2, 4);
    if (base + width > kVarMemoryBytes) // no byte of the memory left for it
        return {false, prefix + std::string(txt::kMemoryFull)};
    if (Result<void> aligned = CheckAlignment(input.type, base); !aligned)
        return {false, prefix + aligned.Message()};
    const std::string description = OneLineText(input.description);
    t->AppendRow(std::to_string(base), input.type, input.name, input.initValue, description);
    names.insert(input.name);

    std::vector<std::string> skipped;
    const int copies = input.addSeveral ? input.count : 1;
    const std::int64_t initial = *InitialValueOf(input.initValue);
    for (int k = 1; k < copies; ++k) {
        std::string name = input.name + "_" + std::to_string(k);
        const std::int64_t address = base + std::int64_t{k} * width;
        const std::string value = std::to_string(initial + k);
        // Mends copies placed past the 64 KiB memory, where nothing can hold them.
        if (address + width > kVarMemoryBytes) {
            skipped.push_back(name + txt::kCopiesTo + input.name + "_" + std::to_string(copies - 1) + txt::kWhyOpen +
                              txt::kMemoryFull + txt::kWhyClose);
            break;
        }
        if (names.count(name))
            continue; // skipped without a word, as the user's own names are
        // Mends a copy whose counted-up value its type cannot hold: the panel would start it
        // cut to the type's bytes. It is named, since nothing else tells why it is missing.
        if (!CheckInitValue(input.type, value)) {
            skipped.push_back(name + txt::kWhyOpen + txt::kInitOutOfRange + value + txt::kWhyClose);
            continue;
        }
        t->AppendRow(std::to_string(address), input.type, name, value, description);
        names.insert(std::move(name));
        m_nCutRow = 0;
    }
    // Rows are only appended: no index of an existing row changes, so no window is touched.
    // Saved and written once for the whole batch: a save and header rewrite per copy would
    // cost time quadratic in the count, hours for a batch of thousands with the editor frozen.
    CDrawDoc* project = m_app.ProjectDoc();
    project->SetModifiedFlag();
    (void)project->DoFileSave(); // a failure has been shown; the edit stays in memory
    WriteVariableHeaders(m_app, false);

    VarEditOutcome out{true, {}, static_cast<int>(t->size()) - 1};
    if (!skipped.empty()) {
        out.messageGbk = std::string(txt::kCopiesSkipped);
        for (const auto& s : skipped)
            out.messageGbk += "\n" + s;
    }
    return out;
}

VarEditOutcome HmiVarManager::Modify(int row, const HmiVarInput& input)
{
    const std::string prefix(txt::kModifyPrefix);
    HmiVarTable* t = MutableTable();
    if (!isRow(t, row))
        return {};
    if (Result<void> checked = CheckInput(input); !checked)
        return {false, prefix + checked.Message()};
    // Mends a system variable's bytes moving: another width would lay it and the system rows
    // after it out elsewhere, where the panel's firmware does not read them.
    if (row < kSystemVarCount && hmiVarTypeWidth(input.type) != hmiVarTypeWidth(t->type[row]))
        return {false, prefix + std::string(txt::kSystemWidthFixed)};
    for (std::size_t i = 0; i < t->size(); ++i)
        if (i != static_cast<std::size_t>(row) && t->name[i] == input.name)
            return {false, prefix + std::string(txt::kSameName)};
    if (const auto address = parseDecimal(t->address[row]))
        if (Result<void> aligned = CheckAlignment(input.type, *address); !aligned)
            return {false, prefix + aligned.Message()};
    HmiVarTable next = *t;
    next.type[row] = input.type;
    next.name[row] = input.name;
    next.initValue[row] = input.initValue;
    next.description[row] = OneLineText(input.description);
    // No row moves: the references stay and only their cached address and type follow.
    if (Result<void> committed = Commit("modify", std::move(next), [](std::int32_t i) { return i; }); !committed)
        return {false, committed.Message()};
    return {true, {}, row};
}

VarEditOutcome HmiVarManager::Delete(int row)
{
    HmiVarTable* t = MutableTable();
    if (!isRow(t, row))
        return {};
    if (row < kSystemVarCount)
        return {false, std::string(txt::kCannotDeleteSystem)};
    HmiVarTable next = *t;
    next.EraseRow(static_cast<std::size_t>(row));
    if (Result<void> committed = Commit("delete", std::move(next), [row](std::int32_t i) { return indexAfterDelete(i, row); });
        !committed)
        return {false, committed.Message()};
    m_nCutRow = 0;
    return {true, {}, row - 1};
}

VarEditOutcome HmiVarManager::Clear(std::string_view password)
{
    if (password != txt::kClearPassword)
        return {false, std::string(txt::kWrongPassword)};
    HmiVarTable* t = MutableTable();
    if (!t || t->size() == 0)
        return {};
    HmiVarTable next = *t;
    while (next.size() > static_cast<std::size_t>(kSystemVarCount))
        next.EraseRow(next.size() - 1);
    // Every reference is let go, those to the system rows too; the system slots keep theirs.
    if (Result<void> committed = Commit("clear", std::move(next), [](std::int32_t) { return -1; }, false); !committed)
        return {false, committed.Message()};
    m_nCutRow = 0;
    return {true, {}, 0};
}

VarEditOutcome HmiVarManager::MoveUp(int row)
{
    HmiVarTable* t = MutableTable();
    if (!isRow(t, row) || row <= kSystemVarCount)
        return {};
    if (Result<void> committed = CommitSwap(row); !committed)
        return {false, committed.Message()};
    return {true, {}, row - 1};
}

VarEditOutcome HmiVarManager::MoveDown(int row)
{
    HmiVarTable* t = MutableTable();
    if (!isRow(t, row) || row < kSystemVarCount || !isRow(t, row + 1))
        return {};
    if (Result<void> committed = CommitSwap(row + 1); !committed)
        return {false, committed.Message()};
    return {true, {}, row + 1};
}

VarEditOutcome HmiVarManager::Cut(int row)
{
    const HmiVarTable* t = Table();
    if (!isRow(t, row))
        return {};
    if (row < kSystemVarCount)
        return {false, std::string(txt::kCannotCutSystem)};
    m_nCutRow = row;
    return {};
}

VarEditOutcome HmiVarManager::Paste(int r)
{
    HmiVarTable* t = MutableTable();
    const int c = m_nCutRow;
    if (c == 0 || !isRow(t, r))
        return {};
    if (r == c || c == r + 1 || !isRow(t, c)) {
        m_nCutRow = 0; // already there, or the cut row is gone
        return {};
    }
    if (r < kSystemVarCount - 1)
        return {};
    HmiVarTable next = *t;
    RowTexts texts = takeRow(next, static_cast<std::size_t>(c));
    const int at = r < c ? r + 1 : r;
    insertRow(next, static_cast<std::size_t>(at), std::move(texts));
    if (Result<void> committed = Commit("paste", std::move(next), [c, r](std::int32_t i) { return indexAfterMove(i, c, r); });
        !committed)
        return {false, committed.Message()};
    m_nCutRow = 0;
    return {true, {}, at};
}

std::optional<int> HmiVarManager::Find(std::string_view name) const
{
    const HmiVarTable* t = Table();
    if (!t)
        return std::nullopt;
    for (std::size_t i = t->size(); i-- > 0;)
        if (t->name[i] == name)
            return static_cast<int>(i);
    return std::nullopt;
}

bool HmiVarManager::Close(bool noAutoAdjust)
{
    CDrawDoc* project = m_app.ProjectDoc();
    if (!project)
        return false;
    project->SetSetting(settings::kNoAutoAddressAdjust, noAutoAdjust ? 1 : 0);
    project->SetModifiedFlag();
    (void)project->DoFileSave(); // a failure has been shown; the edit stays in memory
    return !noAutoAdjust;
}

bool HmiVarManager::NoAutoAdjust() const
{
    const CDrawDoc* project = m_app.ProjectDoc();
    return project && project->Setting(settings::kNoAutoAddressAdjust) != 0;
}

std::int32_t HmiVarManager::PromRamStart() const
{
    const CDrawDoc* project = m_app.ProjectDoc();
    return project ? project->Setting(settings::kPromRamStart) : 0;
}

std::int32_t HmiVarManager::PromRamLength() const
{
    const CDrawDoc* project = m_app.ProjectDoc();
    return project ? project->Setting(settings::kPromRamLength) : 0;
}

std::string HmiVarManager::HeaderPlaceText() const
{
    return std::string(txt::kHeaderPlaceBefore) + pathForMessage(m_app.m_strProjectDir) + std::string(txt::kHeaderPlaceAfter);
}

} // namespace qv
