/*
 * Widens combo lists to their longest entry through one application-wide event filter. When a
 * top-level widget whose parent is a QComboBox is shown, WidePopups stretches it to
 * PopupWidthFor's width and keeps it on the screen. ComboWidthShowing sizes the combo itself for
 * given texts.
 */
#include "platform/widgets/combo_popups.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace qv {
namespace {

class WidePopups final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Always returns false, so every event still reaches its widget; the filter only resizes.
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* popup = static_cast<QWidget*>(watched);
        auto* combo = popup->isWindow() ? qobject_cast<QComboBox*>(popup->parentWidget()) : nullptr;
        if (!combo)
            return false;
        const int wanted = PopupWidthFor(*combo);
        if (popup->width() >= wanted)
            return false;
        QRect place = popup->geometry();
        place.setWidth(wanted);
        // Kept on the screen: a list that would run past its right edge opens leftwards.
        if (const QScreen* screen = combo->screen()) {
            const QRect room = screen->availableGeometry();
            if (place.width() > room.width())
                place.setWidth(room.width());
            // QRect's right() is left + width - 1: on a screen from 0 to 1919, a list at left 1700
            // of width 400 ends at 2099 and moves to left 1520.
            if (place.right() > room.right())
                place.moveRight(room.right());
            if (place.left() < room.left())
                place.moveLeft(room.left());
        }
        popup->setGeometry(place);
        return false;
    }
};

} // namespace

int PopupWidthFor(const QComboBox& combo)
{
    const QAbstractItemView* view = combo.view();
    const QFontMetrics metrics = view ? view->fontMetrics() : combo.fontMetrics();
    int text = 0;
    for (int i = 0; i < combo.count(); ++i) {
        int width = metrics.horizontalAdvance(combo.itemText(i));
        if (!combo.itemIcon(i).isNull())
            width += combo.iconSize().width() + 4;
        text = std::max(text, width);
    }
    const QStyle* style = combo.style();
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &combo);
    const int itemMargins = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &combo) + 2 * metrics.averageCharWidth();
    // With 12 entries and maxVisibleItems 10 the list scrolls, so the scroll bar's width is added.
    const int scrollBar = combo.count() > combo.maxVisibleItems()
                              ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo)
                              : 0;
    // Never narrower than the combo, so eventFilter leaves lists that already fit untouched.
    return std::max(combo.width(), text + frame + itemMargins + scrollBar);
}

int ComboWidthShowing(const QComboBox& combo, const QStringList& texts)
{
    const QFontMetrics metrics = combo.fontMetrics();
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    // The style adds the frame and drop-down arrow around a content box of the widest text by one
    // line's height.
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), &combo).width();
}

void InstallWidePopups(QApplication& app)
{
    // The filter is a child of app and is deleted with it; the static only remembers that one is
    // installed.
    static WidePopups* filter = nullptr;
    if (filter)
        return;
    filter = new WidePopups(&app);
    app.installEventFilter(filter);
}

} // namespace qv
