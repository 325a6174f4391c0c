#pragma once
// The Tessolin dialogs' messages and status lines (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

// The status line during a download, before the font file's path or the picture's name.
inline constexpr OwnText kDownloadingFont = "下载字库文件";
inline constexpr OwnText kDownloadingPicture = "下载图片：";
inline constexpr OwnText kPacking = "正在压缩，请不要移动鼠标.............";

inline constexpr OwnText kUsbConnected = "USB已经连接上!";
inline constexpr OwnText kNotSupported = "所选产品不支持该功能，谢谢!!!";
// The packed download that finds no USB panel.
inline constexpr OwnText kCheckUsbPacked = "请检查USB是否连接2!!!";
inline constexpr OwnText kAlreadyRunning = "Tessolin.exe正在运行，不必重新点击启动!!!";

// The font maker.
inline constexpr OwnText kCellOutOfRange = "宽度和高度必须在0到65535之间!!";

// The instruction simulator.
inline constexpr OwnText kTextNotSendable = "文字中有无法发送的字符!!";
inline constexpr OwnText kNoPort = "电脑无串口或USB没连接！！";
inline constexpr OwnText kPortTaken = "串口被占用";

} // namespace qv::picture_tool::text
