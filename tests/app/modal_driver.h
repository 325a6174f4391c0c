#pragma once
// Drives the modal dialogs a command opens: `whenModal<T>(act)` runs `act` on the next modal
// widget of type T once the event loop shows it, then keeps watching that widget until it has
// closed. Every wait has a deadline that fails the test and closes what is still up: a modal
// of another type that stays up, or the dialog `act` left open (its own checks refused what
// the test typed), never hangs the test program; a watch never reaches into a later test.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

// Closes a modal widget the test gave up on: rejected when it is a dialog, closed otherwise.
inline void closeStrandedModal(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else if (modal != nullptr)
        modal->close();
}

template <class T>
void whenModal(std::function<void(T&)> act, int giveUpMs = 20000)
{
    struct Watch {
        QElapsedTimer clock;
        QPointer<QWidget> actedOn; // set once `act` has run
        bool acted = false;
        // The test that asked: a watch outliving its test (which has already failed) stops
        // without acting, since `act` may hold that test's locals.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    };
    auto* poll = new QTimer(qApp);
    auto watch = std::make_shared<Watch>();
    watch->clock.start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, watch, giveUpMs] {
        const auto finish = [poll] {
            poll->stop();
            poll->deleteLater();
        };
        if (::testing::UnitTest::GetInstance()->current_test_info() != watch->test) {
            finish();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!watch->acted) {
            if (auto* wanted = dynamic_cast<T*>(modal)) {
                watch->acted = true;
                watch->actedOn = modal;
                watch->clock.restart();
                act(*wanted);
            } else if (watch->clock.elapsed() > giveUpMs) {
                finish();
                ADD_FAILURE() << "the expected dialog never showed";
                closeStrandedModal(modal);
            }
            return;
        }
        if (watch->actedOn.isNull() || !watch->actedOn->isVisible()) {
            finish();
        } else if (watch->clock.elapsed() > giveUpMs) {
            finish();
            ADD_FAILURE() << "the dialog stayed open after the test answered it";
            closeStrandedModal(watch->actedOn);
        }
    });
    poll->start();
}

} // namespace qv::test
