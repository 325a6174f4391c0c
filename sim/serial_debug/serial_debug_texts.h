#pragma once
// The serial debugging dialog's texts of its own making (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::sim::text {

// "已丢弃较早收到的<n>字节，只显示最近收到的<lines>行": a target that keeps talking fills the view.
inline constexpr OwnText kOlderBytesDroppedBefore = "已丢弃较早收到的";
inline constexpr OwnText kOlderBytesDroppedMiddle = "字节，只显示最近收到的";
inline constexpr OwnText kOlderBytesDroppedAfter = "行";
inline constexpr OwnText kNoSerialPort = "未发现串口!!!";

} // namespace qv::sim::text
