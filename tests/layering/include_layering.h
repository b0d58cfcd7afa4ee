#pragma once
// The one-way dependencies between the source folders, and the check that reads
// every #include of a tree against them. A file may include headers of its own
// folder and of folders below it; never of a folder above it or of a sibling.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace glimra::layering {

struct Layer {
    QString folder;  // below src/
    int rank;
};

// Lowest first; folders of one rank are siblings.
inline const std::vector<Layer>& layers() {
    static const std::vector<Layer> table{
        {QStringLiteral("platform"), 0},       {QStringLiteral("media"), 1},
        {QStringLiteral("video"), 2},          {QStringLiteral("settings"), 2},
        {QStringLiteral("info"), 2},           {QStringLiteral("edit"), 2},
        {QStringLiteral("model"), 3},          {QStringLiteral("ui/shared"), 4},
        {QStringLiteral("ui/viewer"), 5},      {QStringLiteral("info/views"), 5},
        {QStringLiteral("edit/views"), 5},     {QStringLiteral("video/views"), 5},
        {QStringLiteral("settings/views"), 5}, {QStringLiteral("app"), 6},
        {QStringLiteral("main"), 7},
    };
    return table;
}

// The layer a path below src/ (a file, or an include's text) belongs to: the
// longest folder it lies in.
inline std::optional<Layer> layerOf(const QString& path) {
    std::optional<Layer> best;
    for (const Layer& layer : layers()) {
        if (!path.startsWith(layer.folder + QLatin1Char('/'))) continue;
        if (!best || layer.folder.size() > best->folder.size()) best = layer;
    }
    return best;
}

struct Violation {
    QString file;  // below src/
    int line = 0;
    QString include;
    QString reason;

    QString text() const { return QStringLiteral("%1:%2: %3 (%4)").arg(file).arg(line).arg(include, reason); }
};

// Every quoted include of every .h and .cpp file below the root (a src/ folder)
// that goes up or sideways, and every file outside the known folders.
inline std::vector<Violation> violations(const QString& root) {
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    std::vector<Violation> found;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) files.append(it.next().mid(root.size() + 1));
    files.sort();
    for (const QString& file : files) {
        const std::optional<Layer> own = layerOf(file);
        if (!own) {
            found.push_back({file, 0, QString(), QStringLiteral("the folder has no place in the layering")});
            continue;
        }
        QFile source(root + QLatin1Char('/') + file);
        if (!source.open(QIODevice::ReadOnly)) {
            found.push_back({file, 0, QString(), QStringLiteral("cannot be read")});
            continue;
        }
        int number = 0;
        while (!source.atEnd()) {
            number += 1;
            const QRegularExpressionMatch match = includeLine.match(QString::fromUtf8(source.readLine()));
            if (!match.hasMatch()) continue;
            const QString include = match.captured(1);
            const std::optional<Layer> target = layerOf(include);
            // Headers of libraries and of the build (outside every folder) are not ours to rank.
            if (!target || target->folder == own->folder) continue;
            if (target->rank > own->rank) {
                found.push_back({file, number, include, QStringLiteral("%1 is above %2").arg(target->folder, own->folder)});
            } else if (target->rank == own->rank) {
                found.push_back({file, number, include, QStringLiteral("%1 is a sibling of %2").arg(target->folder, own->folder)});
            }
        }
    }
    return found;
}

}  // namespace glimra::layering
