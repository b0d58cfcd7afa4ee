#pragma once
// Test fixtures live in a fresh temporary folder that is removed afterwards.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace glimra::test {

class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    // Path of a name inside the folder.
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes (creating parent folders); gives the full path.
    QString write(const QString& name, const QByteArray& bytes = {}) const;
    // Writes a solid-colour image in the format of the name's extension.
    QString writeImage(const QString& name, int width, int height, QColor colour = Qt::red) const;
    QString mkdir(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Runs a command (argument list, no shell); gives its exit status, -1 when it
// could not start. Fixtures made by ImageMagick, exiftool, ffmpeg go through this.
int runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr);

// True when the program is on PATH.
bool haveTool(const QString& program);

}  // namespace glimra::test
