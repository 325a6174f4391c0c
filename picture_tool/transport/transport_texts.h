#pragma once
// Why the network link to the panel cannot open (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

// Followed by ": " and the reason.
inline constexpr OwnText kSocketFailed = "socket初始化错误";
// The receive thread did not start.
inline constexpr OwnText kNoReceiveThread = "计算机内存不足\r\n";
inline constexpr OwnText kLoopbackOnly = "这里只能连接本机回环地址上的下位机";

} // namespace qv::picture_tool::text
