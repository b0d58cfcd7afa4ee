#pragma once
// Every viewer window carries one: it reports the window's frame after each
// move and resize (once the window has decided what it restores), and places
// the window once at a frame restored from the saved window list. A restore
// frame given before the window is known waits for it; while it waits no frame
// is reported, so a window's passing frame is never stored. A restore frame is
// taken at most once.

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace glimra {

class WindowFrameKeeper : public QObject {
    Q_OBJECT
public:
    // `label` names the window in diagnostics only.
    explicit WindowFrameKeeper(QString label = {}, QObject* parent = nullptr);

    // Starts following the window (again only when it is another window).
    void attach(QWidget* window);
    QWidget* window() const { return m_window; }

    // The keeper's fields, as the window sets them on every change.
    void setOnFrame(std::function<void(const QRectF& frame)> onFrame) { m_onFrame = std::move(onFrame); }
    void setRestoreFrame(const std::optional<QRectF>& frame);
    void setReportsFrames(bool reports);

    bool isReporting() const { return m_reporting; }
    bool hasPending() const { return m_pending.has_value(); }
    const QString& label() const { return m_label; }

    // Where other windows and the screens are (tests give their own).
    std::function<QList<QRectF>()> otherWindowFrames;
    std::function<QList<QRectF>()> screenFrames;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyPending();
    void report();

    QString m_label;
    QPointer<QWidget> m_window;
    std::function<void(const QRectF&)> m_onFrame;
    std::optional<QRectF> m_pending;
    bool m_reporting = false;
    bool m_applied = false;
};

}  // namespace glimra
