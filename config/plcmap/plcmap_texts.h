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
inline constexpr OwnText kElementTypeField = "元件类型";
inline constexpr OwnText kCountTooLarge = "影射数量不得大于60，大于60的可以拆分成几条分别影射!!!";
inline constexpr OwnText kMapNotWritten = "映射表文件写入失败";
// A row reaching past the variable memory: its HMI address, the bytes it fills, the memory's size.
inline constexpr OwnText kPastVariableMemory = "HMI变量地址%d起的%d字节超出HMI变量内存（%d字节）";

// The rows that follow an address adjustment: "PLC映射表 <file> 第<n>行：HMI变量地址 <from>"
// and then what became of the row.
inline constexpr OwnText kRowPrefix = "PLC映射表 ";
inline constexpr OwnText kRowNumber = " 第";
inline constexpr OwnText kRowAddress = "行：HMI变量地址 ";
inline constexpr OwnText kFollowed = " 随变量 ";
inline constexpr OwnText kMovedTo = " 移到 ";
inline constexpr OwnText kInNoVariable = " 不在任何HMI变量内，没有移动";
inline constexpr OwnText kSpansBefore = " 跨越的变量 ";
inline constexpr OwnText kSpansAfter = " 被地址调整分开，没有移动";
inline constexpr OwnText kNowRefused = "，但新地址不符合：";
inline constexpr OwnText kNotWritten = "PLC映射表文件写入失败，其中的映射没有随变量移动：";
inline constexpr OwnText kNotRead = "，其中的映射没有随变量移动";

} // namespace qv::plcmap::text
