#include "config/backup/var_backup.h"


#include "config/backup/backup_texts.h"
#include "model/app/editor_app.h"
#include "model/project/file_copies.h"
#include "model/project/var_table_commit.h"
#include "model/vars/hmi_var_table.h"
#include "model/vars/system_vars.h"
#include "model/vars/var_types.h"
#include "platform/files/atomic_file.h"

#include <array>
#include <optional>
#include <utility>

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

// A lone CR reads back as it was written; an LF would start the next value.
bool holdsLineBreak(std::string_view text) { return text.find('\n') != std::string_view::npos; }

// The lines of a text read one at a time the way a text-mode stream reads them: split at
// LF, one CR before it dropped. LF and CR are never second bytes of a GBK character.
class TextLines {
public:
    explicit TextLines(std::string_view bytes) : m_rest(bytes), m_more(!bytes.empty()) {}
    std::optional<std::string_view> next()
    {
        if (!m_more)
            return std::nullopt;
        const std::size_t lf = m_rest.find('\n');
        std::string_view line = m_rest.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_more = lf != std::string_view::npos && lf + 1 < m_rest.size();
        m_rest.remove_prefix(lf == std::string_view::npos ? m_rest.size() : lf + 1);
        return line;
    }

private:
    std::string_view m_rest;
    bool m_more;
};

// Why row `row` of the file cannot stand in a project's table, or empty. Mends a system
// variable's bytes moving: the panel's firmware reads rows 0..15 at fixed addresses, so each
// keeps its address and its type's width (its name, value and text are the file's).
std::string systemRowFault(std::size_t row, std::string_view address, std::string_view type)
{
    if (row >= static_cast<std::size_t>(kSystemVarCount))
        return {};
    const SystemVarRow& sys = systemVarRows()[row];
    if (parseDecimal(address) == parseDecimal(sys.address) && hmiVarTypeWidth(type) == hmiVarTypeWidth(sys.type))
        return {};
    return varOrdinal(row) + text::kSystemVarAt + std::string(sys.address) + text::kSystemVarWidthOf + std::string(sys.type) +
           text::kSystemVarWidthAfter + text::kFileHolds + std::string(address) + " " + std::string(type);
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
    TextLines lines(bytes);
    if (lines.next() != kVarBackupMagic) {
        return Failure{backup::text::kWrongFormat};
    }
    const std::optional<std::string_view> countLine = lines.next();
    const auto count = countLine ? parseDecimal(*countLine) : std::nullopt;
    // Mends a table without its system rows (a count that is no number reads as none), and a
    // stranger's count past the memory's bytes: every row costs some 160 bytes however empty
    // its lines, so 16 MiB of line ends would take half a gigabyte.
    if (!count || *count < kSystemVarCount || *count > kMemorySize) {
        return Failure{text::kBadCount + std::string(countLine.value_or(std::string_view()))};
    }
    const std::size_t n = static_cast<std::size_t>(*count);
    // The values are taken as they stand, and lines after the last variable are not read.
    HmiVarTable parsed;
    for (std::size_t row = 0; row < n; ++row) {
        std::array<std::string_view, kFieldsPerVar> v;
        for (std::string_view& field : v) {
            const std::optional<std::string_view> line = lines.next();
            if (!line) {
                return Failure{text::kIncompleteBefore + number(n) + text::kIncompleteMiddle + number(row) + text::kIncompleteAfter};
            }
            field = *line;
        }
        if (std::string fault = systemRowFault(row, v[0], v[1]); !fault.empty()) {
            return Failure{std::move(fault)};
        }
        parsed.AppendRow(std::string(v[0]), std::string(v[1]), std::string(v[2]), std::string(v[3]), std::string(v[4]));
    }
    return parsed;
}

std::filesystem::path WithBackupExtension(std::filesystem::path chosen)
{
    if (chosen.extension().empty())
        chosen += ".BAK";
    return chosen;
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
