// What the editing view shows, probed on its own grab: the surround, the bezel, the paper,
// inverted handles only in the active view, the rubber band while it is dragged, the project
// document's empty surround; and the view's coordinates, context menu, timer and run mode.
#include "app/view/view_context_menu.h"
#include "app/view/view_geometry.h"
#include "app/view/view_painter.h"
#include "tests/app/view_fixture.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace qv::test {
namespace {

using EditingView = ViewFixture;

// Drops the alpha byte so a grabbed pixel compares equal to the 0xRRGGBB values that rgbOf packs.
QRgb px(const QImage& image, Point p) { return image.pixel(p.x, p.y) & 0xFFFFFF; }
constexpr QRgb rgbOf(int r, int g, int b) { return static_cast<QRgb>((r << 16) | (g << 8) | b); }

constexpr QRgb kGrey = rgbOf(128, 128, 128);
constexpr QRgb kBezelGrey = rgbOf(193, 193, 193);
constexpr QRgb kBlack = rgbOf(0, 0, 0);
constexpr QRgb kWhite = rgbOf(255, 255, 255);
constexpr QRgb kPaper = rgbOf(0, 255, 255);       // the default paper colour
// Each channel of the paper inverted: 255-0, 255-255 and 255-255 give 255,0,0.
constexpr QRgb kPaperInverted = rgbOf(255, 0, 0);
constexpr QRgb kRectangleFill = rgbOf(192, 192, 192);  // a new rectangle's fill

TEST_F(EditingView, ShowsSurroundBezelPaperAndObjects)
{
    addObject({100, 100, 200, 200});
    const QImage image = shown();
    struct Probe {
        Point at;
        QRgb colour;
        const char* what;
    };
    const Probe probes[] = {
        {{5, 5}, kGrey, "surround"},
        {{950, 300}, kGrey, "surround right of the bezel"},
        {{14, 300}, kBlack, "bezel frame"},
        {{25, 300}, kBezelGrey, "bezel face"},
        {{500, 540}, kBezelGrey, "bezel face below the screen"},
        {{500, 400}, kPaper, "paper"},
        {{150, 150}, kRectangleFill, "object's fill"},
        {{101, 150}, kBlack, "object's pen"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(px(image, p.at), p.colour) << p.what;
}

// Each paint starts the first work surface afresh: grey over the client, the paper on the
// device, whatever an earlier paint left there.
TEST(ViewFrame, TheFirstWorkSurfaceStartsGreyWithThePaper)
{
    // work1 is filled red first. Finding grey at 290,190, outside the 10 by 10 dirty part, shows
    // that the paint covers the whole client. The blue at 100,100 lies inside the device, 50..150
    // by 50..120, where the paper goes.
    ViewSurfaces surfaces;
    surfaces.EnsureSize({300, 200});
    surfaces.work1.fillRect({0, 0, 300, 200}, rgb(255, 0, 0));
    CDrawDoc doc;
    doc.m_paperColor = rgb(0, 0, 255);
    ViewFrame frame;
    frame.dirty = {0, 0, 10, 10};
    frame.clientInDoc = {0, 0, 300, 200};
    frame.device = {50, 50, 150, 120};
    frame.resolution = {100, 70};
    frame.documents = {&doc};
    PaintViewFrame(surfaces, frame);
    EXPECT_EQ(surfaces.work1.getPixel(10, 10), kSurroundColor);
    EXPECT_EQ(surfaces.work1.getPixel(290, 190), kSurroundColor) << "past the dirty part too";
    EXPECT_EQ(surfaces.work1.getPixel(100, 100), rgb(0, 0, 255));
}

// Counts matching pixels over the whole image, so a colour can be checked as present or absent
// anywhere.
int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += px(image, {x, y}) == colour ? 1 : 0;
    return n;
}

// Reserved kinds never get a painter: the editing view frames them so they can be found, the
// simulator's view draws nothing for them.
TEST_F(EditingView, ControlsWithoutAPainterShowTheirFrameOnlyWhileEditing)
{
    constexpr QRgb kFrame = rgbOf(64, 64, 64);
    // The five reserved shapes share the reversed rectangle 300,200 to 200,100. The frame shows on
    // its left edge at x 200 and on its top edge at y 100, while the inside at 250,150 stays
    // paper.
    for (ShapeKind kind : {ShapeKind::Reserved16, ShapeKind::Reserved17, ShapeKind::Reserved18, ShapeKind::Reserved19,
                           ShapeKind::Reserved21})
        addObject({300, 200, 200, 100}, kind);
    addObject({500, 300, 560, 340}); // shows that the run view draws this document
    const QImage image = shown();
    EXPECT_EQ(px(image, {200, 150}), kFrame);
    EXPECT_EQ(px(image, {250, 100}), kFrame);
    EXPECT_EQ(px(image, {250, 150}), kPaper);

    CDrawView runView(*app, app->FindDocByTitle(CEditorApp::kSimulatorTitle), true);
    runView.resize(1000, 640);
    runView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&runView));
    // Points the run view at the editing document, so the rectangle added above appears in the run
    // grab while no frame pixel does.
    app->m_strSimScreen = doc->GetTitle();
    runView.viewport()->repaint();
    const QImage run = runView.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(pixelsOf(run, kRectangleFill), 0);
    EXPECT_EQ(pixelsOf(run, kFrame), 0);
    // Each view paints in its own mode, whichever view was shown or painted last.
    runView.activateWindow();
    EXPECT_EQ(px(shown(), {200, 150}), kFrame) << "the editing view still edits beside a running one";
}

TEST_F(EditingView, HandlesAreInvertedAndShowOnlyInTheActiveView)
{
    CDrawObj* a = addObject({100, 100, 200, 200});
    CDrawObj* b = addObject({300, 100, 400, 200});
    EXPECT_EQ(px(shown(), {98, 98}), kPaper);

    view->SelectShape(a);
    QImage image = shown();
    // Handle pixels are inverted: outside the object the paper turns 255,0,0, and over the black
    // pen it turns white. The unselected second object shows no handle.
    EXPECT_EQ(px(image, {98, 98}), kPaperInverted) << "handle 1 outside the object";
    EXPECT_EQ(px(image, {101, 101}), kWhite) << "handle 1 over the black pen";
    EXPECT_EQ(px(image, {298, 98}), kPaper);

    view->SelectShape(b, true);
    image = shown();
    EXPECT_EQ(px(image, {98, 98}), kPaperInverted);
    EXPECT_EQ(px(image, {298, 98}), kPaperInverted) << "every selected object shows where it is";

    view->SetActive(false);
    image = shown();
    EXPECT_EQ(px(image, {98, 98}), kPaper);
    EXPECT_EQ(px(image, {298, 98}), kPaper);
}

TEST_F(EditingView, MovedObjectLeavesNoTrace)
{
    CDrawObj* obj = addObject({100, 100, 200, 200});
    view->SelectShape(obj);
    shown();
    // Dragging from 150,150 to 450,350 moves the object by 300,200, and the old handle and fill
    // spots must then show plain paper.
    drag({150, 150}, {450, 350});
    const QImage image = shown();
    EXPECT_EQ(px(image, {98, 98}), kPaper);
    EXPECT_EQ(px(image, {150, 150}), kPaper);
    EXPECT_EQ(px(image, {450, 350}), kRectangleFill);
}

TEST_F(EditingView, RubberBandIsDrawnWhileDraggedAndGoneAfter)
{
    QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(port(), QPoint(150, 140));
    QTest::mouseMove(port(), QPoint(200, 180));
    QImage image = shown();
    // The band from 100,100 to 200,180 is dotted, so 100,100 is inverted and 101,100 is not. Its
    // right edge is drawn at x 199, inside the exclusive 200, with 199,150 plain and 199,151
    // inverted.
    EXPECT_EQ(px(image, {100, 100}), kPaperInverted);
    EXPECT_EQ(px(image, {101, 100}), kPaper) << "dotted";
    EXPECT_EQ(px(image, {199, 150}), kPaper);
    EXPECT_EQ(px(image, {199, 151}), kPaperInverted);
    QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 180));
    image = shown();
    EXPECT_EQ(px(image, {100, 100}), kPaper);
    EXPECT_EQ(px(image, {199, 151}), kPaper);
}

TEST_F(EditingView, ProjectDocumentShowsOnlyTheSurroundAndTakesNoTools)
{
    CDrawDoc* project = app->ProjectDoc();
    ASSERT_NE(project, nullptr);
    CDrawView projectView(*app, project, false);
    projectView.resize(600, 400);
    projectView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&projectView));
    const QImage image = projectView.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The project view shows grey even where another view has its bezel frame at 14,300 or its
    // paper.
    for (const Point p : {Point{5, 5}, Point{14, 300}, Point{300, 200}})
        EXPECT_EQ(px(image, p), kGrey);
    // Shape 2 is the tool that makes a rectangle in the scrolled-view test below; here the press
    // and drag add nothing.
    CEditTool::s_nCurShape = 2;
    QTest::mousePress(projectView.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(projectView.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_TRUE(project->m_objects.empty());
}

TEST_F(EditingView, ScrolledViewWorksInDocumentCoordinates)
{
    view->horizontalScrollBar()->setValue(100);
    view->verticalScrollBar()->setValue(50);
    // Scrolled by 100,50, client 100,100 is document 200,150. The document rectangle 300,250 to
    // 200,150 comes back ordered, as 200,150 to 300,250 less the scroll.
    ASSERT_EQ(view->ClientToDocPoint({100, 100}), (Point{200, 150}));
    EXPECT_EQ(view->DocToClientRect({300, 250, 200, 150}), (Rect{100, 100, 200, 200}));
    CEditTool::s_nCurShape = 2;
    drag({100, 100}, {200, 200});
    ASSERT_EQ(doc->m_objects.size(), 1u);
    // The drag's ends, 100,100 and 200,200 in the client, become 200,150 and 300,250 in the
    // document, stored with the end point first.
    EXPECT_EQ(doc->m_objects.front()->m_rcPosition, (Rect{300, 250, 200, 150}));
    EXPECT_EQ(px(shown(), {150, 150}), kRectangleFill);
}

TEST_F(EditingView, OtherMarginsAreRebasedBeforeThePaint)
{
    CDrawObj* obj = addObject({100, 100, 200, 200});
    doc->SnapshotAndSetModified();
    app->m_nMarginX = 0;
    app->m_nMarginY = 0;
    view->viewport()->repaint();
    // The document keeps its own margins, a shift of 38 from 100 to 62. Setting the application's
    // margins to 0 makes the paint rebase both the object and the current undo slot's copy, and
    // record margin 0.
    EXPECT_EQ(obj->m_rcPosition, (Rect{62, 62, 162, 162}));
    ASSERT_FALSE(doc->m_undoRing[static_cast<std::size_t>(doc->m_nUndoSlot)].empty());
    EXPECT_EQ(doc->m_undoRing[static_cast<std::size_t>(doc->m_nUndoSlot)].front()->m_rcPosition,
              (Rect{62, 62, 162, 162}));
    EXPECT_EQ(doc->m_nMarginX, 0);
}

TEST_F(EditingView, ContextMenuOffersTheEditEntriesThroughTheCommands)
{
    std::vector<int> ran;
    CDrawView::Hooks hooks;
    // Every command except paste reports enabled, and running a command only records its id, so
    // the test sees which entry fired.
    hooks.commandEnabled = [](int id) { return id != cmd::Paste.key.id; };
    hooks.runCommand = [&](int id) { ran.push_back(id); };
    view->SetHooks(hooks);

    std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    const auto entries = viewContextMenuEntries();
    // There is one action per entry of viewContextMenuEntries, in that order, and the labels are
    // checked at indexes 0 and 7.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(entries.size()));
    EXPECT_EQ(actions[0]->text(), QString::fromUtf8(u8"剪切(&T)"));
    EXPECT_EQ(actions[7]->text(), QString::fromUtf8(u8"生成位图(&b)..."));
    EXPECT_FALSE(actions[2]->isEnabled()) << "paste greyed by its rule";
    actions[5]->trigger();
    EXPECT_EQ(ran, std::vector<int>{cmd::LockSelection.key.id});

    app->m_bCompiling = 1;
    EXPECT_EQ(view->CreateContextMenu(nullptr), nullptr);
    app->m_bCompiling = 0;
}

// The caret timer is an editing view's only timer: none of the simulator's, not even for one
// tick (a save of the non-volatile values would write initial ones over them).
TEST_F(EditingView, CaretTimerTicksEvery400msOnlyForTheActiveView)
{
    ASSERT_NE(view->caretTimer(), nullptr);
    // The caret timer is the view's only QTimer child, and it ticks every 400 ms while active.
    EXPECT_EQ(view->findChildren<QTimer*>(), QList<QTimer*>{view->caretTimer()});
    EXPECT_EQ(view->caretTimer()->interval(), 400);
    EXPECT_TRUE(view->caretTimer()->isActive());
    int ticks = 0;
    CDrawView::Hooks hooks;
    hooks.caretTick = [&] { ++ticks; };
    view->SetHooks(hooks);
    // OnCaretTimer is called directly: once while active, which counts a tick, and once after
    // SetActive(false), which does not, leaving one tick.
    view->OnCaretTimer();
    view->SetActive(false);
    view->OnCaretTimer();
    EXPECT_EQ(ticks, 1);
}

TEST_F(EditingView, CursorPositionIsReportedFromTheCanvasOrigin)
{
    std::vector<Point> reported;
    CDrawView::Hooks hooks;
    hooks.cursorPosition = [&](Point p) { reported.push_back(p); };
    view->SetHooks(hooks);
    QTest::mouseMove(port(), QPoint(138, 88));
    ASSERT_FALSE(reported.empty());
    // Client 138,88 is reported as 100,50, with the offset of 38 taken off each axis.
    EXPECT_EQ(reported.back(), (Point{100, 50}));
}

TEST_F(EditingView, RunModeViewMakesNothingAndResetsTheTool)
{
    CDrawDoc* sim = app->FindDocByTitle(CEditorApp::kSimulatorTitle);
    ASSERT_NE(sim, nullptr);
    CDrawView runView(*app, sim, true);
    runView.resize(900, 600);
    runView.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&runView));
    EXPECT_TRUE(runView.IsRunMode());
    EXPECT_EQ(runView.CreateContextMenu(nullptr), nullptr);
    CEditTool::s_nCurShape = 2;
    QTest::mousePress(runView.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(runView.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_TRUE(sim->m_objects.empty());
    // A run-mode view ignores the drawing tool, adds nothing to the simulator's document, and puts
    // the current shape back to 0.
    EXPECT_EQ(CEditTool::s_nCurShape, 0);
    runView.viewport()->repaint();
    ASSERT_NE(app->m_pRunBackDC, nullptr);
    const Rect bezel = BezelRect(DeviceRect(runView.PageMargins(), {app->m_nResWidth, app->m_nResHeight}));
    // The run back buffer is as wide as the bezel's right edge for these margins and resolution,
    // and its corner pixel at 5,5 is blue.
    EXPECT_EQ(app->m_pRunBackDC->width(), bezel.right) << "the device, not the doubled scroll range";
    EXPECT_EQ(app->m_pRunBackDC->getPixel(5, 5), rgb(0, 0, 255));
}

} // namespace
} // namespace qv::test
