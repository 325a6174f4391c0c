#pragma once
// The HMI variable table's own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::var_table::text {

// Refusals of a variable added for a control.
inline constexpr OwnText kMemoryFull = "HMI变量内存（64K字节）已满，无法添加变量：";
inline constexpr OwnText kNoProject = "没有打开的工程，无法添加HMI变量：";

// The simulation memory's initial values: "HMI变量<name><problem>，已跳过\r\n", the problem
// "<what>（<value>）".
inline constexpr OwnText kColumnsUneven = "HMI变量表的各列行数不一致，未写入初始值\r\n";
inline constexpr OwnText kSkippedBefore = "HMI变量";
inline constexpr OwnText kSkippedAfter = "，已跳过\r\n";
inline constexpr OwnText kTypeInvalid = "类型无效（";
inline constexpr OwnText kAddressOutside = "地址超出变量内存（";
inline constexpr OwnText kInitialInvalid = "初始值无效（";
inline constexpr OwnText kValueEnd = "）";

} // namespace qv::var_table::text
