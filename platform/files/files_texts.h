#pragma once
// The file layer's texts of its own making (see platform/text/own_text.h). Each is followed by
// the path and the system's own reason, as platform/text/system_error.h words it.
#include "platform/text/own_text.h"

namespace qv::files::text {

inline constexpr OwnText kCannotOpen = "无法打开";
inline constexpr OwnText kCannotRead = "无法读取";
inline constexpr OwnText kCannotWrite = "无法写入";
inline constexpr OwnText kCannotCreateTemporary = "无法创建临时文件";
inline constexpr OwnText kCannotReplace = "无法替换";
inline constexpr OwnText kCannotRemove = "无法删除";
inline constexpr OwnText kCannotMove = "无法移动";
inline constexpr OwnText kNotInProject = "不在工程文件夹中";
// "<path>: 文件太大 (<size>字节，格式最多<max>字节)".
inline constexpr OwnText kFileTooLarge = "文件太大";
inline constexpr OwnText kBytes = "字节";
inline constexpr OwnText kAtMost = "，格式最多";
// What a path names when it is no regular file: "<path>: 不是普通文件，而是<kind>".
inline constexpr OwnText kNotRegularFile = "不是普通文件，而是";
inline constexpr OwnText kFolder = "文件夹";
inline constexpr OwnText kNamedPipe = "命名管道";
inline constexpr OwnText kDevice = "设备";
inline constexpr OwnText kSocket = "套接字";
inline constexpr OwnText kOtherKind = "其他对象";

// A project file the confined folder refuses: "拒绝访问工程文件夹中的 <name>：<what it is>".
inline constexpr OwnText kConfinedRefused = "拒绝访问工程文件夹中的 ";
inline constexpr OwnText kConfinedReasonBefore = "：";
inline constexpr OwnText kIsLink = "是符号链接";
inline constexpr OwnText kIsPipe = "是管道";
inline constexpr OwnText kIsDevice = "是设备文件";
inline constexpr OwnText kIsSocket = "是套接字";
inline constexpr OwnText kNotPlainFile = "不是普通文件";

} // namespace qv::files::text
