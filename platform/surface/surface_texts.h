#pragma once
// Why a surface cannot be saved (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::surface::text {

// After "无法写入 <path>: ": a rectangle with nothing in it, or more than a bitmap file may hold.
inline constexpr OwnText kBadBitmapRect = "位图区域为空或过大";

} // namespace qv::surface::text
