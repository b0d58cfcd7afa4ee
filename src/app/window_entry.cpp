#include "app/window_entry.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

const QString kId = QStringLiteral("id");
const QString kFolderPath = QStringLiteral("folderPath");
const QString kFileName = QStringLiteral("fileName");
const QString kFrame = QStringLiteral("frame");
const QString kLastUsed = QStringLiteral("lastUsed");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");

// Dates are stored as seconds since the start of 2001 (UTC), as the list has
// always been kept.
const QDateTime& referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}
// Beyond this a stored date is nonsense (and would overflow the conversion).
constexpr double kLargestStoredSeconds = 1e11;

bool isUsable(const WindowFrame& f) {
    return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) && std::isfinite(f.height) &&
           f.width > 0 && f.height > 0;
}

std::optional<WindowFrame> readFrame(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    for (const QString& key : {kX, kY, kWidth, kHeight}) {
        if (!object.value(key).isDouble()) return std::nullopt;
    }
    const WindowFrame frame{object.value(kX).toDouble(), object.value(kY).toDouble(), object.value(kWidth).toDouble(),
                            object.value(kHeight).toDouble()};
    if (!isUsable(frame)) return std::nullopt;
    return frame;
}

std::optional<QDateTime> readDate(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double seconds = value.toDouble();
    if (!std::isfinite(seconds) || std::abs(seconds) > kLargestStoredSeconds) return std::nullopt;
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

std::optional<WindowEntry> readEntry(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QUuid id = QUuid::fromString(object.value(kId).toString());
    const QJsonValue folder = object.value(kFolderPath);
    if (id.isNull() || !folder.isString() || folder.toString().isEmpty()) return std::nullopt;
    WindowEntry entry;
    entry.id = id;
    entry.folderPath = folder.toString();
    if (const QJsonValue name = object.value(kFileName); name.isString()) entry.fileName = name.toString();
    entry.frame = readFrame(object.value(kFrame));
    entry.lastUsed = readDate(object.value(kLastUsed));
    return entry;
}

}  // namespace

QByteArray encodeWindowEntries(const QList<WindowEntry>& entries) {
    QJsonArray list;
    for (const WindowEntry& entry : entries) {
        QJsonObject object{{kId, entry.id.toString(QUuid::WithoutBraces)}, {kFolderPath, entry.folderPath}};
        if (entry.fileName) object.insert(kFileName, *entry.fileName);
        if (entry.frame && isUsable(*entry.frame)) {
            object.insert(kFrame, QJsonObject{{kX, entry.frame->x},
                                              {kY, entry.frame->y},
                                              {kWidth, entry.frame->width},
                                              {kHeight, entry.frame->height}});
        }
        if (entry.lastUsed && entry.lastUsed->isValid()) {
            object.insert(kLastUsed, double(referenceDate().msecsTo(*entry.lastUsed)) / 1000.0);
        }
        list.append(object);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QList<WindowEntry> loadWindowEntries(const std::optional<QByteArray>& stored) {
    if (!stored) return {};
    const QJsonDocument document = QJsonDocument::fromJson(*stored);
    if (!document.isArray()) return {};
    QList<WindowEntry> entries;
    for (const QJsonValue& value : document.array()) {
        if (std::optional<WindowEntry> entry = readEntry(value)) entries.append(std::move(*entry));
    }
    return entries;
}

bool isMoreRecent(const WindowEntry& a, const WindowEntry& b) {
    if (a.lastUsed && b.lastUsed) return *a.lastUsed > *b.lastUsed;
    return a.lastUsed.has_value() && !b.lastUsed.has_value();
}

RestoreChoice entriesToRestore(const QList<WindowEntry>& entries, int limit) {
    RestoreChoice choice;
    for (const WindowEntry& entry : entries) {
        if (QFileInfo(entry.folderPath).isDir()) {
            choice.restore.append(entry);
        } else {
            choice.skipped.append(entry);
        }
    }
    std::stable_sort(choice.restore.begin(), choice.restore.end(), isMoreRecent);
    choice.restore = choice.restore.mid(0, std::max(limit, 0));
    return choice;
}

}  // namespace glimra
