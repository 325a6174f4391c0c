/*
 * Writes, removes and renames files below a project folder through a ConfinedFolder, after a
 * lexical check that every path lies below that folder. Each call builds its own Refusals, so a
 * refusal line the folder reports during that one call becomes the failure's text. Without such a
 * line, the failure is the generic reason plus the system's. errno is cleared before each folder
 * call so that the reason reported is the one this call left, not a stale one.
 */
#include "platform/files/project_files.h"

#include "platform/files/atomic_file.h"
#include "platform/files/confined_folder.h"
#include "platform/files/files_texts.h"
#include "platform/text/system_error.h"
#include "platform/text/gbk.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

namespace qv {

namespace fs = std::filesystem;
namespace text = files::text;

namespace {

// A folder whose refusals are kept, to become the caller's error.
struct Refusals {
    // `line` is declared before `folder`, so it already exists when the folder's callback writes
    // to it. Copying is deleted because the callback holds this object's address.
    explicit Refusals(const fs::path& root)
        : folder(root, [this](const std::string& gbk) { line = gbk; })
    {
    }
    Refusals(const Refusals&) = delete;
    Refusals& operator=(const Refusals&) = delete;

    Failure fail(const fs::path& file, OwnText what, int err) const
    {
        // A refusal line the folder reported wins over the generic text built from `what`, the
        // path and `err`.
        return Failure{!line.empty() ? line : fileFailureText(what, file, systemErrorGbk(err))};
    }

    std::string line;
    ConfinedFolder folder;
};

} // namespace

bool liesBelow(const fs::path& file, const fs::path& folder)
{
    std::error_code ec;
    // Both sides are made absolute and normalised before comparing. For example, "/p/a/../b.txt"
    // under "/p" gives "b.txt" (true), while "/p" itself gives "." and "/q/x" gives "../q/x" (both
    // false).
    const fs::path rel = fs::absolute(file, ec).lexically_normal().lexically_relative(fs::absolute(folder, ec).lexically_normal());
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

Result<void> writeProjectFile(const fs::path& projectDir, const fs::path& file, std::string_view bytes, bool makeFolders)
{
    std::error_code ec;
    Refusals r(fs::absolute(projectDir, ec));
    if (!liesBelow(file, projectDir))
        return r.fail(file, text::kNotInProject, EINVAL);
    errno = 0;
    std::optional<Replacement> replacement = r.folder.beginReplace(fs::absolute(file, ec), makeFolders, NonFileAtName::Replace);
    if (!replacement)
        return r.fail(file, text::kCannotCreateTemporary, errno);
    if (!writeAll(replacement->fd(), bytes) || !replacement->commit())
        return r.fail(file, text::kCannotWrite, errno);
    return Done();
}

Result<void> removeProjectFile(const fs::path& projectDir, const fs::path& file)
{
    std::error_code ec;
    Refusals r(fs::absolute(projectDir, ec));
    if (!liesBelow(file, projectDir))
        return r.fail(file, text::kNotInProject, EINVAL);
    errno = 0;
    if (!r.folder.removeFile(fs::absolute(file, ec)))
        return r.fail(file, text::kCannotRemove, errno);
    return Done();
}

Result<void> moveProjectFile(const fs::path& projectDir, const fs::path& from, const fs::path& to, bool* gone)
{
    std::error_code ec;
    Refusals r(fs::absolute(projectDir, ec));
    // `gone` is cleared first, so it is false on every return except a move that failed because
    // `from` was missing.
    if (gone)
        *gone = false;
    if (!liesBelow(from, projectDir) || !liesBelow(to, projectDir))
        return r.fail(from, text::kNotInProject, EINVAL);
    errno = 0;
    FileFault fault = FileFault::None;
    if (r.folder.moveFile(fs::absolute(from, ec), fs::absolute(to, ec), &fault))
        return Done();
    if (gone)
        *gone = fault == FileFault::Missing;
    return r.fail(from, text::kCannotMove, errno);
}

} // namespace qv
