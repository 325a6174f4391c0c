// The editor's own commands through the real main window: lock and unlock every window, the
// recent projects in the menus, the control numbers' repaint, "配方管理", and the settings
// sheet's new fields reaching the compiled start map.
#include "app/bindings/editor/editor_commands.h"
#include "app/startup/profile.h"
#include "app/view/draw_view.h"
#include "compiler/image/image_layout.h"
#include "compiler/image/start_map.h"
#include "compiler/snapshot/app_compile_input.h"
#include "tests/app/editor_window_fixture.h"
#include "tests/app/modal_driver.h"
#include "tests/model/project_fixture.h"
#include "config/settings/com_set_page.h"
#include "config/ui/com_set_dlg.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Before each test, shows a 1000 by 700 main window and opens a project with three 320 by 240
// windows: a.drw, b.drw and c.drw. The window is closed after each test.
class EditorCommands : public EditorWindowFixture<> {
protected:
    void SetUp() override
    {
        showMainWindow(1000, 700);
        ASSERT_NO_FATAL_FAILURE(openProjectOf({"a.drw", "b.drw", "c.drw"}, 320, 240));
    }
    void TearDown() override { closeMainWindow(); }

    // Refreshes the commands first, so the returned action's enabled and checked states match the
    // current application flags.
    QAction* action(cmd::CommandKey key)
    {
        frame->RefreshCommands();
        return frame->commands().action(key);
    }
    CDrawDoc* window(const char* title) { return app->FindDocByTitle(title); }
};

TEST_F(EditorCommands, LockAndUnlockAllTouchOnlyTheWindowsWhoseFlagsChange)
{
    CDrawDoc* a = window("a.drw");
    CDrawDoc* b = window("b.drw");
    CDrawDoc* c = window("c.drw"); // no objects
    ASSERT_TRUE(a && b && c);
    // a holds one unlocked and one locked object, b a single locked one, and c none. So lock
    // changes only a, the first unlock changes a and b, and the second unlock changes nothing.
    a->AddObject(std::make_unique<CDrawRect>(Rect{10, 10, 40, 40}))->m_bLocked = 0;
    a->AddObject(std::make_unique<CDrawRect>(Rect{50, 10, 90, 40}))->m_bLocked = 1;
    b->AddObject(std::make_unique<CDrawRect>(Rect{10, 10, 40, 40}))->m_bLocked = 1;
    // Cleared so that a changed flag shows up as a modified document.
    for (CDrawDoc* d : {a, b, c})
        d->SetModifiedFlag(false);

    const struct {
        cmd::CommandKey key;
        std::int32_t flag;
        bool aChanges, bChanges;
    } steps[] = {{cmd::LockProject, 1, true, false}, {cmd::UnlockProject, 0, true, true}, {cmd::UnlockProject, 0, false, false}};
    for (const auto& s : steps) {
        // Depths and flags are taken fresh for every step, so each step is checked on its own. A
        // document whose flags changed gains one undo step; any other gains none.
        const int depthA = a->m_nUndoDepth, depthB = b->m_nUndoDepth, depthC = c->m_nUndoDepth;
        for (CDrawDoc* d : {a, b, c})
            d->SetModifiedFlag(false);
        QAction* act = action(s.key);
        ASSERT_TRUE(act->isEnabled()) << s.key.id;
        act->trigger();
        for (CDrawDoc* d : {a, b})
            for (const auto& obj : d->m_objects)
                EXPECT_EQ(obj->m_bLocked, s.flag) << s.key.id;
        EXPECT_EQ(a->IsModified(), s.aChanges) << s.key.id;
        EXPECT_EQ(b->IsModified(), s.bChanges) << s.key.id;
        EXPECT_FALSE(c->IsModified()) << s.key.id;
        EXPECT_EQ(a->m_nUndoDepth, depthA + (s.aChanges ? 1 : 0)) << s.key.id;
        EXPECT_EQ(b->m_nUndoDepth, depthB + (s.bChanges ? 1 : 0)) << s.key.id;
        EXPECT_EQ(c->m_nUndoDepth, depthC) << s.key.id;
    }
    // While a compile or a download runs, both commands are disabled.
    for (std::atomic<int>* busy : {&app->m_bCompiling, &app->m_bDownloading}) {
        *busy = 1;
        EXPECT_FALSE(action(cmd::LockProject)->isEnabled());
        EXPECT_FALSE(action(cmd::UnlockProject)->isEnabled());
        *busy = 0;
    }
}

TEST_F(EditorCommands, ControlNumbersRepaintTheActiveWindow)
{
    // a.drw is made the active window, and its view's viewport is then watched for paint events.
    CSplitFrame* win = frame->FindDocumentWindow("a.drw");
    ASSERT_NE(win, nullptr);
    frame->ActivateDocumentWindow(win);
    auto* view = dynamic_cast<CDrawView*>(win->widget());
    ASSERT_NE(view, nullptr);
    QCoreApplication::processEvents(); // the window's first paints go first

    // An event filter that counts paint events and lets every event through.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    view->viewport()->installEventFilter(&counter);
    const bool before = app->m_bShowCtrlNumbers.load() != 0;
    QAction* act = action(cmd::ShowCtrlNumbers);
    ASSERT_TRUE(act->isEnabled());
    act->trigger();
    // The command flips both the application flag and the action's checked state. The active view
    // must then repaint within 20 seconds.
    EXPECT_NE(app->m_bShowCtrlNumbers.load() != 0, before);
    EXPECT_TRUE(action(cmd::ShowCtrlNumbers)->isChecked() != before);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 20000));
    view->viewport()->removeEventFilter(&counter);
}

TEST_F(EditorCommands, RecipeManagerOpensAndChangesNothing)
{
    int opened = 0;
    QWidget* owner = nullptr;
    // Replaces the manager with a dialog that counts openings, records its parent and is accepted
    // as soon as it goes modal, so exec returns.
    bindRecipeManager(*frame, [&opened, &owner](QWidget* parent) {
        ++opened;
        owner = parent;
        QDialog dlg(parent);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        whenModal<QDialog>([](QDialog& d) { d.accept(); });
        dlg.exec();
    });
    frame->ActivateDocumentWindow(frame->FindDocumentWindow("a.drw"));
    QAction* act = action(cmd::RecipeManager);
    ASSERT_TRUE(act->isEnabled());
    act->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(owner, frame->ActiveDocumentWindow()->widget()) << "the view's command: the view owns its dialog";
    // Opening the manager marks no document modified.
    for (CDrawDoc* d : app->GetDocManager().AllDocuments())
        EXPECT_FALSE(d->IsModified()) << d->GetTitle();
    // A running compile disables the command.
    app->m_bCompiling = 1;
    EXPECT_FALSE(action(cmd::RecipeManager)->isEnabled());
    app->m_bCompiling = 0;
}

class RecentProjects : public EditorCommands {
protected:
    // Opens and closes a project in other, then opens the default project. The recent list gets
    // gone first and other second, and other, the newest, is listed first.
    void SetUp() override
    {
        showMainWindow(1000, 700);
        // "other" is written and closed, then "demo" opened.
        ASSERT_NO_FATAL_FAILURE(openProjectOf({"win0.drw"}, 320, 240, dir.path() / "other"));
        app->CloseAllDocuments();
        ASSERT_NO_FATAL_FAILURE(openProjectOf({"win0.drw"}, 320, 240));
        app->SetProjectDialogs(&dialogs); // in place of the Qt ones the frame installed
        settings = std::make_unique<QSettings>(QString::fromStdString((dir.path() / "profile.ini").string()),
                                               QSettings::IniFormat);
        // The recent list is kept in an INI file in the test folder.
        recent = std::make_unique<RecentFileList>(*settings);
        recent->add(QString::fromStdString(gone.string()));
        recent->add(QString::fromStdString(other.string()));
        installRecentFiles(*frame, *app, *recent);
    }
    void TearDown() override
    {
        // The window, which was handed the list in SetUp, is closed before the list is released.
        closeMainWindow();
        recent.reset();
    }

    // Opens the menu that lists the recent files, as the user would, and returns its entries.
    QList<QAction*> menuEntries()
    {
        // The RecentFile action marks the menu that lists the recent files. Emitting aboutToShow
        // makes that menu fill in its entries before they are read.
        QAction* placeholder = frame->commands().action(cmd::RecentFile);
        for (QMenu* menu : frame->findChildren<QMenu*>()) {
            if (!menu->actions().contains(placeholder))
                continue;
            emit menu->aboutToShow();
            return frame->commands().menuEntryActions(menu);
        }
        ADD_FAILURE() << "no menu lists the recent files";
        return {};
    }

    // gone.hmi is never written, so choosing it finds no file.
    const fs::path other = dir.path() / "other" / "other.hmi";
    const fs::path gone = dir.path() / "gone" / "gone.hmi";
    ScriptedProjectDialogs dialogs;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<RecentFileList> recent;
};

TEST_F(RecentProjects, EntriesOpenThroughTheSavePromptAndGoneOnesLeave)
{
    // Two entries: other first, numbered &1, and gone second, still enabled.
    QList<QAction*> entries = menuEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0]->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("other.hmi")));
    EXPECT_TRUE(entries[1]->isEnabled());

    // A gone project is named and leaves the list; the open project stays.
    const fs::path demo = app->m_strProjectPath;
    // Choosing the gone entry names it in a message and drops it from the list, leaving only
    // other. The open project stays open.
    entries[1]->trigger();
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_NE(prompts.messages.back().find("gone.hmi"), std::string::npos);
    EXPECT_EQ(recent->entries().size(), 1);
    EXPECT_EQ(app->m_strProjectPath, demo);

    // The save prompt comes first: Cancel keeps everything.
    app->ProjectDoc()->SetModifiedFlag(true);
    dialogs.saveChoices.push_back(ProjectDialogs::Cancel);
    ASSERT_FALSE(menuEntries().isEmpty());
    menuEntries()[0]->trigger();
    EXPECT_EQ(dialogs.saveQuestions, 1);
    EXPECT_EQ(app->m_strProjectPath, demo);

    // DontSave goes ahead and opens other; the list still holds its one entry.
    dialogs.saveChoices.push_back(ProjectDialogs::DontSave);
    menuEntries()[0]->trigger();
    EXPECT_EQ(app->m_strProjectPath, other);
    EXPECT_EQ(recent->entries().size(), 1);

    // Unlike "打开工程", the entries stay enabled while a compile or download runs.
    for (std::atomic<int>* busy : {&app->m_bCompiling, &app->m_bDownloading}) {
        *busy = 1;
        frame->RefreshCommands();
        for (QAction* e : menuEntries())
            EXPECT_TRUE(e->isEnabled());
        *busy = 0;
    }
}

TEST_F(EditorCommands, SettingsSheetFieldsReachTheStartMap)
{
    // Fills in the settings sheet as a user would and accepts it. The first panel number is 24680,
    // calibration and idle return are checked, and the other two numbers are 65535 and 7.
    whenModal<CDlgCOMSET>([](CDlgCOMSET& sheet) {
        sheet.panelNumber(0)->setText(QStringLiteral("24680"));
        sheet.calibrationCheck()->setChecked(true);
        sheet.idleReturnCheck()->setChecked(true);
        sheet.panelNumber(1)->setText(QStringLiteral("65535"));
        sheet.panelNumber(2)->setText(QStringLiteral("7"));
        sheet.accept();
    });
    // The settings are not reachable from the simulator's run mode.
    frame->ActivateDocumentWindow(frame->FindDocumentWindow("a.drw"));
    QAction* act = action(cmd::SystemSettings);
    ASSERT_TRUE(act->isEnabled());
    act->trigger();
    CDrawDoc& doc = *app->ProjectDoc();
    // Fields with no sheet control are set on the project directly. The two 16-bit start values
    // are written as two bytes each, low byte first.
    doc.SetSetting(settings::kSlaveAddressOffset, 0x12345);
    doc.m_ProjectSettings[settings::kSlaveHmiStart.offset] = 0x22;
    doc.m_ProjectSettings[settings::kSlaveHmiStart.offset + 1] = 0x11;
    doc.m_ProjectSettings[settings::kSlaveRegisterStart.offset] = 0x44;
    doc.m_ProjectSettings[settings::kSlaveRegisterStart.offset + 1] = 0x33;

    // Builds the compile input from the application and fills the start map into a header area.
    // The map lies 0x200 bytes before the end of that area.
    const auto input = compile::takeCompileInput(*app);
    ASSERT_TRUE(input);
    std::vector<std::uint8_t> header(image::kHeaderAreaSize);
    image::StartMapValues values;
    values.input = &*input;
    image::fillStartMap(header, values);
    const std::size_t map = image::kHeaderAreaSize - 0x200;
    const struct {
        std::size_t at;
        int width;
        std::uint32_t value;
    } fields[] = {
        {0x0F0, 4, 1},      // "禁止上电5秒检测校准"
        {0x0F8, 4, 24680},  // "工程密码:"
        {0x118, 4, 0x12345},
        {0x128, 1, 1},      // idle return on
        {0x129, 1, 7},      // screen
        {0x12A, 2, 65535},  // seconds
        {0x12C, 2, 0x1122}, // the slave's HMI start
        {0x12E, 2, 0x3344}, // and its register start
    };
    // Each field is read little-endian over its width. At 0x12C the bytes 0x22 and 0x11 give 0x22
    // | 0x11 << 8 = 0x1122.
    for (const auto& f : fields) {
        std::uint32_t v = 0;
        for (int b = 0; b < f.width; ++b)
            v |= static_cast<std::uint32_t>(header[map + f.at + static_cast<std::size_t>(b)]) << (8 * b);
        EXPECT_EQ(v, f.value) << std::hex << f.at;
    }
}

} // namespace
} // namespace qv::test
