#pragma once
// Writes the user code's headers into the project folder (each file replaced atomically)
// and installs these writers as the application's header roads.
#include "platform/report/result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qv {

struct HmiVarTable;

// "SysVar.h". A failure (UTF-8 message) when it could not be written.
Result<void> WriteSysVarHeaderFile(const std::filesystem::path& projectDir, const HmiVarTable& table,
                                   std::int64_t userAddress);
// "HmiVar.h", then "HmiVarStruct.h" (not tried when the first failed).
Result<void> WriteHmiVarHeaderFiles(const std::filesystem::path& projectDir, const HmiVarTable& table);


// Makes CEditorApp's WriteSysVarHeader / WriteHmiVarHeader write these files.
void InstallVarHeaderWriters();

} // namespace qv
