#pragma once
// The program's base folder is its current directory: it holds the system folder "images",
// the sample projects and "latest.txt".
#include <filesystem>
#include <optional>

namespace qv {

// The current directory, or nullopt when it cannot be read (deleted, no permission).
std::optional<std::filesystem::path> currentBaseFolder();

// True when `base` holds "images" as a plain folder: a file of that name, a symbolic link
// (to a folder or not) and a read-only folder (no write permission for its owner) will not do.
bool hasSystemImagesFolder(const std::filesystem::path& base);

} // namespace qv
