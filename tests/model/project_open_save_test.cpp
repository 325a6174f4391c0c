// Open, close, save and save-as of a project through the commands and their dialogs.
#include "tests/fixtures/child_wait.h"
#include "tests/fixtures/dead_pid.h"
#include "tests/fixtures/sparse_file.h"
#include "model/project/file_copies.h"
#include "tests/model/project_fixture.h"
#include "platform/files/atomic_file.h"
#include "platform/files/temp_file.h"
#include "tests/fixtures/result_check.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {
namespace {

using Project = ProjectTest;

// Opens the project that is already open by the very same path. The save question is asked first,
// then the open returns false and leaves the documents as they were, so the unsaved edit survives.
TEST_F(Project, OpeningTheOpenProjectAgainDoesNothingAfterThePrompt)
{
    // newProject queues one NewProjectChoice and runs the new-project command. The new project is
    // left open with win0.drw among its documents.
    const fs::path folder = newProject("p");
    CDrawDoc* screen = app->FindWindowDocByFileName("win0.drw");
    screen->SetModifiedFlag();
    // Answers are taken from the queues in order: the save question takes DontSave, then the file
    // dialog takes the path. With a queue empty, the save question would get Cancel and the file
    // dialog nullopt.
    dialogs.saveChoices.push_back(ProjectDialogs::DontSave);
    dialogs.files.push_back(folder / "p.hmi");
    // With saveQuestions at 1 and a false result, the question comes before the path comparison,
    // and an identical path is a no-op rather than a reopen.
    EXPECT_FALSE(app->OnProjectOpen());
    EXPECT_EQ(dialogs.saveQuestions, 1);
    EXPECT_EQ(app->FindWindowDocByFileName("win0.drw"), screen) << "nothing closed or reopened";
    EXPECT_TRUE(screen->IsModified());

    // Only the same bytes are the same project: another spelling of its path opens it anew.
    dialogs.saveChoices.push_back(ProjectDialogs::DontSave);
    // "folder/./p.hmi" names the same file but is spelled differently. It is therefore taken as a
    // different project, closed and read again from disk, which clears the modified flag.
    dialogs.files.push_back(folder / "." / "p.hmi");
    EXPECT_TRUE(app->OnProjectOpen());
    ASSERT_NE(app->FindWindowDocByFileName("win0.drw"), nullptr);
    EXPECT_FALSE(app->FindWindowDocByFileName("win0.drw")->IsModified()) << "read again from its file";
    // The stored project path keeps the spelling that was chosen, "." included.
    EXPECT_EQ(app->m_strProjectPath, folder / "." / "p.hmi");
}

// A failed open must leave the previous project fully in place. Only a successful load replaces
// it.
TEST_F(Project, OpenAnotherProjectClosesTheFirstOnlyWhenTheNewOneLoads)
{
    const fs::path first = newProject("first");
    newProject("second");
    const fs::path second = app->m_strProjectPath;

    // A file that does not parse as a project gives one message naming the file. The second
    // project stays open with the same three documents.
    writeText(base() / "broken.hmi", "not a project");
    dialogs.files.push_back(base() / "broken.hmi");
    EXPECT_FALSE(app->OnProjectOpen());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("broken.hmi"), std::string::npos);
    EXPECT_EQ(app->m_strProjectPath, second);
    EXPECT_EQ(app->GetDocManager().AllDocuments().size(), 3u);

    dialogs.files.push_back(first / "first.hmi");
    EXPECT_TRUE(app->OnProjectOpen());
    EXPECT_EQ(app->m_strProjectName, "first");
    // latest.txt holds the string form of the last opened project's path.
    EXPECT_EQ(readText(base() / "latest.txt"), (first / "first.hmi").string());
    EXPECT_EQ(app->GetDocManager().AllDocuments().size(), 3u);
    // Neither open asked anything, because no document was modified.
    EXPECT_EQ(dialogs.saveQuestions, 0) << "nothing was modified, so nothing was asked";
}

// A project file whose rows place a variable's bytes past the 64 KiB bank opens; each such
// variable is named in one line, and the controls bound to it are unbound (their row kept,
// so mending the address binds them again), while a variable ending on the bank's last byte
// stays bound.
TEST_F(Project, AVariablePastTheBankIsNamedAtOpenAndBindsNothing)
{
    // Worked numbers for the 64 KiB bank (bytes 0..65535), with four-byte types as the expected
    // results imply. "edge" at 65532 ends on 65535 and stays bound. "wide" at 65535 and "real" at
    // 65534 run past the end, and "far" at 70000 starts past it.
    const fs::path folder = newProject("bank");
    HmiVarTable& table = app->ProjectDoc()->m_varTable;
    // New rows are appended after the table's existing ones, so row i of this list has index first
    // + i.
    const auto first = static_cast<std::int32_t>(table.size());
    const struct {
        const char* address;
        const char* type;
        const char* name;
        bool bound;
    } rows[] = {
        {"65532", "unsigned int", "edge", true},
        {"65535", "unsigned int", "wide", false},
        {"65534", "float", "real", false},
        {"70000", "unsigned char", "far", false},
    };
    CDrawDoc* screen = app->FindWindowDocByFileName("win0.drw");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        table.AppendRow(rows[i].address, rows[i].type, rows[i].name, "0", "");
        auto control = numberBoundTo(first + static_cast<std::int32_t>(i));
        // The address is written into the control's own parameters as well as its row binding.
        // After the reopen that stored address must read 65532 for the bound control and -1 for
        // each unbound one.
        blockWriteI32(control->m_Params, numberValueRef().address, std::stoi(rows[i].address)); // as an old file holds it
        screen->AddObject(std::move(control));
    }
    // Both the project file, which holds the variable table, and the screen are saved before
    // closing, so the open reads them back from disk.
    ASSERT_TRUE(app->ProjectDoc()->DoFileSave());
    ASSERT_TRUE(screen->DoFileSave());
    app->CloseAllDocuments();
    (void)outputLines();

    ASSERT_TRUE(app->OpenProjectFile(folder / "bank.hmi"));
    std::vector<std::string> named;
    for (const std::string& line : outputLines())
        if (line.find("超出64K字节的变量内存") != std::string::npos)
            named.push_back(line);
    // Three lines, one per out-of-bank variable; "edge" is not named.
    ASSERT_EQ(named.size(), 3u);
    const CDrawDoc* reopened = app->FindWindowDocByFileName("win0.drw");
    ASSERT_NE(reopened, nullptr);
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        // The four controls are the screen's last four objects, in the order the rows were added.
        const CDrawObj& control = *reopened->m_objects.at(reopened->m_objects.size() - std::size(rows) + i);
        // The row binding survives unbinding, so correcting the address binds the control again.
        EXPECT_EQ(boundRow(control), first + static_cast<std::int32_t>(i));
        EXPECT_EQ(numberValueRef().addressIn(control.m_Params), rows[i].bound ? 65532 : -1);
        if (rows[i].bound)
            continue;
        const std::string& line = named.at(next++);
        // The lines come in row order, so "next" walks them while skipping bound rows. Each line
        // must quote the variable's name followed by its address text.
        EXPECT_NE(line.find(std::string("“") + rows[i].name + "”的地址" + rows[i].address), std::string::npos) << line;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// One writer per project: while one copy has a project open, another does not open it, by
// any road (at start, the open command with or without a project of its own); it says which
// project and how to go on, and keeps what it had open. Once the first closes it, it opens.
TEST_F(Project, AProjectAnotherCopyHoldsIsNotOpenedForWriting)
{
    const fs::path held = newProject("held");
    const fs::path heldFile = held / "held.hmi";
    // Kept to prove that the refused opens write nothing to the held project's file.
    const std::string heldBytes = readText(heldFile);

    ScriptedPrompts otherPrompts;
    ScriptedProjectDialogs otherDialogs;
    // A second application on the same base folder in the same process. The refusal it meets comes
    // from the project folder's lock, not from a shared application.
    CEditorApp other(base());
    other.SetPrompt(&otherPrompts);
    other.SetProjectDialogs(&otherDialogs);
    other.InitDocTemplates();
    // Each refusal must give exactly one message that starts with the folder and says how to go
    // on. The messages are cleared for the next road.
    const auto expectRefused = [&](const char* road) {
        SCOPED_TRACE(road);
        ASSERT_EQ(otherPrompts.messages.size(), 1u);
        const std::string& m = otherPrompts.messages[0];
        EXPECT_EQ(m.rfind("工程文件夹" + pathForMessage(held) + "正被另一个运行中的程序打开", 0), 0u) << m;
        EXPECT_NE(m.find("请先在那个程序中关闭这个工程"), std::string::npos) << m;
        otherPrompts.messages.clear();
    };

    // The start-up road: with nothing open before, nothing may be open after.
    EXPECT_FALSE(other.OpenProjectFile(heldFile));
    expectRefused("open at start");
    EXPECT_EQ(other.ProjectDoc(), nullptr);
    EXPECT_TRUE(other.GetDocManager().AllDocuments().empty());

    // The other copy gets a project of its own under base()/mine, so the next open runs over an
    // open project.
    otherDialogs.newProjects.push_back(NewProjectChoice{base() / "mine", "mine", 800, 480});
    ASSERT_TRUE(other.OnFileNewProject());
    otherDialogs.files.push_back(heldFile);
    EXPECT_FALSE(other.OnProjectOpen());
    expectRefused("open over a project of its own");
    EXPECT_EQ(other.m_strProjectName, "mine") << "its own project stays open";
    EXPECT_EQ(readText(heldFile), heldBytes);

    // Closing in the first copy releases the folder, and the other copy's next open succeeds with
    // no message.
    app->CloseAllDocuments();
    otherDialogs.files.push_back(heldFile);
    EXPECT_TRUE(other.OnProjectOpen());
    EXPECT_EQ(other.m_strProjectName, "held");
    EXPECT_TRUE(otherPrompts.messages.empty());
    // Now the first one is refused in its turn.
    EXPECT_FALSE(app->OpenProjectFile(heldFile));
    ASSERT_EQ(prompts.messages.size(), 1u);
    other.CloseAllDocuments();
}

TEST_F(Project, AResolutionOutsideTheProjectRangeIsRefusedWithAMessageNamingTheFile)
{
    const fs::path good = newProject("good");
    const struct {
        int width, height;
    } cases[] = {{60000, 60000}, {2147483647, 480}, {800, 0}, {-5, 480}, {8193, 8192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A project file as a stranger could hand it over: saved with the resolution it claims.
        const fs::path hostile = base() / "hostile.hmi";
        {
            // The hostile file is the good project's file with both resolution fields overwritten.
            // Saving accepts any value, so only opening checks the range.
            auto doc = load(good / "good.hmi");
            doc->m_nWindowWidth = c.width;
            doc->m_nWindowHeight = c.height;
            ASSERT_TRUE(Succeeded(doc->OnSaveDocument(hostile)));
        }
        // The message names the file and both claimed values as given, then the allowed range.
        const std::string expected = "打开文件“" + hostile.string() + "”失败：工程分辨率" + std::to_string(c.width) +
                                     "X" + std::to_string(c.height) + "超出范围1..8192";

        prompts.messages.clear();
        dialogs.files.push_back(hostile);
        // Through the open command the refused file leaves "good" open at its 800 width.
        EXPECT_FALSE(app->OnProjectOpen()) << "the open project is kept";
        EXPECT_EQ(prompts.messages, std::vector<std::string>{expected});
        EXPECT_EQ(app->m_strProjectName, "good");
        EXPECT_EQ(app->m_nResWidth, 800);

        prompts.messages.clear();
        app->CloseAllDocuments();
        EXPECT_FALSE(app->OpenProjectFile(hostile)) << "the start-up road refuses it too";
        EXPECT_EQ(prompts.messages, std::vector<std::string>{expected});
        EXPECT_TRUE(app->GetDocManager().AllDocuments().empty());
        // Reopens "good" so the next case again starts with it open for the command road.
        ASSERT_TRUE(app->OpenProjectFile(good / "good.hmi"));
    }
    // The width 8192 and the height 1 sit on the range's upper and lower ends.
    const fs::path edge = base() / "edge.hmi";
    auto doc = load(good / "good.hmi");
    doc->m_nWindowWidth = 8192;
    doc->m_nWindowHeight = 1;
    ASSERT_TRUE(Succeeded(doc->OnSaveDocument(edge)));
    app->CloseAllDocuments();
    EXPECT_TRUE(app->OpenProjectFile(edge)) << "both ends of the range open";
    EXPECT_EQ(app->m_nResWidth, 8192);
}

TEST_F(Project, ATerabyteFileIsRefusedWithAMessageAndTheProgramGoesOn)
{
    const fs::path folder = newProject("p");
    app->CloseAllDocuments();
    // makeSparseFile puts a file of huge apparent size at the window's path.
    makeSparseFile(folder / "window" / "win0.drw");
    // The project still opens without that window. The first message names the window file, the
    // second comes from the variable rebuild.
    EXPECT_TRUE(app->OpenProjectFile(folder / "p.hmi"));
    // Then the rebuild skips the window that did not open, and says so.
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_NE(prompts.messages[0].find("win0.drw"), std::string::npos) << utf8(prompts.messages[0]);
    EXPECT_NE(prompts.messages[0].find("文件太大"), std::string::npos) << utf8(prompts.messages[0]);
    EXPECT_EQ(prompts.messages[1], "Error:UpDateVar");

    prompts.messages.clear();
    app->CloseAllDocuments();
    // When the project file itself is the huge one, the open fails with one message naming it and
    // leaves nothing open.
    makeSparseFile(folder / "p.hmi");
    EXPECT_FALSE(app->OpenProjectFile(folder / "p.hmi"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("p.hmi"), std::string::npos) << utf8(prompts.messages[0]);
    EXPECT_TRUE(app->GetDocManager().AllDocuments().empty());
}

TEST_F(Project, OpeningRemovesOnlyTheTemporaryFilesOfSavesWhoseOwnerIsGone)
{
    const fs::path folder = newProject("p");
    app->CloseAllDocuments();
    // deadPid gives the number of a process that is not running, so the saves owning these names
    // are gone.
    const long dead = deadPid();
    const std::string deadText = std::to_string(dead);
    // Stale temporaries sit in the project folder, window, NandFlash and a drive subfolder two
    // levels down. Opening must remove all four.
    const fs::path stale[] = {folder / temporaryName("p.hmi", dead, "a1B2c3"),
                              folder / "window" / temporaryName("win0.drw", dead, "Zz9Yy8"),
                              folder / "NandFlash" / temporaryName("NandFlash.Zip", dead, "q0W1e2"),
                              folder / "UsbDisk" / "2024" / temporaryName("LOG.DAT", dead, "q0W1e2")};
    // The user's own files that only look like some program's temporaries stay, at every depth.
    const fs::path kept[] = {folder / temporaryName("p.hmi", ::getpid(), "a1B2c3"), folder / "window" / "notes.tmp12",
                             folder / "window" / "deeper" / temporaryName("x.drw", dead, "a1B2c3"),
                             folder / ("p.hmi.tmp" + deadText + ".a1B2c3"),
                             folder / "UsbDisk" / "LOG.tmp20240101.record",
                             folder / "SDCard" / "2024" / ("data.tmp" + deadText + ".report"),
                             folder / "NandFlash" / ("VarToFlash.vtf.tmp" + deadText + ".Ab12Cd")};
    for (const fs::path& f : stale)
        writeText(f, "left over");
    for (const fs::path& f : kept)
        writeText(f, "left over");
    // The sweep must stay silent while it removes the stale files.
    ASSERT_TRUE(app->OpenProjectFile(folder / "p.hmi"));
    EXPECT_TRUE(prompts.messages.empty());
    for (const fs::path& f : stale)
        EXPECT_FALSE(fs::exists(f)) << f;
    for (const fs::path& f : kept)
        EXPECT_EQ(fileContents(f), "left over") << f;
}

// A record file's creation killed half-way two folders down a drive: its temporary file is
// removed at the next open, in every folder of every drive and nowhere through a link.
TEST_F(Project, OpeningRemovesTheTemporaryFileOfACreationKilledDeepInADrive)
{
    // A child process writes BIG.DAT through writeFileAtomicallyFrom and kills itself after 64
    // KiB. The atomic write's temporary file is thus left behind with the child's pid as its
    // owner.
    const fs::path folder = newProject("p");
    app->CloseAllDocuments();
    const fs::path big = folder / "UsbDisk" / "LOG" / "BIG.DAT";
    fs::create_directories(big.parent_path());
    const pid_t child = ::fork();
    if (child == 0) {
        (void)writeFileAtomicallyFrom(big, [](int fd) { // killed inside: never returns
            const std::string piece(1 << 16, 'x');
            if (::write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size()))
                ::raise(SIGKILL);
            return false;
        });
        ::_exit(1);
    }
    // waitChild gives nullopt when the child has not ended, which is reported as a hang.
    const std::optional<int> status = waitChild(child);
    ASSERT_TRUE(status) << "the killed write hung";
    ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(big.parent_path()))
        left.push_back(e.path());
    // Only the temporary is in LOG; BIG.DAT itself never appeared.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(isTemporaryFileName(left[0].filename().string())) << left[0];
    // The leftover's name begins with temporaryName for BIG.DAT and the child's pid with an empty
    // suffix, that is, the prefix naming its owner.
    EXPECT_EQ(left[0].filename().string().rfind(temporaryName("BIG.DAT", child, ""), 0), 0u) << left[0];

    const long dead = deadPid();
    // "deeper" lies four folders down a drive and must be swept. "outside" lies outside the
    // project and can only be reached through the SDCard link.
    const fs::path deeper = folder / "NandFlash" / "a" / "b" / "c" / temporaryName("R.DAT", dead, "a1B2c3");
    const fs::path outside = base() / "outside" / temporaryName("R.DAT", dead, "a1B2c3");
    for (const fs::path& f : {deeper, outside})
        writeText(f, "left over");
    fs::remove_all(folder / "SDCard");
    // SDCard becomes a link to the outside folder, so a sweep that followed links would remove
    // "outside".
    fs::create_directory_symlink(outside.parent_path(), folder / "SDCard");

    ASSERT_TRUE(app->OpenProjectFile(folder / "p.hmi"));
    // The killed creation's temporary is gone, leaving its folder empty.
    EXPECT_TRUE(fs::is_empty(big.parent_path()));
    EXPECT_FALSE(fs::exists(deeper));
    EXPECT_TRUE(fs::exists(outside)) << "a drive folder that is a link is not swept";
}

TEST_F(Project, OpenWithNoProjectGoesStraightToTheFileDialog)
{
    const fs::path folder = newProject("p");
    app->CloseAllDocuments();
    // nullopt is the file dialog's cancel. With nothing open there is no save question first, and
    // the command returns false.
    dialogs.files.push_back(std::nullopt);
    EXPECT_FALSE(app->OnProjectOpen());
    dialogs.files.push_back(folder / "p.hmi");
    EXPECT_TRUE(app->OnProjectOpen());
    EXPECT_NE(app->FindWindowDocByFileName("win0.drw"), nullptr);
}

// A save that fails keeps the project open: closing would throw the unsaved edit away.
TEST_F(Project, CloseStopsWhenTheSaveFails)
{
    const fs::path folder = newProject("p");
    CDrawDoc* screen = app->FindWindowDocByFileName("win0.drw");
    screen->AddObject(std::make_unique<CDrawRect>(Rect{50, 50, 90, 90}));
    screen->SetModifiedFlag();
    // The window file's place is taken by a folder that is not empty: no save lands there.
    fs::remove(folder / "window" / "win0.drw");
    // A non-empty folder now stands at the window file's path, so no save can put the file there.
    fs::create_directories(folder / "window" / "win0.drw" / "x");

    dialogs.saveChoices.push_back(ProjectDialogs::Save);
    // The user chose Save but the save fails. The close stops, so all three documents stay open
    // and the screen stays modified.
    ASSERT_FALSE(app->OnProjectClose());
    EXPECT_EQ(app->GetDocManager().AllDocuments().size(), 3u);
    EXPECT_TRUE(screen->IsModified());
}

TEST_F(Project, CloseAsksOnlyWhenModifiedAndLeavesPathsAndLatest)
{
    const fs::path folder = newProject("p");
    const std::string latest = readText(base() / "latest.txt");
    CDrawDoc* screen = app->FindWindowDocByFileName("win0.drw");
    screen->AddObject(std::make_unique<CDrawRect>(Rect{50, 50, 90, 90}));
    screen->SetModifiedFlag();

    // Cancel at the save question stops the close and keeps every document open.
    dialogs.saveChoices.push_back(ProjectDialogs::Cancel);
    EXPECT_FALSE(app->OnProjectClose());
    EXPECT_EQ(app->GetDocManager().AllDocuments().size(), 3u);

    dialogs.saveChoices.push_back(ProjectDialogs::Save);
    EXPECT_TRUE(app->OnProjectClose());
    EXPECT_TRUE(app->GetDocManager().AllDocuments().empty());
    // Choosing Save leaves 1 in m_nSaveChoice.
    EXPECT_EQ(app->m_nSaveChoice, 1);
    EXPECT_EQ(load(folder / "window" / "win0.drw")->m_objects.size(), 1u) << "saved before closing";
    // Closing keeps the project folder as the current one and does not touch latest.txt.
    EXPECT_EQ(app->m_strProjectDir, folder);
    EXPECT_EQ(readText(base() / "latest.txt"), latest);

    // The third close asks nothing: the counter stays at 2, one per earlier modified close.
    EXPECT_TRUE(app->OnProjectClose()) << "nothing modified: no question";
    EXPECT_EQ(dialogs.saveQuestions, 2);
}

TEST_F(Project, SaveAllRestartsTheUndoHistoryAndSkipsTheSimulator)
{
    const fs::path folder = newProject("p");
    CDrawDoc* screen = app->FindWindowDocByFileName("win0.drw");
    screen->AddObject(std::make_unique<CDrawRect>(Rect{1, 1, 9, 9}));
    // Two snapshots give the screen an undo history. Saving all must clear it along with the
    // modified flag.
    screen->SnapshotAndSetModified();
    screen->SnapshotAndSetModified();
    EXPECT_TRUE(app->SaveAllDocumentsAndResetUndo());
    EXPECT_FALSE(screen->CanUndo());
    EXPECT_FALSE(screen->IsModified());
    EXPECT_EQ(load(folder / "window" / "win0.drw")->m_objects.size(), 1u);
    // The simulator document has no path after saving all, so it is not written to a file.
    EXPECT_TRUE(app->FindDocByTitle("模拟LCD/VGA显示屏")->GetPathName().empty());
}

TEST_F(Project, SaveAsCopiesEverythingElsewhereAndKeepsTheOpenProject)
{
    const fs::path folder = newProject("p");
    const std::string latest = readText(base() / "latest.txt");
    CDrawDoc* screen = app->FindWindowDocByFileName("win0.drw");
    screen->AddObject(std::make_unique<CDrawRect>(Rect{5, 5, 25, 25}));
    screen->SetModifiedFlag();
    writeText(folder / "UserPicture" / "a.bmp", "picture");
    fs::create_directories(base() / "copies");

    dialogs.folders.push_back(base() / "copies");
    // Save-as into base()/copies makes copies/p. The folder dialog is shown once with its title,
    // and one message names the copy.
    EXPECT_TRUE(app->OnProjectSaveAs());
    EXPECT_EQ(dialogs.folderTitles, std::vector<std::string>{"请选择目录："});
    const fs::path copy = base() / "copies" / "p";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], "成功另存为工程到目录\"" + copy.string() + "\"");
    EXPECT_EQ(load(copy / "window" / "win0.drw")->m_objects.size(), 1u) << "modified documents saved first";
    EXPECT_EQ(readText(copy / "UserPicture" / "a.bmp"), "picture");
    // The project file and each support folder listed must exist in the copy.
    for (const char* sub : {"p.hmi", "MC8051", "UsbDisk", "SDCard", "FDisk", "NandFlash", "UserCode"})
        EXPECT_TRUE(fs::exists(copy / sub)) << sub;
    // The open project and latest.txt still refer to the original folder.
    EXPECT_EQ(app->m_strProjectPath, folder / "p.hmi");
    EXPECT_EQ(readText(base() / "latest.txt"), latest);

    // The same again: a folder of the project's name is there now.
    prompts.messages.clear();
    // mine.txt marks the existing folder; the refused save-as must leave it untouched.
    writeText(copy / "mine.txt", "keep");
    dialogs.folders.push_back(base() / "copies");
    EXPECT_FALSE(app->OnProjectSaveAs());
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"选定目录下存在同工程名\"p\"的文件夹!!!"});
    EXPECT_EQ(readText(copy / "mine.txt"), "keep");
}

TEST_F(Project, SaveAsIntoTheProjectsOwnFolderIsRefused)
{
    const fs::path folder = newProject("p");
    // The project folder, a subfolder, and a subfolder spelled through "." are all refused. This
    // check, unlike the same-project check of the first test, sees through the "." spelling.
    for (const fs::path& chosen : {folder, folder / "window", folder / "." / "UserCode"}) {
        SCOPED_TRACE(chosen.string());
        prompts.messages.clear();
        dialogs.folders.push_back(chosen);
        EXPECT_FALSE(app->OnProjectSaveAs());
        EXPECT_EQ(prompts.messages, std::vector<std::string>{"不能把工程另存到工程自己的文件夹里！！！"});
        // Nothing named "p" is made inside the chosen folder.
        EXPECT_FALSE(fs::exists(chosen / "p"));
    }
    dialogs.folders.push_back(std::nullopt);
    EXPECT_FALSE(app->OnProjectSaveAs()) << "cancel";
}

TEST_F(Project, StartUpFallsBackToTheSampleProject)
{
    // The sample is a project like any other; make one where the base folder expects it.
    const fs::path sample = base() / utf8("例子") / utf8("示例工程");
    dialogs.newProjects.push_back(NewProjectChoice{sample.parent_path(), "示例工程", 800, 480});
    ASSERT_TRUE(app->OnFileNewProject());
    // The sample's path as the application stored it, used as the expected fallback.
    const fs::path samplePath = app->m_strProjectPath;
    const fs::path mine = newProject("mine");
    app->CloseAllDocuments();

    struct Case {
        const char* what;
        std::optional<std::string> latest;
        fs::path expected;
    };
    // Whenever latest.txt is missing, empty, or names a file that does not exist, start-up opens
    // the sample project instead.
    const Case cases[] = {
        {"latest names a project", mine / "mine.hmi", mine / "mine.hmi"},
        {"no latest.txt", std::nullopt, samplePath},
        {"empty latest.txt", std::string(), samplePath},
        {"latest names a missing file", (base() / "gone.hmi").string(), samplePath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(base() / "latest.txt");
        if (c.latest)
            writeText(base() / "latest.txt", *c.latest);
        EXPECT_TRUE(app->OpenLatestProject(3));
        EXPECT_EQ(app->m_strProjectPath, c.expected);
        app->CloseAllDocuments();
    }
    // With no sample and no latest.txt, start-up opens nothing and leaves no document.
    fs::remove_all(sample.parent_path());
    fs::remove(base() / "latest.txt");
    EXPECT_FALSE(app->OpenLatestProject(3));
    EXPECT_TRUE(app->GetDocManager().AllDocuments().empty());
}

// A base folder (the current folder at start-up) whose path is longer than 1000 characters
// opens no project, whatever "latest.txt" names; one of exactly 1000 does.
TEST_F(Project, StartUpOpensNothingFromABaseFolderLongerThanAThousandCharacters)
{
    const fs::path mine = newProject("mine");
    app->CloseAllDocuments();
    for (const std::size_t length : {std::size_t{1000}, std::size_t{1001}}) {
        SCOPED_TRACE(length);
        fs::path longBase = base();
        // Appends folders of at most 200 'b's, each adding a separator and itself. For example,
        // from a 20-character base() aiming at 1000 the sizes go 221, 422, 623, 824, then a last
        // part of 1000 - 824 - 1 = 175 characters makes exactly 1000.
        while (longBase.string().size() + 1 < length)
            longBase /= std::string(std::min<std::size_t>(200, length - longBase.string().size() - 1), 'b');
        ASSERT_EQ(longBase.string().size(), length);
        fs::create_directories(longBase);
        writeText(longBase / "latest.txt", (mine / "mine.hmi").string());
        // A fresh application whose base folder is the long path, as if the program had started
        // there.
        app = std::make_unique<CEditorApp>(longBase); // the program started there
        app->SetPrompt(&prompts);
        app->InitDocTemplates();
        // At exactly 1000 characters the project named in latest.txt opens; at 1001 nothing does.
        EXPECT_EQ(app->OpenLatestProject(3), length <= 1000);
        EXPECT_EQ(app->ProjectDoc() != nullptr, length <= 1000);
        app->CloseAllDocuments();
        // Removes the chain of 'b' folders so the next length is built from base() again.
        fs::remove_all(base() / std::string(200, 'b'));
    }
}

} // namespace
} // namespace qv::test
