/*
 * Messages of the address adjustment; the caller appends a number, a window name or an error text
 * to some of them.
 */
#pragma once
// The address adjustment's own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::adjust::text {

inline constexpr OwnText kCaption = "正在自动调整HMI变量地址，请耐心等待......";
inline constexpr OwnText kNoThread = "计算机内存不足\r\n";
inline constexpr OwnText kNoProject = "没有打开的工程";
// Followed by the layout's end in bytes and shown as an error.
inline constexpr OwnText kTooLarge = "HMI变量需要的存储空间超过64K字节，变量地址没有调整。需要的字节数：";
inline constexpr OwnText kTableChanged = "变量表在地址调整期间被修改，变量地址没有调整";
inline constexpr OwnText kWindowUnread = "无法读取窗口文件，它的控件占用的变量空间没有计入地址调整：";
inline constexpr OwnText kMapRowsNotMoved = "工程文件没有保存，PLC映射表的HMI变量地址没有随变量移动";

} // namespace qv::adjust::text
