/*
 * Starts a dbus-daemon on a config written to the temporary folder, reads the address it prints
 * and opens named connections to it. An early return in the constructor leaves the address empty,
 * which is how isUp() reports failure.
 */
#include "support/private_bus.h"

#include <QDeadlineTimer>

namespace glimra::test {

namespace {

constexpr int kStartMs = 5000;

}  // namespace

PrivateBus::PrivateBus() {
    if (!haveTool(QStringLiteral("dbus-daemon"))) return;
    const QString config = m_dir.write(QStringLiteral("bus.conf"), R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
    // Without forking, the daemon stays this QProcess's own child, which stop() can kill;
    // descriptor 1 sends the address to the output read below.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(kStartMs)) return;
    // The daemon prints its address as one line; it may come in pieces.
    const QDeadlineTimer deadline(kStartMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired() &&
           m_daemon.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    // Qt keeps connections by name for the whole process, so they are dropped here to free the
    // names.
    for (const QString& name : m_names) QDBusConnection::disconnectFromBus(name);
    stop();
}

QDBusConnection PrivateBus::connect(const QString& name) {
    m_names << name;
    return QDBusConnection::connectToBus(m_address, name);
}

void PrivateBus::stop() {
    // The destructor also gets here after a test has called stop() itself.
    if (m_daemon.state() == QProcess::NotRunning) return;
    m_daemon.kill();
    m_daemon.waitForFinished(kStartMs);
}

}  // namespace glimra::test
