/*
 * Starts the test binary again as a child with a checking allocator preloaded, and reduces how it
 * ended to finished, passed and one merged log.
 */
#include "support/guarded_run.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace glimra::test {

QString guardedRunFolder(const char* variable) { return qEnvironmentVariable(variable); }

bool canGuardAllocations() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

GuardedOutcome runGuarded(const QString& gtestFilter, const char* variable, const QString& folder, int deadlineMs) {
    GuardedOutcome outcome;
    QProcess inner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), folder);
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("libc_malloc_debug.so.0"));
    // With 3, glibc aborts on a damaged block, so the child does not exit normally and passed
    // stays false.
    environment.insert(QStringLiteral("MALLOC_CHECK_"), QStringLiteral("3"));
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    // A child that did not start leaves the defaults: not finished, not passed, empty log.
    if (!inner.waitForStarted(10'000)) return outcome;
    outcome.finished = inner.waitForFinished(deadlineMs);
    if (!outcome.finished) {
        inner.kill();
        // Waits for the killed child to end, so that the log below still holds what it wrote
        // before the deadline.
        inner.waitForFinished(10'000);
    }
    outcome.log = inner.readAll();
    outcome.passed = outcome.finished && inner.exitStatus() == QProcess::NormalExit && inner.exitCode() == 0;
    return outcome;
}

}  // namespace glimra::test
