#pragma once
// One viewer window in the saved window list, and the list's stored form: JSON
// (an array of entry objects) kept as a data value in the defaults store.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace glimra {

// A window's frame in screen coordinates (title bar included).
struct WindowFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static WindowFrame fromRect(const QRectF& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
    QRectF rect() const { return QRectF(x, y, width, height); }
    friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

struct WindowEntry {
    // The window's identity.
    QUuid id;
    // The folder the window shows; never empty in a stored entry.
    QString folderPath;
    // The item that was current, if any.
    std::optional<QString> fileName;
    std::optional<WindowFrame> frame;
    // When the window last registered.
    std::optional<QDateTime> lastUsed;

    friend bool operator==(const WindowEntry&, const WindowEntry&) = default;
};

// The stored form of the list.
QByteArray encodeWindowEntries(const QList<WindowEntry>& entries);

// The list read from a stored value, in its stored order. Entry by entry: an
// entry that does not read (no UUID, no folder) is dropped and the others are
// kept; a value that is not a JSON array (damaged, or written by a later version
// in another shape) reads as an empty list. Unknown members are ignored; a
// missing, null or mistyped optional member reads as absent, and a frame that is
// not finite or not larger than zero is dropped from its entry.
QList<WindowEntry> loadWindowEntries(const std::optional<QByteArray>& stored);

// Whether a should come before b among saved windows: both dated and a later; a
// dated and b not. Equal or missing dates keep the given order (the sort is stable).
bool isMoreRecent(const WindowEntry& a, const WindowEntry& b);

struct RestoreChoice {
    // Entries whose folder exists, newest first, at most `limit`.
    QList<WindowEntry> restore;
    // Entries whose folder is missing or not a folder, in their given order.
    QList<WindowEntry> skipped;
};
RestoreChoice entriesToRestore(const QList<WindowEntry>& entries, int limit);

}  // namespace glimra
