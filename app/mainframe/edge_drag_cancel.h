#pragma once
// A right click while the edge between a docking bar and the document area is being dragged
// cancels the drag: every docked bar takes back the size it had when the drag began. The
// main window's own separator drag (it always drags live: no tracker outline) does the rest.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <vector>

class QDockWidget;
class QMainWindow;

namespace qv {

class CEdgeDragCancel : public QObject {
public:
    // Watches `frame` (and the separator widgets it may make); owned by `frame`.
    explicit CEdgeDragCancel(QMainWindow& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DockSize {
        QPointer<QDockWidget> dock;
        QSize size;
    };
    bool isEdge(QObject* watched) const;
    void restore();

    QMainWindow& frame_;
    std::vector<DockSize> start_;
    bool pressed_ = false;
    bool cancelled_ = false;
};

} // namespace qv
