/*
 * Finds the current directory without throwing and checks that it holds a writable, real "images"
 * folder.
 */
#include "model/app/base_folder.h"

#include <system_error>

namespace qv {

std::optional<std::filesystem::path> currentBaseFolder()
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::current_path(ec);
    if (ec || dir.empty())
        return std::nullopt;
    return dir;
}

bool hasSystemImagesFolder(const std::filesystem::path& base)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link named "images" fails is_directory even when
    // it points to a folder.
    const std::filesystem::file_status st = std::filesystem::symlink_status(base / "images", ec);
    return !ec && std::filesystem::is_directory(st)
           && (st.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

} // namespace qv
