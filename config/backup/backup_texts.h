/*
 * Pieces that the backup code joins with row numbers, addresses, types, counts and paths into its
 * failure messages, in the order the comments above each group show.
 */
#pragma once
// The HMI variable backup's texts of its own making (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::backup::text {

// "第<n>个变量".
inline constexpr OwnText kOrdinalBefore = "第";
inline constexpr OwnText kOrdinalAfter = "个变量";
inline constexpr OwnText kOpenBracket = "（";
inline constexpr OwnText kCloseBracket = "）";

// "第<n>个变量是系统变量，应在地址<a>，长度与<type>相同，文件中为：<address> <type>".
inline constexpr OwnText kSystemVarAt = "是系统变量，应在地址";
inline constexpr OwnText kSystemVarWidthOf = "，长度与";
inline constexpr OwnText kSystemVarWidthAfter = "相同";
inline constexpr OwnText kFileHolds = "，文件中为：";

// Returned when the table's columns differ in length, before any backup text is built.
inline constexpr OwnText kTableDamaged = "变量表已损坏（各列行数不一致），无法导出";
inline constexpr OwnText kNewlineNoExport = "含有换行符，无法导出";
// Followed by the count line as read, or by nothing when the file ended before it.
inline constexpr OwnText kBadCount = "备份文件的变量个数无效：";
// "备份文件不完整：应有<n>个变量，文件中只有<m>个".
inline constexpr OwnText kIncompleteBefore = "备份文件不完整：应有";
inline constexpr OwnText kIncompleteMiddle = "个变量，文件中只有";
inline constexpr OwnText kIncompleteAfter = "个";
// "备份文件将有<n>字节，超过导入能读的上限<max>字节（<m> MiB），没有导出，原来的文件保持不变".
inline constexpr OwnText kTooLargeBefore = "备份文件将有";
inline constexpr OwnText kTooLargeMiddle = "字节，超过导入能读的上限";
inline constexpr OwnText kTooLargeUnit = "字节（";
// Preceded by the byte limit shifted right by 20, so a whole number of MiB.
inline constexpr OwnText kTooLargeAfter = " MiB），没有导出，原来的文件保持不变";
inline constexpr OwnText kCannotWrite = "无法写入HMI变量备份文件：";
inline constexpr OwnText kNoProject = "没有打开的工程，无法导入HMI变量";
inline constexpr OwnText kCannotOpen = "无法打开HMI变量备份文件：";
inline constexpr OwnText kWrongFormat = "文件格式不对";

} // namespace qv::backup::text
