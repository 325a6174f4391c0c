#pragma once
// The special variables page's own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::special_vars::text {

// Shown after accepting whenever the project keeps a non-volatile range.
inline constexpr OwnText kNonVolatileNotice = "注意，你使用了非易失存储器功能";
inline constexpr OwnText kSystemAreaRefusal = "非易失性变量PROM_RAM起始地址不能是系统变量区（0至27）！！！";
inline constexpr OwnText kTotalRefusal = "非易失性变量PROM_RAM的总数量不得大于12000字节大小！！！";

} // namespace qv::special_vars::text
