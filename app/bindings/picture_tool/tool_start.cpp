/*
 * Starts the picture tool as a detached process inside its folder under the base folder.
 * StartTessolin checks that the folder exists, finds the program through the environment variable
 * or two fixed places, and starts it with that folder as its working directory; each failure
 * returns a message built from the tool's texts. The bound command passes the base folder and this
 * program's folder, and shows any failure as a warning.
 */
#include "app/bindings/picture_tool/tool_start.h"

#include "app/bindings/picture_tool/tool_start_texts.h"
#include "app/mainframe/main_frame.h"
#include "model/app/editor_app.h"
#include "model/document/ui_prompts.h"
#include "model/project/file_copies.h"
#include "platform/qt/qtext.h"
#include "platform/text/gbk.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>
#include <unistd.h>

namespace qv {

std::filesystem::path TessolinFolder(const std::filesystem::path& baseDir)
{
    // The folder text is held as GBK and converted to UTF-8 before it becomes a path.
    return baseDir / std::filesystem::path(gbkToUtf8Lossy(tool_start::text::kToolFolder));
}

std::optional<std::filesystem::path> FindTessolinProgram(const std::filesystem::path& programDir)
{
    // A variable that is set but empty falls through to the search; a path from the variable is
    // not checked for being executable.
    if (const char* env = std::getenv(kTessolinProgramEnv); env != nullptr && *env != 0)
        return std::filesystem::path(env);
    // The first executable match wins: for programDir /opt/qv/bin, /opt/qv/bin/tessolin is tried
    // before /opt/qv/picture_tool/tessolin.
    for (const auto& p : {programDir / "tessolin", programDir.parent_path() / "picture_tool" / "tessolin"})
        if (::access(p.c_str(), X_OK) == 0)
            return p;
    return std::nullopt;
}

Result<void> StartTessolin(const std::filesystem::path& baseDir, const std::filesystem::path& programDir)
{
    const auto folder = TessolinFolder(baseDir);
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as missing instead of throwing.
    if (!std::filesystem::is_directory(folder, ec))
        return Failure{tool_start::text::kNoFolder + pathForMessage(folder)};
    const auto program = FindTessolinProgram(programDir);
    if (!program)
        return Failure{tool_start::text::kNoProgram};
    QProcess process;
    process.setProgram(QString::fromStdString(program->string()));
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    if (!process.startDetached())
        return Failure{tool_start::text::kCannotStart + pathForMessage(*program) + ": " +
                       Utf8ToGbkLossy(process.errorString().toStdString())};
    return Done();
}

void bindToolCommands(CMainFrame& frame, CEditorApp& app)
{
    frame.commands().bind(cmd::DownloadPictures, [&app] {
        const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toStdString();
        if (const Result<void> started = StartTessolin(app.BaseDir(), programDir); !started)
            app.Prompt().ShowMessage(started.Message(), UiPrompts::Icon::Warning);
    });
}

} // namespace qv
