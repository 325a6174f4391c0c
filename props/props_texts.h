/*
 * Holds the fixed texts the property pages show when they refuse an entry or ask for something.
 * Each is an OwnText constant. A message with a variable part is split into a Before and an After
 * text, so the caller puts the curve number, field name, folder or file between them.
 */
#pragma once
// The property pages' own texts: refusals and prompts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::props::text {

inline constexpr OwnText kTooFewSamples = "“采样数”不能小于2";
inline constexpr OwnText kEmptyRange = "“最大值”不能等于“最小值”";
// "曲线<i>的“末地址”超出了变量内存（65536字节）".
inline constexpr OwnText kCurveBefore = "曲线";
inline constexpr OwnText kEndPastMemory = "的“末地址”超出了变量内存（65536字节）";

// Refusals of a sheet's check.
inline constexpr OwnText kTooManyCurves = "最多支持64条曲线!!!";
inline constexpr OwnText kDecimalsTooMany = "“小数位”不能大于“总位数”";
inline constexpr OwnText kPlcAddressRefused = "PLC地址大小错误!!请注意PLC输入点和输出点的编号规则";

// Entries a page refuses.
inline constexpr OwnText kEnterPositiveInteger = "请填入一个正整数。";
inline constexpr OwnText kEnterInteger = "请键入一个整数。";
// "“<field>”：请选择一个变量。"
inline constexpr OwnText kChooseVariableBefore = "“";
inline constexpr OwnText kChooseVariableAfter = "”：请选择一个变量。";
inline constexpr OwnText kUnsavableCharacters = "内容中有无法保存的字符。";
inline constexpr OwnText kSelectSymbolFirst = "请先选中需修改的符号";

// "请先将该51单片机的工程拷贝到下面目录下：\r\n“<folder>”"
inline constexpr OwnText kUserCodeOutsideBefore = "请先将该51单片机的工程拷贝到下面目录下：\r\n“";
// Only the closing quote; the line break before the folder comes from the \r\n at the end of the
// Before text.
inline constexpr OwnText kUserCodeOutsideAfter = "”";
// "用户代码文件\r\n“<file>”\r\n不存在!!!"
inline constexpr OwnText kUserCodeMissingBefore = "用户代码文件\r\n“";
inline constexpr OwnText kUserCodeMissingAfter = "”\r\n不存在!!!";

} // namespace qv::props::text
