#pragma once
// Why a picture is refused (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::picture::text {

inline constexpr OwnText kBadMetafile = "图元文件已损坏或尺寸过大";
inline constexpr OwnText kDamagedMetafile = "图元文件已损坏";
inline constexpr OwnText kMetafileOverBudget = "图元文件要求的绘图量超出其尺寸允许的范围";
inline constexpr OwnText kDecodeStopped = "图片解码已停止";
inline constexpr OwnText kCutShort = "图片文件不完整";
inline constexpr OwnText kPictureTooLarge = "图片尺寸过大";
inline constexpr OwnText kEmptyFile = "文件是空的";
inline constexpr OwnText kFileTooLarge = "图片文件太大";
inline constexpr OwnText kNoSuchFile = "文件不存在";
inline constexpr OwnText kNotAFile = "不是图片文件";
// The decoder's reasons; its own text follows in brackets.
inline constexpr OwnText kCannotDecode = "无法解码图片";
inline constexpr OwnText kReadError = "读取图片时出错";
inline constexpr OwnText kUnsupportedFormat = "不支持的图片格式";
inline constexpr OwnText kInvalidData = "图片数据无效";

} // namespace qv::picture::text
