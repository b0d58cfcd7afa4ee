#pragma once
// A file in the desktop entry format (a .desktop file, a mimeapps.list) held as
// its bytes. Reading follows what desktop readers do with hand-edited files:
// blanks around "=" are ignored, a group or key given twice counts once with its
// last value. Editing touches only the lines it must and keeps every other line,
// group and comment byte for byte, invalid UTF-8 included.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace glimra {

class DesktopEntryFile {
public:
    using KeyTest = std::function<bool(const QByteArray& key)>;

    explicit DesktopEntryFile(const QByteArray& bytes = {});
    QByteArray bytes() const;

    // The value of the last line of the group whose key passes the test, with
    // the key it stood under; none when there is no such line.
    struct Entry {
        QByteArray key;
        QByteArray value;
    };
    std::optional<Entry> lastEntry(const QByteArray& group, const KeyTest& keyMatches) const;
    std::optional<QByteArray> value(const QByteArray& group, const QByteArray& key) const;
    // Every key of the group, each once, in order of appearance.
    QByteArrayList keys(const QByteArray& group) const;

    // Puts `item` first in the semicolon list of every line of the group whose key
    // passes the test (dropping it from further back), and adds `key=item;` to
    // the group when no line stands under exactly that key. Makes the group at the
    // end of the file when there is none.
    void putFirstInList(const QByteArray& group, const QByteArray& key, const KeyTest& keyMatches,
                        const QByteArray& item);
    // Drops `item` from the list of every line of the group whose key passes the
    // test; a line left without items goes.
    void removeFromList(const QByteArray& group, const KeyTest& keyMatches, const QByteArray& item);

private:
    struct Line {
        QByteArray text;
        QByteArray end;  // "\n", "\r\n", or "" for a last line without one
    };
    enum class Kind { other, group, entry };
    struct Parsed {
        Kind kind = Kind::other;
        QByteArray name;  // the group's name or the entry's key
        qsizetype valueStart = 0;
    };
    static Parsed parse(const QByteArray& text);
    // Calls back with the index of each entry line of the named group(s).
    void forEachEntry(const QByteArray& group, const std::function<void(qsizetype, const Parsed&)>& visit) const;
    QByteArray newline() const;

    std::vector<Line> m_lines;
};

// The items of a semicolon list, each trimmed, empty ones left out.
QByteArrayList desktopListItems(const QByteArray& value);

// A desktop entry's Exec= value for a program path: quoted and escaped where
// the path needs it, then followed by the file-list field code.
QString desktopExecValue(const QString& program);
// The entry with its Exec= (and any TryExec=) lines pointing at the program.
QByteArray desktopEntryFor(const QByteArray& entryTemplate, const QString& program);

}  // namespace glimra
