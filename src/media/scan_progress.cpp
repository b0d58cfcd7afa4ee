/*
 * Passes scan progress from a worker thread to the main thread and turns it into display text. A
 * one-slot mailbox under a mutex keeps just the newest post until take() empties it. apply() then
 * merges the taken value into the observable one, and setValue() signals only when the result
 * differs. The text functions depend on their arguments and the locale alone.
 */
#include "media/scan_progress.h"

#include <QLocale>

#include <algorithm>

namespace glimra {

void ProgressSink::post(const ScanProgress& value) {
    QMutexLocker lock(&m_lock);
    if (m_closed) return;
    m_latest = value;
    m_unread = true;
}

std::optional<ScanProgress> ProgressSink::take() {
    QMutexLocker lock(&m_lock);
    if (m_closed || !m_unread) return std::nullopt;
    m_unread = false;
    return m_latest;
}

// Closing is final: nothing sets m_closed back, so an unread value is lost and take() gives none
// from here on.
void ProgressSink::close() {
    QMutexLocker lock(&m_lock);
    m_latest.reset();
    m_unread = false;
    m_closed = true;
}

bool ProgressSink::isClosed() const {
    QMutexLocker lock(&m_lock);
    return m_closed;
}

void OpenProgress::setValue(const ScanProgress& value) {
    if (value == m_value) return;
    m_value = value;
    emit valueChanged();
}

void OpenProgress::setIsFolder(bool isFolder) {
    if (isFolder == m_isFolder) return;
    m_isFolder = isFolder;
    emit isFolderChanged();
}

void OpenProgress::apply(const ScanProgress& value) {
    ScanProgress merged;
    merged.stage = value.stage;
    merged.found = std::max(m_value.found, value.found);
    merged.total = value.total ? value.total : m_value.total;
    merged.done = std::max(m_value.done, value.done);
    // Clamped last, so the total wins over the kept maximum: a done of 50 with a new total of 40
    // gives 40.
    if (merged.total && *merged.total < merged.done) merged.done = *merged.total;
    setValue(merged);
}

QString progressStageText(bool isFolder, const QString& name, ScanProgress::Stage stage) {
    switch (stage) {
    case ScanProgress::Stage::listing:
    case ScanProgress::Stage::details:
        return isFolder ? QStringLiteral("Reading \u201C") + name + QStringLiteral("\u201D. Big folders can take a moment.")
                        : QStringLiteral("Opening \u201C") + name + QStringLiteral("\u201D.");
    case ScanProgress::Stage::sorting: return QStringLiteral("Sorting\u2026");
    case ScanProgress::Stage::firstImage: return QStringLiteral("Opening the first photo\u2026");
    }
    return {};
}

QString progressCountText(const ScanProgress& value) {
    if (!value.total) return formattedCount(value.found) + QStringLiteral(" photos found");
    return formattedCount(value.done) + QStringLiteral(" of ") + formattedCount(*value.total) +
           QStringLiteral(" photos");
}

QString formattedCount(int n) {
    // QLocale() follows the system setting; the C locale groups nothing.
    QLocale locale;
    // Clearing this one flag makes even the C locale group digits, so 1200 reads "1,200" there.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(n);
}

}  // namespace glimra
