#pragma once
// The project settings pages' own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::settings_page::text {

// Refusals of the page: "只能设置其中一个串口为《<protocol>》",
// "串口<n>选择的<plc>的通信格式必须是：<format>", "串口<n>选择的协议长度太短，应该大于<length>为好".
inline constexpr OwnText kOnlyOnePortBefore = "只能设置其中一个串口为《";
inline constexpr OwnText kOnlyOnePortAfter = "》";
inline constexpr OwnText kPortWord = "串口";
inline constexpr OwnText kFormatChosen = "选择的";
inline constexpr OwnText kFormatMustBe = "的通信格式必须是：";
inline constexpr OwnText kLengthTooShort = "选择的协议长度太短，应该大于";
inline constexpr OwnText kLengthTooShortAfter = "为好";
inline constexpr OwnText kTouchConflict =
    "一个时候只能将其中一个串口设置为“TouchKit触摸屏协议”，其他串口设置为非“TouchKit触摸屏协议”";
inline constexpr OwnText kOddHmiStart = "<HMI变量首地址>必须是能被2整除的数";

// The settings dialog: a COM number's device "COM<n>（<device>）", and its boxes.
inline constexpr OwnText kDeviceOpen = "（";
inline constexpr OwnText kDeviceClose = "）";
inline constexpr OwnText kNoDevice = "无设备";
// "串口由环境变量<variable>决定"
inline constexpr OwnText kFixedByEnvBefore = "串口由环境变量";
inline constexpr OwnText kFixedByEnvAfter = "决定";
inline constexpr OwnText kComMapNotWritten = "无法写入串口映射文件 ";
inline constexpr OwnText kNoSerialPort = "未发现串口!!!";
// "分辨率由<w>X<h>改为<w>X<h>：每个窗口中的对象将按新的分辨率缩放并立即保存，此操作不能撤销。是否继续？"

} // namespace qv::settings_page::text
