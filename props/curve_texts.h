/*
 * Refusal texts for the curve pages' OK checks; the past-memory message comes in two parts so that
 * the curve's number can be joined between kCurveBefore and kEndPastMemory.
 */
#pragma once
// The curve pages' refusals (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::props::text {

inline constexpr OwnText kTooFewSamples = "“采样数”不能小于2";
inline constexpr OwnText kTooFewLabels = "“标注个数”不能小于2";
inline constexpr OwnText kEmptyRange = "“最大值”不能等于“最小值”";
inline constexpr OwnText kIntervalOutOfRange = "“间隔”必须在0到10000之间";
// "曲线<i>的“末地址”超出了变量内存（65536字节）".
inline constexpr OwnText kCurveBefore = "曲线";
inline constexpr OwnText kEndPastMemory = "的“末地址”超出了变量内存（65536字节）";

} // namespace qv::props::text
