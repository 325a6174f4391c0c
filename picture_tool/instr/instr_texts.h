#pragma once
// Why an instruction cannot be sent (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::picture_tool::text {

inline constexpr OwnText kNoSuchInstruction = "没有这条指令";
inline constexpr OwnText kColourOver255 = "输入的颜色值不能超过255!!";
inline constexpr OwnText kByteParameter = "参数值必须在0到255之间!!";
inline constexpr OwnText kWordParameter = "参数值必须在0到25599之间!!";
inline constexpr OwnText kInstructionTooLong = "指令太长，最多512字节!!";

} // namespace qv::picture_tool::text
