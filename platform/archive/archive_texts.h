#pragma once
// Why a framework archive cannot be written or read (see platform/text/own_text.h). A read's
// reason is followed by "（位置 <offset>）".
#include "platform/text/own_text.h"

namespace qv::archive::text {

inline constexpr OwnText kListTooLong = "列表过长，无法保存";
inline constexpr OwnText kTextTooLong = "文字过长，无法保存";

inline constexpr OwnText kAtBefore = "（位置 ";
inline constexpr OwnText kAtAfter = "）";
inline constexpr OwnText kUnexpectedEnd = "文件意外结束";
inline constexpr OwnText kCountPastEnd = "计数超出文件长度";
inline constexpr OwnText kBadTextLength = "文字长度无效";
inline constexpr OwnText kBadUtf16 = "UTF-16文字无效";
inline constexpr OwnText kNotGbk = "文字含有GBK无法表示的字符";
inline constexpr OwnText kTextPastEnd = "文字长度超出文件长度";
inline constexpr OwnText kClassNameTooLong = "类名过长";
// Before the class's name.
inline constexpr OwnText kUnknownClass = "未知的类 ";
inline constexpr OwnText kClassVersion = "类的版本不符";
inline constexpr OwnText kBadReference = "无效的对象引用";

} // namespace qv::archive::text
