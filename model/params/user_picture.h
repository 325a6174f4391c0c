#pragma once
// Pictures placed on shapes and controls live in the project's "UserPicture" folder and are
// stored as "\UserPicture\" + file name. A picture the user picks is copied in once; a
// different picture of the same name already there is kept and the new one is copied under
// a new name.
#include "platform/report/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CEditorApp;

inline constexpr std::string_view kUserPictureFolder = "UserPicture";

// Copies `source` (a host path) into <projectDir>/UserPicture (see copyFileKeepingOthers).
// Returns the name to store, or a failure (GBK) when the file name cannot be held in the
// project's GBK text or the source cannot be read.
Result<std::string> copyUserPictureFile(const std::filesystem::path& projectDir, const std::filesystem::path& source);


// A picture named in stored form ("images\sys\switchON.bmp") relative to `baseDir`, copied
// only when the project holds nothing of that name; the name is the stored text after its
// last backslash, and a file already there is used as it is.
std::string copyStoredPicture(const std::filesystem::path& baseDir, const std::filesystem::path& projectDir,
                              std::string_view storedSource);

// The prompt a picture field shows for an entry that names no picture (a new control's
// placeholder, or nothing); nullopt for an entry that names a picture.
std::optional<std::string_view> PicturePromptOf(std::string_view stored);

// copyStoredPicture from the program's base folder into the open project.
std::string CopyUserPicture(const CEditorApp& app, std::string_view storedSource);

} // namespace qv
