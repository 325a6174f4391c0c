#pragma once
// The downloads' messages to the user (see platform/text/own_text.h); a %d is filled by
// withNumber.
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

inline constexpr OwnText kNoFiles = "请先添加文件!!!";
inline constexpr OwnText kTooMany = "图片幅数太多，最多支持%d幅!!!";
inline constexpr OwnText kCheckUsb = "请检查USB是否连接!!!";
inline constexpr OwnText kFlashTypeFailed = "读取Flash型号失败! !";
// The same read, before the font and packed downloads over USB.
inline constexpr OwnText kUsbFlashTypeFailed = "读取Flash型号失败";
inline constexpr OwnText kNoGeometry = "Flash配置不支持!!!";
inline constexpr OwnText kBusyUsb = "请再试一次! !";
inline constexpr OwnText kBusyUdp = "下位机硬件忙，请再试一次! !";
inline constexpr OwnText kUdpNoFlashType = "网络通信出错,读取Flash型号失败! !";
inline constexpr OwnText kUdpFailed = "网络通信出错,操作失败! !";
inline constexpr OwnText kUdpNoReply = "网络通信出错,操作失败";
inline constexpr OwnText kAborted = "用户终止下载";
inline constexpr OwnText kCommFailed = "通信出错!!!";
// A failed write of a font or of the packed file's blocks.
inline constexpr OwnText kUsbWriteFailed = "USB通信错误!!!";
inline constexpr OwnText kBadDirectory = "图片基地址的FLASH区是坏块,请报修!!!";
inline constexpr OwnText kPicturesDone = "图片下载完毕!!!";
inline constexpr OwnText kAreaFull = "图片的容量太大，最多支持%dM字节的图片容量!!!";
inline constexpr OwnText kFlashFull = "FLASH容量不够!!!";
inline constexpr OwnText kCannotCreate = "无法创建文件!!!请检查磁盘空间是否充足!!!";
inline constexpr OwnText kBadDirectoryAddress = "下位机报告的图片基地址不可用!!!";
inline constexpr OwnText kBadStatus = "下位机报告的坏块地址不在所写的区域内!!!";
inline constexpr OwnText kCannotDecode = "无法读取图片: ";
inline constexpr OwnText kDownloadDone = "下载完毕!!!";

// The packed file "PicZiku.zip".
inline constexpr OwnText kNoPacked = "请先生成PicZiku.zip文件";
// Before the reason of a packed file that is there but is no file to read (a named pipe).
inline constexpr OwnText kCannotReadPacked = "无法读取PicZiku.zip文件: ";
inline constexpr OwnText kPackedTypeMismatch = "下载的压缩文件FLASH型号与目标VGA板上FLASH型号不对应，请重新压缩后再下载! !";
inline constexpr OwnText kPackedOverNand = "图片字库的容量大于NandFlash容量";
inline constexpr OwnText kPackedOverFlash = "图片和字库的容量超过了FLASH存储器的大小";
inline constexpr OwnText kNoLcdConfig = "LcdConfig.h系统文件丢失!!!";

} // namespace qv::picture_tool::text
