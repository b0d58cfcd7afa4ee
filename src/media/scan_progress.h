#pragma once
// How far an open has come: the scanning task posts into a locked hand-off, the
// model takes the latest value ten times a second and merges it into the
// observable progress the loading screen shows.

#include <QMutex>
#include <QObject>
#include <QString>

#include <optional>

namespace glimra {

struct ScanProgress {
    enum class Stage { listing, details, sorting, firstImage };
    Stage stage = Stage::listing;
    int found = 0;
    std::optional<int> total;
    int done = 0;
    friend bool operator==(const ScanProgress&, const ScanProgress&) = default;
};

// Shared by reference between the model and its scanning task (std::shared_ptr);
// it lives as long as either holds it.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // From the scanning thread: replaces an unread older value; dropped once closed.
    // Virtual so a test can watch every post.
    virtual void post(const ScanProgress& value);
    // From the main thread: the latest unread value, or none.
    std::optional<ScanProgress> take();
    // Late posts of a finished, cancelled or replaced scan are dropped from now on.
    void close();
    bool isClosed() const;

private:
    mutable QMutex m_lock;
    std::optional<ScanProgress> m_latest;
    bool m_unread = false;
    bool m_closed = false;
};

class OpenProgress : public QObject {
    Q_OBJECT
public:
    explicit OpenProgress(QObject* parent = nullptr) : QObject(parent) {}

    const ScanProgress& value() const { return m_value; }
    // Sets the value without merging (the start of an open).
    void setValue(const ScanProgress& value);
    bool isFolder() const { return m_isFolder; }
    void setIsFolder(bool isFolder);

    // Merges a polled value: found and done never go back within one open and done
    // never exceeds a known total; an unchanged result publishes nothing.
    void apply(const ScanProgress& value);

signals:
    void valueChanged();
    void isFolderChanged();

private:
    ScanProgress m_value;
    bool m_isFolder = true;
};

// The loading screen's first line.
QString progressStageText(bool isFolder, const QString& name, ScanProgress::Stage stage);
// The loading screen's count line ("1,200 of 3,400 photos").
QString progressCountText(const ScanProgress& value);
// An integer with the user's digit grouping.
QString formattedCount(int n);

}  // namespace glimra
