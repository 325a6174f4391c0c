#pragma once
// The online link's own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::document::text {

inline constexpr OwnText kPortWord = "串口";
inline constexpr OwnText kNotLinked = "未连接：";
// The status pane: "<baud>波特率，串口<n>COM<com>已连接" (or 未连接), "串口<n>未连接" when idle.
inline constexpr OwnText kBaudThenPort = "波特率，串口";
inline constexpr OwnText kConnected = "已连接";
inline constexpr OwnText kDisconnected = "未连接";
// Around a device path, a system's reason or a port's COM number.
inline constexpr OwnText kOpenBracket = "（";
inline constexpr OwnText kCloseBracket = "）";
inline constexpr OwnText kReasonSep = "：";
// Why a port did not open, by the port's error kind.
inline constexpr OwnText kPortNotMapped = "没有对应的设备";
inline constexpr OwnText kPortMissing = "设备不存在或没有硬件";
inline constexpr OwnText kPortBusy = "设备正被其他程序使用";
inline constexpr OwnText kPortNoPermission = "没有打开设备的权限";
inline constexpr OwnText kPortNotSerial = "不是串口设备";
inline constexpr OwnText kPortBadSettings = "串口参数不被设备接受";
inline constexpr OwnText kPortOther = "无法打开";

} // namespace qv::document::text
