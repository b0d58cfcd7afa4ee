/*
 * Converts the saved window list between WindowEntry values and compact JSON, and picks the
 * entries that can be reopened. Both directions share the key names, the reference date and
 * isUsable, so what encodeWindowEntries writes passes the checks that readEntry makes. Loading is
 * strict about types: a single element that readEntry rejects empties the whole result.
 * entriesToRestore works on a decoded list, splitting it by whether the folder exists now and
 * ordering the usable part with isMoreRecent.
 */
#include "app/window_entry.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

// These strings are the stored format. Changing kId or kFolderPath makes lists already saved load
// as empty, while changing an optional key silently loses that member.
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
    // Built on the first call and shared by reading and writing. Fixing it to UTC keeps stored
    // seconds independent of the machine's time zone.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}
// Beyond this a stored date is nonsense (and would overflow the conversion).
constexpr double kLargestStoredSeconds = 1e11;

// The finite checks are needed besides the size test, because an infinite width is also greater
// than zero. NaN and infinity have no JSON number form either, and readEntry rejects a side that
// is not a number.
bool isUsable(const WindowFrame& f) {
    return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) && std::isfinite(f.height) &&
           f.width > 0 && f.height > 0;
}

// Absent: the key is missing or null.
bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

// The standard textual form only: 8-4-4-4-12 hexadecimal digits.
std::optional<QUuid> readId(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    const QString text = value.toString();
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // QUuid::fromString also takes other spellings, such as an id in braces, so the pattern has to
    // run first to keep the accepted form narrow.
    if (!form.match(text).hasMatch()) return std::nullopt;
    return QUuid::fromString(text);
}

// One entry as stored; none when it does not decode, which spoils the whole
// list. A frame that decodes but cannot be a window's is only dropped.
std::optional<WindowEntry> readEntry(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = readId(object.value(kId));
    const QJsonValue folder = object.value(kFolderPath);
    // Id and folder are the two required members. An empty folder string still passes here;
    // loadWindowEntries leaves such an entry out later without giving up the rest.
    if (!id || !folder.isString()) return std::nullopt;
    WindowEntry entry;
    entry.id = *id;
    entry.folderPath = folder.toString();
    if (const QJsonValue name = object.value(kFileName); !absent(name)) {
        if (!name.isString()) return std::nullopt;
        entry.fileName = name.toString();
    }
    if (const QJsonValue frame = object.value(kFrame); !absent(frame)) {
        if (!frame.isObject()) return std::nullopt;
        const QJsonObject sides = frame.toObject();
        // A missing side reads as undefined and fails this test like a text value does, so a width
        // of "800" rejects the entry. A numeric width of 0 gets through and only costs the entry
        // its frame.
        for (const QString& key : {kX, kY, kWidth, kHeight}) {
            if (!sides.value(key).isDouble()) return std::nullopt;
        }
        const WindowFrame read{sides.value(kX).toDouble(), sides.value(kY).toDouble(), sides.value(kWidth).toDouble(),
                               sides.value(kHeight).toDouble()};
        if (isUsable(read)) entry.frame = read;
    }
    if (const QJsonValue date = object.value(kLastUsed); !absent(date)) {
        if (!date.isDouble()) return std::nullopt;
        const double seconds = date.toDouble();
        // A date beyond any real one would overflow the conversion: left out.
        if (std::isfinite(seconds) && std::abs(seconds) <= kLargestStoredSeconds) {
            // Rounding to whole milliseconds matches what encodeWindowEntries writes: 86400.5
            // becomes 86400500 ms, half a second into 2 January 2001. At the limit of 1e11 seconds
            // the product is 1e14, far inside the range of qint64.
            entry.lastUsed = referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
        }
    }
    return entry;
}

}  // namespace

// Optional members without a value are left out rather than written as null; readEntry treats both
// the same way.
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
            // The inverse of the conversion in readEntry. Dates before 2001 come out negative,
            // which the reader accepts because it limits the absolute value.
            object.insert(kLastUsed, double(referenceDate().msecsTo(*entry.lastUsed)) / 1000.0);
        }
        list.append(object);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QList<WindowEntry> loadWindowEntries(const std::optional<QByteArray>& stored) {
    if (!stored) return {};
    // Text that does not parse gives a null document, which is not an array, so damaged data and a
    // missing value both end as an empty list.
    const QJsonDocument document = QJsonDocument::fromJson(*stored);
    if (!document.isArray()) return {};
    QList<WindowEntry> entries;
    for (const QJsonValue& value : document.array()) {
        std::optional<WindowEntry> entry = readEntry(value);
        // The list is read whole or not at all.
        if (!entry) return {};
        if (!entry->folderPath.isEmpty()) entries.append(std::move(*entry));
    }
    return entries;
}

// The sorts that use this need a strict ordering: two undated entries, or two with the same date,
// must compare false both ways so that they count as equal.
bool isMoreRecent(const WindowEntry& a, const WindowEntry& b) {
    if (a.lastUsed && b.lastUsed) return *a.lastUsed > *b.lastUsed;
    return a.lastUsed.has_value() && !b.lastUsed.has_value();
}

RestoreChoice entriesToRestore(const QList<WindowEntry>& entries, int limit) {
    RestoreChoice choice;
    for (const WindowEntry& entry : entries) {
        // This asks the file system at the moment of the call, so a folder on a drive that is not
        // mounted lands in skipped.
        if (QFileInfo(entry.folderPath).isDir()) {
            choice.restore.append(entry);
        } else {
            choice.skipped.append(entry);
        }
    }
    std::stable_sort(choice.restore.begin(), choice.restore.end(), isMoreRecent);
    // The cut comes after the sort so that the oldest entries are the ones dropped. A negative
    // length would make mid return the whole list, hence the clamp to 0.
    choice.restore = choice.restore.mid(0, std::max(limit, 0));
    return choice;
}

}  // namespace glimra
