#pragma once
// The PLC mapping table's own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::plcmap::text {

// "映射表文件已损坏：<file>（<why>）"; the reasons name what does not fit the format.
inline constexpr OwnText kDamagedFile = "映射表文件已损坏：";
inline constexpr OwnText kWhyOpen = "（";
inline constexpr OwnText kWhyClose = "）";
inline constexpr OwnText kCannotRead = "无法读取文件";
inline constexpr OwnText kLargerThan = "文件大于";
inline constexpr OwnText kShorterThanHead = "文件短于12字节的文件头";
inline constexpr OwnText kCountOutOfRange = "记录数超出0～2000：";
inline constexpr OwnText kRecordsNeed = "条记录应有";
inline constexpr OwnText kFileHas = "字节，文件有";
inline constexpr OwnText kBytes = "字节";
inline constexpr OwnText kForeignTag = "协议标记不属于此映射表";

// Refusals of an edit of the mapping table.
inline constexpr OwnText kTableFull = "最多支持两千条影射";
inline constexpr OwnText kWrongPassword = "密码错误!!!";

} // namespace qv::plcmap::text
