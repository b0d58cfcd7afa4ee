#pragma once
// The Bin for tests: items move into a folder of the test's own (never over
// another), each call is recorded, and a test can make the next moves fail.

#include "platform/file_paths.h"
#include "platform/safe_file_calls.h"
#include "platform/trash.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <functional>
#include <optional>

namespace glimra::test {

class FakeTrash final : public Trash {
public:
    // Items go to folder (made when missing).
    explicit FakeTrash(QString folder) : m_folder(std::move(folder)) { QDir().mkpath(m_folder); }

    Expected<TrashedItem, FileError> moveToTrash(const QString& path, const QString& original = {}) override {
        if (beforeMove) beforeMove();
        if (m_failure) return unexpected(*m_failure);
        const QString name = fileNameOf(path);
        QString target = m_folder + QLatin1Char('/') + name;
        for (int n = 2; pathExistsOrLink(target); ++n) target = m_folder + QStringLiteral("/%1 %2").arg(n).arg(name);
        if (const int error = renameNoReplace(path, target))
            return unexpected(FileError::fromErrno(error, QStringLiteral("fake Bin refused")));
        const TrashedItem item{standardizedPath(original.isEmpty() ? path : original), target};
        m_items.append(item);
        return item;
    }

    std::optional<FileError> prepareFor(const QString&) override { return m_unavailable; }

    Expected<QString, FileError> restore(const TrashedItem& item, const QString& destination) override {
        if (const int error = renameNoReplace(item.trashed, destination))
            return unexpected(FileError::fromErrno(error, QStringLiteral("fake Bin could not restore")));
        m_items.removeOne(item);
        return destination;
    }

    // Items and records are one here: none is ever left alone.
    int removeOrphanRecords(const QString&, const QDateTime&) override { return 0; }

    // Runs on the mover's thread before each move: a test holds a slow Bin here.
    std::function<void()> beforeMove;
    // Every later move fails with this error, until cleared with none.
    void failMoves(std::optional<FileError> failure) { m_failure = std::move(failure); }
    // prepareFor gives this error (the volume has no Bin), until cleared with none.
    void makeUnavailable(std::optional<FileError> failure) { m_unavailable = std::move(failure); }
    // What the Bin holds now, in the order it arrived.
    const QList<TrashedItem>& items() const { return m_items; }
    const QString& folder() const { return m_folder; }

private:
    static bool pathExistsOrLink(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

    QString m_folder;
    QList<TrashedItem> m_items;
    std::optional<FileError> m_failure;
    std::optional<FileError> m_unavailable;
};

}  // namespace glimra::test
