#pragma once
// The pack run's messages to the user (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

// What the packed file holds, as counted from what was read.
inline constexpr OwnText kPackedBoth = "生成的PicZiku.zip文件中包含了图片和字库";
inline constexpr OwnText kPackedFontsOnly = "生成的PicZiku.zip文件中只有字库没有图片哦!!!";
inline constexpr OwnText kPackedPicturesOnly = "生成的PicZiku.zip文件中只有图片没有字库哦!!!";
inline constexpr OwnText kCheckDiskSpace = "请检查磁盘空间是否充足!!!";
inline constexpr OwnText kPackDone = "压缩完毕!!!";
// A command's worker that ran out of memory, or did not start.
inline constexpr OwnText kNoMemory = "计算机内存不足!!!";

} // namespace qv::picture_tool::text
