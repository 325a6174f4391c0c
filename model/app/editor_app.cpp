#include "model/app/editor_app.h"

#include "model/app/app_environment.h"
#include "model/app/emulator_flags.h"
#include "model/app/folder_copy.h"
#include "model/app/header_writers.h"
#include "model/document/online_link.h"
#include "model/project/drive_folders.h"
#include "model/project/file_copies.h"
#include "model/project/project_texts.h"
#include "model/project/resolution_range.h"
#include "model/project/staged_commit.h"
#include "model/vars/hmi_var_table.h"
#include "platform/files/atomic_file.h"
#include "platform/files/stored_path.h"
#include "platform/files/temp_file.h"
#include "platform/text/gbk.h"

#include <atomic>
#include <cstdio>
#include <system_error>

namespace qv {

namespace {

// The start-up opens no project from a base folder whose path is longer than this (GBK bytes).
constexpr std::size_t kMaxStartFolderLength = 1000;

} // namespace

namespace {

std::atomic<CEditorApp*> g_currentApp{nullptr};

// Until the Qt side attaches its prompts: the text goes to stderr, questions get No.
class StderrPrompts : public UiPrompts {
public:
    void ShowMessage(std::string_view textGbk, Icon) override
    {
        std::fprintf(stderr, "%s\n", gbkToUtf8Lossy(textGbk).c_str());
    }
    bool AskYesNo(std::string_view textGbk) override
    {
        ShowMessage(textGbk, Icon::Warning);
        return false;
    }
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return std::nullopt; }
};

StderrPrompts g_stderrPrompts;

// Drops the window items: used while no project tree is attached.
class NoProjectTree : public ProjectTreeSink {
public:
    void AddScreenItem(std::string_view) override {}
    void AddSubWindowItem(std::string_view) override {}
};

bool isFile(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// The first line of "latest.txt" (the program writes it without a line end).
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

CEditorApp* GetEditorApp() { return g_currentApp.load(); }

CEditorApp::CEditorApp(std::filesystem::path baseDir)
    : m_baseDir(std::move(baseDir)), m_environment(std::make_unique<AppDocumentEnvironment>(*this))
{
    MC8051StopRequest = 0;
    MC8051Running = 0;
    setDocumentEnvironment(m_environment.get());
    SetApplicationByteSink(&m_serialSink);
    g_currentApp = this;
}

CEditorApp::~CEditorApp()
{
    // Closing the documents stops their serial ports, so no monitor thread reaches the sink
    // after it is removed.
    m_docManager.CloseAllDocuments();
    if (ApplicationByteSink() == &m_serialSink)
        SetApplicationByteSink(nullptr);
    if (&documentEnvironment() == m_environment.get())
        setDocumentEnvironment(nullptr);
    CEditorApp* self = this;
    g_currentApp.compare_exchange_strong(self, nullptr);
}

void CEditorApp::InitDocTemplates()
{
    if (!m_pProjectTemplate) {
        m_pProjectTemplate = &m_docManager.AddDocTemplate();
        m_pWindowTemplate = &m_docManager.AddDocTemplate();
    }
    m_nResWidth = 1;
    m_nResHeight = 1;
}

VarReferenceOps& CEditorApp::GetVarReferenceOps() { return m_environment->References(); }

UiPrompts& CEditorApp::Prompt() const { return m_prompt ? *m_prompt : g_stderrPrompts; }

void CEditorApp::SetPrompt(UiPrompts* prompt) { m_prompt = prompt; }

std::optional<std::filesystem::path> CEditorApp::LatestProjectPath(int mode) const
{
    const auto sample = resolveStoredPath(m_baseDir, kSampleProject);
    std::optional<std::filesystem::path> wanted;
    if (mode == 3) {
        if (pathForMessage(m_baseDir).size() > kMaxStartFolderLength)
            return std::nullopt;
        std::string text;
        if (readWholeFile(m_baseDir / kLatestFileName, text) && !firstLine(text).empty())
            wanted = std::filesystem::path(firstLine(text));
    } else if (mode == 4) {
        wanted = resolveStoredPath(m_baseDir, kExampleProject);
    } else {
        return std::nullopt;
    }
    if (wanted && isFile(*wanted))
        return wanted;
    if (sample && isFile(*sample))
        return sample;
    return std::nullopt;
}

namespace {

// Saves killed half-way leave their temporary files in the project folder and the folders
// right below it (windows, image, user code); the user code's record files may lie in any
// folder of its drives.
void RemoveStaleSaveTemporaries(const std::filesystem::path& projectDir)
{
    removeStaleTemporaries(projectDir, 1);
    for (const DriveFolder& drive : kDriveFolders)
        removeStaleTemporaries(projectDir, drive.folder, kDriveSweepDepth);
}

// One output line for each variable whose bytes do not lie inside the 64 KiB bank: the
// project opens, and the variable binds nothing (varBindingOf) until its address is mended.
std::vector<std::string> VarsOutsideBankLines(const HmiVarTable& table)
{
    namespace txt = project::text;
    std::vector<std::string> lines;
    for (const std::size_t row : varRowsOutsideBank(table))
        lines.push_back(std::string(txt::kVarOutsideBankBefore) + table.name[row] + txt::kVarOutsideBankAddress +
                        table.address[row] + txt::kVarOutsideBankType + table.type[row] + txt::kVarOutsideBankAfter);
    return lines;
}

} // namespace

bool CEditorApp::OpenLatestProject(int mode)
{
    const auto path = LatestProjectPath(mode);
    return path && OpenProjectFile(*path);
}

bool CEditorApp::OpenProjectFile(const std::filesystem::path& hmiPath) { return OpenProjectFile(hmiPath, nullptr); }

bool CEditorApp::OpenProjectFile(const std::filesystem::path& hmiPath, std::unique_ptr<FolderLock> lock)
{
    if (!m_pProjectTemplate)
        InitDocTemplates();
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(hmiPath, ec);
    if (ec)
        path = hmiPath;

    const auto name = utf8ToGbk(path.stem().string());
    if (!name) {
        Prompt().ShowMessage(project::text::kProjectNameNotGbk, UiPrompts::Icon::Error);
        return false;
    }

    // Nothing of a project another running copy holds is opened here: both would save over
    // each other.
    if (lock)
        m_projectLock = std::move(lock);
    else if (!LockProjectFolder(path.parent_path()))
        return false;
    DocumentError error;
    CDrawDoc* project = m_pProjectTemplate->OpenDocumentFile(path, &error);
    if (!project) {
        Prompt().ShowMessage(error.messageGbk, UiPrompts::Icon::Error);
        m_projectLock.reset();
        return false;
    }

    if (!IsProjectResolutionInRange(project->m_nWindowWidth, project->m_nWindowHeight)) {
        Prompt().ShowMessage(ProjectResolutionRefusal(path, project->m_nWindowWidth, project->m_nWindowHeight),
                             UiPrompts::Icon::Error);
        (void)m_pProjectTemplate->CloseDocument(project); // opened just now by this template
        m_projectLock.reset();
        return false;
    }

    // The paths change only once the project document stands, so a file that does not load
    // leaves the application as it was.
    m_strProjectDir = path.parent_path();
    m_strProjectName = *name;
    RemoveStaleSaveTemporaries(m_strProjectDir);
    // An edit of several files cut short is finished or undone before any window loads; its
    // headers wait for the windows, whose buffers a save counts in "SysVar.h" too.
    PendingCommitAtOpen pendingCommit(m_strProjectDir, project->m_varTable);
    m_nResWidth = project->m_nWindowWidth;
    m_nResHeight = project->m_nWindowHeight;
    project->m_bIsProjectDoc = 1;
    project->UpdateViewExtents();

    // Every window file that fails is named in one message instead of one box each.
    std::vector<std::string> failures;
    m_windowFailures = &failures;
    NoProjectTree noTree;
    project->FillProjectTree(m_treeSink ? *m_treeSink : noTree);
    m_windowFailures = nullptr;
    if (!failures.empty()) {
        std::string text;
        for (const auto& f : failures)
            text += (text.empty() ? "" : "\n") + f;
        Prompt().ShowMessage(text, UiPrompts::Icon::Warning);
    }
    for (auto& line : pendingCommit.Finish([this] { return UserCodeFirstFreeByte(*this); }))
        ReportLine(std::move(line));
    for (auto& line : VarsOutsideBankLines(project->m_varTable))
        ReportLine(std::move(line));

    m_pWindowTemplate->OpenNewDocument(kSimulatorTitle);
    m_bLoadSavedVars = 1;
    RebuildSimulation();
    (void)WriteLatestProject(path); // the project is open whether or not it is recorded
    m_strProjectPath = path;
    project->ConnectSerialPort1();
    CopyMC8051Folder();
    if (onProjectOpened)
        onProjectOpened(path);
    return true;
}

namespace {

// The refusal of a project folder another running copy holds (GBK): which, who, and how to go on.
std::string ProjectHeldText(const std::filesystem::path& folder, const std::optional<LockHolder>& holder)
{
    namespace txt = project::text;
    std::string text = std::string(txt::kProjectHeldBefore) + pathForMessage(folder) + txt::kProjectHeldBy;
    if (holder) {
        text += txt::kProjectHeldPid + std::to_string(holder->pid);
        if (!holder->program.empty())
            text += " " + Utf8ToGbkLossy(holder->program);
        text += txt::kProjectHeldPidEnd;
    }
    return text + txt::kProjectHeldAfter;
}

} // namespace

std::optional<std::string> CEditorApp::ProjectFolderHeldElsewhere(const std::filesystem::path& folder) const
{
    if (m_projectLock && m_projectLock->covers(folder))
        return std::nullopt;
    const FolderLock probe(folder);
    if (!probe.heldElsewhere())
        return std::nullopt;
    return ProjectHeldText(folder, probe.holder());
}

std::unique_ptr<FolderLock> CEditorApp::TakeProjectFolderLock(const std::filesystem::path& folder)
{
    if (m_projectLock && m_projectLock->covers(folder))
        return std::move(m_projectLock);
    auto lock = std::make_unique<FolderLock>(folder);
    if (lock->heldElsewhere()) {
        Prompt().ShowMessage(ProjectHeldText(folder, lock->holder()), UiPrompts::Icon::Warning);
        return nullptr;
    }
    // A folder that cannot be locked (no permission) is opened unlocked, as before, but no
    // longer in silence: another copy could open it too.
    if (!lock->acquired())
        ReportLine(std::string(project::text::kProjectNotLockedBefore) + pathForMessage(folder) +
                   project::text::kProjectNotLockedReason + lock->failureGbk() + project::text::kProjectNotLockedAfter);
    return lock;
}

bool CEditorApp::LockProjectFolder(const std::filesystem::path& folder)
{
    auto lock = TakeProjectFolderLock(folder);
    if (!lock)
        return false;
    m_projectLock = std::move(lock);
    return true;
}

bool CEditorApp::WriteLatestProject(const std::filesystem::path& hmiPath)
{
    return writeFileAtomically(m_baseDir / kLatestFileName, hmiPath.string()).Ok();
}

void CEditorApp::ReportLine(std::string textGbk) { m_reports.appendText(std::move(textGbk) + "\r\n"); }

ProjectDialogs& CEditorApp::Dialogs() const
{
    static CancellingProjectDialogs cancelling;
    return m_projectDialogs ? *m_projectDialogs : cancelling;
}

void CEditorApp::CloseAllDocuments()
{
    const bool hadProject = ProjectDoc() != nullptr;
    // The user code prints to the project's ports and reads its folder: it ends first.
    if (m_simulation) {
        m_simulation->StopUserCode();
        m_simulation->ReleaseProjectPorts();
    }
    m_docManager.CloseAllDocuments();
    m_projectLock.reset();
    // Without a project no port is linked: both port panes return to their idle texts.
    if (hadProject)
        for (int port : {1, 2})
            m_reports.post(ReportStatus{port, SerialPortIdleText(port)});
}

namespace {

// Copies images/<name> into the project unless something of that name is there already
// (a folder, or a file the copy must not replace); false when the copy failed.
bool copySupportFolder(CEditorApp& app, const std::filesystem::path& projectDir, const char* name)
{
    const std::filesystem::path to = projectDir / name;
    return entryExists(to) || CopyFolderTree(app.BaseDir() / "images" / name, to) == 0;
}

} // namespace

int CEditorApp::CopySpecialDisks()
{
    for (const char* disk : {"UsbDisk", "SDCard", "FDisk"})
        copySupportFolder(*this, m_strProjectDir, disk);
    return 1;
}

int CEditorApp::CopyMC8051Folder()
{
    CopySpecialDisks();
    return copySupportFolder(*this, m_strProjectDir, "MC8051") ? 0 : 1;
}

CDrawDoc* CEditorApp::ProjectDoc() const
{
    return m_pProjectTemplate ? m_pProjectTemplate->FirstDocument() : nullptr;
}

CDrawDoc* CEditorApp::FindDocByTitle(const std::string& title) const { return m_docManager.FindDocumentByTitle(title); }

CDrawDoc* CEditorApp::FindCurrentScreenDoc() const { return FindDocByTitle(m_strSimScreen); }
CDrawDoc* CEditorApp::FindCurrentSubWindowDoc() const { return FindDocByTitle(m_strSimSubWindow); }
CDrawDoc* CEditorApp::FindSystemSubWindowDoc() const { return FindDocByTitle(m_strSimSysWindow); }

CDrawDoc* CEditorApp::FindWindowDocByFileName(const std::string& fileName) const
{
    // The whole file name: a path that merely ends with it ("s1.dlg" for "1.dlg") is another window.
    if (!m_pWindowTemplate)
        return nullptr;
    const auto host = gbkToUtf8(fileName);
    return host ? m_pWindowTemplate->FindByFileName(std::filesystem::path(*host)) : nullptr;
}

std::string FileNameOfPath(const std::string& gbkPath)
{
    const auto parts = splitGbk(gbkPath, '\\');
    return parts.empty() ? std::string() : parts.back();
}

CDrawDoc* FindDocumentByTitle(const std::string& title)
{
    CEditorApp* app = GetEditorApp();
    return app ? app->FindDocByTitle(title) : nullptr;
}

} // namespace qv
