/*
 * Writes a program file: below the open project's folder through writeProjectFile, elsewhere by
 * making missing folders when asked and then calling writeFileAtomically.
 */
#include "model/document/own_files.h"

#include "model/document/document_environment.h"
#include "platform/files/atomic_file.h"
#include "platform/files/project_files.h"

#include <system_error>

namespace qv {

Result<void> writeOwnFile(const std::filesystem::path& file, std::string_view bytes, bool makeFolders)
{
    const std::filesystem::path project = documentEnvironment().ProjectFolder();
    // An empty project folder sends every file down the plain path below.
    if (!project.empty() && liesBelow(file, project))
        return writeProjectFile(project, file, bytes, makeFolders);
    std::error_code ec;
    if (makeFolders)
        std::filesystem::create_directories(file.parent_path(), ec);
    return writeFileAtomically(file, bytes);

}

} // namespace qv
