/*
 * Sets retain-size-when-hidden on each given widget's size policy, skipping nulls, so layouts keep
 * their space.
 */
#include "platform/widgets/keep_place.h"

#include <QSizePolicy>
#include <QWidget>

namespace qv {

void KeepPlaceWhenHidden(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets) {
        if (!w)
            continue;
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
}

} // namespace qv
