#pragma once
// Why a serial port or its settings are refused (see platform/text/own_text.h). The
// templates are printf's (platform/text/format_gbk.h); a reason %s is the system's own,
// as systemErrorGbk words it.
#include "platform/text/own_text.h"

namespace qv::serial::text {

// Settings the line cannot take: the value, then the range it must keep to.
inline constexpr OwnText kBaudOutOfRange = "波特率%d超出范围（%d～%d）";
inline constexpr OwnText kBadParity = "校验方式%c无效，只能是N、O、E、M、S";
inline constexpr OwnText kBadDataBits = "数据位%d无效，只能是5～8";
inline constexpr OwnText kBadStopBits = "停止位%d无效，只能是1或2";
inline constexpr OwnText kBaudRefused = "系统不接受波特率%d";
// The device's own answers: the reason follows.
inline constexpr OwnText kCannotReadSettings = "读取串口设置失败：%s";
inline constexpr OwnText kCannotSetSettings = "设置串口失败：%s";
inline constexpr OwnText kDeviceRefusedBaud = "设备不接受波特率%d：%s";
inline constexpr OwnText kDeviceRefusedFraming = "设备不接受%d位数据位、校验方式%c、%d位停止位";
inline constexpr OwnText kDeviceRunsOtherBaud = "设备以波特率%d运行，而不是%d";

// The COM number's mapping to a device: the number, then the variable's name.
inline constexpr OwnText kBadComNumber = "COM%d 不是有效的串口号";
inline constexpr OwnText kComNotMapped = "COM%d 不在 %s 中";
// The mapping file is there but cannot be read: the number, then the file's failure.
inline constexpr OwnText kComMapUnreadable = "COM%d 的设备无法确定：%s";
inline constexpr OwnText kMapFileUnused = "环境变量 %s 已设置，串口映射文件不起作用";

// The port's own failures. The port keeps its texts in UTF-8 for logs and converts these once
// where it builds them; "COM<n>（<device>）：<reason>", without the device before one is known.
// The reason says the system's error once, in Chinese where there is a Chinese text for it.
inline constexpr OwnText kDeviceOpen = "（";
inline constexpr OwnText kDeviceClose = "）";
inline constexpr OwnText kReasonSep = "：";
inline constexpr OwnText kBadWriteBuffer = "写缓冲区大小%d无效";
inline constexpr OwnText kNotSerial = "不是串口设备";
inline constexpr OwnText kInUse = "正被其他程序使用";
// A device whose group the user is not in: before and after the group's name.
inline constexpr OwnText kGroupHintBefore = "，设备属于用户组“";
inline constexpr OwnText kGroupHintAfter = "”，请把用户加入该组后重新登录";
// Before the reason.
inline constexpr OwnText kNoMonitorEvent = "无法创建串口监视事件：";
inline constexpr OwnText kNoMonitorThread = "无法启动串口监视线程：";
inline constexpr OwnText kWaitFailed = "等待串口失败：";
inline constexpr OwnText kReadFailed = "读取失败：";
inline constexpr OwnText kWriteFailed = "写入失败：";
// Why the monitor lost the port.
inline constexpr OwnText kClosedWhileMonitored = "设备在监视时被关闭";
inline constexpr OwnText kDisconnected = "设备已断开";

} // namespace qv::serial::text
