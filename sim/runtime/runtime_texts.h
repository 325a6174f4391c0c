#pragma once
// The simulation's own output-bar texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::sim::runtime::text {

inline constexpr OwnText kNoMemory = "计算机内存不足\r\n";
inline constexpr OwnText kSaveFailed = "非易失变量未能保存到项目的";
// "输入值超出范围，请输入<min>到<max>之间的数值\r\n"
inline constexpr OwnText kOutOfRangeBefore = "输入值超出范围，请输入";
inline constexpr OwnText kOutOfRangeTo = "到";
inline constexpr OwnText kOutOfRangeAfter = "之间的数值\r\n";

} // namespace qv::sim::runtime::text
