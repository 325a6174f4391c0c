// The main window on a real application object and a small project: one frame per document,
// made the first time its window is wanted, menus 128/129, the walk over the project's windows, the worker's progress through the
// application's queue, and a screenshot for a person to look at.
#include "app/mainframe/docking_bars.h"
#include "app/mainframe/prog_status_bar.h"
#include "app/projecttree/tree_host.h"
#include "app/shell/main_frame_setup.h"
#include "app/view/draw_view.h"
#include "model/app/editor_app.h"
#include "tests/app/editor_window_fixture.h"
#include "tests/app/small_project.h"
#include "tests/model/project_fixture.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/result_check.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QProgressBar>
#include <filesystem>
#include <thread>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class MainFrameProject : public EditorWindowFixture<> {
protected:
    MainFrameProject() { showMainWindow(1024, 700); }

    // A project of 320 x 240 with two screens and one sub-window.
    fs::path makeProject() { return writeSmallProject(dir.path()); }

    std::vector<std::string> frameTitles() const
    {
        std::vector<std::string> titles;
        for (CSplitFrame* f : frame->DocumentWindows())
            titles.push_back(f->info().title);
        return titles;
    }
};

TEST_F(MainFrameProject, OpensAFramePerDocumentAndSwapsTheMenus)
{
    EXPECT_EQ(frame->menuBarId(), 128);
    ASSERT_TRUE(app->OpenProjectFile(makeProject())) << (prompts.messages.empty() ? "" : prompts.messages[0]);
    EXPECT_EQ(frame->menuBarId(), 129);
    EXPECT_EQ(frame->DocumentWindowCount(), 5u);
    // The simulator, opened last, is on top; the other frames wait until they are wanted.
    EXPECT_EQ(frameTitles(), std::vector<std::string>{kSimulatorTitle});
    EXPECT_EQ(frame->ActiveDocumentWindow()->info().title, kSimulatorTitle);
    EXPECT_TRUE(frame->ActiveDocumentWindow()->info().runMode);
    EXPECT_TRUE(frame->ProjectDocumentWindow() != nullptr);

    // From the project document the walk visits the screens, the sub-window, the simulator.
    frame->ActivateDocumentWindow(frame->ProjectDocumentWindow());
    std::vector<std::string> walked;
    for (int i = 0; i < 4; ++i) {
        frame->OnNextFile();
        CSplitFrame* active = frame->ActiveDocumentWindow();
        walked.push_back(active->info().title);
        const auto* view = dynamic_cast<CDrawView*>(active->widget());
        ASSERT_NE(view, nullptr) << walked.back();
        EXPECT_EQ(view->GetDocument(), app->FindDocByTitle(walked.back()));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"win0.drw", "win1.drw", "sub0.dlg", kSimulatorTitle}));
    EXPECT_EQ(frameTitles().size(), 5u);

    app->CloseAllDocuments();
    EXPECT_TRUE(waitFor([&] { return frame->mdiArea()->subWindowList().isEmpty(); }));
    EXPECT_EQ(frame->DocumentWindowCount(), 0u);
    EXPECT_EQ(frame->menuBarId(), 128);
}

struct WantedWindow {
    const char* how;
    bool activates;
    std::size_t framesMade; // the windows the way asks for
    // Asks for the frame of "win1.drw" (`doc`) and returns it.
    CSplitFrame* (*want)(CMainFrame& frame, CDrawDoc& doc);
};

TEST_F(MainFrameProject, AWindowNeverShownGetsItsFrameWhereverItIsWanted)
{
    const fs::path project = makeProject();
    const WantedWindow ways[] = {
        {"found by its title", false, 1, [](CMainFrame& f, CDrawDoc&) { return f.FindDocumentWindow("win1.drw"); }},
        {"found by its document", false, 1, [](CMainFrame& f, CDrawDoc& d) { return f.DocumentWindowOf(&d); }},
        {"found by the title it was renamed to", false, 1,
         [](CMainFrame& f, CDrawDoc& d) {
             d.SetTitle("renamed.drw");
             return f.FindDocumentWindow("renamed.drw");
         }},
        {"activated from the tree", true, 1,
         [](CMainFrame& f, CDrawDoc& d) {
             MainFrameTreeHost(f).ActivateDocument(d);
             return f.ActiveDocumentWindow();
         }},
        {"walked to", true, 2,
         [](CMainFrame& f, CDrawDoc&) {
             f.ActivateDocumentWindow(f.FindDocumentWindow("win0.drw"));
             f.OnNextFile();
             return f.ActiveDocumentWindow();
         }},
    };
    for (const WantedWindow& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(app->OpenProjectFile(project));
        CDrawDoc* doc = app->FindWindowDocByFileName("win1.drw");
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(frame->MadeDocumentWindowOf(doc), nullptr);
        ASSERT_NE(frame->ActiveDocumentWindow(), nullptr);
        const std::size_t made = frameTitles().size();

        CSplitFrame* wanted = way.want(*frame, *doc);
        ASSERT_NE(wanted, nullptr);
        EXPECT_EQ(wanted->info().document, doc);
        EXPECT_EQ(wanted->info().title, doc->GetTitle());
        EXPECT_EQ(frame->MadeDocumentWindowOf(doc), wanted);
        const auto* view = dynamic_cast<CDrawView*>(wanted->widget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetDocument(), doc);
        EXPECT_FALSE(view->IsRunMode());
        EXPECT_EQ(frame->ActiveDocumentWindow() == wanted, way.activates);
        EXPECT_EQ(frameTitles().size(), made + way.framesMade) << "only the windows asked for are made";
        EXPECT_EQ(frame->DocumentWindowOf(doc), wanted) << "made once";
        app->CloseAllDocuments();
        EXPECT_EQ(frame->DocumentWindowCount(), 0u);
    }
}

// A window made late finds its document as one made at the open would have: its objects on
// the page's margins, and the open's state the first undo goes back to.
TEST_F(MainFrameProject, AWindowMadeLateUndoesToTheOpenedDocument)
{
    const fs::path project = makeProject();
    {
        CDrawDoc window; // stored without margins: the open moves it onto the page's
        window.m_nMarginX = window.m_nMarginY = 0;
        window.AddObject(std::make_unique<CDrawRect>(Rect{10, 20, 30, 40}));
        ASSERT_TRUE(Succeeded(window.OnSaveDocument(project.parent_path() / "window" / "win1.drw")));
    }
    ASSERT_TRUE(app->OpenProjectFile(project));
    CDrawDoc* doc = app->FindWindowDocByFileName("win1.drw");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(frame->MadeDocumentWindowOf(doc), nullptr);
    const int mx = app->m_nMarginX.load(), my = app->m_nMarginY.load();
    EXPECT_EQ(doc->m_nMarginX, mx);
    EXPECT_EQ(doc->m_nMarginY, my);
    ASSERT_EQ(doc->m_objects.size(), 1u);
    EXPECT_EQ(doc->m_objects[0]->m_rcPosition, (Rect{10 + mx, 20 + my, 30 + mx, 40 + my}));

    doc->AddObject(std::make_unique<CDrawRect>(Rect{50, 50, 60, 60}));
    doc->SnapshotAndSetModified();
    ASSERT_NE(frame->FindDocumentWindow("win1.drw"), nullptr);
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(doc->m_objects.size(), 1u);
    EXPECT_EQ(doc->m_objects[0]->m_rcPosition, (Rect{10 + mx, 20 + my, 30 + mx, 40 + my}));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(MainFrameProject, WorkerProgressAndCompilingFlagReachTheWindow)
{
    QProgressBar* progress = frame->progStatusBar()->progress();
    std::thread([&] {
        app->m_bCompiling = 1;
        app->m_reports.setProgress(37);
        app->m_reports.appendText("启动编译器编译工程\r\n");
    }).join();
    ASSERT_TRUE(waitFor([&] { return progress->isVisible(); }));
    EXPECT_EQ(progress->value(), 37);
    EXPECT_TRUE(frame->outputBar()->text().endsWith(QString::fromUtf8(u8"启动编译器编译工程\n")));
    frame->RefreshCommands();
    EXPECT_FALSE(frame->commands().action(cmd::Exit)->isEnabled());
    EXPECT_FALSE(frame->close());
    app->m_bCompiling = 0;
    app->m_reports.setProgress(0);
    ASSERT_TRUE(waitFor([&] { return !progress->isVisible(); }));
}

struct CloseAnswer {
    const char* name;
    std::vector<ProjectDialogs::SaveChoice> answers;  // in the order asked
    bool firstFails;                                  // the first screen's file cannot be written
    std::vector<std::string> asked;
    bool closes;
    bool firstWritten, secondWritten;
};

// Leaving asks about each modified document by its name, in turn; the simulator's is never
// asked about.
TEST_F(MainFrameProject, ClosingAsksAboutEachModifiedDocumentAndKeepsItsEditsUnlessToldOtherwise)
{
    ScriptedProjectDialogs dialogs;
    app->SetProjectDialogs(&dialogs);
    ASSERT_TRUE(app->OpenProjectFile(makeProject()));
    CDrawDoc* screens[] = {app->FindWindowDocByFileName("win0.drw"), app->FindWindowDocByFileName("win1.drw")};
    ASSERT_NE(screens[0], nullptr);
    ASSERT_NE(screens[1], nullptr);
    ASSERT_EQ(frame->MadeDocumentWindowOf(screens[0]), nullptr) << "the edited window was never shown";
    fs::path files[2];
    std::string stored[2];
    for (int i = 0; i < 2; ++i) {
        files[i] = screens[i]->GetPathName();
        ASSERT_TRUE(readWholeFile(files[i], stored[i]));
        screens[i]->AddObject(std::make_unique<CDrawRect>(Rect{40, 40, 80, 80}));
        screens[i]->SetModifiedFlag();
    }
    CDrawDoc* simulator = app->FindDocByTitle(kSimulatorTitle);
    ASSERT_NE(simulator, nullptr);
    // A window file whose folder is a plain file cannot be written, whoever runs the test.
    const fs::path blocked = dir.path() / "plain-file" / "win0.drw";
    ASSERT_TRUE(writeFileAtomically(dir.path() / "plain-file", "x"));

    using SC = ProjectDialogs::SaveChoice;
    const std::vector<std::string> both{"win0.drw", "win1.drw"};
    const CloseAnswer cases[] = {
        {"cancel at the first keeps the window", {SC::Cancel}, false, {"win0.drw"}, false, false, false},
        {"a failed save keeps the window", {SC::Save}, true, {"win0.drw"}, false, false, false},
        {"cancel at the second keeps the window", {SC::DontSave, SC::Cancel}, false, both, false, false, false},
        {"no, then yes: only the second is written", {SC::DontSave, SC::Save}, false, both, true, false, true},
        {"the first alone is left to ask about", {SC::Save}, false, {"win0.drw"}, true, true, true},
    };
    for (const CloseAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        frame->show();
        ASSERT_TRUE(waitFor([&] { return frame->isVisible(); }));
        simulator->SetModifiedFlag();
        dialogs.saveChoices.assign(c.answers.begin(), c.answers.end());
        dialogs.documentQuestions.clear();
        screens[0]->SetPathName(c.firstFails ? blocked : files[0]);
        frame->commands().action(cmd::Exit)->trigger(); // 文件 > 退出
        EXPECT_EQ(dialogs.documentQuestions, c.asked);
        EXPECT_EQ(dialogs.saveQuestions, 0) << "no question about the whole project";
        EXPECT_EQ(frame->isVisible(), !c.closes);
        const bool written[] = {c.firstWritten, c.secondWritten};
        for (int i = 0; i < 2; ++i) {
            std::string now;
            ASSERT_TRUE(readWholeFile(files[i], now));
            EXPECT_EQ(now != stored[i], written[i]) << i;
            EXPECT_EQ(screens[i]->IsModified(), !written[i]) << i;
        }
        if (c.firstFails)
            EXPECT_FALSE(prompts.messages.empty()) << "the failed save says why";
    }

    // Nothing left to save: the window closes without a question.
    frame->show();
    dialogs.documentQuestions.clear();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(dialogs.documentQuestions.empty());
    app->SetProjectDialogs(nullptr);
}

// Saved beside the test program for a person to look at.
TEST_F(MainFrameProject, ScreenshotOfTheMainWindow)
{
    ASSERT_TRUE(app->OpenProjectFile(makeProject()));
    frame->SetProgress(37);
    frame->AppendText("启动编译器编译工程\r\n");
    ASSERT_TRUE(waitFor([&] { return frame->isVisible(); }));
    const QImage shot = frame->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    const QString file = QString::fromStdString((exe.parent_path() / "mainframe_screenshot.png").string());
    ASSERT_TRUE(shot.save(file));
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

} // namespace
} // namespace qv::test
