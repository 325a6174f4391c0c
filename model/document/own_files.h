#pragma once
// The program's own files (documents, the pictures and windows it copies in): below the open
// project's folder they are written as its generated files are, no symbolic link there
// followed (one at the file's own name is replaced itself, never where it leads), so a
// stranger's project folder cannot lead a save outside it. Elsewhere a file is the user's
// choice and is written with writeFileAtomically.
#include "platform/report/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// Writes `bytes` to `file`, making its missing folders when `makeFolders` (a document is saved
// only into a folder that is there). A failure (UTF-8 message) naming the file or what
// refused it; the old file is then as it was.
Result<void> writeOwnFile(const std::filesystem::path& file, std::string_view bytes, bool makeFolders = true);


} // namespace qv
