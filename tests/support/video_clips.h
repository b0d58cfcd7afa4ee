#pragma once
// Small video files made by ffmpeg for the player tests: half a second of one
// colour, with or without a tone.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace glimra::test {

struct ClipSpec {
    QString colour = QStringLiteral("red");
    bool sound = true;
    double seconds = 0.5;
};

// The clip's path, or an empty string when ffmpeg is missing or failed.
inline QString makeClip(const TempDir& dir, const QString& name, const ClipSpec& spec = {}) {
    const QString path = dir.file(name);
    QStringList args{"-v",   "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("color=c=%1:s=64x48:r=25:d=%2").arg(spec.colour).arg(spec.seconds)};
    if (spec.sound) args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=f=440:d=%1").arg(spec.seconds);
    args << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p";
    if (spec.sound) args << "-c:a" << "aac" << "-shortest";
    args << path;
    return runTool(QStringLiteral("ffmpeg"), args) == 0 && QFile::exists(path) ? path : QString();
}

// Names of this process's threads that belong to mpv.
inline QStringList mpvThreads() {
    QStringList names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(("/proc/self/task/" + task + "/comm").toStdString());
        std::string name;
        std::getline(comm, name);
        if (name.rfind("mpv/", 0) == 0) names.append(QString::fromStdString(name));
    }
    return names;
}

}  // namespace glimra::test
