#pragma once
// The firmware upgrade's texts of its own making (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::device::fpga::text {

// Before the reason of check data that cannot be used; the upgrade does not start.
inline constexpr OwnText kCannotUseCheckData = "固件校验数据不能使用，未开始升级：";
// Why a line of the check data cannot be used, after kCheckDataLine (printf template,
// platform/text/format_gbk.h: the line number from 1).
inline constexpr OwnText kCheckDataLine = "第%d行：";
inline constexpr OwnText kVectorNot32Hex = "向量应为32个十六进制数字";
inline constexpr OwnText kNotANumber = "不是数字";
inline constexpr OwnText kConflictCodeRange = "冲突代码只能是33..37、47、49";
inline constexpr OwnText kConflictFieldRange = "字节应为0..6，掩码和值应为0..255，支持位应为0..0xFFFF";
inline constexpr OwnText kUnknownEntry = "未知的条目";

// The panel did not answer the device ID read.
inline constexpr OwnText kDeviceIdFailed = "读设备ID出错";

// "缺少FPGA校验数据（<file>）：<what is missing>".
inline constexpr OwnText kCheckDataMissing = "缺少FPGA校验数据（";
inline constexpr OwnText kCheckDataMissingAfter = "）：";

// Why the data file cannot be used.
inline constexpr OwnText kDataFileMissing = "找不到文件";
inline constexpr OwnText kDataFileTooShort = "文件错误1!";
inline constexpr OwnText kDataFileBadMagic = "文件错误2!!";

// The steps as they are shown, and the sound each starts with (stored paths).
inline constexpr OwnText kErasing = "正在擦除器件Erase...";
inline constexpr OwnText kProgramming = "正在执行第2步（共3步），大概需要15分钟时间";
inline constexpr OwnText kVerifying = "正在执行第3步（共3步），大概需要15分钟时间";
inline constexpr OwnText kEraseSound = "images\\Sound\\开始擦除.wav";
inline constexpr OwnText kProgramSound = "images\\Sound\\开始编程.wav";
inline constexpr OwnText kVerifySound = "images\\Sound\\开始校验.wav";

// The end of a run; a failure's code follows kFailedExit.
inline constexpr OwnText kProgrammed = "编程成功!!!!";
inline constexpr OwnText kFailedExit = "编程失败。退出";
inline constexpr OwnText kCheckUsb = "请检查USB是否连接!!!";
// The dialog's own: no panel to open, no thread to run on.
inline constexpr OwnText kCheckUsbDialog = "请检查USB是否连接!l!!";
inline constexpr OwnText kNoMemory = "计算机内存不足!!!";

} // namespace qv::device::fpga::text
