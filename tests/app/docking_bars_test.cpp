// The two docking bars on the main window: the edge between a bar and the document area,
// cancelled by the right button and stopped at the bars' minimum; the close button that also
// toggles docking, and the float button; where the title sits; the log's bound.
#include "app/mainframe/docking_bars.h"
#include "tests/app/mainframe_fixture.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace qv::test {
namespace {

using DockingBars = MainFrameFixture;

// Sends one mouse event to the main window at `pos` (its own coordinates) and lets the layout
// apply what it scheduled.
void mouse(QMainWindow& frame, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(pos), frame.mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&frame, &e);
    QCoreApplication::processEvents();
}

// The point on the edge between the project bar and the document area.
QPoint projectBarEdge(CMainFrame& frame)
{
    const QRect bar = frame.projectBar()->geometry();
    return {bar.right() + 3, bar.center().y()};
}

TEST_F(DockingBars, RightButtonDuringAnEdgeDragRestoresTheStartSize)
{
    CProjectBar* bar = frame->projectBar();
    const int start = bar->width();
    const QPoint edge = projectBarEdge(*frame);
    mouse(*frame, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    mouse(*frame, QEvent::MouseMove, edge + QPoint(100, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return bar->width() > start + 50; })) << "the drag itself works: " << bar->width();
    mouse(*frame, QEvent::MouseButtonPress, edge + QPoint(100, 0), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    mouse(*frame, QEvent::MouseMove, edge + QPoint(140, 0), Qt::NoButton, Qt::LeftButton);
    mouse(*frame, QEvent::MouseButtonRelease, edge + QPoint(140, 0), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->width(), start);

    // Without the right button the drag keeps its size.
    mouse(*frame, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    mouse(*frame, QEvent::MouseMove, edge + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    mouse(*frame, QEvent::MouseButtonRelease, edge + QPoint(60, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(waitFor([&] { return bar->width() > start + 30; })) << bar->width();
}

// Each bar's edge, dragged past the bar, stops at the bars' minimum of 32 pixels: the title
// along the bar is clipped there, it does not hold the edge back.
TEST_F(DockingBars, TheEdgeStopsAtTheBarsMinimum)
{
    const struct {
        const char* what;
        CSizingBar* bar;
        QPoint edge;       // on the edge between the bar and the document area
        QPoint beyond;     // past the bar's far side
        bool acrossWidth;  // the dimension the edge sizes
    } cases[] = {
        {"project bar, docked at the left", frame->projectBar(), projectBarEdge(*frame),
         {0, projectBarEdge(*frame).y()}, true},
        {"output bar, docked along the bottom", frame->outputBar(),
         {frame->outputBar()->geometry().center().x(), frame->outputBar()->geometry().top() - 3},
         {frame->outputBar()->geometry().center().x(), frame->height() - 1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size = [&] { return c.acrossWidth ? c.bar->width() : c.bar->height(); };
        const int start = size();
        mouse(*frame, QEvent::MouseButtonPress, c.edge, Qt::LeftButton, Qt::LeftButton);
        mouse(*frame, QEvent::MouseMove, c.beyond, Qt::NoButton, Qt::LeftButton);
        mouse(*frame, QEvent::MouseButtonRelease, c.beyond, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(waitFor([&] { return size() == CSizingBar::kMinimumSize; })) << start << " -> " << size();
    }
}

TEST_F(DockingBars, TheCloseButtonAlsoTogglesDocking)
{
    COutputBar* bar = frame->outputBar();
    auto* close = bar->titleBarWidget()->findChild<QAbstractButton*>(QStringLiteral("closeButton"));
    auto* toggle = bar->titleBarWidget()->findChild<QAbstractButton*>(QStringLiteral("floatButton"));
    ASSERT_TRUE(close && toggle);
    ASSERT_FALSE(bar->isFloating());
    close->click();
    EXPECT_FALSE(bar->isVisible());
    bar->show();
    EXPECT_TRUE(bar->isFloating()) << "closed while docked, back floating";
    close->click();
    bar->show();
    EXPECT_TRUE(bar->isFloating()) << "closed while floating, back floating";
    toggle->click();
    EXPECT_FALSE(bar->isFloating()) << "the second button toggles docking";
    toggle->click();
    EXPECT_TRUE(bar->isFloating());
    // Hidden by the View menu, a bar keeps its place.
    bar->setFloating(false);
    bar->ShowBar(false);
    bar->ShowBar(true);
    EXPECT_FALSE(bar->isFloating());
}

TEST_F(DockingBars, TheTitleLiesWhereTheGripperDoes)
{
    const auto vertical = [](const QDockWidget* bar) {
        return bar->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
    };
    EXPECT_TRUE(vertical(frame->outputBar())) << "docked along the bottom: at its left";
    EXPECT_FALSE(vertical(frame->projectBar())) << "docked at the left: on top";
    frame->addDockWidget(Qt::TopDockWidgetArea, frame->projectBar());
    EXPECT_TRUE(vertical(frame->projectBar()));
    frame->outputBar()->setFloating(true);
    EXPECT_FALSE(vertical(frame->outputBar()));
}

// A peer that keeps refusing what the user code keeps writing gives a line each: the log
// keeps the newest lines only.
TEST_F(DockingBars, TheLogKeepsTheNewestLines)
{
    COutputBar* bar = frame->outputBar();
    QString lines;
    for (int i = 0; i < COutputBar::kMaxLines + 10; ++i)
        lines += QString::number(i) + QStringLiteral("\r\n");
    bar->AppendText(lines);
    EXPECT_LE(bar->edit()->blockCount(), COutputBar::kMaxLines + 1);
    EXPECT_TRUE(bar->text().startsWith(QStringLiteral("11\n"))) << bar->text().left(20).toStdString();
    EXPECT_TRUE(bar->text().endsWith(QString::number(COutputBar::kMaxLines + 9) + QStringLiteral("\n")));
}

} // namespace
} // namespace qv::test
