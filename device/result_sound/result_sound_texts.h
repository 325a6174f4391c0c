#pragma once
// The result sounds' stored paths (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::device::text {

inline constexpr OwnText kTaskDoneSound = "images\\Sound\\任务完成.wav";
inline constexpr OwnText kTaskFailedSound = "images\\Sound\\任务失败.wav";

} // namespace qv::device::text
