#pragma once
// Small video files made by ffmpeg for the player tests: half a second of one
// colour (or of a moving test pattern), with or without a tone, and files with
// a tone or a subtitle track but no picture.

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
    // A picture that changes every frame (ffmpeg's test pattern) instead of one colour.
    bool moving = false;
    QString size = QStringLiteral("64x48");
};

// The clip's path, or an empty string when ffmpeg is missing or failed.
inline QString makeClip(const TempDir& dir, const QString& name, const ClipSpec& spec = {}) {
    const QString path = dir.file(name);
    const QString picture = spec.moving ? QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(spec.size).arg(spec.seconds)
                                        : QStringLiteral("color=c=%1:s=%2:r=25:d=%3")
                                              .arg(spec.colour, spec.size)
                                              .arg(spec.seconds);
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", picture};
    if (spec.sound) args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=f=440:d=%1").arg(spec.seconds);
    args << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p";
    if (spec.sound) args << "-c:a" << "aac" << "-shortest";
    args << path;
    return runTool(QStringLiteral("ffmpeg"), args) == 0 && QFile::exists(path) ? path : QString();
}

// A file with the given track and no picture: "audio" (a tone) or "subtitle" (a
// timed text track only). Empty when ffmpeg is missing or failed.
inline QString makePictureless(const TempDir& dir, const QString& name, const QString& track) {
    const QString path = dir.file(name);
    QStringList args{"-v", "error", "-y"};
    if (track == QLatin1String("audio")) {
        args << "-f" << "lavfi" << "-i" << "sine=f=440:d=1" << "-c:a" << "aac";
    } else {
        const QString subtitles = dir.write(name + QStringLiteral(".srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        args << "-i" << subtitles << "-c:s" << "mov_text";
    }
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
