#pragma once
// The document files' own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::document::text {

inline constexpr OwnText kTooLargeBefore = "保存后有";
inline constexpr OwnText kTooLargeMiddle = "字节，超过文件的上限";
inline constexpr OwnText kTooLargeUnit = "字节（";
inline constexpr OwnText kTooLargeAfter = " MiB），没有保存，原来的文件保持不变";

// "<action>“<file>”失败：<reason>".
inline constexpr OwnText kOpenFile = "打开文件";
inline constexpr OwnText kSaveFile = "保存文件";
inline constexpr OwnText kFileOpenQuote = "“";
inline constexpr OwnText kFileFailed = "”失败：";

// Why a window or project file is refused as damaged.
inline constexpr OwnText kEmbeddedRefusal = "文件含有嵌入的OLE对象，本程序不能打开";
inline constexpr OwnText kNullObject = "对象列表含有空对象";
inline constexpr OwnText kRepeatedObject = "对象在列表中重复出现";
inline constexpr OwnText kWrongClass = "对象列表含有错误的类";
inline constexpr OwnText kVarColumnsUneven = "变量表各列的行数不一致";

} // namespace qv::document::text
