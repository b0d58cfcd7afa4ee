#pragma once
// Small video files made by ffmpeg for the player tests: half a second of one
// colour (or of a moving test pattern, or blue with a red top-left quarter that
// shows which way is up), with or without a tone, stored turned as a phone
// stores them; and files with a tone or a subtitle track but no picture.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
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
    // Blue with the top-left quarter red, instead of one colour.
    bool redCorner = false;
    // The "rotate" tag of the track (90, 180, 270): the track is stored as it
    // is drawn here and shown turned.
    int rotateTag = 0;
};

// The clip's path, or an empty string when ffmpeg is missing or failed.
inline QString makeClip(const TempDir& dir, const QString& name, const ClipSpec& spec = {}) {
    const QString path = dir.file(name);
    QString picture = spec.moving ? QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(spec.size).arg(spec.seconds)
                                  : QStringLiteral("color=c=%1:s=%2:r=25:d=%3")
                                        .arg(spec.redCorner ? QStringLiteral("blue") : spec.colour, spec.size)
                                        .arg(spec.seconds);
    if (spec.redCorner) picture += QStringLiteral(",drawbox=x=0:y=0:w=iw/2:h=ih/2:color=red:t=fill");
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", picture};
    if (spec.sound) args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=f=440:d=%1").arg(spec.seconds);
    args << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p";
    if (spec.sound) args << "-c:a" << "aac" << "-shortest";
    // ffmpeg writes the tag only when it copies a track, so the turned clip is
    // a copy of an upright one.
    const QString encoded = spec.rotateTag != 0 ? path + QStringLiteral(".upright.mp4") : path;
    args << encoded;
    if (runTool(QStringLiteral("ffmpeg"), args) != 0) return QString();
    if (spec.rotateTag != 0 &&
        runTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-i", encoded, "-c", "copy", "-metadata:s:v:0",
                                           QStringLiteral("rotate=%1").arg(spec.rotateTag), path}) != 0)
        return QString();
    return QFile::exists(path) ? path : QString();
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

// Where the red quarter of a clip made with ClipSpec::redCorner lies in a
// picture: "top-left", "top-right", "bottom-left" or "bottom-right"; empty when
// no quarter is clearly red and the rest blue.
inline QString redCorner(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    const struct {
        const char* name;
        QPoint centre;
    } quarters[] = {{"top-left", {w / 4, h / 4}},
                    {"top-right", {3 * w / 4, h / 4}},
                    {"bottom-left", {w / 4, 3 * h / 4}},
                    {"bottom-right", {3 * w / 4, 3 * h / 4}}};
    QString red;
    int blue = 0;
    for (const auto& q : quarters) {
        const QColor c = picture.pixelColor(q.centre);
        if (c.red() > 180 && c.blue() < 80) red = QString::fromUtf8(q.name);
        if (c.blue() > 180 && c.red() < 80) blue += 1;
    }
    return blue == 3 ? red : QString();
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
