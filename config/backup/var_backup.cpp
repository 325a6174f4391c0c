#include "config/backup/var_backup.h"


#include "config/backup/backup_texts.h"
#include "config/manager/var_manager_texts.h"
#include "model/app/editor_app.h"
#include "model/project/file_copies.h"
#include "model/project/var_table_commit.h"
#include "model/vars/hmi_var_table.h"
#include "model/vars/system_vars.h"
#include "model/vars/var_types.h"
#include "platform/files/atomic_file.h"
#include "platform/text/gbk.h"
#include "config/manager/var_input_rules.h"

#include <array>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qv {

namespace text = backup::text;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kFieldsPerVar = 5;
constexpr std::int64_t kMemorySize = 0x10000;

std::string number(std::size_t n) { return std::to_string(n); }

// "第N个变量" (N counted from 1), the way the variable manager numbers rows.
std::string varOrdinal(std::size_t row) { return text::kOrdinalBefore + number(row + 1) + text::kOrdinalAfter; }

// The table's columns by field position in the file.
std::array<const std::vector<std::string>*, kFieldsPerVar> columns(const HmiVarTable& t)
{
    return {&t.address, &t.type, &t.name, &t.initValue, &t.description};
}

bool holdsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The lines of a text read the way a text-mode stream reads them: split at LF, one CR
// before it dropped. LF and CR are never second bytes of a GBK character.
std::vector<std::string_view> textLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos)
            break;
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

// Why row `row` (its five values) cannot stand in a project's table, or empty.
std::string rowFault(std::size_t row, std::span<const std::string_view, kFieldsPerVar> v)
{
    for (std::string_view field : v)
        if (!gbkToUtf8(field))
            return varOrdinal(row) + text::kNotGbk;
    const int width = hmiVarTypeWidth(v[1]);
    if (width == 0)
        return varOrdinal(row) + text::kBadType + std::string(v[1]);
    const auto address = parseDecimal(v[0]);
    if (!address || *address < 0 || *address + width > kMemorySize)
        return varOrdinal(row) + text::kBadAddress + std::string(v[0]);
    if (row < static_cast<std::size_t>(kSystemVarCount) && v[2] != systemVarRows()[row].name)
        return varOrdinal(row) + text::kShouldBeSystemVar + std::string(systemVarRows()[row].name) + text::kFileHolds + std::string(v[2]);
    return {};
}

// Fields of a row in the file, counted from its first line.
enum Field : std::size_t { kAddressField = 0, kTypeField = 1, kNameField = 2, kInitialField = 3, kDescriptionField = 4 };

// The manager's refusal of the row (its name, type, initial value and text as the variable
// dialog checks them; a name the rows before it hold; an address unaligned for the type or
// overlapping a row before it) with the field it names, or an empty text. `occupied` gets
// the row's bytes and `names` its name when it passes.
std::pair<std::size_t, std::string> managerFault(std::span<const std::string_view, kFieldsPerVar> v,
                                                 const HmiVarTable& before, std::vector<int>& occupied,
                                                 std::unordered_set<std::string>& names)
{
    HmiVarInput input;
    input.address = std::string(v[kAddressField]);
    input.type = std::string(v[kTypeField]);
    input.name = std::string(v[kNameField]);
    input.initValue = std::string(v[kInitialField]);
    input.description = std::string(v[kDescriptionField]);
    if (auto refusal = FirstInputFault(input)) {
        // The row's own lines, in the order of InputField.
        constexpr std::array<std::size_t, 4> kLineOf{kTypeField, kNameField, kInitialField, kDescriptionField};
        return {kLineOf[static_cast<std::size_t>(refusal->field)], std::move(refusal->text)};
    }
    if (names.count(input.name))
        return {kNameField, std::string(vars::text::kSameName) + text::kColon + input.name};
    const std::int64_t address = *parseDecimal(input.address);
    if (Result<void> aligned = CheckAlignment(input.type, address); !aligned)
        return {kAddressField, aligned.Message()};
    const int width = hmiVarTypeWidth(input.type);
    for (std::int64_t at = address; at < address + width; ++at)
        if (const int other = occupied[static_cast<std::size_t>(at)]; other >= 0)
            return {kAddressField, std::string(vars::text::kAddressOverlaps) + varOrdinal(static_cast<std::size_t>(other)) +
                                       text::kOpenBracket + before.name[static_cast<std::size_t>(other)] + text::kCloseBracket};
    for (std::int64_t at = address; at < address + width; ++at)
        occupied[static_cast<std::size_t>(at)] = static_cast<int>(before.size());
    names.insert(input.name);
    return {};
}

} // namespace

Result<std::string> FormatHmiVarBackup(const HmiVarTable& table)
{
    if (!table.IsParallel()) {
        return Failure{text::kTableDamaged};
    }
    std::string out;
    out.append(kVarBackupMagic).append(kLineEnd);
    out.append(number(table.size())).append(kLineEnd);
    const auto cols = columns(table);
    for (std::size_t row = 0; row < table.size(); ++row) {
        for (const auto* col : cols) {
            const std::string& value = (*col)[row];
            if (holdsLineBreak(value)) {
                return Failure{varOrdinal(row) + text::kOpenBracket + table.name[row] + text::kCloseBracket + text::kNewlineNoExport};
            }
            out.append(value).append(kLineEnd);
        }
    }
    // An export the import would refuse to read loses the table it seems to keep.
    if (out.size() > kMaxVarBackupBytes)
        return Failure{text::kTooLargeBefore + number(out.size()) + text::kTooLargeMiddle + number(kMaxVarBackupBytes) +
                       text::kTooLargeUnit + number(kMaxVarBackupBytes >> 20) + text::kTooLargeAfter};
    return out;
}

Result<HmiVarTable> ParseHmiVarBackup(std::string_view bytes)
{
    const std::vector<std::string_view> lines = textLines(bytes);
    if (lines.empty() || lines[0] != kVarBackupMagic) {
        return Failure{backup::text::kWrongFormat};
    }
    const auto count = lines.size() > 1 ? parseDecimal(lines[1]) : std::nullopt;
    if (!count || *count < kSystemVarCount || *count > kMemorySize) {
        return Failure{text::kBadCount + std::string(lines.size() > 1 ? lines[1] : std::string_view())};
    }
    const std::size_t n = static_cast<std::size_t>(*count);
    const std::size_t held = (lines.size() - 2) / kFieldsPerVar;
    if (held < n) {
        return Failure{text::kIncompleteBefore + number(n) + text::kIncompleteMiddle + number(held) + text::kIncompleteAfter};
    }
    for (std::size_t i = 2 + n * kFieldsPerVar; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            return Failure{text::kExtraBefore + number(n) + text::kExtraMiddle + number(i + 1) + text::kExtraAfter};
        }
    }
    HmiVarTable parsed;
    std::vector<int> occupied(kMemorySize, -1); // the row holding each byte of the memory
    std::unordered_set<std::string> names;
    for (std::size_t row = 0; row < n; ++row) {
        const std::size_t firstLine = 2 + row * kFieldsPerVar;
        const std::span<const std::string_view, kFieldsPerVar> v(lines.data() + firstLine, kFieldsPerVar);
        // A carriage return inside a value could never be exported again.
        for (std::size_t f = 0; f < kFieldsPerVar; ++f) {
            if (v[f].find('\r') != std::string_view::npos) {
                return Failure{text::kFileLineBefore + number(firstLine + f + 1) + text::kFileLineAfter + varOrdinal(row) + text::kCarriageReturnNoImport};
            }
        }
        if (std::string fault = rowFault(row, v); !fault.empty()) {
            return Failure{std::move(fault)};
        }
        // What the manager's add and modify refuse is refused here too, naming the line.
        if (const auto [field, fault] = managerFault(v, parsed, occupied, names); !fault.empty()) {
            return Failure{text::kFileLineBefore + number(firstLine + field + 1) + text::kFileLineAfter + varOrdinal(row) + text::kFileLineReason + fault};
        }
        parsed.AppendRow(std::string(v[0]), std::string(v[1]), std::string(v[2]), std::string(v[3]), std::string(v[4]));
    }
    return parsed;
}

Result<void> ExportHmiVarBackup(const HmiVarTable& table, const std::filesystem::path& file)
{
    const Result<std::string> bytes = FormatHmiVarBackup(table);
    if (!bytes)
        return Failure{bytes.Message()};
    if (Result<void> written = writeFileAtomically(file, *bytes); !written) {
        const std::string& error = written.Message();
        return Failure{text::kCannotWrite + pathForMessage(file) + " " + error};
    }
    return Done();
}

Result<void> ImportHmiVarBackup(CEditorApp& app, const std::filesystem::path& file)
{
    CDrawDoc* project = app.ProjectDoc();
    if (!project) {
        return Failure{text::kNoProject};
    }
    std::string bytes;
    if (Result<void> read = readWholeFile(file, bytes, kMaxVarBackupBytes); !read) {
        const std::string& error = read.Message();
        return Failure{text::kCannotOpen + pathForMessage(file) + " " + error};
    }
    Result<HmiVarTable> table = ParseHmiVarBackup(bytes);
    if (!table)
        return Failure{table.Message()};
    // Controls keep their row numbers, as the manager's edits do when no row moves: one commit
    // of every window, the project file and the user code's headers and compiled image, which
    // follow the new addresses; nothing changed when a window fails.
    return app.CommitVarTableEdit({"import", std::move(table).Value(), [](std::int32_t i) { return i; }});
}

} // namespace qv
