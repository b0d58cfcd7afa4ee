#pragma once
// A session bus of the test's own (a dbus-daemon without service folders, so
// no real desktop service is ever started on it), for fakes of desktop
// services registered on one connection and the code under test on another.

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

#include "support/temp_dir.h"

namespace glimra::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False without dbus-daemon; tests skip then.
    bool isUp() const { return !m_address.isEmpty(); }
    // A new connection under the given name.
    QDBusConnection connect(const QString& name);
    // The bus goes away under its connections.
    void stop();

private:
    TempDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

}  // namespace glimra::test
