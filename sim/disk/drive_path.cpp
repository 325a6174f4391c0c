/*
 * Turns the drive names the 8051 program passes into host paths under the project folder, and
 * makes folders and deletes files through them. MapDrivePath folds case first, so callers find the
 * folded name in their string afterwards. MakeFolders and DeletePlainFile both act through a
 * ConfinedFolder rooted at the project.
 */
#include "sim/disk/drive_path.h"

#include <system_error>

#include "model/project/drive_folders.h"
#include "platform/files/confined_folder.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

namespace qv::sim {

void FoldDriveName(std::string& name)
{
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A lead byte with a trail skips both; a lead byte at the very end is handled as a single
        // byte.
        if (isGbkLeadByte(c) && i + 1 < name.size()) {
            i += 2;
            continue;
        }
        // Only ASCII a-z change.
        if (c >= 'a' && c <= 'z')
            name[i] = static_cast<char>(c - 'a' + 'A');
        ++i;
    }
}

std::optional<std::filesystem::path> MapDrivePath(std::string& name, const std::filesystem::path& projectDir)
{
    FoldDriveName(name);
    // The size is checked first, so name[1] and name[2] exist; e.g. "U:\a" is the shortest name
    // accepted, and "U:" fails.
    if (name.size() < kMinDriveName || name.size() > kMaxDriveName || name[1] != ':' || name[2] != '\\')
        return std::nullopt;
    for (const DriveFolder& drive : kDriveFolders) {
        if (name[0] != drive.letter)
            continue;
        const auto folder = resolveStoredPath(projectDir, drive.folder);
        // A drive whose folder does not resolve refuses the name; later drives are not tried.
        if (!folder)
            return std::nullopt;
        const auto path = resolveStoredPath(*folder, std::string_view(name).substr(3));
        // Nothing but separators after the drive names the folder itself: no file.
        if (!path || *path == *folder)
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

bool MakeFolders(const std::filesystem::path& projectDir, const std::filesystem::path& path)
{
    // The parent is measured from projectDir; an empty result (no relative path exists) or a
    // leading ".." means it lies outside.
    const std::filesystem::path relative = path.parent_path().lexically_relative(projectDir);
    if (relative.empty() || *relative.begin() == "..")
        return false;
    int levels = 0;
    for (const auto& part : relative) {
        (void)part;
        ++levels;
    }
    // Counts each part of the relative path; e.g. a parent three folders below projectDir counts
    // 3.
    if (levels > 9)
        return false;
    // Only the success of openFolder, called with true, is returned; the opened folder is dropped.
    return static_cast<bool>(ConfinedFolder(projectDir).openFolder(path.parent_path(), true));
}

bool DeletePlainFile(std::string& name, const std::filesystem::path& projectDir)
{
    // Folds the caller's name in place, as MapDrivePath always does.
    const auto path = MapDrivePath(name, projectDir);
    if (!path)
        return false;
    // What the deletion gives: true for a file still there would report a failure as success.
    return ConfinedFolder(projectDir).removeFile(*path);
}

} // namespace qv::sim
