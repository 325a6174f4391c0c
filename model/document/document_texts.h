#pragma once
// The document files' own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::document::text {

inline constexpr OwnText kTooLargeBefore = "保存后有";
inline constexpr OwnText kTooLargeMiddle = "字节，超过文件的上限";
inline constexpr OwnText kTooLargeUnit = "字节（";
inline constexpr OwnText kTooLargeAfter = " MiB），没有保存，原来的文件保持不变";

} // namespace qv::document::text
