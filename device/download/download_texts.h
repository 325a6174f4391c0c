#pragma once
// The texts of the project and code downloads (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::device::text {

inline constexpr OwnText kDownloading = "正在下载，请稍等......\r\n";
inline constexpr OwnText kNoImage = "请先生成Flash文件!!!";
inline constexpr OwnText kDownloadFailedLine = "下载失败\r\n";
inline constexpr OwnText kDownloadFailed = "下载失败";
inline constexpr OwnText kUserAbort = "用户终止下载\r\n";
inline constexpr OwnText kUsbErrorLine = "USB通信错误\r\n";
inline constexpr OwnText kNoCapacity = "NandFlash容量不够\r\n";
inline constexpr OwnText kNoBaseBlock = "NandFlash基地址不够，请联系调整\r\n";
inline constexpr OwnText kCheckFlash = "检查NANDFLASH....\r\n";
inline constexpr OwnText kStage1 = "下载阶段一....\r\n";
inline constexpr OwnText kStage2 = "下载阶段二....\r\n";
inline constexpr OwnText kStage3 = "下载阶段三....\r\n";
inline constexpr OwnText kStage4 = "下载阶段四....\r\n";
inline constexpr OwnText kStage5 = "下载阶段五....\r\n";
inline constexpr OwnText kStage6 = "下载阶段六....\r\n";
inline constexpr OwnText kStage64 = "下载阶段六4....\r\n";
inline constexpr OwnText kStage65 = "下载阶段六5....\r\n";
inline constexpr OwnText kStage7 = "下载阶段七....\r\n";
inline constexpr OwnText kProjectDone = "下载工程成功";
inline constexpr OwnText kCodeDone = "下载单片机代码成功";
inline constexpr OwnText kLineEnd = "\r\n";
inline constexpr OwnText kDownloadFile = "下载文件:";
inline constexpr OwnText kColourMismatch = "工程的颜色位深与目标的不一致";
inline constexpr OwnText kFlashTypeMismatch = "工程NandFlash型号与目标的不一致";
inline constexpr OwnText kNoMemory = "内存不足";
inline constexpr OwnText kNoCode = "无正确的单片机代码下载!";
inline constexpr OwnText kRedownload = "正在重新下载工程和单片机代码.....\r\n";
inline constexpr OwnText kNameTooLong = "下位机机器名不能大于15个字符";
inline constexpr OwnText kNoThread = "计算机内存不足\r\n";
// Our own: the image or the panel's stored project cannot be used as it is.
inline constexpr OwnText kBadImage = "Flash文件已损坏，下载失败!";
inline constexpr OwnText kImageReadFailed = "读取Flash文件失败\r\n";
inline constexpr OwnText kNameNotAscii = "下位机机器名只能使用英文字母、数字和符号";
inline constexpr OwnText kFileLeftOut = "文件超过128个，未下载:";
inline constexpr OwnText kPanelProjectDamaged = "下位机内的工程信息无效\r\n";
inline constexpr OwnText kBadCodeFile = "MC8051单片机代码文件有误，下载失败!\r\n";

// Why an image is damaged, said in brackets after kBadImage.
inline constexpr OwnText kShorterThanHeader = "文件小于文件头区";
inline constexpr OwnText kNoStartMap = "缺少启动参数表";
inline constexpr OwnText kMapGeometryDiffers = "启动参数表的NandFlash块和页参数与FLASH容量设置不符";
inline constexpr OwnText kCursorsPastFile = "光标数据超出文件末尾";
inline constexpr OwnText kHeaderIntoStartMap = "文件头已用部分与启动参数表重叠";
inline constexpr OwnText kSharedPastWritten = "共享数据区序号超出之前已写入的数据区";
inline constexpr OwnText kAreasPastFile = "控件数据区超出文件末尾";
inline constexpr OwnText kVariablesOver64K = "变量存储区大于64K字节";
inline constexpr OwnText kVariablesPastFile = "变量存储区超出文件末尾";
inline constexpr OwnText kHeaderAreaSize = "文件头区大小错误";
inline constexpr OwnText kItemAtRecordEnd = "控件位于窗口记录末尾";

// printf templates (platform/text/format_gbk.h); the arguments are named before each.
// The panel's facts: hardware version major, minor, FLASH MiB, SRAM bytes, SDRAM KiB, colour bits.
inline constexpr OwnText kDeviceInfo =
    "下位机硬件版本:V%d.%d   FLASH容量:%uM字节  SRAM容量:%u字节   SDRAM容量:%dK字节  视频颜色:%s位彩色  \r\n";
// Our version major, minor, then the panel's.
inline constexpr OwnText kVersionMismatch = "Quorvane软件的版本(V%d.%d)不同于目标硬件的版本(V%d.%d)，下载失败!\r\n";
// The project's width, height, then the panel's.
inline constexpr OwnText kResolutionMismatch =
    "工程分辨率与目标分辨率不相等，下载失败!工程分辨率%dX%d，目标分辨率%dX%d\r\n";
// The project's SRAM need, the panel's SRAM (bytes).
inline constexpr OwnText kSramOver =
    "工程消耗SRAM容量大于实际目标SRAM容量，下载失败!工程消耗SRAM容量%u字节，实际目标SRAM容量%u字节\r\n";
// The image's size, the panel's NAND capacity (bytes).
inline constexpr OwnText kNandOver = "工程消耗NandFlash容量大于实际目标NandFlash容量，下载失败!工程消耗NandFlash容量%llu字节，"
                                     "实际目标NandFlash容量%u字节\r\n";
// The panel's SRAM, the SRAM the protocol block would need (bytes).
inline constexpr OwnText kPlcBlockLeftOut =
    "未能下载PLC(ModBus RTU,FX2N,S7-200)协议，硬件SRAM数量(%u字节)小于实际需要的SRAM数量(%llu字节)\r\n";
// The largest user code the panel's SRAM leaves room for (bytes).
inline constexpr OwnText kCodeTooLarge = "下载失败!MC8051单片机代码不得大于%lld字节\r\n";
inline constexpr OwnText kCodeLeftOut = "未能下载MC8051单片机代码!MC8051单片机代码不得大于%lld字节\r\n";
// Minutes, seconds.
inline constexpr OwnText kDownloadTime = "(下载时间:%d分%d秒)";
// Code bytes, the last control address, the first user address, the last user address.
inline constexpr OwnText kCodeFigures = "MC8051代码=%d字节,控件地址=From 0 To %d,用户地址=From %d To %lld";

// FLASH size code.
inline constexpr OwnText kTwoChipFlashCode = "FLASH容量设置%u为两片NANDFLASH，不支持";
inline constexpr OwnText kUnknownFlashCode = "未知的FLASH容量设置%u";
// System variable slot.
inline constexpr OwnText kSystemVariableOutside = "系统变量%u超出变量存储区";
// Item type byte.
inline constexpr OwnText kItemFieldOutside = "类型%u的控件数据超出窗口记录";
// Window count.
inline constexpr OwnText kBadWindowCount = "窗口数量%u错误";
// Window record (0-based, table order).
inline constexpr OwnText kRecordOutsideHeader = "窗口记录%u超出文件头区";
inline constexpr OwnText kItemTablePastRecord = "窗口记录%u的控件表超出记录";
// Window record, item (both 0-based); the item's own reason follows kInItem.
inline constexpr OwnText kItemOutsideRecord = "窗口记录%u的控件%u超出记录";
inline constexpr OwnText kInItem = "窗口记录%u的控件%u：";

} // namespace qv::device::text
