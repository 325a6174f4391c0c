#pragma once
// The voice assistant's own texts (see platform/text/own_text.h).
#include "platform/text/own_text.h"

namespace qv::sim::voice::text {

// How a voice library build ended; the numbers tell the three failures apart.
inline constexpr OwnText kLibraryBuilt = "成功创建语音库";
inline constexpr OwnText kLibraryEngineFailed = "创建语音库失败0";
inline constexpr OwnText kLibraryBuildFailed = "创建语音库失败1";
inline constexpr OwnText kLibraryNoStorage = "创建语音库失败2";
inline constexpr OwnText kWaveWritten = "成功创建wave文件";
inline constexpr OwnText kWaveFailed = "创建wave文件失败";
inline constexpr OwnText kInvalidFileName = "文件名无效";

} // namespace qv::sim::voice::text
