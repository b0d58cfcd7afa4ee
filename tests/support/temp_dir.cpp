/*
 * Builds fixtures below a temporary folder and runs the outside tools that make or inspect them.
 * The writers return the full path without reporting whether the write succeeded.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace glimra::test {

// Qt replaces the XXXXXX with random characters, so test processes running side by side get
// different folders.
TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/glimra-test-XXXXXX")) {}

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
    const QString path = file(name);
    // The name may hold subfolders: "a/b.png" needs "a" made first, as opening the file does not
    // create it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

QString TempDir::writeImage(const QString& name, int width, int height, QColor colour) const {
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

QString TempDir::mkdir(const QString& name) const {
    const QString path = file(name);
    QDir().mkpath(path);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int runTool(const QString& program, const QStringList& arguments, QByteArray* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return -1;
    if (!process.waitForFinished(120000)) {
        // A tool still running has not made what it was asked for.
        process.kill();
        // Lets the killed tool end, so its last output can be read.
        process.waitForFinished(5000);
        if (output) *output = process.readAll();
        return -1;
    }
    if (output) *output = process.readAll();
    // A crashed tool has no meaningful exit code, so it gives -1, as a failed start or a timeout
    // does.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool haveTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

}  // namespace glimra::test
