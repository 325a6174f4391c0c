/*
 * Counts the bytes already in the project's drive folders once, then adds each claimed growth to
 * that total and refuses growth that would pass the budget. It counts again after recount() or
 * when the project folder differs from the last one.
 */
#include "sim/disk/drive_budget.h"

#include "model/project/drive_folders.h"
#include "model/project/file_copies.h"
#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "sim/disk/disk_texts.h"

#include <system_error>

namespace qv::sim {

namespace fs = std::filesystem;

std::uint64_t CountDriveBytes(const fs::path& projectDir)
{
    std::uint64_t bytes = 0, entries = 0;
    for (const DriveFolder& drive : kDriveFolders) {
        const auto folder = resolveStoredPath(projectDir, drive.folder);
        std::error_code ec;
        // A drive whose stored path does not resolve, or is not a folder itself (a link to a
        // folder fails, via symlink_status), adds nothing.
        if (!folder || !fs::is_directory(fs::symlink_status(*folder, ec)))
            continue;
        // The iterator does not follow links to folders; a link to a file is not counted.
        for (fs::recursive_directory_iterator it(*folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            // Past the entry limit the drives count as full, so each later claim of more than zero
            // bytes fails.
            if (++entries > kMostCountedEntries)
                return kDriveBudgetBytes;
            const fs::file_status st = it->symlink_status(ec);
            if (!ec && fs::is_regular_file(st))
                bytes += it->file_size(ec);
            // Clearing the code lets the loop go on past an entry whose status or size failed.
            ec.clear();
        }
    }
    return bytes;
}

bool DriveBudget::claim(const fs::path& projectDir, const fs::path& file, std::uint64_t bytes)
{
    if (!counted_ || projectDir_ != projectDir) {
        used_ = CountDriveBytes(projectDir);
        projectDir_ = projectDir;
        counted_ = true;
    }
    // Written as used_ <= budget - bytes so no sum can overflow; e.g. 1023 MiB used, 2 MiB asked:
    // 1023 > 1022, refused.
    if (bytes <= kDriveBudgetBytes && used_ <= kDriveBudgetBytes - bytes) {
        used_ += bytes;
        return true;
    }
    // The message names the file relative to the project.
    const fs::path shown = file.lexically_relative(projectDir);
    reportProjectFileLine(disk::text::kDrivesFull + pathForMessage(shown.generic_string()));
    return false;
}

} // namespace qv::sim
