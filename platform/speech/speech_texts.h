#pragma once
// Why the speech engine gave no wave (see platform/text/own_text.h). The library's own code
// follows in brackets, as the system's reason follows a file failure.
#include "platform/text/own_text.h"

namespace qv::speech::text {

inline constexpr OwnText kCannotStart = "语音库无法启动，请检查espeak-ng-data是否已安装";
inline constexpr OwnText kUnknownVoice = "语音库没有这个声音";
inline constexpr OwnText kTextRefused = "语音库不接受这段文字";
inline constexpr OwnText kNotFinished = "语音库没有读完这段文字";
inline constexpr OwnText kCancelled = "语音合成已取消";

} // namespace qv::speech::text
