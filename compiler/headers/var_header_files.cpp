/*
 * Renders each header text from the variable table and writes it into the project folder through
 * writeProjectFile, returning that call's result. The writers are then registered with
 * SetHeaderWriters so the application uses them.
 */
#include "compiler/headers/var_header_files.h"

#include "compiler/headers/var_header_text.h"
#include "model/app/header_writers.h"
#include "platform/files/project_files.h"

namespace qv {

Result<void> WriteSysVarHeaderFile(const std::filesystem::path& projectDir, const HmiVarTable& table,
                                   std::int64_t userAddress)
{
    return writeProjectFile(projectDir, projectDir / "SysVar.h", SysVarHeaderText(table, userAddress));
}

Result<void> WriteHmiVarHeaderFiles(const std::filesystem::path& projectDir, const HmiVarTable& table)
{
    if (Result<void> written = writeProjectFile(projectDir, projectDir / "HmiVar.h", HmiVarHeaderText(table)); !written)
        return written;
    return writeProjectFile(projectDir, projectDir / "HmiVarStruct.h", HmiVarStructHeaderText(table));
}


// The SysVar.h writer is listed first in the braced value.
void InstallVarHeaderWriters() { SetHeaderWriters({&WriteSysVarHeaderFile, &WriteHmiVarHeaderFiles}); }

} // namespace qv
