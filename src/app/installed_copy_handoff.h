#pragma once
// Hands the session over to a newly installed copy: this instance stops
// answering later launches, starts the copy, and quits only once the copy has
// started (it answers later launches in our place, or is still running after
// kStartDeadline). When the copy cannot be started or ends at once, this
// instance answers launches again, keeps running and says so.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/clock.h"

namespace glimra {

class SingleInstance;

struct HandoffServices {
    Clock* clock = nullptr;
    // Stop and resume answering later launches (the one-instance socket).
    std::function<void()> releaseInstance;
    std::function<void()> resumeInstance;
    // Whether another instance answers later launches now.
    std::function<bool()> otherInstanceAnswers;
    // Starts the program on its own with the arguments; its process id, none
    // when it did not start.
    std::function<std::optional<qint64>(const QString& program, const QStringList& arguments)> start;
    std::function<bool(qint64 pid)> isRunning;
    std::function<void()> quit;
    std::function<void(const QString& message, const QString& informative)> showError;

    // The program's: the instance's socket (none: nothing to release), a
    // detached process, the desktop's quit, an alert.
    static HandoffServices standard(SingleInstance* instance);
};

class InstalledCopyHandoff : public QObject {
    Q_OBJECT
public:
    static constexpr double kPollSeconds = 0.1;
    static constexpr double kStartDeadline = 10.0;

    explicit InstalledCopyHandoff(HandoffServices services, QObject* parent = nullptr);

    // The copy opens the files given (this launch's), so nothing the user
    // opened is lost with the switch.
    void start(const QString& program, const QStringList& files = {});

    // The real process checks: alive and not a zombie.
    static bool processIsRunning(qint64 pid);

signals:
    // True once this instance quit for the copy; false when it keeps running.
    void finished(bool handedOver);

private:
    void poll();
    void giveUp();

    HandoffServices m_services;
    QString m_program;
    qint64 m_pid = 0;
    double m_startedAt = 0;
    TimerHandle m_poll;
};

}  // namespace glimra
