// Undo ring, hit test, name lists, project defaults and the broadcasts of the document.
#include <gtest/gtest.h>
#include "tests/fixtures/settings_bytes.h"

#include <optional>
#include <string>
#include <vector>

#include "model/document/document_environment.h"
#include "model/document/draw_doc.h"
#include "model/document/ui_prompts.h"
#include "platform/files/atomic_file.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/model/undo_copies.h"
#include "tests/fixtures/result_check.h"

using namespace qv;

namespace {

// The document owns the shape once added; the returned pointer stays valid only while the object
// remains in m_objects.
CDrawObj* addShape(CDrawDoc& doc, ShapeKind kind, Rect r, bool control = false)
{
    auto s = std::make_unique<CDrawRect>(r);
    s->SetKind(kind);
    s->m_bControl = control ? 1 : 0;
    return doc.AddObject(std::move(s));
}

// Traced: 108 snapshots fill slots 0..107 with depth 107; the 109th wraps the slot to 0 while
// depth stays 107, so the ring has 108 slots and the depth is capped there.
TEST(DocumentUndo, RingWrapsAndCapsTheDepth)
{
    CDrawDoc doc;
    EXPECT_EQ(doc.m_nUndoDepth, -1);
    EXPECT_EQ(doc.m_nUndoSlot, -1);
    doc.TakeUndoSnapshot();
    EXPECT_EQ(doc.m_nUndoDepth, 0);
    EXPECT_EQ(doc.m_nUndoSlot, 0);
    for (int i = 1; i < 108; ++i)
        doc.TakeUndoSnapshot();
    EXPECT_EQ(doc.m_nUndoSlot, 107);
    EXPECT_EQ(doc.m_nUndoDepth, 107);
    doc.TakeUndoSnapshot();
    EXPECT_EQ(doc.m_nUndoSlot, 0);
    EXPECT_EQ(doc.m_nUndoDepth, 107);

    // With m_nSnapshotLock set to 1 the snapshot is skipped and the slot stays at 0.
    doc.m_nSnapshotLock = 1;
    doc.TakeUndoSnapshot();
    EXPECT_EQ(doc.m_nUndoSlot, 0);
}

TEST(DocumentUndo, UndoAndRedoStepTheRing)
{
    CDrawDoc doc;
    doc.SnapshotAndSetModified();                      // empty
    addShape(doc, ShapeKind::Rectangle, {0, 0, 10, 10});
    doc.SnapshotAndSetModified();                      // one shape
    addShape(doc, ShapeKind::Ellipse, {0, 0, 20, 20});
    doc.SnapshotAndSetModified();                      // two shapes

    // Back to the one-shape snapshot: depth drops from 2 to 1 and one redo becomes available.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.m_objects.size(), 1u);
    EXPECT_EQ(doc.m_nUndoDepth, 1);
    EXPECT_EQ(doc.m_nRedoCount, 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.m_objects.empty());
    EXPECT_FALSE(doc.Undo());                          // depth 0: nothing happens
    EXPECT_EQ(doc.m_nUndoSlot, 0);

    ASSERT_TRUE(doc.Redo());
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.m_objects.size(), 2u);
    EXPECT_FALSE(doc.Redo());                          // redo count 0: nothing happens
    EXPECT_TRUE(doc.IsModified());

    ASSERT_TRUE(doc.Undo());
    doc.SnapshotAndSetModified();                      // a new edit ends the redo road
    EXPECT_EQ(doc.m_nRedoCount, 0);
}

// After 109 snapshots the newest sits in slot 0; one undo must wrap to slot 107, which holds the
// shape with left edge 107 from the loop's last pass.
TEST(DocumentUndo, UndoWrapsBelowSlotZero)
{
    CDrawDoc doc;
    for (int i = 0; i < 108; ++i) {
        doc.m_objects.clear();
        addShape(doc, ShapeKind::Rectangle, {i, 0, i + 1, 1});
        doc.TakeUndoSnapshot();
    }
    doc.m_objects.clear();
    addShape(doc, ShapeKind::Rectangle, {500, 0, 501, 1});
    doc.TakeUndoSnapshot();                            // slot 0 again
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.m_nUndoSlot, 107);
    EXPECT_EQ(doc.m_objects.front()->m_rcPosition.left, 107);
}

TEST(DocumentUndo, AFreshDocumentHasNothingToUndo)
{
    CDrawDoc doc;
    addShape(doc, ShapeKind::Rectangle, {0, 0, 10, 10});
    // Objects added without any snapshot leave the depth at -1, so there is nothing to undo.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(doc.m_objects.size(), 1u);               // never replaced by an empty slot
}

TEST(DocumentUndo, SnapshotsAreShapesWithoutControlFlagOrRunState)
{
    CDrawDoc doc;
    CDrawObj* button = addShape(doc, ShapeKind::Button, {0, 0, 10, 10}, true);
    button->m_nRunState = 1;
    button->m_bLocked = 1;
    doc.AddObject(std::make_unique<CDrawObj>(Rect{5, 5, 6, 6}));
    doc.TakeUndoSnapshot();
    // Taken again with nothing changed but what a snapshot leaves out: the copies are shared,
    // and the live objects keep their flag and state.
    doc.TakeUndoSnapshot();
    EXPECT_EQ(doc.m_undoRing[1][0].get(), doc.m_undoRing[0][0].get());
    EXPECT_EQ(doc.m_undoRing[1][1].get(), doc.m_undoRing[0][1].get());
    EXPECT_EQ(button->m_bControl, 1);
    EXPECT_EQ(button->m_nRunState, 1);
    // The empty document goes into slot 2, so the undo returns slot 1, whose objects are the
    // copies shared with slot 0.
    doc.m_objects.clear();
    doc.TakeUndoSnapshot();
    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.m_objects.size(), 2u);
    const CDrawObj& restored = *doc.m_objects[0];
    EXPECT_EQ(restored.ClassName(), "CDrawRect");
    EXPECT_EQ(restored.m_bControl, 0);   // the painter sets it again
    EXPECT_EQ(restored.m_nRunState, 0);
    // Locked is kept by a snapshot, unlike the control flag and the run state.
    EXPECT_EQ(restored.m_bLocked, 1);
    EXPECT_EQ(restored.Kind(), ShapeKind::Button);
    EXPECT_EQ(restored.m_pOwnerDoc, &doc);
    EXPECT_EQ(doc.m_objects[1]->ClassName(), "CDrawRect");
    // The restored objects are copies: the ring still holds its own.
    EXPECT_NE(doc.m_objects[0].get(), doc.m_undoRing[0][0].get());
}

// A slot taken again copies into the objects it holds where the classes match; what it then
// gives back is the document as it was, whatever the slot held before: more or fewer
// objects, the other class in a place, other texts and pictures.
TEST(DocumentUndo, ASlotTakenAgainHoldsAFullCopy)
{
    // Setting slot and depth back to -1 makes the next snapshot land in slot 0 again, over the
    // objects it already holds.
    const auto retakeSlotZero = [](CDrawDoc& doc) {
        doc.m_nUndoSlot = -1;
        doc.m_nUndoDepth = -1;
        doc.TakeUndoSnapshot();
    };
    CDrawDoc doc;
    CDrawObj* first = addShape(doc, ShapeKind::Button, {0, 0, 10, 10}, true);
    first->m_strFiles = {"a.bmp", "b.bmp"};
    doc.AddObject(std::make_unique<CDrawObj>(Rect{5, 5, 6, 6}));
    addShape(doc, ShapeKind::Ellipse, {1, 1, 2, 2});
    retakeSlotZero(doc);

    // Slot 0 first holds three objects; it is taken again with three, then fewer, then more, and
    // the second and third places switch between CDrawObj and CDrawRect.
    for (const std::size_t kept : {std::size_t{3}, std::size_t{1}, std::size_t{4}}) {
        doc.m_objects.clear();
        CDrawObj* button = addShape(doc, ShapeKind::Indicator, {7, 7, 9, 9}, true);
        button->m_strName = "lamp " + std::to_string(kept);
        button->m_strFiles = {"on.bmp"};
        button->m_nRunState = static_cast<std::int32_t>(kept);
        for (std::size_t i = 1; i < kept; ++i) {
            if (i == 1)
                addShape(doc, ShapeKind::Text, {0, 0, 3, 3}); // a CDrawRect where a CDrawObj was
            else
                doc.AddObject(std::make_unique<CDrawObj>(Rect{0, 0, 4, 4}));
        }
        // Recorded before the slot is taken again, to compare with what the slot gives back.
        const std::string taken = test::undoCopyBytes(doc);
        retakeSlotZero(doc);
        // Edits after the snapshot that the restore must undo: an extra object and the first
        // object's cleared file list.
        addShape(doc, ShapeKind::Rectangle, {30, 30, 40, 40});
        doc.m_objects.front()->m_strFiles.clear();
        doc.RestoreUndoSnapshot();
        EXPECT_EQ(doc.SerializeToBytes(), taken) << kept;
        ASSERT_EQ(doc.m_objects.size(), kept);
        // The run state was set non-zero but a snapshot drops it, so the restored object has 0.
        EXPECT_EQ(doc.m_objects.front()->m_nRunState, 0);
        for (const auto& obj : doc.m_undoRing[0])
            EXPECT_EQ(obj->m_pOwnerDoc, &doc);
    }
}

// Forgetting the history keeps one snapshot: the document as it is, also where it changed
// after its last snapshot without taking one (a variable renumbered deep in a block, the
// stacking order). An edit after it undoes back to exactly that, as the ring keeps objects.
TEST(DocumentUndo, ResetHistoryKeepsTheDocumentAsItIs)
{
    CDrawDoc doc;
    addShape(doc, ShapeKind::Button, {0, 0, 10, 10}, true);
    addShape(doc, ShapeKind::Ellipse, {1, 1, 2, 2});
    doc.AddObject(std::make_unique<CDrawObj>(Rect{5, 5, 6, 6}));
    for (int edit = 0; edit < 3; ++edit) {
        doc.m_objects[0]->m_rcPosition.right += 1;
        doc.SnapshotAndSetModified();
    }
    // Changes made without a snapshot: a byte at the end of the parameter block and the run state,
    // besides the stacking order.
    doc.m_objects[0]->m_Params[kParamBlockSize - 1] = 0x5A;
    doc.m_objects[0]->m_nRunState = 3;
    std::swap(doc.m_objects[1], doc.m_objects[2]);
    const std::string atReset = test::undoCopyBytes(doc);

    doc.ResetUndoHistory();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());

    // The first edit after the reset; undo must return to the reset state, not to any of the three
    // earlier snapshots.
    doc.m_objects[0]->m_rcPosition.left = 50;
    doc.m_objects[0]->m_nRunState = 0;
    doc.SnapshotAndSetModified();
    ASSERT_TRUE(doc.Undo());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.SerializeToBytes(), atReset);
    // The run state 3 set before the reset is not kept by a snapshot, so the restored object has
    // 0.
    EXPECT_EQ(doc.m_objects[0]->m_nRunState, 0);
    EXPECT_EQ(doc.m_objects[1]->ClassName(), "CDrawRect");
}

// Records what the document calls on its views: the update count, deselections removed from
// selection and the last scroll extent; runMode is what IsRunMode reports.
struct SelectingView : DocumentView {
    void OnUpdate(DocumentView*, int, CDrawObj*) override { ++updates; }
    void Deselect(CDrawObj* obj) override { std::erase(selection, obj); }
    void SetScrollExtent(Size s) override { extent = s; }
    bool IsRunMode() const override { return runMode; }
    std::vector<CDrawObj*> selection;
    Size extent;
    int updates = 0;
    bool runMode = false;
};

TEST(DocumentUndo, RestoreClearsSelectionsOfReplacedObjects)
{
    CDrawDoc doc;
    SelectingView view;
    doc.AddView(&view);
    CDrawObj* s = addShape(doc, ShapeKind::Rectangle, {0, 0, 10, 10});
    // Two snapshots make one undo possible; the undo swaps the live shape for a copy, so the old
    // pointer must leave the selection.
    doc.TakeUndoSnapshot();
    doc.TakeUndoSnapshot();
    view.selection = {s};
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(view.selection.empty());
    EXPECT_GT(view.updates, 0);
}

TEST(DocumentObjects, FindObjectAtPrefersControlsThenTopmost)
{
    CDrawDoc doc;
    CDrawObj* control = addShape(doc, ShapeKind::Button, {0, 0, 100, 100}, true);
    CDrawObj* shapeAbove = addShape(doc, ShapeKind::Rectangle, {0, 0, 120, 100});
    CDrawObj* topShape = addShape(doc, ShapeKind::Rectangle, {150, 0, 200, 50});
    addShape(doc, ShapeKind::Rectangle, {150, 0, 200, 50});
    CDrawObj* topmost = doc.m_objects.back().get();
    // At (50, 50) both the control and the later, wider shape are hit, and the control wins; at
    // (110, 50) only the wide shape is; at (160, 10) two equal shapes are, and the one added last
    // wins.
    EXPECT_EQ(doc.FindObjectAt({50, 50}), control);
    EXPECT_EQ(doc.FindObjectAt({2, 2}), control);      // a round shape is hit by its whole box
    EXPECT_EQ(doc.FindObjectAt({110, 50}), shapeAbove);
    EXPECT_EQ(doc.FindObjectAt({160, 10}), topmost);
    EXPECT_NE(doc.FindObjectAt({160, 10}), topShape);
    EXPECT_EQ(doc.FindObjectAt({300, 300}), nullptr);
    EXPECT_EQ(doc.FindObjectAt({INT32_MAX, INT32_MAX}), nullptr);
}

TEST(DocumentObjects, RemoveObjectLeavesEverySelection)
{
    CDrawDoc doc;
    SelectingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    CDrawObj* s = addShape(doc, ShapeKind::Rectangle, {0, 0, 1, 1});
    a.selection = b.selection = {s};
    // RemoveObject hands back ownership, so s stays alive through taken for the second call below.
    auto taken = doc.RemoveObject(s);
    EXPECT_EQ(taken.get(), s);
    EXPECT_TRUE(doc.m_objects.empty());
    EXPECT_TRUE(a.selection.empty() && b.selection.empty());
    // An object not in the list still leaves every selection.
    a.selection = {s};
    EXPECT_EQ(doc.RemoveObject(s), nullptr);
    EXPECT_TRUE(a.selection.empty());
}

// An environment with a project folder, scripted prompts and recorded calls.
struct FakeEnvironment : DocumentEnvironment, UiPrompts, ObjectVarReferenceOps {
    // Registers itself as the document environment for its lifetime and clears it on destruction;
    // the prompts and variable-reference operations it gives are itself, so their calls land in
    // the fields below.
    FakeEnvironment() { setDocumentEnvironment(this); }
    ~FakeEnvironment() override { setDocumentEnvironment(nullptr); }

    Size ProjectResolution() const override { return {640, 480}; }
    Point PageMargins() const override { return margins; }
    void SetPageMargins(Point m) override { margins = m; }
    Size DesktopSize() const override { return desktop; }
    std::filesystem::path ProjectFolder() const override { return folder; }
    bool OpenWindowDocument(const std::filesystem::path& f) override { opened.push_back(f); return true; }
    void SetProgress(int p) override { progress.push_back(p); }
    void ResetCurrentTool() override { ++toolResets; }
    void WriteSysVarHeader() override { ++headerWrites; }
    UiPrompts* Prompts() override { return this; }
    ObjectVarReferenceOps* VarReferenceOps() override { return this; }

    void ShowMessage(std::string_view text, Icon) override { messages.emplace_back(text); }
    // Every question is answered yes.
    bool AskYesNo(std::string_view) override { return true; }
    // Empty means the colour dialog was cancelled.
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return chosenColor; }

    void RenumberAfterVarDelete(CDrawObj& o, int row) override { calls.push_back("delete " + std::to_string(row)); }
    void ClearVarReferences(CDrawObj&) override { calls.push_back("clear"); }
    void RefreshVarReferences(CDrawObj&, std::string_view) override { calls.push_back("refresh"); }
    void RenumberAfterVarSwap(CDrawObj&, int row) override { calls.push_back("swap " + std::to_string(row)); }
    void RenumberAfterVarMove(CDrawObj&, int t) override { calls.push_back("move " + std::to_string(t)); }
    void UpdateCurveAddressMax(CDrawObj&) override { calls.push_back("curve"); }
    void UpdateStringAddressMax(CDrawObj&) override { calls.push_back("string"); }
    void RescaleRect(CDrawObj&, int, int, int, int, int, int) override { calls.push_back("rescale"); }

    Point margins{38, 38};
    Size desktop{1024, 768};
    std::filesystem::path folder;
    std::vector<std::filesystem::path> opened;
    std::vector<int> progress;
    int toolResets = 0;
    int headerWrites = 0;
    std::vector<std::string> messages;
    std::optional<std::uint32_t> chosenColor;
    std::vector<std::string> calls;
};

TEST(DocumentNames, ListsAreEditedAndSavedAtOnce)
{
    test::TempDir dir;
    FakeEnvironment env;
    CDrawDoc doc;
    // Saving first gives the document a path, so each list edit below can save straight away; the
    // reopened copy shows they were written.
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(dir / "工程.hmi")));
    EXPECT_TRUE(doc.AddScreenName("主画面.drw"));
    EXPECT_TRUE(doc.AddScreenName("画面2.drw"));
    EXPECT_TRUE(doc.AddSubWindowName("主画面.drw"));
    EXPECT_TRUE(doc.AddSubWindowName("键盘.dlg"));

    EXPECT_EQ(doc.GetWindowIndex("画面2.drw"), 1);
    EXPECT_EQ(doc.GetWindowIndex("主画面.drw"), 0);     // the screen list is asked first
    EXPECT_EQ(doc.GetWindowIndex("键盘.dlg"), 1);       // counted within the sub-window list
    EXPECT_EQ(doc.GetWindowIndex("无.drw"), -1);

    EXPECT_TRUE(doc.RenameWindow("主画面.drw", "首页.drw")); // first match in each list
    EXPECT_EQ(doc.m_screenNames[0]->m_strName, "首页.drw");
    EXPECT_EQ(doc.m_subWindowNames[0]->m_strName, "首页.drw");
    EXPECT_TRUE(doc.RemoveScreenName("画面2.drw"));
    EXPECT_TRUE(doc.RemoveSubWindowName("不存在.dlg")); // nothing removed, still saved

    CDrawDoc reopened;
    ASSERT_TRUE(Succeeded(reopened.OnOpenDocument(dir / "工程.hmi")));
    ASSERT_EQ(reopened.m_screenNames.size(), 1u);
    EXPECT_EQ(reopened.m_screenNames[0]->m_strName, "首页.drw");
    EXPECT_EQ(reopened.m_subWindowNames.size(), 2u);
    // Each edit was saved, so the document is not left modified.
    EXPECT_FALSE(doc.IsModified());
}

TEST(DocumentNames, FailedSavesAreReportedAndARenameIsTakenBack)
{
    test::TempDir dir;
    FakeEnvironment env;
    CDrawDoc doc;
    ASSERT_TRUE(Succeeded(doc.OnSaveDocument(dir / "工程.hmi")));
    ASSERT_TRUE(doc.AddScreenName("主画面.drw"));
    ASSERT_TRUE(doc.AddSubWindowName("主画面.drw"));
    // A folder in the file's place: every save fails.
    std::filesystem::remove(dir / "工程.hmi");
    std::filesystem::create_directory(dir / "工程.hmi");

    // A failed rename is taken back in both lists and leaves the document unmodified.
    EXPECT_FALSE(doc.RenameWindow("主画面.drw", "首页.drw"));
    EXPECT_EQ(doc.m_screenNames[0]->m_strName, "主画面.drw");
    EXPECT_EQ(doc.m_subWindowNames[0]->m_strName, "主画面.drw");
    EXPECT_FALSE(doc.IsModified()) << "nothing changed";

    EXPECT_FALSE(doc.AddScreenName("画面2.drw"));
    EXPECT_EQ(doc.m_screenNames.size(), 2u) << "kept in memory";
    EXPECT_TRUE(doc.IsModified()) << "so closing asks to save it";
    // One message per failed save: the rename and the add.
    EXPECT_EQ(env.messages.size(), 2u);
}

struct RecordingTree : ProjectTreeSink {
    void AddScreenItem(std::string_view t) override { screens.emplace_back(t); }
    void AddSubWindowItem(std::string_view t) override { subWindows.emplace_back(t); }
    std::vector<std::string> screens, subWindows;
};

TEST(DocumentNames, ProjectTreeListsAndOpensEveryWindow)
{
    test::TempDir dir;
    FakeEnvironment env;
    env.folder = dir.path();
    CDrawDoc doc;
    for (const char* n : {"主画面.drw", "画面2.drw"})
        doc.m_screenNames.push_back(std::make_unique<CDrawObj>(std::string(n)));
    for (const char* n : {"键盘.dlg", "..\\..\\逃逸.dlg"})
        doc.m_subWindowNames.push_back(std::make_unique<CDrawObj>(std::string(n)));
    RecordingTree tree;
    doc.FillProjectTree(tree);
    // Each item is its index within its own list, a colon and the name.
    EXPECT_EQ(tree.screens, (std::vector<std::string>{"0:主画面.drw", "1:画面2.drw"}));
    EXPECT_EQ(tree.subWindows, (std::vector<std::string>{"0:键盘.dlg", "1:..\\..\\逃逸.dlg"}));
    // A name that would leave the window folder is never opened.
    ASSERT_EQ(env.opened.size(), 3u);
    EXPECT_EQ(env.opened[0], dir.path() / "window" / u8"主画面.drw");
    // Four names give steps of 100 / 4 = 25, the escaping name included, then 0 once the fill
    // ends.
    EXPECT_EQ(env.progress, (std::vector<int>{25, 50, 75, 100, 0}));
}

TEST(DocumentProject, NewDocumentAndNewProjectDefaults)
{
    FakeEnvironment env;
    CDrawDoc doc;
    EXPECT_EQ(doc.m_nWindowWidth, 640);
    EXPECT_EQ(doc.m_sizeDoc, (Size{1280, 960}));
    EXPECT_EQ(doc.m_paperColor, 0x00FFFF00u);
    EXPECT_EQ(doc.m_TouchCalibration[0], 0x88);
    EXPECT_EQ(doc.m_serial, SerialParams{});
    EXPECT_EQ(doc.m_serial[0], 1);
    EXPECT_EQ(doc.m_serial[9], 9600);
    EXPECT_EQ(test::storedInt(doc, 168), 6);
    EXPECT_EQ(test::storedInt(doc, 196), 200);
    EXPECT_EQ(test::storedInt(doc, 112), 0);

    // Sets up a 16-entry parallel variable table, the format word and the settings below, and
    // writes the system-variable header once.
    doc.InitSystemVariables();
    EXPECT_EQ(doc.m_varTable.size(), 16u);
    EXPECT_TRUE(doc.m_varTable.IsParallel());
    EXPECT_EQ(doc.m_nFormatWord, 19u);
    struct Slot {
        std::size_t offset;
        std::int32_t value;
    };
    const Slot slots[] = {{4, 0}, {8, 1}, {12, 2}, {24, 6}, {36, 5}, {64, 15}, {112, 1}, {116, 128}, {120, 8}, {124, 128}};
    for (const auto& s : slots)
        EXPECT_EQ(test::storedInt(doc, s.offset), s.value) << s.offset;
    EXPECT_EQ(doc.m_ProjectSettings[71], 1);
    EXPECT_EQ(env.headerWrites, 1);
}

TEST(DocumentProject, ExtentsFollowResolutionAndDesktop)
{
    FakeEnvironment env;
    CDrawDoc doc;
    SelectingView view;
    doc.AddView(&view);
    doc.FitViewsToDesktop();                    // 640x480 is not the desktop
    EXPECT_EQ(view.extent, (Size{1280, 960}));
    EXPECT_EQ(env.margins, (Point{38, 38}));
    env.desktop = {640, 480};
    doc.FitViewsToDesktop();
    // With the desktop equal to the 640x480 resolution the views get a zero extent and the margins
    // drop to 0; restoring gives back 1280x960 and 38, 38.
    EXPECT_EQ(view.extent, (Size{0, 0}));
    EXPECT_EQ(env.margins, (Point{0, 0}));
    doc.RestoreViewMargins();
    EXPECT_EQ(view.extent, (Size{1280, 960}));
    EXPECT_EQ(env.margins, (Point{38, 38}));
}

TEST(DocumentProject, BackgroundColourCommand)
{
    FakeEnvironment env;
    CDrawDoc doc;
    SelectingView view;
    doc.AddView(&view);
    env.chosenColor = std::nullopt;              // cancelled
    doc.OnBackgroundColor();
    EXPECT_EQ(doc.m_paperColor, CDrawDoc::kDefaultPaperColor);
    EXPECT_FALSE(doc.IsModified());
    env.chosenColor = 0x00112233;
    doc.OnBackgroundColor();
    EXPECT_EQ(doc.m_paperColor, 0x00112233u);
    EXPECT_TRUE(doc.IsModified());
    // Depth 0 after the first accepted colour: the command takes one snapshot.
    EXPECT_EQ(doc.m_nUndoDepth, 0);
    // The tool is reset on both calls, the cancelled one included.
    EXPECT_EQ(env.toolResets, 2);
    // Undo steps the objects back, never the paper.
    env.chosenColor = 0x00445566;
    doc.OnBackgroundColor();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.m_paperColor, 0x00445566u);

    // Not for the project document, nor in run mode.
    for (auto setUp : {+[](CDrawDoc& d, SelectingView&) { d.m_bIsProjectDoc = 1; },
                       +[](CDrawDoc&, SelectingView& v) { v.runMode = true; }}) {
        CDrawDoc other;
        SelectingView v;
        other.AddView(&v);
        setUp(other, v);
        env.chosenColor = 0x00445566;
        other.OnBackgroundColor();
        // Neither a project document nor a document shown in run mode may change its background,
        // and the colour stays the default.
        EXPECT_FALSE(other.CanChangeBackground());
        EXPECT_EQ(other.m_paperColor, CDrawDoc::kDefaultPaperColor);
    }
}

TEST(DocumentUndo, RestoredCopiesLookTheirVariablesUpAgain)
{
    FakeEnvironment env;
    CDrawDoc doc;
    addShape(doc, ShapeKind::Button, {0, 0, 1, 1}, true);
    addShape(doc, ShapeKind::Curve, {0, 0, 1, 1}, true);
    doc.TakeUndoSnapshot();
    doc.TakeUndoSnapshot();
    env.calls.clear();
    ASSERT_TRUE(doc.Undo());
    // Each of the two restored objects asks once to look its variables up again.
    EXPECT_EQ(env.calls, (std::vector<std::string>{"refresh", "refresh"}));
}

TEST(DocumentProject, BroadcastsReachEveryObject)
{
    FakeEnvironment env;
    CDrawDoc doc;
    addShape(doc, ShapeKind::Button, {0, 0, 1, 1}, true);
    addShape(doc, ShapeKind::Curve, {0, 0, 1, 1}, true);
    doc.RenumberAfterVarDelete(3);
    doc.RenumberAfterVarSwap(4);
    doc.RenumberAfterVarMove(5);
    doc.ClearVarReferences();
    doc.RefreshVarReferences("");
    doc.UpdateCurveAddressMax();
    doc.UpdateStringAddressMax();
    doc.RescaleObjects(800, 480, 1024, 600, 0, 0);
    // Each broadcast reaches both objects in list order, so every call appears twice in a row.
    const std::vector<std::string> expected{"delete 3", "delete 3", "swap 4", "swap 4", "move 5", "move 5",
                                            "clear", "clear", "refresh", "refresh", "curve", "curve",
                                            "string", "string", "rescale", "rescale"};
    EXPECT_EQ(env.calls, expected);
}

TEST(DocumentProject, SaveToWindowFolderUsesTheTitle)
{
    test::TempDir dir;
    FakeEnvironment env;
    env.folder = dir.path();
    std::filesystem::create_directories(dir.path() / "window");
    CDrawDoc doc;
    doc.SetTitle("画面1.drw");
    // The file is named from the document's title and written into the project's window folder.
    ASSERT_TRUE(doc.SaveToWindowFolder());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "window" / u8"画面1.drw"));
    EXPECT_EQ(doc.GetTitle(), "画面1.drw");

    // No window folder: the failure is shown, nothing is created.
    std::filesystem::remove_all(dir.path() / "window");
    // With the window folder gone the save fails and shows exactly one message.
    EXPECT_FALSE(doc.SaveToWindowFolder());
    EXPECT_EQ(env.messages.size(), 1u);
}

} // namespace
