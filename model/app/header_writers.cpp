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
void deleteProjectFile(CEditorApp& app, const char* stored)
{
    const auto file = resolveStoredPath(app.m_strProjectDir, stored);
    if (!file)
        return;
    if (Result<void> removed = removeProjectFile(app.m_strProjectDir, *file); !removed)
        app.m_reports.appendText(gbkLine(removed.Message()));
}

void reportWriteFailure(CEditorApp& app, const std::string& error)
{
    app.m_reports.appendText(std::string(project::text::kCannotWriteHeader) + gbkLine(error));
}

} // namespace

void SetHeaderWriters(const HeaderWriters& writers) { g_writers = writers; }

const HeaderWriters& GetHeaderWriters() { return g_writers; }

void WriteVariableHeaders(CEditorApp& app, bool deleteSavedVars)
{
    const CDrawDoc* project = app.ProjectDoc();
    // Without a project there is no folder: an empty path would write beside the program.
    if (!project || app.m_strProjectDir.empty())
        return;
    deleteProjectFile(app, kUserCodeHex);
    if (deleteSavedVars)
        deleteProjectFile(app, kSavedVars);
    if (g_writers.writeSysVar) {
        if (Result<void> written = g_writers.writeSysVar(app.m_strProjectDir, project->m_varTable,
                                                         GetVariableMemorySize(app) / 2);
            !written)
            reportWriteFailure(app, written.Message());
    }
    app.WriteHmiVarHeader();
}

void CEditorApp::WriteSysVarHeader() { WriteVariableHeaders(*this, true); }

void CEditorApp::WriteHmiVarHeader()
{
    const CDrawDoc* project = ProjectDoc();
    if (!project || m_strProjectDir.empty() || !g_writers.writeHmiVar)
        return;
    if (Result<void> written = g_writers.writeHmiVar(m_strProjectDir, project->m_varTable); !written)
        reportWriteFailure(*this, written.Message());

}

} // namespace qv
