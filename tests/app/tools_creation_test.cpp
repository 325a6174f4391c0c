// Creation tools driven by real mouse events: what a drag makes, the small-drag rule (with
// lines judged by their length), presses outside the window area, and every kind of the
// drawing and controls bars made, painted and saved.
#include "app/commands/menu_layout.h"
#include "app/drawing_tools/tool_commands.h"
#include "app/drawing_tools/tool_shapes.h"
#include "tests/app/view_fixture.h"
#include "tests/fixtures/result_check.h"

#include <fstream>
#include <functional>
#include <set>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Values put in CEditTool::s_nCurShape to choose the creation tool; the tests below check that 2
// makes a ShapeKind::Rectangle, and the SmallDrag cases judge 1 by its length as a line.
constexpr int kRectangleShape = 2;
constexpr int kLineShape = 1;

using CreationTool = ViewFixture;

// A press at (100,100) and release at (260,190) stores Rect{260,190,100,100}: the release point
// fills the first two fields and the press point the last two, and the save below must carry that
// order through unchanged.
TEST_F(CreationTool, RectangleDragMakesOneSelectedObjectThatSavesAndReloadsUnchanged)
{
    CEditTool::s_nCurShape = kRectangleShape;
    drag({100, 100}, {260, 190});

    ASSERT_EQ(doc->m_objects.size(), 1u);
    CDrawObj* obj = doc->m_objects.front().get();
    EXPECT_EQ(obj->Kind(), ShapeKind::Rectangle);
    // The drag moves the first corner: the stored position is as dragged, not normalised.
    EXPECT_EQ(obj->m_rcPosition, (Rect{260, 190, 100, 100}));
    EXPECT_EQ(view->m_selList, std::vector<CDrawObj*>{obj});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nUndoDepth, 1);
    EXPECT_EQ(CEditTool::s_nCurShape, kRectangleShape) << "a real drag keeps the tool for the next object";

    const fs::path file = dir.path() / "saved.drw";
    ASSERT_TRUE(Succeeded(doc->OnSaveDocument(file)));
    CDrawDoc reloaded;
    ASSERT_TRUE(Succeeded(reloaded.OnOpenDocument(file)));
    ASSERT_EQ(reloaded.m_objects.size(), 1u);
    EXPECT_EQ(reloaded.m_objects.front()->m_rcPosition, obj->m_rcPosition);
    // Comparing the serialized bytes catches any field besides the position that the save and
    // reload would alter.
    EXPECT_EQ(reloaded.SerializeToBytes(), doc->SerializeToBytes());
}

TEST_F(CreationTool, UndoGoesBackToTheEmptyScreen)
{
    CEditTool::s_nCurShape = kRectangleShape;
    drag({100, 100}, {200, 200});
    ASSERT_EQ(doc->m_objects.size(), 1u);
    view->SelectShape(nullptr);
    // The single creation is the only undo step, so one undo empties the screen and a second has
    // nothing left to return to.
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(doc->m_objects.empty());
    EXPECT_FALSE(doc->Undo()) << "the first snapshot is the bottom of the ring";
}

// A release that comes with no move before it (the pen of a touch panel, a fast flick) still
// keeps the new object as an edit: modified and one undo step, so no close loses it unasked.
TEST_F(CreationTool, AnObjectMadeWithoutMovesIsAnEdit)
{
    CEditTool::s_nCurShape = kRectangleShape;
    CEditTool* tool = CEditTool::GetToolForShape(kRectangleShape);
    ASSERT_NE(tool, nullptr);
    // Calling the tool's handlers directly skips every mouse-move event between the press and the
    // release.
    tool->OnLButtonDown(*view, 0, {100, 100});
    tool->OnLButtonUp(*view, 0, {200, 180});
    ASSERT_EQ(doc->m_objects.size(), 1u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_nUndoDepth, 1);
}

// One drag case: the shape put in s_nCurShape, the press and release points, and whether an object
// must result.
struct SmallDragCase {
    const char* name;
    int shape;
    Point from;
    Point to;
    bool kept;
};

class SmallDrag : public ViewFixture, public ::testing::WithParamInterface<SmallDragCase> {};

TEST_P(SmallDrag, KeepsOnlyObjectsOfSomeSize)
{
    const SmallDragCase& c = GetParam();
    // The object under some of the drags lets the dropped cases check that a release on an object
    // selects it.
    CDrawObj* under = addObject({300, 300, 400, 400});
    CEditTool::s_nCurShape = c.shape;
    drag(c.from, c.to);

    // The one subtracted is `under`, which was in the document before the drag.
    const std::size_t made = doc->m_objects.size() - 1;
    EXPECT_EQ(made, c.kept ? 1u : 0u);
    if (c.kept) {
        EXPECT_EQ(doc->m_objects.back()->m_rcPosition, (Rect{c.to.x, c.to.y, c.from.x, c.from.y}));
        EXPECT_EQ(doc->m_nUndoDepth, 1);
    } else {
        EXPECT_FALSE(doc->IsModified()) << "a drag that makes nothing changes nothing";
        EXPECT_EQ(doc->m_nUndoDepth, 0);
        // A drag too small to keep ends the tool, unlike a press outside the window area, which
        // keeps it.
        EXPECT_EQ(CEditTool::s_nCurShape, 0);
        const bool releasedOnObject = under->m_rcPosition.contains(c.to.x, c.to.y);
        EXPECT_EQ(view->IsSelected(under), releasedOnObject);
        EXPECT_EQ(view->m_selList.size(), releasedOnObject ? 1u : 0u);
    }
}

// Rectangles need both sides of some size: 20x1 is kept but 100x0 is dropped for its zero height;
// lines are judged by length, so the same 100x0 drag is kept as a line while a 4x0 line is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmallDrag,
    ::testing::Values(SmallDragCase{"box4x4OverObject", kRectangleShape, {330, 330}, {334, 334}, false},
                      SmallDragCase{"box4x4OnEmptyPaper", kRectangleShape, {100, 100}, {104, 104}, false},
                      SmallDragCase{"box20x1", kRectangleShape, {100, 100}, {120, 101}, true},
                      SmallDragCase{"box100x0", kRectangleShape, {100, 100}, {200, 100}, false},
                      SmallDragCase{"line100x0", kLineShape, {100, 100}, {200, 100}, true},
                      SmallDragCase{"line0x60", kLineShape, {100, 100}, {100, 160}, true},
                      SmallDragCase{"line4x0", kLineShape, {100, 100}, {104, 100}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CreationTool, PressOutsideTheWindowAreaMakesNothingAndDeletesNothing)
{
    CDrawObj* mine = addObject({100, 100, 200, 200});
    view->SelectShape(mine);
    CEditTool::s_nCurShape = kRectangleShape;

    // Neither press lands in the window area, so neither may create, delete or deselect anything.
    drag({20, 20}, {22, 21});        // in the surround, a small drag
    drag({900, 300}, {950, 400});    // right of the device screen

    ASSERT_EQ(doc->m_objects.size(), 1u) << "the user's selected object must survive";
    EXPECT_EQ(doc->m_objects.front().get(), mine);
    EXPECT_FALSE(doc->IsModified());
    // The tool survives presses outside the area, unlike a small drag on the paper.
    EXPECT_EQ(CEditTool::s_nCurShape, kRectangleShape);
}

TEST_F(CreationTool, DragIsKeptInsideTheWindowArea)
{
    CEditTool::s_nCurShape = kRectangleShape;
    // The release at (10,5) is held inside the window area, which in this view starts at (38,38),
    // giving Rect{38,38,200,200}.
    drag({200, 200}, {10, 5});
    ASSERT_EQ(doc->m_objects.size(), 1u);
    EXPECT_EQ(doc->m_objects.front()->m_rcPosition, (Rect{38, 38, 200, 200}));
}

TEST_F(CreationTool, PlainClickEndsTheToolWithoutAnObject)
{
    CEditTool::s_nCurShape = kRectangleShape;
    click({150, 150});
    EXPECT_TRUE(doc->m_objects.empty());
    // A click with no drag makes nothing and returns s_nCurShape to 0.
    EXPECT_EQ(CEditTool::s_nCurShape, 0);
}

TEST_F(CreationTool, EveryKindOfTheDrawingAndControlBarsIsMadePaintedAndSaved)
{
    std::vector<int> commands;
    // Every entry of both bars becomes a command to try, except id 0 and the selection tool, which
    // make no object.
    for (const auto bar : {cmd::drawingToolCommands(), cmd::controlToolCommands()})
        for (const cmd::MenuEntry& e : bar)
            if (e.id != 0 && e.id != cmd::ToolSelect.key.id)
                commands.push_back(e.id);
    // The bars must yield at least 20 creation commands, so an empty or shortened list cannot pass
    // vacuously.
    ASSERT_GE(commands.size(), 20u);

    // The picture tool places a picture of the project's own.
    const fs::path picture = dir.path() / "logo.bmp";
    QImage logo(16, 12, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString(picture.string()), "BMP"));

    std::set<ShapeKind> kindsMade;
    int column = 0;
    for (const int id : commands) {
        // The picture command places a chosen file through PlacePicture instead of selecting a
        // tool by id.
        if (id == cmd::ToolPicture.key.id)
            ASSERT_TRUE(PlacePicture(*app, picture));
        else
            ASSERT_TRUE(SelectToolForCommand(id));
        const ToolShapeDef* def = toolShapeByCommand(id);
        ASSERT_NE(def, nullptr) << id;
        // Objects go on a grid six columns wide, 125 apart across and 110 down; the seventh
        // command (column 6) lands at x = 60 + 0*125 = 60, y = 60 + 1*110 = 170, and each 90 x 80
        // drag stays clear of its neighbours.
        const int x = 60 + (column % 6) * 125;
        const int y = 60 + (column / 6) * 110;
        ++column;
        const std::size_t before = doc->m_objects.size();
        drag({x, y}, {x + 90, y + 80});
        ASSERT_EQ(doc->m_objects.size(), before + 1) << "command " << id;
        EXPECT_EQ(doc->m_objects.back()->Kind(), def->kind) << "command " << id;
        kindsMade.insert(*def->kind);
        // Each new object is painted as soon as it is made, so any kind that cannot paint shows up
        // during the loop.
        view->viewport()->repaint();
    }
    // A set as large as the command list means every command made a kind of its own.
    EXPECT_EQ(kindsMade.size(), commands.size());

    const QImage image = shown();
    EXPECT_FALSE(image.isNull());

    const fs::path file = dir.path() / "all.drw";
    ASSERT_TRUE(Succeeded(doc->OnSaveDocument(file)));
    CDrawDoc reloaded;
    ASSERT_TRUE(Succeeded(reloaded.OnOpenDocument(file)));
    ASSERT_EQ(reloaded.m_objects.size(), doc->m_objects.size());
    for (std::size_t i = 0; i < doc->m_objects.size(); ++i)
        EXPECT_EQ(reloaded.m_objects[i]->Kind(), doc->m_objects[i]->Kind());
    EXPECT_EQ(reloaded.SerializeToBytes(), doc->SerializeToBytes());
}

// What can happen to a creation drag between its press and its release.
struct InterruptedDrag {
    const char* name;
    std::function<void(CEditorApp&, CDrawDoc&)> meanwhile;
};

TEST_F(CreationTool, ADragInterruptedBeforeItsReleaseLeavesNoObjectAndNoStalePointer)
{
    const InterruptedDrag cases[] = {
        {"a compile starts: the view refuses the release", [](CEditorApp& a, CDrawDoc&) { a.m_bCompiling = 1; }},
        {"the new object leaves the document",
         [](CEditorApp&, CDrawDoc& d) { d.RemoveObject(d.m_objects.back().get()); }},
    };
    for (const InterruptedDrag& c : cases) {
        SCOPED_TRACE(c.name);
        CEditTool::s_nCurShape = kRectangleShape;
        // The press and the move leave the half-made rectangle in CRectTool::s_pNewObject until
        // the release.
        QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseMove(port(), QPoint(180, 160));
        ASSERT_NE(CRectTool::s_pNewObject, nullptr);
        c.meanwhile(*app, *doc);
        QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 170));

        // Whatever interrupted the drag, the release must clear the pending object so no later
        // drag uses a pointer to a removed one.
        EXPECT_EQ(CRectTool::s_pNewObject, nullptr);
        EXPECT_TRUE(doc->m_objects.empty()) << "an unfinished object does not stay behind";
        EXPECT_TRUE(view->m_selList.empty());
        EXPECT_FALSE(view->HasCapture());
        EXPECT_FALSE(doc->IsModified());

        // The next drag after the compile works on its own object only.
        app->m_bCompiling = 0;
        drag({300, 300}, {400, 380});
        ASSERT_EQ(doc->m_objects.size(), 1u);
        EXPECT_EQ(doc->m_objects.front()->m_rcPosition, (Rect{400, 380, 300, 300}));
        view->SelectShape(nullptr);
        // The object from the check drag is removed and the flag reset so the next case starts
        // from an empty, unmodified document.
        doc->RemoveObject(doc->m_objects.front().get());
        doc->SetModifiedFlag(false);
    }
}

TEST_F(CreationTool, AMoveInterruptedByACompileKeepsWhatWasShownAsAnUndoableChange)
{
    CDrawObj* obj = addObject({100, 100, 200, 200});
    const int depth = doc->m_nUndoDepth;
    QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QTest::mouseMove(port(), QPoint(170, 160));
    app->m_bCompiling = 1;
    // The first move offsets the object by (20,10), giving Rect{120,110,220,210}; this second move
    // comes after the compile began and must not move it further.
    QTest::mouseMove(port(), QPoint(250, 250)); // ignored: the compile has begun
    QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 250));
    app->m_bCompiling = 0;

    EXPECT_EQ(obj->m_rcPosition, (Rect{120, 110, 220, 210}));
    EXPECT_TRUE(doc->IsModified()) << "a moved object is saved, or asked about, like any change";
    // The interrupted move still counts as one edit and one undo step.
    EXPECT_EQ(doc->m_nUndoDepth, depth + 1);
    EXPECT_FALSE(view->HasCapture());

    // A later click on empty paper records nothing more.
    doc->SetModifiedFlag(false);
    // Clearing the flag first shows that this click alone would mark the document modified.
    click({600, 400});
    EXPECT_FALSE(doc->IsModified());
}

// A file no painter can read is refused with its name and copied nowhere; without a project
// there is no picture folder to copy a good one into.
TEST_F(CreationTool, PictureCommandRefusesWhatItCannotPlace)
{
    // A tool is set first so the refusal can be shown to leave it in place.
    CEditTool::s_nCurShape = kRectangleShape;
    const fs::path junk = dir.path() / "junk.bmp";
    {
        std::ofstream out(junk);
        out << "not a picture";
    }
    prompts.messages.clear();
    EXPECT_FALSE(PlacePicture(*app, junk));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("junk.bmp"), std::string::npos);
    EXPECT_EQ(CEditTool::s_nCurShape, kRectangleShape);
    // The refused file must not appear anywhere under the project folder.
    for (const auto& entry : fs::recursive_directory_iterator(app->m_strProjectDir))
        EXPECT_NE(entry.path().filename(), "junk.bmp") << entry.path();

    const fs::path picture = dir.path() / "logo.bmp";
    QImage logo(16, 12, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(QString::fromStdString(picture.string()), "BMP"));
    const fs::path project = app->m_strProjectDir;
    // With no project folder, PlacePicture has nowhere to copy even a valid picture; the folder is
    // put back for the fixture's teardown.
    app->m_strProjectDir.clear();
    EXPECT_FALSE(PlacePicture(*app, picture));
    app->m_strProjectDir = project;
    EXPECT_EQ(CEditTool::s_nCurShape, kRectangleShape);
}

TEST_F(CreationTool, PictureCommandCancelledKeepsTheTool)
{
    CEditTool::s_nCurShape = kRectangleShape;
    // No file given stands for a cancelled choice, which refuses without changing the current
    // tool.
    EXPECT_FALSE(PlacePicture(*app, std::nullopt));
    EXPECT_EQ(CEditTool::s_nCurShape, kRectangleShape);
}

} // namespace
} // namespace qv::test
