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
// Why a build failed, on the output line after its message.
inline constexpr OwnText kLibraryNameInvalid = "语音库名称无效";
// "语音条目<n>太大，语音库放不下".
inline constexpr OwnText kEntryTooLargeBefore = "语音条目";
inline constexpr OwnText kEntryTooLargeAfter = "太大，语音库放不下";

} // namespace qv::sim::voice::text
