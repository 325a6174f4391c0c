#pragma once
// The user-code hex reader's texts of its own making (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::hex::text {

inline constexpr OwnText kNoEndRecord = "*.Hex文件(未找到\":00000001\"记录)!";
inline constexpr OwnText kBadCharacter = "*.Hex文件失败(错误的字符)!";
inline constexpr OwnText kBadRecord = "*.Hex文件失败(错误的记录)!";
inline constexpr OwnText kOver64kUnsupported = "*.Hex文件失败(不支持大于64k)!";
// "*.Hex文件失败(<what>,第<line>行)!".
inline constexpr OwnText kLineFailureBefore = "*.Hex文件失败(";
inline constexpr OwnText kLineFailureLine = ",第";
inline constexpr OwnText kLineFailureAfter = "行)!";
inline constexpr OwnText kBadChecksum = "校验和错误";
inline constexpr OwnText kRecordOver64k = "记录超出64k";

} // namespace qv::hex::text
