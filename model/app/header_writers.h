#pragma once
// The C headers of the user's 8051 code ("SysVar.h", "HmiVar.h", "HmiVarStruct.h") are made
// by the compiler library, which the model does not link. Whoever links it installs its
// writers here (the application at start-up, tests that want real files); until then the
// header roads of CEditorApp still delete the stale user-code files but write no header.
#include "platform/report/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct HmiVarTable;
class CEditorApp;

// The headers the writers make, in the project folder.
inline constexpr std::string_view kVariableHeaderNames[] = {"SysVar.h", "HmiVar.h", "HmiVarStruct.h"};

struct HeaderWriters {
    // Each writes its file(s) into `projectDir`; a failure (UTF-8 message) when one could
    // not be written (the old file is then left as it was).
    Result<void> (*writeSysVar)(const std::filesystem::path& projectDir, const HmiVarTable& table,
                                std::int64_t userAddress) = nullptr;
    Result<void> (*writeHmiVar)(const std::filesystem::path& projectDir, const HmiVarTable& table) = nullptr;

};

// Installed once before any project opens; not thread-safe against concurrent writes.
void SetHeaderWriters(const HeaderWriters& writers);
const HeaderWriters& GetHeaderWriters();

// What every change of the variable table does to the project folder: deletes the compiled
// user code "\MC8051\MC8051.HEX" (and, with `deleteSavedVars`, "\NandFlash\VarToFlash.vtf"),
// whose addresses no longer match, then writes "SysVar.h" and the HmiVar headers. Nothing
// happens without an open project. A header that cannot be written is named in the output.
void WriteVariableHeaders(CEditorApp& app, bool deleteSavedVars);
// The same in `projectDir` for `table`, whose first free byte is `userAddress`; an edit's
// commit runs it (again at the next open when a kill cut it short): the output lines (GBK),
// and whether every header was written.
struct RedoneVariableFiles {
    std::vector<std::string> lines;
    bool headersWritten = true;
};
RedoneVariableFiles RedoVariableFiles(const std::filesystem::path& projectDir, const HmiVarTable& table,
                                      std::int64_t userAddress, bool deleteSavedVars);
// The first free byte of the open project's variable memory, as "SysVar.h" names it.
std::int64_t UserCodeFirstFreeByte(const CEditorApp& app);

} // namespace qv
