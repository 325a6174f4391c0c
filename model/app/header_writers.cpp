// The header roads of CEditorApp: delete the user-code files the new addresses invalidate,
// then have the installed writers regenerate the headers from the project's table.
#include "model/app/header_writers.h"

#include "model/app/editor_app.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "model/vars/hmi_vars.h"
#include "platform/files/project_files.h"
#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

namespace qv {

namespace {

HeaderWriters g_writers;

constexpr const char* kUserCodeHex = "\\MC8051\\MC8051.HEX";
constexpr const char* kSavedVars = "\\NandFlash\\VarToFlash.vtf";

std::string gbkLine(const std::string& gbk) { return gbk + "\r\n"; }

// The file may be missing, or stored with other letter case by the 8051 tool chain. Never
// through a link: a linked "MC8051" folder keeps the file it leads to, and the output says so.
void deleteProjectFile(const std::filesystem::path& projectDir, const char* stored, std::vector<std::string>& lines)
{
    const auto file = resolveStoredPath(projectDir, stored);
    if (!file)
        return;
    if (Result<void> removed = removeProjectFile(projectDir, *file); !removed)
        lines.push_back(removed.Message());
}

std::string writeFailure(const std::string& error) { return std::string(project::text::kCannotWriteHeader) + error; }

} // namespace

void SetHeaderWriters(const HeaderWriters& writers) { g_writers = writers; }

const HeaderWriters& GetHeaderWriters() { return g_writers; }

RedoneVariableFiles RedoVariableFiles(const std::filesystem::path& projectDir, const HmiVarTable& table,
                                      std::int64_t userAddress, bool deleteSavedVars)
{
    RedoneVariableFiles out;
    deleteProjectFile(projectDir, kUserCodeHex, out.lines);
    if (deleteSavedVars)
        deleteProjectFile(projectDir, kSavedVars, out.lines);
    const auto failed = [&](const Result<void>& written) {
        out.lines.push_back(writeFailure(written.Message()));
        out.headersWritten = false;
    };
    if (g_writers.writeSysVar)
        if (Result<void> written = g_writers.writeSysVar(projectDir, table, userAddress); !written)
            failed(written);
    if (g_writers.writeHmiVar)
        if (Result<void> written = g_writers.writeHmiVar(projectDir, table); !written)
            failed(written);
    return out;
}

std::int64_t UserCodeFirstFreeByte(const CEditorApp& app) { return GetVariableMemorySize(app) / 2; }

void WriteVariableHeaders(CEditorApp& app, bool deleteSavedVars)
{
    const CDrawDoc* project = app.ProjectDoc();
    // Without a project there is no folder: an empty path would write beside the program.
    if (!project || app.m_strProjectDir.empty())
        return;
    for (const std::string& line :
         RedoVariableFiles(app.m_strProjectDir, project->m_varTable, UserCodeFirstFreeByte(app), deleteSavedVars).lines)
        app.m_reports.appendText(gbkLine(line));
}

void CEditorApp::WriteSysVarHeader() { WriteVariableHeaders(*this, true); }

void CEditorApp::WriteHmiVarHeader()
{
    const CDrawDoc* project = ProjectDoc();
    if (!project || m_strProjectDir.empty() || !g_writers.writeHmiVar)
        return;
    if (Result<void> written = g_writers.writeHmiVar(m_strProjectDir, project->m_varTable); !written)
        m_reports.appendText(gbkLine(writeFailure(written.Message())));

}

} // namespace qv
