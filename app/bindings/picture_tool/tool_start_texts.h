#pragma once
// The picture tool's start from the editor: its folder and why it does not start (see
// platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::tool_start::text {

// Under the program's base folder.
inline constexpr OwnText kToolFolder = "images/其它工具软件/Tessolin软件";
// Before the folder's path.
inline constexpr OwnText kNoFolder = "Tessolin的文件夹不存在: ";
inline constexpr OwnText kNoProgram = "找不到Tessolin程序";
// Before the program's path, ": " and the system's reason.
inline constexpr OwnText kCannotStart = "无法启动Tessolin: ";

} // namespace qv::tool_start::text
