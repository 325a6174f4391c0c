#pragma once
// Why a USB device cannot be opened or found (see platform/text/own_text.h); the system's
// detail follows in brackets.
#include "platform/text/own_text.h"

namespace qv::usb::text {

inline constexpr OwnText kOpenOk = "正常";
inline constexpr OwnText kOpenMissing = "设备已不存在";
inline constexpr OwnText kOpenNoPermission = "没有访问权限(请安装udev规则)";
inline constexpr OwnText kOpenBusy = "设备忙(已被其他程序占用)";
inline constexpr OwnText kOpenChanged = "设备已更换,请重新扫描";
inline constexpr OwnText kOpenNotPanel = "不是工控机设备";
inline constexpr OwnText kOpenOther = "无法打开";
// Before the folder's path.
inline constexpr OwnText kNoDeviceFolder = "找不到USB设备目录 ";

} // namespace qv::usb::text
