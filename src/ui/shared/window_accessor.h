#pragma once
// Hands code inside a view the window that hosts it, once it is in one. A
// widget can always ask window(); this is for work that must happen when the
// hosting window becomes known (observing it, filtering its events).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace glimra {

class WindowAccessor : public QObject {
    Q_OBJECT
public:
    // Calls onWindow later on the event loop, never during construction, with the
    // host's top-level window at that moment, or nullptr while the host has no
    // parent (it is not placed in a window). Moving the host to a new parent
    // schedules another call. Owned by the host.
    WindowAccessor(QWidget* host, std::function<void(QWidget* window)> onWindow);

    // Schedules the same call again.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();

    QPointer<QWidget> m_host;
    std::function<void(QWidget*)> m_onWindow;
};

}  // namespace glimra
