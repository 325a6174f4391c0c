#pragma once
// The picture records' texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

// Followed by the picture's path.
inline constexpr OwnText kTooWide = "图片宽度超过65535象素: ";
// The first line of "pic.h".
inline constexpr OwnText kPicHeaderStart = "//下面是图片的排序号。它是一个头文件，需将其加入到您的程序中。\r\n";

} // namespace qv::picture_tool::text
