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
// The largest backup the import reads, and so the largest the export writes: mends a
// stranger's file of any size read whole into memory. A whole bank of one-byte variables
// with long names and descriptions stays far below this.
inline constexpr std::uint64_t kMaxVarBackupBytes = std::uint64_t{16} << 20;

// The backup text of `table`; a failure when a value holds an LF, the text passes
// kMaxVarBackupBytes (the file would not read back) or the columns differ in length.
Result<std::string> FormatHmiVarBackup(const HmiVarTable& table);

// Reads a backup text. The values are taken as they stand, and lines after the last variable
// are not read. Refused, with `table` untouched: a first line other than "HmivarFile" exactly
// (backup::text::kWrongFormat); a count that is no number, below the 16 system rows or past
// the 64 KiB memory's bytes; fewer lines than the count needs; a system row off its address
// or its type's width. The table, or the first fault.
Result<HmiVarTable> ParseHmiVarBackup(std::string_view bytes);

// The export's file name: one typed without an extension gets the default ".BAK".
std::filesystem::path WithBackupExtension(std::filesystem::path chosen);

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
