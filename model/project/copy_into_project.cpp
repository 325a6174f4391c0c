// Pictures and window files copied into the project folder.
#include "model/app/editor_app.h"

#include "model/params/user_picture.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "platform/text/system_error.h"

#include <system_error>

namespace qv {

namespace fs = std::filesystem;
namespace txt = project::text;

// Hands the copy to copyUserPictureFile in the project folder; on failure the user sees its
// message and nullopt is returned, otherwise the stored name.
std::optional<std::string> CEditorApp::CopyUserPicture(const fs::path& source)
{
    Result<std::string> stored = copyUserPictureFile(m_strProjectDir, source);
    if (!stored) {
        Prompt().ShowMessage(stored.Message(), UiPrompts::Icon::Error);
        return std::nullopt;
    }
    return std::move(stored).Value();
}

std::optional<fs::path> CEditorApp::CopyWindowFile(const fs::path& source)
{
    const fs::path dest = m_strProjectDir / std::string(txt::kWindowFolder) / source.filename();
    // Anything already holding that name is kept and its path returned as the copy, even when its
    // bytes differ from the source.
    if (entryExists(dest))
        return dest;
    // failIfExists stays on so an entry appearing after the check above is reported, not written
    // over.
    if (Result<void> copied = copyOneFile(source, dest, true); !copied) {
        ReportLine(std::string(txt::kCannotCopyFile) + copied.Message());
        return std::nullopt;
    }
    return dest;
}

// Returns the number of failures, so 0 means every matching file was copied or already there.
int CEditorApp::CopyFolderFiles(const fs::path& srcDir, const fs::path& dstDir, std::string_view pattern,
                                bool failIfExists)
{
    int failed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(srcDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !matchesPattern(it->path().filename().string(), pattern))
            continue;
        const fs::path dest = dstDir / it->path().filename();
        // With failIfExists a file already there stays as it is; that is no failure.
        if (failIfExists && entryExists(dest))
            continue;
        // Without failIfExists an existing destination is written over.
        if (Result<void> copied = copyOneFile(it->path(), dest, false); !copied) {
            ReportLine(std::string(txt::kCannotCopyFile) + copied.Message());

            ++failed;
        }
    }
    // An error opening or walking srcDir adds one failure: a missing srcDir returns 1.
    if (ec) {
        ReportLine(std::string(txt::kCannotCopyFile) + pathForMessage(srcDir) + " " + systemErrorGbk(ec.value()));
        ++failed;
    }
    return failed;
}

} // namespace qv
