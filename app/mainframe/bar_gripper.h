#pragma once
// The gripper of a docking bar: its title and two small caption buttons, close and float
// (toggle docking). Across the bar it is one title line thick; along the bar it may be
// shorter than its title, which is then clipped, so the sizing edge stops at the bar's own
// minimum and not at the length of its title.
#include <QWidget>

class QDockWidget;
class QToolButton;

namespace qv {

class CBarGripper : public QWidget {
public:
    explicit CBarGripper(QDockWidget& bar);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool vertical() const; // at the left of a bar docked along the top or the bottom
    int buttonSide() const;
    int margin() const;
    int thickness() const;
    QSize across(int along) const;
    void placeButtons();

    QDockWidget& bar_;
    QToolButton* close_;
    QToolButton* float_;
};

} // namespace qv
