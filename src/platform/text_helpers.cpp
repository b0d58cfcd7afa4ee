#include "platform/text_helpers.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cmath>
#include <vector>

#include "platform/build_info.h"

namespace glimra {

QString positionText(const QString& name, int position, int count) {
    // One substitution: a name such as "a%1.jpg" keeps its own text.
    return QStringLiteral("%1, %2 of %3").arg(name, QString::number(position), QString::number(count));
}

QString binDisplayName() {
    // Desktop file managers show the freedesktop trash under this name.
    return QStringLiteral("Bin");
}

bool canConfirmTextChange(const QString& text, const QString& original) {
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed != original;
}

QString savedMessage(const QString& name, bool previewKept) {
    QString text = QStringLiteral("Saved ") + name;
    if (previewKept) text += QStringLiteral(". Preview image kept.");
    return text;
}

namespace {

constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerMinute = 60;
const QString kEllipsis = QStringLiteral("\u2026");

// Where each user-perceived character starts, plus the end of the text.
std::vector<qsizetype> graphemeBounds(const QString& text) {
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0) bounds.push_back(finder.position());
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

// The text after the last dot of the name; none for a name without one, ending
// in one, or whose only dot starts it (a hidden file's name).
QString pathExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return {};
    return name.mid(dot + 1);
}

// The locale's abbreviated date: its long pattern without the weekday and with
// the short month name ("16 Dec 2025", "Dec 16, 2025").
QString abbreviatedDate(const QDate& date) {
    const QLocale locale;
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.remove(QRegularExpression(QStringLiteral("d{4}[^dMy]*")));
    pattern.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    return locale.toString(date, pattern.trimmed());
}

}  // namespace

QString durationText(double seconds) {
    // std::round rounds halves away from zero.
    const qint64 s = qint64(std::round(seconds));
    if (s < kSecondsPerHour) {
        return QString::asprintf("%lld:%02lld", s / kSecondsPerMinute, s % kSecondsPerMinute);
    }
    return QString::asprintf("%lld:%02lld:%02lld", s / kSecondsPerHour, (s % kSecondsPerHour) / kSecondsPerMinute,
                             s % kSecondsPerMinute);
}

QString truncatedFileName(const QString& name, int maxLength) {
    const std::vector<qsizetype> bounds = graphemeBounds(name);
    const int count = int(bounds.size()) - 1;
    if (maxLength <= 1 || count <= maxLength) return name;
    // Characters [from, to) of the name.
    auto slice = [&](int from, int to) { return name.mid(bounds[from], bounds[to] - bounds[from]); };

    const QString extension = pathExtension(name);
    const QString suffix = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    const int suffixCount = int(graphemeBounds(suffix).size()) - 1;
    const int stemCount = count - suffixCount;
    const int room = maxLength - suffixCount;
    if (room <= 2) return slice(0, maxLength - 1) + kEllipsis;
    const int head = room / 2;
    const int tail = room - head - 1;
    return slice(0, head) + kEllipsis + slice(stemCount - tail, stemCount) + suffix;
}

std::optional<QString> buildLine(const std::optional<QString>& build, const std::optional<QString>& buildDate) {
    if (!build || build->isEmpty()) return std::nullopt;
    const QString raw = buildDate.value_or(QString());
    QList<int> numbers;
    for (const QString& piece : raw.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = piece.toInt(&ok, 10);
        if (ok) numbers.append(value);
    }
    QString dateText = raw;
    if (numbers.size() == 3) {
        const QDate date(numbers[0], numbers[1], numbers[2]);
        if (date.isValid()) dateText = abbreviatedDate(date);
    }
    return QStringLiteral("Build ") + *build + QStringLiteral(" \u00b7 ") + dateText;
}

std::optional<QString> buildLine() {
    return buildLine(QString::fromUtf8(buildinfo::kBuild), QString::fromUtf8(buildinfo::kBuildDate));
}

}  // namespace glimra
