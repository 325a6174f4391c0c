#pragma once
// The control parameters' own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::params::text {

// What a new control stores for a picture not chosen yet (a prompt, never a file): the button's
// three state pictures, and the progress bar's picture.
inline constexpr OwnText kPicturePromptStored = "\\请选择图片";
inline constexpr OwnText kBarPicturePromptStored = "请选择";
// The prompt a picture field shows for either, or for an entry left empty.
inline constexpr OwnText kPicturePrompt = "请选择图片";

inline constexpr OwnText kPictureNameNotGbk = "图片文件名含有GBK无法表示的字符，请改名后再选择";

} // namespace qv::params::text
