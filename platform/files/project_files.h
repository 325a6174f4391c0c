#pragma once
// The program's own files inside a project folder (documents, the generated headers, driver
// tables, copied pictures) are written and deleted through ConfinedFolder, so no symbolic
// link below the folder is followed to reach them. A link (or pipe, device) at the file's own
// name is replaced itself, never followed or opened; a link on the way (a linked "NandFlash"
// folder) is refused, and the error names it.
#include "platform/report/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

class ConfinedFolder;

// Replaces `file` (below `projectDir`) by `bytes` through a temporary file beside it, synced
// and renamed, making its missing folders when `makeFolders`. A failure
// naming the file or what refused it; the old file is then as it was.
Result<void> writeProjectFile(const std::filesystem::path& projectDir, const std::filesystem::path& file,
                              std::string_view bytes, bool makeFolders = true);

// Removes `file` below `projectDir` (a link itself, never what it leads to). True when
// nothing has the name afterwards; a failure naming what refused it.
Result<void> removeProjectFile(const std::filesystem::path& projectDir, const std::filesystem::path& file);

// Renames `from` to `to`, both below `projectDir`, in one step (see ConfinedFolder::moveFile).
// A failure otherwise; `gone` is set when nothing had the name `from`.
Result<void> moveProjectFile(const std::filesystem::path& projectDir, const std::filesystem::path& from,
                             const std::filesystem::path& to, bool* gone = nullptr);

// True when `file` names something below `folder` (lexically: no link is looked at).
bool liesBelow(const std::filesystem::path& file, const std::filesystem::path& folder);

} // namespace qv
