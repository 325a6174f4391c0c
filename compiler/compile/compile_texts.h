#pragma once
// The compile's log lines and message-box texts (see platform/text/own_text.h); every log
// line carries its own "\r\n".
#include "platform/text/own_text.h"

namespace qv::compile::text {

// The version banner the compile and the download open the output with (printf template,
// platform/text/format_gbk.h): our version major, minor.
inline constexpr OwnText kVersionBanner = "- - - - - - - - - - - -  Quorvane:    V%d.%d    Release  - - - - - - - - - - - -\r\n";
inline constexpr OwnText kStartCompiler = "启动编译器编译工程\r\n";
inline constexpr OwnText kNoThread = "计算机内存不足，创建线程失败!!!\r\n";
inline constexpr OwnText kDiskFull = "存放工程的磁盘空间不足，编译工程失败\r\n";
inline constexpr OwnText kUserAbort = "用户执行取消编译!!!\r\n";
inline constexpr OwnText kAbortDone = "取消编译成功!!!";
inline constexpr OwnText kTooManyItems = "工程中画面或控件数量太多，编译工程失败\r\n";
inline constexpr OwnText kCannotReopen = "无法打开NandFlash.Zip文件，编译工程失败\r\n";
inline constexpr OwnText kLinking = "链接生成NandFlash.Zip\r\n";
inline constexpr OwnText kSuccess = "编译工程成功";
inline constexpr OwnText kCompilingFile = "编译文件";

// Refusals that keep an image from holding values its fields cannot carry.
inline constexpr OwnText kBadFlashCode = "FLASH容量设置错误，编译工程失败\r\n";
inline constexpr OwnText kTwoChipFlash = "FLASH容量不支持两片NANDFLASH，编译工程失败\r\n";
inline constexpr OwnText kTooManyWindows = "工程中画面和子窗口总数超过255个，编译工程失败\r\n";
inline constexpr OwnText kMissingWindowPrefix = "找不到窗口文件";      // + file name
inline constexpr OwnText kRecordTooLargeSuffix = "的控件数据超过64K字节"; // file name +
inline constexpr OwnText kFailSuffix = "，编译工程失败\r\n";
inline constexpr OwnText kResolutionOutOfRange = "工程分辨率超出范围"; // + width X height (range) +
inline constexpr OwnText kUserCodeInvalid = "MC8051单片机代码有误，编译工程失败\r\n";
inline constexpr OwnText kPlcBlockShort = "PLC通讯协议数据不完整，编译工程失败\r\n";
// A mapping row past the variable memory: port, element type, first element, count, HMI
// address, the bytes it fills, the memory's size.
inline constexpr OwnText kPlcRowPastMemory =
    "串口%d的PLC映射（元件类型%d，元件编号%d，数量%d）从HMI变量地址%d起占%d字节，超出HMI变量内存（%d字节），编译工程失败\r\n";
// A fault inside the compiler itself; the reason (GBK) follows in brackets.
inline constexpr OwnText kInternalError = "编译器内部错误，编译工程失败";
// The success line's figures: "(编译时间:<m>分<s>秒)" and
// "SRAM占用<n>Byte，SDRAM占用<kb>KByte，NandFlash占用<mb>MByte".
inline constexpr OwnText kTimeBefore = "(编译时间:";
inline constexpr OwnText kMinutes = "分";
inline constexpr OwnText kSeconds = "秒)";
inline constexpr OwnText kSramBefore = "SRAM占用";
inline constexpr OwnText kSdramBefore = "Byte，SDRAM占用";
inline constexpr OwnText kNandBefore = "KByte，NandFlash占用";
inline constexpr OwnText kNandAfter = "MByte\r\n";
// "<window>的窗口位置或大小无效", then kFailSuffix.
inline constexpr OwnText kBadWindowSuffix = "的窗口位置或大小无效";
// The user code's hex file that cannot be read; the reason follows in brackets.
inline constexpr OwnText kCannotReadUserCode = "无法读取MC8051.hex文件(";

} // namespace qv::compile::text
