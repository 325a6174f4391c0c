/*
 * A title-bar widget for a QDockWidget: it paints the bar's title elided to the room left beside
 * two caption buttons, which it places itself. Whether it runs along or across the bar is read
 * each time from the bar's DockWidgetVerticalTitleBar feature, so the feature and title signals
 * wired in the constructor re-run geometry, button placement and painting.
 */
#include "app/mainframe/bar_gripper.h"

#include <QDockWidget>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace qv {

namespace {

QToolButton* captionButton(QWidget* parent, QStyle::StandardPixmap icon, int side)
{
    // No focus, so clicking a caption button leaves keyboard focus where it was; the fixed square
    // is the size placeButtons and paintEvent count on.
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(parent->style()->standardIcon(icon, nullptr, parent));
    b->setFixedSize(side, side);
    return b;
}

} // namespace

CBarGripper::CBarGripper(QDockWidget& bar)
    : QWidget(&bar), bar_(bar), close_(captionButton(this, QStyle::SP_TitleBarCloseButton, buttonSide())),
      float_(captionButton(this, QStyle::SP_TitleBarNormalButton, buttonSide()))
{
    close_->setObjectName(QStringLiteral("closeButton"));
    float_->setObjectName(QStringLiteral("floatButton"));
    connect(close_, &QToolButton::clicked, &bar_, &QDockWidget::close);
    // Flips the bar's current state: a floating bar docks, a docked one floats.
    connect(float_, &QToolButton::clicked, &bar_, [this] { bar_.setFloating(!bar_.isFloating()); });
    // The title turns with the bar's dock side.
    connect(&bar_, &QDockWidget::featuresChanged, this, [this] {
        updateGeometry();
        placeButtons();
        update();
    });
    // The title's width is part of sizeHint, so a new title asks the layout again.
    connect(&bar_, &QWidget::windowTitleChanged, this, [this] {
        updateGeometry();
        update();
    });
}

bool CBarGripper::vertical() const { return bar_.features().testFlag(QDockWidget::DockWidgetVerticalTitleBar); }

int CBarGripper::buttonSide() const
{
    // The small icon plus the title-bar button margin on each side.
    return style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) +
           2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, this);
}

// Never below 1, even when the style reports 0 or less.
int CBarGripper::margin() const { return std::max(style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, this), 1); }

int CBarGripper::thickness() const { return std::max(fontMetrics().height(), buttonSide()) + 2 * margin(); }

QSize CBarGripper::across(int along) const
{
    return vertical() ? QSize(thickness(), along) : QSize(along, thickness());
}

QSize CBarGripper::sizeHint() const
{
    // The length the gripper would like; minimumSizeHint drops it to zero, so the title is elided
    // instead.
    return across(2 * buttonSide() + fontMetrics().horizontalAdvance(bar_.windowTitle()) + 4 * margin());
}

QSize CBarGripper::minimumSizeHint() const { return across(0); }

void CBarGripper::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// As the gripper has them: the close button at the top of a vertical gripper with the float
// button below it, at the right end of a horizontal one with the float button left of it.
void CBarGripper::placeButtons()
{
    const int side = buttonSide();
    const int m = margin();
    if (vertical()) {
        const int x = (width() - side) / 2;
        close_->move(x, m);
        float_->move(x, m + side);
    } else {
        const int y = (height() - side) / 2;
        close_->move(width() - m - side, y);
        float_->move(width() - m - 2 * side, y);
    }
}

void CBarGripper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int m = margin();
    const int buttons = 2 * buttonSide() + m;
    // The room beside the buttons, along the gripper; a vertical title reads upwards.
    int along = (vertical() ? height() : width()) - buttons - 2 * m;
    if (along <= 0)
        return;
    if (vertical()) {
        // Moving the origin to the bottom and turning -90 degrees makes x run upward, so the text
        // starts at the end away from the buttons at the top.
        p.translate(0, height());
        p.rotate(-90);
    }
    const int across = vertical() ? width() : height();
    const QRect room(m, 0, along, across);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(bar_.windowTitle(), Qt::ElideRight, along));
}

} // namespace qv
