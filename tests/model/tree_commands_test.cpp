// The project tree's commands on a real project opened through the open sequence: every
// change keeps the tree, the project document and its file, the "window" folder and the open
// documents in step, and refused input changes none of them.
#include "model/app/emulator_flags.h"
#include "model/project/system_windows.h"
#include "model/tree/tree_menus.h"
#include "tests/model/tree_fixture.h"
#include "tests/fixtures/result_check.h"

using namespace qv;
using namespace qv::test;
using Dialogs = ScriptedDialogs;

namespace {

// Reads the whole file so tests can compare contents. An empty result cannot tell a missing file
// from an empty one.
std::string readBytes(const fs::path& file)
{
    std::string bytes;
    (void)readWholeFile(file, bytes); // a missing file reads as empty
    return bytes;
}

} // namespace

// The items come out as root, screens folder, screen, sub-windows folder, sub-window and
// simulator, six in all. Indexes 2 and 4 are the window items and carry an index prefix.
TEST_F(TreeFixture, OpeningAProjectFillsTheTree)
{
    openWith({"win0.drw"}, {"pop.dlg"});
    EXPECT_EQ(model->RootText(), "工程‘demo’");
    EXPECT_EQ(itemTexts(WindowKind::Screen), std::vector<std::string>{"0:win0.drw"});
    EXPECT_EQ(itemTexts(WindowKind::SubWindow), std::vector<std::string>{"0:pop.dlg"});
    ASSERT_TRUE(model->HasSimulator());
    const auto items = model->Items();
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(model->ItemText(items[0]), "工程‘demo’");
    EXPECT_EQ(model->ItemText(items[1]), "画面");
    EXPECT_EQ(model->ItemText(items[3]), "子窗口");
    EXPECT_EQ(model->ItemText(items[5]), "模拟LCD/VGA显示屏");
    expectInStep();

    // Closing everything drops the project name from the root text and every child item.
    app->CloseAllDocuments();
    EXPECT_EQ(model->RootText(), "工程");
    EXPECT_EQ(model->Items().size(), 1u) << "closing the project leaves the bare root";
}

TEST_F(TreeFixture, NewRenameAndDeleteKeepEverythingInStep)
{
    openWith({"win0.drw"});

    // dialogs.screen is a queue of scripted answers taken one per dialog shown, while screenSeen
    // records what each dialog showed. A new screen starts with the name and width checked below.
    dialogs.screen = {Dialogs::screenNamed("second")};
    commands->Run(tree_cmd::NewScreen);
    EXPECT_EQ(dialogs.screenSeen.at(0).name, "WindowName");
    EXPECT_EQ(dialogs.screenSeen.at(0).width, 800u);
    EXPECT_EQ(itemTexts(WindowKind::Screen), (std::vector<std::string>{"0:win0.drw", "1:second.drw"}));
    // The new screen becomes the selection, at index 1 after win0.
    EXPECT_EQ(model->Selected(), (TreeItemRef{TreeItemKind::Screen, 1}));
    expectInStep();

    // subNamed takes the name, width, height, x, y and a centred flag.
    dialogs.sub = {Dialogs::subNamed("pop", 400, 200, 0, 0, true)};
    commands->Run(tree_cmd::NewSubWindow);
    EXPECT_EQ(dialogs.subSeen.at(0).name, "DialogName");
    EXPECT_EQ(dialogs.subSeen.at(0).width, 400u);
    EXPECT_EQ(dialogs.subSeen.at(0).x, 200u);
    expectInStep();
    CDrawDoc* pop = app->FindDocByTitle("pop.dlg");
    ASSERT_NE(pop, nullptr);
    // Centring 400 x 200 on the 800 x 480 screen gives ((800 - 400) / 2, (480 - 200) / 2) = (200,
    // 140).
    EXPECT_EQ(pop->m_ptWindowOrigin, (Point{200, 140})) << "centred";
    ASSERT_EQ(pop->m_objects.size(), 1u);
    const CDrawObj& face = *pop->m_objects.front();
    EXPECT_EQ(face.Kind(), ShapeKind::Picture);
    // The face picture spans the window, shifted by 38 on both axes: 38 + 200 on the left and 38 +
    // 200 + 400 = 38 + 600 on the right.
    EXPECT_EQ(face.m_rcPosition, (Rect{38 + 200, 38 + 140, 38 + 600, 38 + 340}));
    EXPECT_EQ(face.m_strFiles, std::vector<std::string>{"\\UserPicture\\Dialog.bmp"});
    EXPECT_EQ(readBytes(projectDir() / "UserPicture" / "Dialog.bmp"), "dialog face");

    select(WindowKind::Screen, "second.drw");
    dialogs.screen = {Dialogs::screenNamed("renamed")};
    // The rename moves the file and reopens the document under the new title. Neither the old file
    // nor the old title is left behind.
    commands->Run(tree_cmd::ScreenProperties);
    EXPECT_EQ(itemTexts(WindowKind::Screen), (std::vector<std::string>{"0:win0.drw", "1:renamed.drw"}));
    EXPECT_FALSE(fs::exists(windowDir() / "second.drw"));
    EXPECT_FALSE(isOpen("second.drw"));
    expectInStep();

    select(WindowKind::Screen, "win0.drw");
    // Deleting removes the entry and closes the document but leaves its file on disk.
    commands->Run(tree_cmd::DeleteScreen);
    EXPECT_EQ(itemTexts(WindowKind::Screen), std::vector<std::string>{"0:renamed.drw"});
    EXPECT_FALSE(isOpen("win0.drw"));
    EXPECT_TRUE(fs::exists(windowDir() / "win0.drw")) << "a deleted window's file stays for a later import";
    expectInStep();
    EXPECT_TRUE(prompts.messages.empty());
}

// The placement is checked before the name: a misplaced window under a taken name ends the
// command; a taken name alone asks again. Only the modeless byte is stored, and the face's
// picture becomes the one the picture tool places next.
TEST_F(TreeFixture, NewSubWindowChecksItsPlacementBeforeItsName)
{
    openWith({"win0.drw"}, {"pop.dlg"});
    // Width 900 is over the screen's 800. That refusal ends the command before the taken name pop
    // is looked at, so the dialog was shown once.
    dialogs.sub = {Dialogs::subNamed("pop", 900, 100, 0, 0, false)};
    commands->Run(tree_cmd::NewSubWindow);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"子窗口宽度超出显示器显示范围"});
    EXPECT_EQ(dialogs.subSeen.size(), 1u);

    prompts.messages.clear();
    // A different picture is preset to show that the command replaces it with the face's picture.
    app->m_strNewPicture = "\\UserPicture\\chosen.bmp";
    // The second answer keeps the taken name pop and is refused; the dialog comes back. The lambda
    // then renames it to fresh and sets all three flags. One show from the first command plus two
    // here makes three.
    dialogs.sub = {Dialogs::subNamed("pop", 400, 200, 0, 0, true), [](SubWindowDialogValues& v) {
                       v.name = "fresh";
                       v.modeless = 1;
                       v.centred = 1;
                       v.thirdLayer = 1;
                       return true;
                   }};
    commands->Run(tree_cmd::NewSubWindow);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"子窗口“pop.dlg”已存在!!!"});
    EXPECT_EQ(dialogs.subSeen.size(), 3u) << "asked again after the taken name";
    expectInStep();
    CDrawDoc saved;
    ASSERT_TRUE(Succeeded(saved.OnOpenDocument(windowDir() / "fresh.dlg")));
    // Only the modeless flag reaches the file; centred and third layer read back 0.
    EXPECT_EQ(saved.Setting(settings::kModeless), 1);
    EXPECT_EQ(saved.Setting(settings::kCentred), 0);
    EXPECT_EQ(saved.Setting(settings::kThirdLayer), 0);
    ASSERT_EQ(saved.m_objects.size(), 1u);
    EXPECT_EQ(app->m_strNewPicture, saved.m_objects.front()->m_strFiles.at(0));
    EXPECT_EQ(app->m_strNewPicture, "\\UserPicture\\Dialog.bmp");
}

// Any label click stops the user code and closes the sound; a folder then does nothing more.
TEST_F(TreeFixture, ClickingAFolderLabelStopsTheUserCodeAndClosesTheSound)
{
    openWith({"win0.drw"}, {"pop.dlg"});
    for (TreeItemKind folder : {TreeItemKind::ScreensFolder, TreeItemKind::SubWindowsFolder}) {
        // The counters are reset in each pass so each folder's effect is measured alone.
        MC8051StopRequest = 0;
        host.soundsClosed = 0;
        // While compiling, the click is ignored: no stop request is made.
        app->m_bCompiling = 1;
        commands->Open({folder, -1});
        EXPECT_EQ(MC8051StopRequest.load(), 0) << "nothing while compiling";
        app->m_bCompiling = 0;
        commands->Open({folder, -1});
        EXPECT_EQ(MC8051StopRequest.load(), 1);
        EXPECT_EQ(host.soundsClosed, 1);
    }
    // A folder opens and activates nothing.
    EXPECT_TRUE(host.activated.empty());
}

// The dialogs list "*.DRW" and "*.DLG" too: such a file is imported, listed and copied with
// its extension in lower case (the compile tells a sub-window by ".dlg"); any other is refused.
TEST_F(TreeFixture, ImportTakesAnExtensionInAnyCase)
{
    const fs::path other = base() / "other" / "window";
    saveWindowFile(other / "BIG.DRW", 800, 480);
    saveWindowFile(other / "Pop.Dlg", 400, 240, {200, 120});
    saveWindowFile(other / "notes.txt", 800, 480);
    openWith({"win0.drw"});
    // The file queue is taken one per command. BIG.DRW is accepted and notes.txt is refused with
    // the single message below.
    dialogs.files = {other / "BIG.DRW", other / "notes.txt"};
    commands->Run(tree_cmd::ImportScreen);
    commands->Run(tree_cmd::ImportScreen);
    dialogs.files = {other / "Pop.Dlg"};
    commands->Run(tree_cmd::ImportSubWindow);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"请选择“*.drw”文件"});
    // The base name keeps its case and only the extension is lowered: BIG.DRW becomes BIG.drw and
    // Pop.Dlg becomes Pop.dlg.
    EXPECT_EQ(itemTexts(WindowKind::Screen), (std::vector<std::string>{"0:win0.drw", "1:BIG.drw"}));
    EXPECT_EQ(itemTexts(WindowKind::SubWindow), std::vector<std::string>{"0:Pop.dlg"});
    // The import copies the file unchanged; only its name changes.
    EXPECT_EQ(readBytes(windowDir() / "BIG.drw"), readBytes(other / "BIG.DRW"));
    EXPECT_TRUE(isOpen("Pop.dlg"));
    expectInStep();
}

TEST_F(TreeFixture, DeletingTheSecondOfThreeScreensRenumbersTheThird)
{
    openWith({"a.drw", "b.drw", "c.drw"});
    select(WindowKind::Screen, "b.drw");
    commands->Run(tree_cmd::DeleteScreen);
    // c.drw moves from index 2 to 1, and the selection falls back to the screens folder.
    EXPECT_EQ(itemTexts(WindowKind::Screen), (std::vector<std::string>{"0:a.drw", "1:c.drw"}));
    EXPECT_EQ(model->Selected().kind, TreeItemKind::ScreensFolder);
    expectInStep();
}

TEST_F(TreeFixture, SevenSystemSubWindowsCannotBeDeleted)
{
    std::vector<std::string> subs(kUndeletableSubWindows.begin(), kUndeletableSubWindows.end());
    // One more name the tree draws as system, used after the loop.
    subs.push_back("注销确认.dlg");
    openWith({"win0.drw"}, subs);
    for (std::string_view name : kUndeletableSubWindows) {
        prompts.messages.clear();
        select(WindowKind::SubWindow, std::string(name));
        commands->Run(tree_cmd::DeleteSubWindow);
        // Each protected name gets its own refusal and stays listed.
        EXPECT_EQ(prompts.messages, std::vector<std::string>{"禁止删除<" + std::string(name) + ">"});
        EXPECT_GE(model->FindWindow(WindowKind::SubWindow, std::string(name)), 0);
    }
    // Messages are cleared in every pass, so only the refusal for the last entry of
    // kUndeletableSubWindows is left.
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"禁止删除<串口2无响应.dlg>"});

    // Drawn as system, but an ordinary window as far as deleting goes.
    select(WindowKind::SubWindow, "注销确认.dlg");
    // Being drawn as system does not protect this window from deletion.
    EXPECT_TRUE(model->IsSystemItem(model->Selected()));
    prompts.messages.clear();
    commands->Run(tree_cmd::DeleteSubWindow);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_LT(model->FindWindow(WindowKind::SubWindow, "注销确认.dlg"), 0);
    expectInStep();
}

TEST_F(TreeFixture, BadNamesAreRefusedAndNothingIsCreated)
{
    openWith({"win0.drw"}, {"pop.dlg"});
    // A deleted screen's file left in the folder must not be overwritten by a new window.
    saveWindowFile(windowDir() / "old.drw", 800, 480, {}, 3);
    // The bytes are kept so the test can prove that no refused name rewrote this file.
    const std::string oldBytes = readBytes(windowDir() / "old.drw");
    const auto filesBefore = windowFiles();

    struct Case {
        const char* what;
        std::string name;
        std::string message;
    };
    const Case cases[] = {
        {"empty", "", "名字不能为空!"},
        {"backslash", "..\\x", "名字中不能含有“\\”、“/”或“:”!"},
        {"slash", "a/b", "名字中不能含有“\\”、“/”或“:”!"},
        {"colon", "c:x", "名字中不能含有“\\”、“/”或“:”!"},
        {"parent", "..", "名字中不能含有“..”!"},
        {"listed screen", "win0", "画面“win0.drw”已存在!!!"},
        {"file of a deleted screen", "old", "工程的window目录中已有文件“old.drw”,请换一个名字"},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        // Only one answer is queued. After the refusal the dialog comes back, finds the queue
        // empty and counts as cancelled. That gives two shows per case.
        dialogs.screen = {Dialogs::screenNamed(c.name)};  // then the dialog is cancelled
        commands->Run(tree_cmd::NewScreen);
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(dialogs.screen.size(), 0u);
    }
    EXPECT_EQ(dialogs.screenSeen.size(), 2 * std::size(cases)) << "each refusal shows the dialog again";

    select(WindowKind::Screen, "win0.drw");
    for (const Case& c : cases) {
        // Renaming the selected window to its own name is not a refusal and shows no message, so
        // that case is skipped.
        if (c.name == "win0")
            continue;
        prompts.messages.clear();
        dialogs.screen = {Dialogs::screenNamed(c.name)};
        commands->Run(tree_cmd::ScreenProperties);
        ASSERT_EQ(prompts.messages.size(), 1u) << c.what;
    }
    // The rename path words its refusal for an existing file differently from the new-window path.
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"工程的window目录中已有文件“old.drw”,修改名字失败"});

    // No refused name created, overwrote or listed anything.
    EXPECT_EQ(windowFiles(), filesBefore);
    EXPECT_EQ(readBytes(windowDir() / "old.drw"), oldBytes);
    EXPECT_EQ(itemTexts(WindowKind::Screen), std::vector<std::string>{"0:win0.drw"});
    expectInStep();
}

TEST_F(TreeFixture, SubWindowOutsideTheScreenIsRefusedAndNothingIsCreated)
{
    openWith({"win0.drw"});
    const auto filesBefore = windowFiles();
    struct Case {
        const char* what;
        Dialogs::SubStep step;
        const char* message;
    };
    const Case cases[] = {
        {"600 wide at 500", Dialogs::subNamed("w", 600, 100, 500, 0, false), "子窗口宽度超出显示器显示范围"},
        {"too low", Dialogs::subNamed("h", 100, 300, 0, 200, false), "子窗口高度超出显示器显示范围"},
        {"centred but wider", Dialogs::subNamed("c", 900, 100, 0, 0, true), "子窗口宽度超出显示器显示范围"},
        {"empty", Dialogs::subNamed("e", 0, 100, 0, 0, false), "子窗口宽度和高度必须大于0"},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        dialogs.sub = {c.step};
        commands->Run(tree_cmd::NewSubWindow);
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message}) << c.what;
    }
    // A placement refusal ends the command, so each case showed the dialog once.
    EXPECT_EQ(dialogs.subSeen.size(), std::size(cases)) << "a placement refusal ends the command";
    EXPECT_EQ(windowFiles(), filesBefore);
    EXPECT_TRUE(model->Windows(WindowKind::SubWindow).empty());
    // The face picture is copied only after the placement passes, so no refusal leaves one behind.
    EXPECT_FALSE(fs::exists(projectDir() / "UserPicture" / "Dialog.bmp"));
    expectInStep();
}

TEST_F(TreeFixture, RenameSavesUnsavedEditsFirstAndRenamingToItsOwnNameDoesNothing)
{
    openWith({"win0.drw", "b.drw"});
    CDrawDoc* doc = app->FindDocByTitle("b.drw");
    ASSERT_NE(doc, nullptr);
    doc->AddObject(std::make_unique<CDrawRect>(Rect{60, 60, 120, 90}));
    doc->SetModifiedFlag();

    select(WindowKind::Screen, "b.drw");
    // The dialog shows the name without its extension. Giving back b changes nothing and keeps the
    // same document.
    dialogs.screen = {Dialogs::screenNamed("b")};
    commands->Run(tree_cmd::ScreenProperties);
    EXPECT_EQ(dialogs.screenSeen.at(0).name, "b");
    EXPECT_EQ(app->FindDocByTitle("b.drw"), doc) << "an unchanged name leaves the document alone";

    dialogs.screen = {Dialogs::screenNamed("kept")};
    // The unsaved object is written before the file moves, so the reopened document still holds
    // it.
    commands->Run(tree_cmd::ScreenProperties);
    CDrawDoc* renamed = app->FindDocByTitle("kept.drw");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->m_objects.size(), 1u) << "the edit made before the rename survives it";
    EXPECT_EQ(itemTexts(WindowKind::Screen), (std::vector<std::string>{"0:win0.drw", "1:kept.drw"}));
    // The renamed screen stays selected at its index.
    EXPECT_EQ(model->Selected(), (TreeItemRef{TreeItemKind::Screen, 1}));
    expectInStep();
}

// A control that names a window: a button's function or an area control's sub-window.
CDrawObj* addNamingControl(CDrawDoc& doc, ShapeKind kind, const std::string& window)
{
    // A button keeps the window's name in m_strFiles[3], so the list is grown to 5 first. Every
    // other kind keeps it in m_strName.
    auto obj = std::make_unique<CDrawRect>(Rect{60, 60, 120, 90});
    obj->SetKind(kind);
    if (kind == ShapeKind::Button) {
        obj->m_strFiles.resize(5);
        obj->m_strFiles[3] = window;
    } else {
        obj->m_strName = window;
    }
    return doc.AddObject(std::move(obj));
}

// Reads back the same slot addNamingControl wrote for that kind.
const std::string& namedWindow(const CDrawObj& obj)
{
    return obj.Kind() == ShapeKind::Button ? obj.m_strFiles[3] : obj.m_strName;
}

// A rename moves the window's file and entries only: controls that named the old name keep
// it, in every window, and no other window is changed or saved.
TEST_F(TreeFixture, RenameLeavesTheControlsThatNamedTheOldNameAlone)
{
    struct Case {
        const char* name;
        WindowKind kind;
        std::string from, to;
        ShapeKind control;
    };
    const Case cases[] = {
        {"screen named by buttons", WindowKind::Screen, "b.drw", "c.drw", ShapeKind::Button},
        {"sub-window named by area controls", WindowKind::SubWindow, "menu.dlg", "popup.dlg", ShapeKind::AreaControl},
        {"sub-window named by buttons", WindowKind::SubWindow, "menu.dlg", "popup.dlg", ShapeKind::Button},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty project folder. At its end the command runner, model and
        // app are released, so the next openWith builds them afresh.
        fs::remove_all(projectDir());
        openWith({"win0.drw", "b.drw", "d.drw"}, {"menu.dlg"});
        CDrawDoc* first = app->FindDocByTitle("win0.drw");
        addNamingControl(*first, c.control, c.from);
        addNamingControl(*app->FindDocByTitle(c.from), c.control, c.from);
        // Both documents are saved so their files hold the naming controls before the rename.
        for (CDrawDoc* d : {first, app->FindDocByTitle(c.from)})
            ASSERT_TRUE(d->SaveToWindowFolder());
        const std::string firstBytes = readBytes(windowDir() / "win0.drw");
        // Earlier reports are discarded so that the later drain sees only what the rename
        // produced.
        app->m_reports.drain([](Report&) {});

        select(c.kind, c.from);
        // The stem is the part before the first dot: "popup.dlg" gives "popup".
        const std::string stem = c.to.substr(0, c.to.find('.'));
        if (c.kind == WindowKind::Screen)
            dialogs.screen = {Dialogs::screenNamed(stem)};
        else
            dialogs.sub = {Dialogs::subNamed(stem, 400, 240, 200, 120, false)};
        commands->Run(c.kind == WindowKind::Screen ? tree_cmd::ScreenProperties : tree_cmd::SubWindowProperties);
        ASSERT_TRUE(isOpen(c.to)) << "renamed";

        // The pointers are looked up again after the rename rather than reusing the earlier one.
        first = app->FindDocByTitle("win0.drw");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(app->FindDocByTitle(c.to), nullptr);
        EXPECT_EQ(namedWindow(*first->m_objects[0]), c.from);
        EXPECT_EQ(namedWindow(*app->FindDocByTitle(c.to)->m_objects[0]), c.from) << "the renamed window's own control";
        EXPECT_FALSE(first->IsModified());
        EXPECT_EQ(readBytes(windowDir() / "win0.drw"), firstBytes);
        std::string output;
        // Every text report is concatenated. An empty result means the rename wrote no report
        // lines.
        app->m_reports.drain([&](Report& r) {
            if (const auto* line = std::get_if<ReportText>(&r))
                output += line->gbk;
        });
        EXPECT_EQ(output, "");
        commands.reset();
        model.reset();
        app.reset();
    }
}

TEST_F(TreeFixture, RenameIsUndoneWhenTheProjectFileCannotBeSaved)
{
    openWith({"win0.drw", "b.drw"});
    // The project file's bytes are kept so it can be put back at the end.
    const std::string hmiBytes = readBytes(projectDir() / "demo.hmi");
    // A folder in the project file's place: every save of it fails.
    fs::remove(projectDir() / "demo.hmi");
    fs::create_directory(projectDir() / "demo.hmi");

    select(WindowKind::Screen, "b.drw");
    dialogs.screen = {Dialogs::screenNamed("moved")};
    commands->Run(tree_cmd::ScreenProperties);
    // The failed project save rolls everything back: the file name, the tree, the project's screen
    // list and the open document.
    EXPECT_FALSE(prompts.messages.empty()) << "the failed save is reported";
    EXPECT_TRUE(fs::exists(windowDir() / "b.drw")) << "the file is moved back";
    EXPECT_FALSE(fs::exists(windowDir() / "moved.drw"));
    EXPECT_EQ(itemTexts(WindowKind::Screen), (std::vector<std::string>{"0:win0.drw", "1:b.drw"}));
    EXPECT_EQ(namesOf(app->ProjectDoc()->m_screenNames), (std::vector<std::string>{"win0.drw", "b.drw"}));
    EXPECT_TRUE(isOpen("b.drw"));

    // The project file is restored so expectInStep can read it.
    fs::remove(projectDir() / "demo.hmi");
    ASSERT_TRUE(writeFile(projectDir() / "demo.hmi", hmiBytes));
    expectInStep();
}

TEST_F(TreeFixture, DeletingAWindowKeepsItsUnsavedEditsInTheFile)
{
    openWith({"win0.drw", "b.drw"});
    CDrawDoc* doc = app->FindDocByTitle("b.drw");
    doc->AddObject(std::make_unique<CDrawRect>(Rect{60, 60, 120, 90}));
    doc->SetModifiedFlag();
    select(WindowKind::Screen, "b.drw");
    commands->Run(tree_cmd::DeleteScreen);
    CDrawDoc reread;
    // Deleting saved the unsaved object into the file before closing the document.
    ASSERT_TRUE(Succeeded(reread.OnOpenDocument(windowDir() / "b.drw")));
    EXPECT_EQ(reread.m_objects.size(), 1u);
}

TEST_F(TreeFixture, ImportingASubWindowCopiesItsFileOnlyAndOpensIt)
{
    // Another project's window with a picture of its own, which stays there.
    const fs::path other = base() / "other";
    {
        CDrawDoc source;
        source.m_nWindowWidth = 300;
        source.m_nWindowHeight = 200;
        source.m_ptWindowOrigin = {100, 100};
        auto pic = std::make_unique<CDrawRect>(Rect{138, 138, 238, 238});
        pic->SetKind(ShapeKind::Picture);
        // The three pictures cover three cases: logo.bmp exists only in the other project,
        // shared.bmp exists in both, and missing.bmp exists in neither.
        pic->m_strFiles = {"\\UserPicture\\logo.bmp", "\\UserPicture\\shared.bmp", "\\UserPicture\\missing.bmp"};
        source.AddObject(std::move(pic));
        fs::create_directories(other / "window");
        ASSERT_TRUE(Succeeded(source.OnSaveDocument(other / "window" / "pop.dlg")));
        ASSERT_TRUE(writeFile(other / "UserPicture" / "logo.bmp", "logo"));
        ASSERT_TRUE(writeFile(other / "UserPicture" / "shared.bmp", "theirs"));
    }
    openWith({"win0.drw"});
    // A picture of the same name the project has is its own.
    ASSERT_TRUE(writeFile(projectDir() / "UserPicture" / "shared.bmp", "mine"));

    dialogs.files = {other / "window" / "pop.dlg"};
    commands->Run(tree_cmd::ImportSubWindow);
    // The file dialog was asked once, for the sub-window kind.
    EXPECT_EQ(dialogs.fileKinds, std::vector<WindowKind>{WindowKind::SubWindow});
    EXPECT_EQ(readBytes(windowDir() / "pop.dlg"), readBytes(other / "window" / "pop.dlg"));
    // Only the window file is copied. Its pictures stay behind, and the project's own shared.bmp
    // is not overwritten.
    EXPECT_FALSE(fs::exists(projectDir() / "UserPicture" / "logo.bmp"));
    EXPECT_EQ(readBytes(projectDir() / "UserPicture" / "shared.bmp"), "mine");
    EXPECT_TRUE(isOpen("pop.dlg"));
    EXPECT_EQ(itemTexts(WindowKind::SubWindow), std::vector<std::string>{"0:pop.dlg"});
    expectInStep();

    prompts.messages.clear();
    dialogs.files = {other / "window" / "pop.dlg"};
    // Importing the same window again is refused with the taken-name message, and the list keeps
    // one entry.
    commands->Run(tree_cmd::ImportSubWindow);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"子窗口“pop.dlg”已存在!!!"});
    EXPECT_EQ(model->Windows(WindowKind::SubWindow).size(), 1u);
}

TEST_F(TreeFixture, RefusedImportsChangeNothing)
{
    const fs::path other = base() / "other" / "window";
    fs::create_directories(other);
    ASSERT_TRUE(writeFile(other / "broken.drw", "not a document"));
    saveWindowFile(other / "huge.dlg", 900, 100);
    saveWindowFile(other / "old.drw", 800, 480);
    saveWindowFile(other / "wrong.dlg", 800, 480);
    openWith({"win0.drw"});
    // This old.drw differs from the one in the other folder, so an import must not replace it.
    saveWindowFile(windowDir() / "old.drw", 800, 480, {}, 2);
    const std::string staleBytes = readBytes(windowDir() / "old.drw");
    const auto filesBefore = windowFiles();

    struct Case {
        const char* what;
        int command;
        fs::path file;
    };
    const Case cases[] = {
        {"not a document", tree_cmd::ImportScreen, other / "broken.drw"},
        {"sub-window wider than the screen", tree_cmd::ImportSubWindow, other / "huge.dlg"},
        {"a file of that name is in the folder", tree_cmd::ImportScreen, other / "old.drw"},
        {"a sub-window offered as a screen", tree_cmd::ImportScreen, other / "wrong.dlg"},
    };
    for (const Case& c : cases) {
        prompts.messages.clear();
        dialogs.files = {c.file};
        commands->Run(c.command);
        // Each refused import shows exactly one message.
        EXPECT_EQ(prompts.messages.size(), 1u) << c.what;
    }
    EXPECT_EQ(windowFiles(), filesBefore);
    EXPECT_EQ(readBytes(windowDir() / "old.drw"), staleBytes);
    EXPECT_EQ(itemTexts(WindowKind::Screen), std::vector<std::string>{"0:win0.drw"});
    expectInStep();
}

TEST_F(TreeFixture, SpecialSubWindowsComeFromTheBaseFolderWithTheirPictures)
{
    const fs::path special = base() / "images" / "SpecialWindow";
    for (std::string_view name : kUndeletableSubWindows)
        saveWindowFile(special / hostName(name), 200, 100, {0, 0}, 1);
    // One too large for a 320 x 240 screen: it is shrunk to fit and centred.
    saveWindowFile(special / hostName("系统键盘.dlg"), 640, 240, {0, 0}, 1);
    ASSERT_TRUE(writeFile(special / "images" / "key.bmp", "key"));
    // The project's screen is 320 x 240, and it already has one of the special windows.
    openProject(makeProject({"win0.drw"}, {"数字键盘.dlg"}, 320, 240));

    commands->Run(tree_cmd::ImportSpecialSubWindows);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"特殊子窗口“数字键盘.dlg”已存在!!!"});
    // The window that was already there comes first; the imported ones follow in
    // kUndeletableSubWindows order.
    EXPECT_EQ(model->Windows(WindowKind::SubWindow),
              (std::vector<std::string>{"数字键盘.dlg", "系统键盘.dlg", "系统登陆.dlg", "权限警告.dlg", "密码错误.dlg",
                                        "串口1无响应.dlg", "串口2无响应.dlg"}));
    // Pictures in the special folder's images folder are copied into the project's UserPicture
    // folder.
    EXPECT_EQ(readBytes(projectDir() / "UserPicture" / "key.bmp"), "key");
    expectInStep();

    CDrawDoc* keyboard = app->FindDocByTitle("系统键盘.dlg");
    ASSERT_NE(keyboard, nullptr);
    // 640 x 240 is halved to 320 x 120, which keeps the ratio and fits the width. It is then
    // centred: (240 - 120) / 2 = 60.
    EXPECT_EQ(keyboard->m_nWindowWidth, 320);
    EXPECT_EQ(keyboard->m_nWindowHeight, 120);
    EXPECT_EQ(keyboard->m_ptWindowOrigin, (Point{0, 60}));
    CDrawDoc* login = app->FindDocByTitle("系统登陆.dlg");
    EXPECT_EQ(login->m_ptWindowOrigin, (Point{0, 0})) << "a window that fits keeps its place";

    // Each window already there has its own message, in the import's order.
    prompts.messages.clear();
    // A second import finds all seven present and reports each one, in import order, without
    // adding any.
    commands->Run(tree_cmd::ImportSpecialSubWindows);
    std::vector<std::string> each;
    for (std::string_view name : kUndeletableSubWindows)
        each.push_back("特殊子窗口“" + std::string(name) + "”已存在!!!");
    EXPECT_EQ(prompts.messages, each);
    EXPECT_EQ(model->Windows(WindowKind::SubWindow).size(), 7u);
}

TEST_F(TreeFixture, SpecialSubWindowImportKeepsADifferentFileOfThatName)
{
    const fs::path special = base() / "images" / "SpecialWindow";
    for (std::string_view name : kUndeletableSubWindows)
        saveWindowFile(special / hostName(name), 200, 100, {0, 0}, 1);
    openWith({"win0.drw"});
    // A deleted window's only copy, a folder of that name, and a file equal to the shipped one.
    saveWindowFile(windowDir() / hostName("系统键盘.dlg"), 300, 200, {10, 10}, 2);
    fs::create_directory(windowDir() / hostName("系统登陆.dlg"));
    ASSERT_TRUE(fs::copy_file(special / hostName("数字键盘.dlg"), windowDir() / hostName("数字键盘.dlg")));
    const std::string keptBytes = readBytes(windowDir() / hostName("系统键盘.dlg"));

    commands->Run(tree_cmd::ImportSpecialSubWindows);
    ASSERT_EQ(prompts.messages.size(), 1u) << "one report names every window kept out";
    const auto subs = model->Windows(WindowKind::SubWindow);
    for (const char* kept : {"系统键盘.dlg", "系统登陆.dlg"}) {
        // The failure note converts the name with gbkToUtf8Lossy so it prints readably.
        EXPECT_NE(prompts.messages[0].find(kept), std::string::npos) << gbkToUtf8Lossy(kept);
        EXPECT_EQ(std::count(subs.begin(), subs.end(), kept), 0) << "not listed over what it does not own";
    }
    EXPECT_EQ(readBytes(windowDir() / hostName("系统键盘.dlg")), keptBytes);
    EXPECT_TRUE(fs::is_directory(windowDir() / hostName("系统登陆.dlg")));
    EXPECT_EQ(std::count(subs.begin(), subs.end(), "数字键盘.dlg"), 1) << "the same bytes are taken as they are";
    // Seven special windows minus the two kept out leaves five listed.
    EXPECT_EQ(subs.size(), kUndeletableSubWindows.size() - 2);
    expectInStep();
}

// A rename to a name the list already holds is refused with one message for both kinds.
TEST_F(TreeFixture, RenameToATakenNameIsRefusedWithTheScreensMessage)
{
    openWith({"win0.drw", "b.drw"}, {"menu.dlg", "popup.dlg"});
    select(WindowKind::Screen, "win0.drw");
    dialogs.screen = {Dialogs::screenNamed("b")};
    // Both renames are refused with the screen wording, and the renamed windows stay open under
    // their old names.
    commands->Run(tree_cmd::ScreenProperties);
    select(WindowKind::SubWindow, "menu.dlg");
    dialogs.sub = {Dialogs::subNamed("popup", 400, 240, 200, 120, false)};
    commands->Run(tree_cmd::SubWindowProperties);
    EXPECT_EQ(prompts.messages,
              (std::vector<std::string>{"画面“b.drw”已存在,修改名字失败", "画面“popup.dlg”已存在,修改名字失败"}));
    EXPECT_TRUE(isOpen("win0.drw"));
    EXPECT_TRUE(isOpen("menu.dlg"));
}

TEST_F(TreeFixture, SubWindowPropertiesMoveTheWindowAndItsObjects)
{
    openWith({"win0.drw"}, {"pop.dlg", "系统键盘.dlg"});
    CDrawDoc* pop = app->FindDocByTitle("pop.dlg");
    ASSERT_NE(pop, nullptr);
    // The sub-window starts at 400 x 240 at (200, 120).
    ASSERT_EQ(pop->m_ptWindowOrigin, (Point{200, 120}));
    // Measured from the origin plus 38, the object spans (0, 0)-(100, 50).
    pop->AddObject(std::make_unique<CDrawRect>(Rect{38 + 200, 38 + 120, 38 + 300, 38 + 170}));

    select(WindowKind::SubWindow, "pop.dlg");
    dialogs.sub = {[](SubWindowDialogValues& v) {
        v.x = 0;
        v.y = 0;
        v.width = 800;
        v.height = 480;
        v.modeless = 1;
        return true;
    }};
    commands->Run(tree_cmd::SubWindowProperties);
    const SubWindowDialogValues& shown = dialogs.subSeen.at(0);
    EXPECT_EQ(shown.name, "pop");
    EXPECT_EQ(shown.width, 400u);
    EXPECT_EQ(shown.system, 0);
    EXPECT_EQ(pop->m_ptWindowOrigin, (Point{0, 0}));
    EXPECT_EQ(pop->m_nWindowWidth, 800);
    // The window doubles on both axes (400 to 800, 240 to 480). The object becomes (0, 0)-(200,
    // 100) and is shifted by the new origin plus 38.
    EXPECT_EQ(pop->m_objects.front()->m_rcPosition, (Rect{38, 38, 38 + 200, 38 + 100})) << "moved and doubled";
    EXPECT_EQ(pop->Setting(settings::kModeless), 1);
    EXPECT_FALSE(pop->IsModified()) << "saved";

    // A system sub-window keeps its name and its third layer.
    select(WindowKind::SubWindow, "系统键盘.dlg");
    dialogs.sub = {Dialogs::subNamed("keys", 100, 100, 0, 0, false)};
    prompts.messages.clear();
    commands->Run(tree_cmd::SubWindowProperties);
    // For a system window the dialog reports it as system, with its third layer on.
    EXPECT_EQ(dialogs.subSeen.at(1).system, 1);
    EXPECT_EQ(dialogs.subSeen.at(1).thirdLayer, 1);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"禁止修改<系统键盘.dlg>的名字"});
    // The name change is refused and the window is still listed.
    EXPECT_GE(model->FindWindow(WindowKind::SubWindow, "系统键盘.dlg"), 0);
    expectInStep();
}

TEST_F(TreeFixture, ClickingAnItemActivatesOrOpensItsDocument)
{
    openWith({"win0.drw", "b.drw"});
    (void)app->m_pWindowTemplate->CloseDocument(app->FindDocByTitle("b.drw")); // the template's own document
    MC8051StopRequest = 0;

    commands->Open({TreeItemKind::Screen, 0});
    // Clicking a closed window's item opens it and activates it.
    commands->Open({TreeItemKind::Screen, 1});
    // Both values are zeroed so the simulator's rebuild can be seen setting them.
    app->m_bLoadSavedVars = 0;
    app->m_nTimer0Period = 0;
    commands->Open({TreeItemKind::Simulator, -1});
    // The simulator item asks for a start, which its rebuild serves (timer 0 back at 50 ms).
    EXPECT_EQ(app->m_bLoadSavedVars.load(), 0);
    EXPECT_EQ(app->m_nTimer0Period.load(), 50);
    EXPECT_EQ(MC8051StopRequest.load(), 1);
    // A folder click adds nothing to the activated list.
    commands->Open({TreeItemKind::ScreensFolder, -1});
    EXPECT_EQ(host.activated, (std::vector<std::string>{"win0.drw", "b.drw", "模拟LCD/VGA显示屏"}));
    EXPECT_TRUE(isOpen("b.drw"));

    commands->Open({TreeItemKind::Root, -1});
    ASSERT_EQ(host.activated.size(), 4u);
    // The root activates the project document, whose title is the project file's full path in GBK.
    EXPECT_EQ(app->ProjectDoc()->GetTitle(), utf8ToGbk((projectDir() / "demo.hmi").string()).value());

    host.activated.clear();
    // In run mode the simulator item opens nothing.
    host.runMode = true;
    commands->Open({TreeItemKind::Simulator, -1});
    // While compiling, item clicks and tree commands are ignored, so the new-screen dialog is
    // never shown.
    app->m_bCompiling = 1;
    commands->Open({TreeItemKind::Screen, 0});
    dialogs.screen = {Dialogs::screenNamed("x")};
    commands->Run(tree_cmd::NewScreen);
    app->m_bCompiling = 0;
    EXPECT_TRUE(host.activated.empty()) << "the simulator while it shows, anything while compiling";
    EXPECT_TRUE(dialogs.screenSeen.empty());
}
