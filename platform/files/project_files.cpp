#include "platform/files/project_files.h"

#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/text/gbk.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;

namespace {

// A folder whose refusals are kept, to become the caller's error.
struct Refusals {
    explicit Refusals(const fs::path& root)
        : folder(root, [this](const std::string& gbk) { line = gbkToUtf8Lossy(gbk); })
    {
    }
    Refusals(const Refusals&) = delete;
    Refusals& operator=(const Refusals&) = delete;

    Failure fail(const fs::path& file, const char* what, int err) const
    {
        return Failure{!line.empty() ? line : std::string(what) + " " + file.string() + ": " + std::strerror(err)};
    }

    std::string line;
    ConfinedFolder folder;
};

} // namespace

bool liesBelow(const fs::path& file, const fs::path& folder)
{
    std::error_code ec;
    const fs::path rel = fs::absolute(file, ec).lexically_normal().lexically_relative(fs::absolute(folder, ec).lexically_normal());
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

Result<void> writeProjectFile(const fs::path& projectDir, const fs::path& file, std::string_view bytes, bool makeFolders)
{
    std::error_code ec;
    Refusals r(fs::absolute(projectDir, ec));
    if (!liesBelow(file, projectDir))
        return r.fail(file, "not in the project folder:", EINVAL);
    errno = 0;
    std::optional<Replacement> replacement = r.folder.beginReplace(fs::absolute(file, ec), makeFolders, NonFileAtName::Replace);
    if (!replacement)
        return r.fail(file, "cannot create a temporary file for", errno);
    if (!writeAll(replacement->fd(), bytes) || !replacement->commit())
        return r.fail(file, "cannot write", errno);
    return Done();
}

Result<void> removeProjectFile(const fs::path& projectDir, const fs::path& file)
{
    std::error_code ec;
    Refusals r(fs::absolute(projectDir, ec));
    if (!liesBelow(file, projectDir))
        return r.fail(file, "not in the project folder:", EINVAL);
    errno = 0;
    if (!r.folder.removeFile(fs::absolute(file, ec)))
        return r.fail(file, "cannot remove", errno);
    return Done();
}

Result<void> moveProjectFile(const fs::path& projectDir, const fs::path& from, const fs::path& to, bool* gone)
{
    std::error_code ec;
    Refusals r(fs::absolute(projectDir, ec));
    if (gone)
        *gone = false;
    if (!liesBelow(from, projectDir) || !liesBelow(to, projectDir))
        return r.fail(from, "not in the project folder:", EINVAL);
    errno = 0;
    FileFault fault = FileFault::None;
    if (r.folder.moveFile(fs::absolute(from, ec), fs::absolute(to, ec), &fault))
        return Done();
    if (gone)
        *gone = fault == FileFault::Missing;
    return r.fail(from, "cannot move", errno);
}

} // namespace qv
