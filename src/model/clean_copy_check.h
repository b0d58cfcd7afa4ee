#pragma once
// What the clean-copy command needs to know of a file before the menus may
// enable it: whether its format can be copied (which opens the file) and, when
// asked, its metadata. The menus, the key routing and the info panel ask many
// times a second, so the answer is read off the main thread, kept for the last
// few files by content version and change stamp, and until it is known the
// command is simply not available yet. A request for another file gives up
// the one before: stepping fast reads only the file the user stops on.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "info/clean_copy.h"
#include "info/photo_info.h"
#include "platform/cancel_flag.h"

namespace glimra {

class CleanCopyCheck : public QObject {
    Q_OBJECT
public:
    // Files whose answers are kept, the one asked longest ago going first.
    static constexpr int kLimit = 8;

    // Reads a photo's metadata; called off the main thread.
    using ReadInfo = std::function<std::optional<PhotoInfo>(const QString& path)>;

    struct Facts {
        CleanCopy::Support support;
        // Read only when asked and when the format can be copied; none when
        // the file gave no information.
        std::optional<PhotoInfo> info;
        bool infoRead = false;
        // The file's change stamp when it was read.
        QString stamp;
    };

    // Without a read function the metadata is read with PhotoInfo::read.
    explicit CleanCopyCheck(ReadInfo readInfo = {}, QObject* parent = nullptr);
    ~CleanCopyCheck() override;

    // The answer for that file at that content version, when it was read;
    // a stamp the caller knows (the shown photo's) must match, an empty one
    // is not compared. withInfo: only an answer that read the metadata.
    std::optional<Facts> facts(const QString& path, int version, const QString& knownStamp, bool withInfo) const;
    // Reads the answer unless that read runs already; gives up any other.
    void request(const QString& path, int version, bool withInfo);
    // A read is under way.
    bool reading() const { return m_job.has_value(); }

signals:
    // An answer arrived (for the file last requested).
    void answered(const QString& path);

private:
    struct Entry {
        int version = 0;
        Facts facts;
    };
    struct Job {
        QString path;
        int version = 0;
        bool withInfo = false;
        CancelFlag cancel;
    };

    void finish(const Job& job, Facts facts);

    ReadInfo m_readInfo;
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    std::optional<Job> m_job;
};

}  // namespace glimra
