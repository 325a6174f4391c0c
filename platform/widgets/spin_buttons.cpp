/*
 * Wraps a line edit in a row with up and down arrows that step its number by one within [low,
 * high].
 */
#include "platform/widgets/spin_buttons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace qv {

QWidget* WithSpinButtons(QLineEdit* edit, int low, int high)
{
    auto* row = new QWidget(edit->parentWidget());
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(edit);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    // An edit hinting 22 pixels tall gives buttons 15 by 11; the floor of 8 applies to short
    // edits.
    const int half = std::max(edit->sizeHint().height() / 2, 8);
    for (const auto& [arrow, step, name] : {std::tuple{Qt::UpArrow, 1, "up"}, std::tuple{Qt::DownArrow, -1, "down"}}) {
        auto* button = new QToolButton(row);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(half + 4, half);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, edit, [edit, step, low, high] {
            bool ok = false;
            // Parsed as long long so high + 1 cannot overflow int; text that is not a number jumps
            // to low. With [0, 100], "100" plus up stays 100, and "abc" becomes 0.
            const long long held = edit->text().trimmed().toLongLong(&ok);
            const long long next = ok ? std::clamp<long long>(held + step, low, high) : low;
            edit->setText(QString::number(next));
        });
        arrows->addWidget(button);
    }
    box->addLayout(arrows);
    return row;
}

} // namespace qv
