#pragma once
// The variable backup file "*.bak": the whole variable table as text, one value a line
// ("HmivarFile", the count, then address, type, name, initial value and description of
// each variable), GBK, CR LF line ends. Export writes it; import replaces the project's
// table with it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/document/draw_doc.h"
#include "platform/report/result.h"

namespace qv {

class CEditorApp;

inline constexpr std::string_view kVarBackupMagic = "HmivarFile";
// The largest backup the import reads, and so the largest the export writes. A whole bank of
// one-byte variables with long names and descriptions stays far below this.
inline constexpr std::uint64_t kMaxVarBackupBytes = std::uint64_t{16} << 20;

// The backup text of `table`; a failure when a value holds a line break, the text passes
// kMaxVarBackupBytes (the file would not read back) or the columns differ in length.
Result<std::string> FormatHmiVarBackup(const HmiVarTable& table);

// Reads a backup text. The whole text is checked before `table` is touched: the first line
// "HmivarFile" exactly (else backup::text::kWrongFormat), a count that the lines really hold,
// every type one of the six, every address inside the variable memory, valid GBK, the
// system variables first, and every row what the variable manager would take (name, initial
// value in its type, no name twice, an aligned address overlapping no row before it; the
// message names the line). The table, or the first fault.
Result<HmiVarTable> ParseHmiVarBackup(std::string_view bytes);

// Writes the backup of `table` to `file` (replaced atomically; an old file stays whole
// when the write fails or the backup is refused).
Result<void> ExportHmiVarBackup(const HmiVarTable& table, const std::filesystem::path& file);

// Replaces the project document's table with the backup in `file` the way the manager's
// edits do (CEditorApp::CommitVarTableEdit: one commit of every window and the project file;
// controls keep their row numbers; undo histories restart), the headers rewritten and the
// compiled user code deleted in the same commit, since the addresses changed. A failure, and the table and every file unchanged, when the
// file cannot be read, is refused by ParseHmiVarBackup, a window cannot be written, or no
// project is open.
Result<void> ImportHmiVarBackup(CEditorApp& app, const std::filesystem::path& file);

} // namespace qv
