/*
 * An event filter on the main window and its separator children that undoes a dock-edge drag on a
 * right click. A left press on an edge records the size of each direct-child dock in start_; a
 * right press with the left still down sets cancelled_, restores those sizes and swallows moves
 * until the left release, which restores once more and clears the state.
 */
#include "app/mainframe/edge_drag_cancel.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>

#include <utility>

namespace qv {

CEdgeDragCancel::CEdgeDragCancel(QMainWindow& frame) : QObject(&frame), frame_(frame)
{
    // The frame's own filter also sees ChildAdded, so separators made later get the filter too;
    // those already there are handled by the loop.
    frame.installEventFilter(this);
    for (QObject* child : frame.children())
        if (isEdge(child))
            child->installEventFilter(this);
}

// The edges are the main window's own area, or separator widgets where the style makes them.
bool CEdgeDragCancel::isEdge(QObject* watched) const
{
    return watched == &frame_ || (watched->parent() == &frame_ && watched->inherits("QDockWidgetSeparator"));
}

void CEdgeDragCancel::restore()
{
    // Docks deleted since the press, floating or hidden are skipped; a dock at the left or right
    // is set by its width, one at the top or bottom by its height.
    for (const DockSize& d : start_) {
        if (!d.dock || d.dock->isFloating() || !d.dock->isVisible())
            continue;
        const Qt::DockWidgetArea area = frame_.dockWidgetArea(d.dock);
        const bool acrossWidth = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
        frame_.resizeDocks({d.dock.data()}, {acrossWidth ? d.size.width() : d.size.height()},
                           acrossWidth ? Qt::Horizontal : Qt::Vertical);
    }
}

bool CEdgeDragCancel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && watched == &frame_) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (isEdge(child))
            child->installEventFilter(this);
        return false;
    }
    if (!isEdge(watched))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            pressed_ = true;
            cancelled_ = false;
            start_.clear();
            for (QDockWidget* dock : frame_.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
                start_.push_back({dock, dock->size()});
            return false;
        }
        // Consumed, so the right press does nothing else once the drag is cancelled.
        if (e->button() == Qt::RightButton && pressed_ && (e->buttons() & Qt::LeftButton)) {
            cancelled_ = true;
            restore();
            return true;
        }
        return false;
    }
    case QEvent::MouseMove:
        return cancelled_; // a cancelled drag follows the pointer no more
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pressed_ = false;
            if (std::exchange(cancelled_, false))
                restore(); // a move still due when the right button came has been applied since
        }
        return false;
    default:
        return false;
    }
}

} // namespace qv
