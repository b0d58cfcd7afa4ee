/*
 * Splits the bytes into lines that each keep their own ending, so joining text and ending again
 * gives back the input exactly. No parsed form is stored: lookups and edits run parse over the
 * lines anew, mostly through forEachEntry, so an edit shows in the next lookup. Lookups let the
 * last matching line win, while edits change each matching line. The free functions at the end
 * work on plain values and on a template, without the class.
 */
#include "platform/desktop_entry_file.h"

#include <algorithm>

namespace glimra {

namespace {

// Escapes of the desktop entry format: inside a quoted argument the quote, the
// backquote, the dollar and the backslash take a backslash; the whole value is
// then a string, where each backslash doubles again.
QString quotedExecArgument(const QString& argument) {
    // The percent sign is not in this set, since it is escaped by doubling and needs no quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool needsQuotes = std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    QString escaped = argument;
    // A lone % would be read as the start of a field code, so "100%" becomes "100%%" whether or
    // not quotes follow.
    escaped.replace(u'%', QStringLiteral("%%"));
    if (!needsQuotes) return escaped;
    QString quoted;
    for (QChar c : escaped) {
        // Only these four are special inside the quotes; a blank or an ampersand is covered by the
        // quotes alone.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

}  // namespace

// "a\r\nb" gives {"a", "\r\n"} and {"b", ""}. Input that ends in a newline gets no extra empty
// line, because the loop stops once start reaches the size, and empty input gives no lines at all.
DesktopEntryFile::DesktopEntryFile(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            m_lines.push_back({bytes.mid(start), {}});
            break;
        }
        QByteArray text = bytes.mid(start, newline - start);
        if (text.endsWith('\r')) {
            text.chop(1);
            m_lines.push_back({text, "\r\n"});
        } else {
            m_lines.push_back({text, "\n"});
        }
        start = newline + 1;
    }
}

QByteArray DesktopEntryFile::bytes() const {
    QByteArray out;
    for (const Line& line : m_lines) out += line.text + line.end;
    return out;
}

// valueStart indexes the untrimmed text, so an edit can keep all that stands before the value.
// "Name = x" gives the key "Name" and valueStart 7. With nothing after the "=" it equals the
// text's size, and the value is empty.
DesktopEntryFile::Parsed DesktopEntryFile::parse(const QByteArray& text) {
    const QByteArray trimmed = text.trimmed();
    // Blank lines, comments and lines without "=" are all Kind::other, which lookups and edits
    // pass over.
    if (trimmed.isEmpty() || trimmed.startsWith('#')) return {};
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) return {Kind::group, trimmed.mid(1, trimmed.size() - 2), 0};
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) return {};
    qsizetype valueStart = equals + 1;
    while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t')) ++valueStart;
    return {Kind::entry, text.left(equals).trimmed(), valueStart};
}

// Each header switches inGroup anew, so a group that appears twice has both parts visited. The
// callback may change a line's text, as parsed holds its own copies, but must not add or erase
// lines, because the index i would then point elsewhere.
void DesktopEntryFile::forEachEntry(const QByteArray& group,
                                    const std::function<void(qsizetype, const Parsed&)>& visit) const {
    bool inGroup = false;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Parsed parsed = parse(m_lines[i].text);
        if (parsed.kind == Kind::group)
            inGroup = parsed.name == group;
        else if (parsed.kind == Kind::entry && inGroup)
            visit(i, parsed);
    }
}

std::optional<DesktopEntryFile::Entry> DesktopEntryFile::lastEntry(const QByteArray& group,
                                                                   const KeyTest& keyMatches) const {
    std::optional<Entry> found;
    forEachEntry(group, [&](qsizetype i, const Parsed& parsed) {
        // Each match overwrites the one before, which makes the last line win.
        if (keyMatches(parsed.name)) found = Entry{parsed.name, m_lines[i].text.mid(parsed.valueStart).trimmed()};
    });
    return found;
}

std::optional<QByteArray> DesktopEntryFile::value(const QByteArray& group, const QByteArray& key) const {
    const auto entry = lastEntry(group, [&key](const QByteArray& k) { return k == key; });
    if (!entry) return std::nullopt;
    return entry->value;
}

QByteArrayList DesktopEntryFile::keys(const QByteArray& group) const {
    QByteArrayList out;
    forEachEntry(group, [&out](qsizetype, const Parsed& parsed) {
        if (!out.contains(parsed.name)) out.append(parsed.name);
    });
    return out;
}

// The first ending found stands for the file's style, so added lines in a "\r\n" file end the same
// way.
QByteArray DesktopEntryFile::newline() const {
    for (const Line& line : m_lines) {
        if (!line.end.isEmpty()) return line.end;
    }
    return "\n";
}

// With the item b.desktop, "a.desktop;b.desktop;" becomes "b.desktop;a.desktop;". A rewritten list
// loses its inner blanks and empty items, while key, "=" and the blanks after it stay.
void DesktopEntryFile::putFirstInList(const QByteArray& group, const QByteArray& key, const KeyTest& keyMatches,
                                      const QByteArray& item) {
    bool exactKey = false;
    forEachEntry(group, [&](qsizetype i, const Parsed& parsed) {
        if (!keyMatches(parsed.name)) return;
        // keyMatches may accept other spellings of the key too; those lines are edited, but only a
        // line under exactly key spares adding a new one.
        exactKey = exactKey || parsed.name == key;
        Line& line = m_lines[i];
        QByteArrayList items = desktopListItems(line.text.mid(parsed.valueStart));
        items.removeAll(item);
        items.prepend(item);
        line.text = line.text.left(parsed.valueStart) + items.join(';') + ';';
    });
    if (exactKey) return;

    const Line added{key + '=' + item + ';', newline()};
    // After the last entry of the group's last appearance, else after its header.
    std::optional<size_t> after;
    bool inGroup = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Parsed parsed = parse(m_lines[i].text);
        if (parsed.kind == Kind::group) {
            inGroup = parsed.name == group;
            // The header counts as a place to insert after, so a group without entries still gets
            // its line directly below the header.
            if (inGroup) after = i;
        } else if (parsed.kind == Kind::entry && inGroup) {
            after = i;
        }
    }
    // A last line without its newline gets one when something follows it.
    const bool lastLineOpen = !m_lines.empty() && m_lines.back().end.isEmpty();
    if (after) {
        // Needed only when the new line goes in right behind the open last line, as both would
        // otherwise run together. Inserted further up, the new line leaves the file's end as it
        // was.
        if (lastLineOpen && *after + 1 == m_lines.size()) m_lines.back().end = newline();
        m_lines.insert(m_lines.begin() + qsizetype(*after) + 1, added);
        return;
    }
    if (lastLineOpen) m_lines.back().end = newline();
    // An empty line sets the new group off from what stands before it, unless the file is empty or
    // already ends in a blank line.
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty()) m_lines.push_back({{}, newline()});
    m_lines.push_back({'[' + group + ']', newline()});
    m_lines.push_back(added);
}

void DesktopEntryFile::removeFromList(const QByteArray& group, const KeyTest& keyMatches, const QByteArray& item) {
    std::vector<qsizetype> emptied;
    forEachEntry(group, [&](qsizetype i, const Parsed& parsed) {
        if (!keyMatches(parsed.name)) return;
        Line& line = m_lines[i];
        QByteArrayList items = desktopListItems(line.text.mid(parsed.valueStart));
        // Lines that do not hold the item return here before any rewriting, so their bytes stay as
        // they are.
        if (items.removeAll(item) == 0) return;
        if (items.isEmpty())
            emptied.push_back(i);
        else
            line.text = line.text.left(parsed.valueStart) + items.join(';') + ';';
    });
    // Erased from the back: the indices were gathered in rising order, and removing an earlier
    // line first would shift the later ones. It also has to wait until forEachEntry is done
    // walking the lines.
    for (auto it = emptied.rbegin(); it != emptied.rend(); ++it) m_lines.erase(m_lines.begin() + *it);
}

QByteArrayList desktopListItems(const QByteArray& value) {
    QByteArrayList items;
    for (const QByteArray& piece : value.split(';')) {
        const QByteArray item = piece.trimmed();
        if (!item.isEmpty()) items.append(item);
    }
    return items;
}

QString desktopExecValue(const QString& program) {
    // The field code is added after the escaping, or its percent sign would be doubled and lose
    // its meaning. The path /opt/a$b first becomes "/opt/a\$b" %F with its quotes, and the
    // doubling below makes that "/opt/a\\$b" %F.
    QString value = quotedExecArgument(program) + QStringLiteral(" %F");
    // The value is itself a string of the format: its backslashes double.
    value.replace(u'\\', QStringLiteral("\\\\"));
    return value;
}

QByteArray desktopEntryFor(const QByteArray& entryTemplate, const QString& program) {
    QList<QByteArray> lines = entryTemplate.split('\n');
    bool inMainGroup = false;
    for (QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        // Any other header ends the main group, so the Exec lines of action groups keep their
        // text.
        if (trimmed.startsWith('[')) inMainGroup = trimmed == "[Desktop Entry]";
        if (!inMainGroup) continue;
        // The form with a blank covers "Exec = value". The whole line is replaced, so the old
        // arguments go too.
        if (trimmed.startsWith("Exec=") || trimmed.startsWith("Exec ")) {
            line = "Exec=" + desktopExecValue(program).toUtf8();
        } else if (trimmed.startsWith("TryExec=") || trimmed.startsWith("TryExec ")) {
            // TryExec holds a bare path and no command line, so it takes no quotes or field code,
            // only the doubled backslashes of a string value.
            QString value = program;
            line = "TryExec=" + value.replace(u'\\', QStringLiteral("\\\\")).toUtf8();
        }
    }
    return lines.join('\n');
}

}  // namespace glimra
