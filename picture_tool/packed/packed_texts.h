#pragma once
// Why the packed file cannot be used (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

inline constexpr OwnText kPackedBroken = "PicZiku.zip文件出错";

} // namespace qv::picture_tool::text
