// The real main window's commands: every entry of its menus and toolbars runs something,
// full-screen simulation, and the drawing menu's paper colour.
#include "app/commands/menu_layout.h"
#include "app/drawing_tools/edit_tool.h"
#include "app/drawing_tools/tool_shapes.h"
#include "app/mainframe/main_frame.h"
#include "app/mainframe/palette_bar.h"
#include "app/mainframe/toolbar_layout.h"
#include "app/view/draw_view.h"
#include "tests/app/editor_window_fixture.h"
#include "tests/fixtures/result_check.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <optional>

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using cmd::Owner;

// The colour dialog answers with `colour` (cancelled while unset).
class ColourPrompts : public ScriptedPrompts {
public:
    // Returns the scripted answer whatever colour the dialog was opened with, so an empty `colour`
    // plays a cancelled dialog and a set one an accepted pick.
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return colour; }
    // Starts empty, so every colour prompt is cancelled until a test sets a value.
    std::optional<std::uint32_t> colour;
};

// Uses ColourPrompts as the fixture's prompt type, so tests script the colour dialog through
// `prompts.colour`.
class MainWindowCommands : public EditorWindowFixture<ColourPrompts> {
protected:
    // Shows the window, opens a one-window project at 320 x 240 and brings "a.drw" to the front;
    // if the project fails to open, the fatal-failure check stops SetUp before show() looks up a
    // window that is not there.
    void SetUp() override
    {
        showMainWindow(1000, 700);
        ASSERT_NO_FATAL_FAILURE(openProjectOf({"a.drw"}, 320, 240));
        show("a.drw");
    }
    void TearDown() override { closeMainWindow(); }

    void show(const char* title) { frame->ActivateDocumentWindow(frame->FindDocumentWindow(title)); }
    bool enabled(cmd::CommandKey key)
    {
        // Refreshes before reading, so a flag changed just before, such as m_bCompiling, is
        // reflected in the action's enabled state.
        frame->RefreshCommands();
        return frame->commands().action(key)->isEnabled();
    }
    // Tests assert its result as proof that the command ran.
    bool run(cmd::CommandKey key) { return frame->commands().trigger(key); }
    std::string activeTitle() const { return frame->ActiveDocumentWindow()->info().title; }
};

TEST_F(MainWindowCommands, EveryMenuAndToolbarEntryHasAHandler)
{
    // Gathers every entry list from both menu bars, the docked toolbars and the palette; submenus
    // are appended while the walk runs.
    std::vector<std::span<const cmd::MenuEntry>> layouts;
    for (cmd::MenuBarId bar : {cmd::MenuBarId::NoDocument, cmd::MenuBarId::Document})
        for (const cmd::MenuDef& menu : cmd::menuBar(bar))
            layouts.push_back(menu.entries);
    for (const ToolbarDef& bar : dockedToolbars())
        layouts.push_back(bar.buttons);
    layouts.push_back(paletteToolbar().buttons);
    int listed = 0;
    // An index loop that rereads size() visits the submenu lists pushed during the walk; a
    // range-for over `layouts` would be invalidated by the push_back.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const std::span<const cmd::MenuEntry> entries = layouts[i]; // the list grows below
        for (const cmd::MenuEntry& e : entries) {
            // A submenu item has no handler of its own: its entries are queued and checked when
            // the loop reaches them.
            if (e.submenu != nullptr) {
                layouts.push_back(e.submenu->entries);
                continue;
            }
            // The recent-file item only stands in for the list the menu shows in its place.
            if (e.id == 0 || (e.owner == Owner::App && e.id == cmd::RecentFile.key.id))
                continue;
            // Only the entries actually checked are counted, skipped ones excluded.
            ++listed;
            // Bindings are keyed by owner and id together, so the same id under two owners counts
            // as two commands.
            EXPECT_TRUE(frame->commands().isBound({e.owner, e.id})) << "no handler for command " << e.id;
        }
    }
    // A floor on the count keeps the test from passing when the walk finds almost nothing, where
    // every EXPECT inside the loop would pass vacuously.
    EXPECT_GT(listed, 100);
}

TEST_F(MainWindowCommands, FullScreenSimulationRestartsAndShowsTheSimulator)
{
    const cmd::CommandKey simulate = cmd::FullScreenSimulation;
    // While compiling, the command must be greyed; the flag is cleared before the run.
    app->m_bCompiling = 1;
    EXPECT_FALSE(enabled(simulate)) << "grey while compiling";
    app->m_bCompiling = 0;
    ASSERT_TRUE(enabled(simulate));

    app->m_nTimer0Period = 7; // a restart from the saved values sets it back
    QScreen* screen = frame->screen();
    ASSERT_NE(screen, nullptr);
    // Display mode is captured before the run so the comparison afterwards can show it was left
    // alone.
    const QRect display = screen->geometry();
    const int depth = screen->depth();
    ASSERT_TRUE(run(simulate));
    // The frame's own full-screen state and Qt's window state are both checked; they must agree.
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(frame->isFullScreen());
    // The display keeps its own mode: no switch to the project's resolution.
    EXPECT_EQ(screen->geometry(), display);
    EXPECT_EQ(screen->depth(), depth);
    EXPECT_FALSE(frame->palette()->isVisible()) << "the simulation takes the screen without the palette";
    EXPECT_EQ(app->m_bShowBars.load(), 1);
    EXPECT_EQ(activeTitle(), CEditorApp::kSimulatorTitle);
    EXPECT_TRUE(frame->ActiveDocumentWindow()->info().runMode);
    EXPECT_FALSE(frame->ActiveDocumentWindow()->captionVisible());
    // The restart put the period back to 50 from the 7 set above, and cleared m_bLoadSavedVars.
    EXPECT_EQ(app->m_nTimer0Period.load(), 50);
    EXPECT_EQ(app->m_bLoadSavedVars.load(), 0);

    // Esc typed into the running simulator leaves full screen, Shift or not.
    auto* simView = dynamic_cast<CDrawView*>(frame->ActiveDocumentWindow()->widget());
    ASSERT_NE(simView, nullptr);
    // The key click only reaches the view once the frame is the active window, hence the wait
    // before focusing it.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    simView->setFocus();
    // Plain Esc, without Shift, is enough from inside the simulator.
    QTest::keyClick(simView, Qt::Key_Escape);
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(frame->menuBar()->isVisible());
    EXPECT_EQ(activeTitle(), CEditorApp::kSimulatorTitle);

    // From the running simulator: full screen again, but no restart.
    app->m_pFocusView = simView;
    app->m_nTimer0Period = 7;
    ASSERT_TRUE(run(simulate));
    EXPECT_TRUE(frame->IsFullScreen());
    // Still 7: nothing restarted the simulation.
    EXPECT_EQ(app->m_nTimer0Period.load(), 7);
    // A second time leaves full screen, as the main window's toggle does.
    ASSERT_TRUE(run(simulate));
    EXPECT_FALSE(frame->IsFullScreen());
}

TEST_F(MainWindowCommands, BackgroundChangesThePaperUndoesSavesAndGreys)
{
    const cmd::CommandKey background = cmd::BackgroundColor;
    // Reached from the drawing menu.
    QAction* drawMenu = nullptr;
    // The menu is found by its displayed text with its mnemonic, so changing that text fails the
    // assert below.
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QString::fromUtf8(u8"绘图(&D)"))
            drawMenu = a;
    ASSERT_NE(drawMenu, nullptr);
    ASSERT_NE(drawMenu->menu(), nullptr);
    QAction* entry = frame->commands().action(background);
    // contains() compares pointers: the menu must hold the same action the command registry hands
    // out, not a copy.
    EXPECT_TRUE(drawMenu->menu()->actions().contains(entry));
    EXPECT_EQ(entry->text(), QString::fromUtf8(u8"背景"));

    CDrawDoc* doc = app->FindDocByTitle("a.drw");
    ASSERT_NE(doc, nullptr);
    const std::uint32_t before = doc->m_paperColor;
    // Clearing the flag first lets the checks below attribute any modification to the background
    // command.
    doc->SetModifiedFlag(false);

    ASSERT_TRUE(enabled(background));
    // Picking the rectangle tool first shows that even a cancelled background command resets the
    // tool to selection.
    ASSERT_TRUE(run(cmd::ToolRect));
    ASSERT_NE(CEditTool::s_nCurShape, kSelectionShape);
    prompts.colour.reset(); // cancelled: nothing changes but the tool
    ASSERT_TRUE(run(background));
    EXPECT_EQ(doc->m_paperColor, before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(CEditTool::s_nCurShape, kSelectionShape) << "the drawing tool goes back to selection";

    // Accepting this colour makes the next run change the paper.
    prompts.colour = 0x00123456;
    ASSERT_TRUE(run(background));
    EXPECT_EQ(doc->m_paperColor, 0x00123456u);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(enabled(cmd::Undo));
    ASSERT_TRUE(run(cmd::Undo));
    EXPECT_EQ(doc->m_paperColor, 0x00123456u) << "undo steps the objects only: the paper stays";
    ASSERT_TRUE(run(cmd::Redo));
    EXPECT_EQ(doc->m_paperColor, 0x00123456u);

    ASSERT_TRUE(run(cmd::ProjectSave));
    CDrawDoc reopened;
    // A fresh document read back from disk proves the saved file carries the new paper colour.
    ASSERT_TRUE(Succeeded(reopened.OnOpenDocument(dir.path() / "demo" / "window" / "a.drw")));
    EXPECT_EQ(reopened.m_paperColor, 0x00123456u);

    app->m_bCompiling = 1;
    EXPECT_FALSE(enabled(background)) << "compiling";
    app->m_bCompiling = 0;
    // The project window and the simulator both grey the command; only the drawing window enables
    // it again.
    for (CSplitFrame* window : {frame->ProjectDocumentWindow(), frame->FindDocumentWindow(CEditorApp::kSimulatorTitle)}) {
        ASSERT_NE(window, nullptr);
        frame->ActivateDocumentWindow(window);
        EXPECT_FALSE(enabled(background)) << window->info().title;
    }
    show("a.drw");
    EXPECT_TRUE(enabled(background));
}

} // namespace
} // namespace qv::test
