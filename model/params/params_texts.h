#pragma once
// The control parameters' own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::params::text {

inline constexpr OwnText kPictureNameNotGbk = "图片文件名含有GBK无法表示的字符，请改名后再选择";

} // namespace qv::params::text
