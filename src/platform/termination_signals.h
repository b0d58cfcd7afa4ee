#pragma once
// SIGTERM, SIGINT and SIGHUP as a Qt signal on the main thread. The signal
// handler only writes a byte to a pipe (all a handler may safely do); a socket
// notifier reads it in the event loop, where the program's normal quit path
// runs. A second signal before the event loop has taken the first ends the
// process at once the default way, so a stuck program can still be stopped. One instance at a time; the previous handlers come back when it goes.

#include <QObject>

#include <array>

class QSocketNotifier;

namespace glimra {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe could not be made (the defaults then stay in place).
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    // The process was asked to end, by the signal number given.
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace glimra
