#pragma once
// The fonts' messages to the user (see platform/text/own_text.h); a %d is filled by withNumber.
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

// Before the font file's path.
inline constexpr OwnText kCannotOpenFont = "字库文件无法打开: ";
inline constexpr OwnText kBadFontDirectory = "字库基地址的FLASH区是坏块,请报修!!!";
inline constexpr OwnText kFontsDone = "字库下载完毕,共占用Flash空间%d字节";
// The font maker's file got its cell size.
inline constexpr OwnText kFontCreated = "创建成功!!!";

} // namespace qv::picture_tool::text
