#pragma once
// The display kept awake through the desktop's org.freedesktop.ScreenSaver
// service on the session bus (Inhibit / UnInhibit with a cookie). Without a
// bus or a service a hold is refused at once and nothing else happens.

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <vector>

#include "platform/display_sleep_inhibitor.h"

class QDBusServiceWatcher;

namespace glimra {

class ScreenSaverInhibitor final : public QObject, public DisplaySleepInhibitor {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
    // The application name the desktop lists the hold under.
    static constexpr const char* kApplicationName = "Glimra";

    explicit ScreenSaverInhibitor(QDBusConnection bus, QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    DisplaySleepHold hold() override;

private:
    class Request;

    void serviceOwnerChanged(const QString& oldOwner, const QString& newOwner);

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    // Live requests, to tell them when the service goes or comes back.
    std::vector<std::weak_ptr<Request>> m_requests;
};

// The one over the session bus, which it reaches on its first hold; GUI thread.
DisplaySleepInhibitor& sessionDisplaySleepInhibitor();

}  // namespace glimra
