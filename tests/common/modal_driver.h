#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace datelark::test {

// Runs `act` on the modal window once it is open (polling, since exec() starts after the call
// that schedules this returns). Gives up after about five seconds so a broken test cannot hang.
// Setting the returned flag to false withdraws the action.
inline std::shared_ptr<bool> whenModalOpens(std::function<void(QWidget*)> act, QWidget* notThis = nullptr)
{
    auto attempts = std::make_shared<int>(0);
    auto armed = std::make_shared<bool>(true);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), notThis, attempts, armed, poll]() {
        if (!*armed) {
            *poll = nullptr;
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != notThis && modal->isVisible()) {
            act(modal);
            *poll = nullptr;  // break the self-reference
            return;
        }
        if (++*attempts > 500) {
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
    return armed;
}

}  // namespace datelark::test
