/*
 * Test support for project-tree commands: makeProject writes a project file and one window file
 * per name under a temporary base folder, then openProject builds the application, the tree model
 * and the commands over the fixture's prompts, dialogs and host before opening that file. The
 * dialogs take their answers from queues the test fills beforehand, and they and the host record
 * every call so a test can check what a command asked for. tm() picks the model the checks read,
 * and expectInStep compares it with the project document, a fresh load of the saved file, the
 * window folder and the open titles.
 */
#pragma once
// A base folder with the pictures the tree copies, a saved project opened through the real
// open sequence, the tree model following the application, and scripted dialogs, host and
// prompts. `expectInStep` checks that the tree, the project document's lists, the project
// file on disk, the "window" folder and the open documents all agree.
#include "model/app/editor_app.h"
#include "model/tree/project_tree_commands.h"
#include "platform/files/atomic_file.h"
#include "platform/text/gbk.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/result_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

namespace fs = std::filesystem;

// A GBK name as a host path part.
inline fs::path hostName(std::string_view gbk) { return fs::path(gbkToUtf8(gbk).value()); }

// Every message is kept in GBK in arrival order; every yes/no question answers no and every colour
// choice is cancelled, so commands that ask take their refusing path.
class TreePrompts : public UiPrompts {
public:
    void ShowMessage(std::string_view textGbk, Icon) override { messages.emplace_back(textGbk); }
    bool AskYesNo(std::string_view) override { return false; }
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return std::nullopt; }
    std::vector<std::string> messages;
};

class ScriptedDialogs : public WindowDialogs {
public:
    using ScreenStep = std::function<bool(ScreenDialogValues&)>;
    using SubStep = std::function<bool(SubWindowDialogValues&)>;

    // The offered values are recorded before the next queued step runs; with the queue empty the
    // dialog counts as cancelled, otherwise the step may edit v and its return is the OK or cancel
    // answer.
    bool EditScreen(ScreenDialogValues& v) override
    {
        screenSeen.push_back(v);
        if (screen.empty())
            return false;
        // The step is copied out before pop_front destroys the queued element, so it stays alive
        // while it runs.
        const ScreenStep step = screen.front();
        screen.pop_front();
        return step(v);
    }
    bool EditSubWindow(SubWindowDialogValues& v) override
    {
        subSeen.push_back(v);
        if (sub.empty())
            return false;
        const SubStep step = sub.front();
        sub.pop_front();
        return step(v);
    }
    // Each call takes one queued answer; an empty queue and a queued nullopt both mean the file
    // choice was cancelled.
    std::optional<fs::path> ChooseWindowFile(WindowKind kind) override
    {
        fileKinds.push_back(kind);
        if (files.empty())
            return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }

    // Steps that type a name and press OK.
    static ScreenStep screenNamed(std::string gbk)
    {
        return [gbk](ScreenDialogValues& v) { v.name = gbk; return true; };
    }
    static SubStep subNamed(std::string gbk, unsigned w, unsigned h, unsigned x, unsigned y, bool centred)
    {
        return [=](SubWindowDialogValues& v) {
            v.name = gbk;
            v.width = w;
            v.height = h;
            v.x = x;
            v.y = y;
            v.centred = centred ? 1 : 0;
            return true;
        };
    }

    // Answers are consumed front first, one per dialog call.
    std::deque<ScreenStep> screen;
    std::deque<SubStep> sub;
    std::deque<std::optional<fs::path>> files;
    // Copies of the values each dialog was opened with, taken before any step edits them.
    std::vector<ScreenDialogValues> screenSeen;
    std::vector<SubWindowDialogValues> subSeen;
    std::vector<WindowKind> fileKinds;
};

// Keeps the titles of documents brought to the front and counts property and sound-close requests;
// runMode is what the commands see as the focus view's run mode.
class RecordingTreeHost : public ProjectTreeHost {
public:
    void ActivateDocument(CDrawDoc& doc) override { activated.push_back(doc.GetTitle()); }
    bool FocusViewIsRunMode() const override { return runMode; }
    void ProjectProperties() override { ++projectProperties; }
    void CloseSound() override { ++soundsClosed; }
    std::vector<std::string> activated;
    bool runMode = false;
    int projectProperties = 0;
    int soundsClosed = 0;
};

// Writes `bytes`, making the folders on the way.
inline bool writeFile(const fs::path& file, std::string_view bytes)
{
    // An error making the folders is not checked; only the write's result is returned.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return writeFileAtomically(file, bytes).Ok();
}

// Saves a window document of the given size and origin with `objects` rectangles.
inline void saveWindowFile(const fs::path& file, int width, int height, Point origin = {}, int objects = 0)
{
    // Unlike writeFile, this throws if the folders cannot be made.
    fs::create_directories(file.parent_path());
    CDrawDoc doc;
    doc.m_nWindowWidth = width;
    doc.m_nWindowHeight = height;
    doc.m_ptWindowOrigin = origin;
    for (int i = 0; i < objects; ++i)
        doc.AddObject(std::make_unique<CDrawRect>(Rect{50 + 10 * i, 50, 90 + 10 * i, 80}));
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test carries on.
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(file)));
}

class TreeFixture : public ::testing::Test {
protected:
    // Every test has the picture the tree copies in images/sys before any project exists.
    TreeFixture()
    {
        fs::create_directories(base() / "images" / "sys");
        EXPECT_TRUE(writeFile(base() / "images" / "sys" / "Dialog.bmp", "dialog face"));
    }

    // The body runs before any member is destroyed, so the commands, model and application go
    // before the temporary folder and before the prompts, dialogs and host they point at.
    ~TreeFixture() override
    {
        commands.reset();
        model.reset();
        app.reset();
    }

    const fs::path& base() const { return dir_.path(); }
    fs::path projectDir() const { return base() / "demo"; }
    fs::path windowDir() const { return projectDir() / "window"; }

    // Saves "demo/demo.hmi" (800 x 480 unless told) with one file per window.
    fs::path makeProject(const std::vector<std::string>& screens, const std::vector<std::string>& subs, int width = 800,
                         int height = 480)
    {
        // Screens are saved at the project size; each sub-window at half size with a quarter
        // offset, e.g. 400 x 240 at (200, 120) for 800 x 480.
        CDrawDoc project;
        project.m_nWindowWidth = width;
        project.m_nWindowHeight = height;
        for (const auto& s : screens) {
            project.m_screenNames.push_back(std::make_unique<CDrawObj>(s));
            // Each window file is named exactly by its window name, converted from GBK to a host
            // path.
            saveWindowFile(windowDir() / hostName(s), width, height);
        }
        for (const auto& s : subs) {
            project.m_subWindowNames.push_back(std::make_unique<CDrawObj>(s));
            saveWindowFile(windowDir() / hostName(s), width / 2, height / 2, {width / 4, height / 4});
        }
        const fs::path file = projectDir() / "demo.hmi";
        EXPECT_TRUE(Succeeded(project.OnSaveDocument(file)));
        return file;
    }

    void openProject(const fs::path& hmi)
    {
        // Model and commands exist before the project opens so they follow it, and the prompt is
        // set before the templates are initialised.
        app = std::make_unique<CEditorApp>(base());
        app->SetPrompt(&prompts);
        app->InitDocTemplates();
        model = std::make_unique<ProjectTreeModel>(app.get());
        commands = std::make_unique<ProjectTreeCommands>(*app, *model, dialogs, host);
        ASSERT_TRUE(app->OpenProjectFile(hmi));
        // Messages raised while opening are dropped so a test sees only its own.
        prompts.messages.clear();
    }

    // Opens a project with these windows.
    void openWith(const std::vector<std::string>& screens, const std::vector<std::string>& subs = {})
    {
        openProject(makeProject(screens, subs));
    }

    std::vector<std::string> itemTexts(WindowKind kind) const
    {
        std::vector<std::string> out;
        // Window lists are indexed by WindowKind, while item refs need the matching TreeItemKind.
        const TreeItemKind k = kind == WindowKind::Screen ? TreeItemKind::Screen : TreeItemKind::SubWindow;
        for (int i = 0; i < static_cast<int>(tm().Windows(kind).size()); ++i)
            out.push_back(tm().ItemText({k, i}));
        return out;
    }

    static std::vector<std::string> namesOf(const ObjectList& list)
    {
        std::vector<std::string> out;
        for (const auto& e : list)
            out.push_back(e->m_strName);
        return out;
    }

    std::vector<std::string> windowFiles() const
    {
        std::vector<std::string> out;
        std::error_code ec;
        // Any error ends the listing quietly, so a missing folder gives an empty list; names come
        // back in GBK, sorted.
        for (fs::directory_iterator it(windowDir(), ec), end; !ec && it != end; it.increment(ec))
            out.push_back(utf8ToGbk(it->path().filename().string()).value());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<std::string> openTitles() const
    {
        std::vector<std::string> out;
        for (const auto& d : app->m_pWindowTemplate->Documents())
            out.push_back(d->GetTitle());
        return out;
    }

    bool isOpen(const std::string& title) const
    {
        const auto t = openTitles();
        return std::find(t.begin(), t.end(), title) != t.end();
    }

    void select(WindowKind kind, const std::string& name)
    {
        // A negative index means the name is absent; the assertion stops this helper and prints
        // the name as UTF-8.
        const int i = tm().FindWindow(kind, name);
        ASSERT_GE(i, 0) << gbkToUtf8Lossy(name);
        tm().Select({kind == WindowKind::Screen ? TreeItemKind::Screen : TreeItemKind::SubWindow, i});
    }

    // Tree, project document, project file, window folder and open documents agree.
    void expectInStep()
    {
        CDrawDoc* project = app->ProjectDoc();
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(tm().Windows(WindowKind::Screen), namesOf(project->m_screenNames));
        EXPECT_EQ(tm().Windows(WindowKind::SubWindow), namesOf(project->m_subWindowNames));
        CDrawDoc saved;
        // The project is read back from disk so the check covers what was saved, not only what is
        // in memory.
        ASSERT_TRUE(Succeeded(saved.OnOpenDocument(projectDir() / "demo.hmi")));
        EXPECT_EQ(namesOf(saved.m_screenNames), namesOf(project->m_screenNames));
        EXPECT_EQ(namesOf(saved.m_subWindowNames), namesOf(project->m_subWindowNames));
        const auto files = windowFiles();
        // The check runs one way: every listed window needs its file and an open document, but
        // extra files or open documents pass.
        for (WindowKind kind : {WindowKind::Screen, WindowKind::SubWindow})
            for (const std::string& name : tm().Windows(kind)) {
                EXPECT_TRUE(std::find(files.begin(), files.end(), name) != files.end()) << gbkToUtf8Lossy(name);
                EXPECT_TRUE(isOpen(name)) << gbkToUtf8Lossy(name);
            }
    }

    // The tree content the checks read: the widget's when a test shows one, else `model`.
    ProjectTreeModel& tm() const { return shown ? *shown : *model; }

    // Null unless a test points it at the model a widget shows.
    ProjectTreeModel* shown = nullptr;
    TreePrompts prompts;
    ScriptedDialogs dialogs;
    RecordingTreeHost host;
    std::unique_ptr<CEditorApp> app;
    std::unique_ptr<ProjectTreeModel> model;
    std::unique_ptr<ProjectTreeCommands> commands;

private:
    TempDir dir_;
};

} // namespace qv::test
