#pragma once
// The firmware upgrade's texts of its own making (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::device::fpga::text {

// Before the reason (a named pipe, a folder, no permission) of a data file that is no file to read.
inline constexpr OwnText kCannotReadDataFile = "不能读取固件文件：";
// Before the reason of check data that cannot be used; the upgrade does not start.
inline constexpr OwnText kCannotUseCheckData = "固件校验数据不能使用，未开始升级：";

// The panel did not answer the device ID read.
inline constexpr OwnText kDeviceIdFailed = "读设备ID出错";

// "缺少FPGA校验数据（<file>）：<what is missing>".
inline constexpr OwnText kCheckDataMissing = "缺少FPGA校验数据（";
inline constexpr OwnText kCheckDataMissingAfter = "）：";

} // namespace qv::device::fpga::text
