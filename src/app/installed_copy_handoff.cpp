#include "app/installed_copy_handoff.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <csignal>
#include <cerrno>

#include "app/launch_alert.h"
#include "platform/single_instance.h"

namespace glimra {

HandoffServices HandoffServices::standard(SingleInstance* instance) {
    HandoffServices services;
    services.clock = &systemClock();
    QPointer<SingleInstance> listener(instance);
    services.releaseInstance = [listener] {
        if (listener) listener->stopListening();
    };
    services.resumeInstance = [listener] {
        if (listener) listener->listen();
    };
    services.otherInstanceAnswers = [] { return SingleInstance().isAnswered(); };
    services.start = [](const QString& program, const QStringList& arguments) -> std::optional<qint64> {
        qint64 pid = 0;
        if (!QProcess::startDetached(program, arguments, {}, &pid)) return std::nullopt;
        return pid;
    };
    services.isRunning = &InstalledCopyHandoff::processIsRunning;
    // Through the application's quit, so a window with unsaved edits still asks.
    services.quit = [] { QCoreApplication::quit(); };
    services.showError = [](const QString& message, const QString& informative) {
        LaunchAlert alert(message, {QStringLiteral("OK")});
        alert.setInformativeText(informative);
        alert.run();
    };
    return services;
}

InstalledCopyHandoff::InstalledCopyHandoff(HandoffServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

void InstalledCopyHandoff::start(const QString& program, const QStringList& files) {
    m_program = program;
    // The copy must find nobody answering, or it would hand its launch to us.
    m_services.releaseInstance();
    // Files gone meanwhile would only be reported missing again. The paths
    // are absolute, so none is read as an option.
    QStringList arguments;
    for (const QString& file : files) {
        if (QFileInfo::exists(file)) arguments.append(file);
    }
    const std::optional<qint64> pid = m_services.start(program, arguments);
    if (!pid) {
        giveUp();
        return;
    }
    m_pid = *pid;
    m_startedAt = m_services.clock->uptime();
    m_poll = m_services.clock->schedule(kPollSeconds, this, [this] { poll(); });
}

void InstalledCopyHandoff::poll() {
    const bool answers = m_services.otherInstanceAnswers();
    if (!answers && !m_services.isRunning(m_pid)) {
        giveUp();
        return;
    }
    // A copy that runs but never answers (no runtime folder) has started too.
    if (answers || m_services.clock->uptime() - m_startedAt >= kStartDeadline) {
        emit finished(true);
        m_services.quit();
        return;
    }
    m_poll = m_services.clock->schedule(kPollSeconds, this, [this] { poll(); });
}

void InstalledCopyHandoff::giveUp() {
    m_services.resumeInstance();
    emit finished(false);
    m_services.showError(QStringLiteral("Couldn\u2019t open the installed Glimra"),
                         QStringLiteral("Glimra is installed in ~/.local/bin but didn\u2019t start. This copy keeps "
                                        "running."));
}

bool InstalledCopyHandoff::processIsRunning(qint64 pid) {
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM) return false;
    // A copy that ended but was not reaped yet is not running.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size()) return true;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

}  // namespace glimra
