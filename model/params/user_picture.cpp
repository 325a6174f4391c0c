#include "model/params/user_picture.h"

#include "model/app/editor_app.h"
#include "model/params/params_texts.h"
#include "model/project/file_copies.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

namespace qv {

namespace {

std::string storedPictureName(std::string_view fileNameGbk)
{
    return std::string("\\").append(kUserPictureFolder).append("\\").append(fileNameGbk);
}

// The project's picture folder as it is spelled on disk.
std::filesystem::path pictureFolder(const std::filesystem::path& projectDir)
{
    return resolveStoredPath(projectDir, kUserPictureFolder).value_or(projectDir / kUserPictureFolder);
}

} // namespace

Result<std::string> copyUserPictureFile(const std::filesystem::path& projectDir, const std::filesystem::path& source)
{
    const auto nameGbk = utf8ToGbk(source.filename().string());
    if (!nameGbk || nameGbk->empty())
        return Failure{params::text::kPictureNameNotGbk};
    Result<std::string> used = copyFileKeepingOthers(source, pictureFolder(projectDir), *nameGbk);
    if (!used)
        return used;
    return storedPictureName(used.Value());
}

std::string copyStoredPicture(const std::filesystem::path& baseDir, const std::filesystem::path& projectDir,
                              std::string_view storedSource)
{
    const std::string name = FileNameOfPath(std::string(storedSource));
    const auto source = resolveStoredPath(baseDir, storedSource);
    if (projectDir.empty() || !source)
        return storedPictureName(name);
    // The project's own picture of that name is used as it is: a project may restyle a default.
    if (const auto dest = resolveStoredPath(pictureFolder(projectDir), name); dest && entryExists(*dest))
        return storedPictureName(name);
    // A shipped picture that is missing keeps its name: the painter shows it as missing.
    const Result<std::string> used = copyFileKeepingOthers(*source, pictureFolder(projectDir), name);
    return storedPictureName(used ? used.Value() : name);
}

std::string CopyUserPicture(const CEditorApp& app, std::string_view storedSource)
{
    return copyStoredPicture(app.BaseDir(), app.m_strProjectDir, storedSource);
}

std::optional<std::string_view> PicturePromptOf(std::string_view stored)
{
    if (stored == params::text::kPicturePromptStored || stored.empty())
        return params::text::kPicturePrompt;
    if (stored == params::text::kBarPicturePromptStored)
        return params::text::kBarPicturePromptStored;
    return std::nullopt;
}

} // namespace qv
