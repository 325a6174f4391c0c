#pragma once
// The simulated drives' own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::sim::disk::text {

inline constexpr OwnText kDrivesFull = "模拟磁盘空间不足（U盘、SD卡和FLASH合计最多 1 GiB）：";

} // namespace qv::sim::disk::text
