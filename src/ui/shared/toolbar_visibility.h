#pragma once
// Keeps the hosting window's toolbar shown or hidden from inside a view, so a
// view can say "no toolbar now" (an empty window, a slideshow in full screen)
// without knowing the window.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QToolBar;

namespace glimra {

// The toolbar of a window: the first toolbar along the top of a main window,
// else the window's first own toolbar; none when it has none.
QToolBar* windowToolbar(QWidget* window);

class ToolbarVisibility : public QObject {
    Q_OBJECT
public:
    // Applies at once (when the host is in a window), then whenever the host is
    // given a new parent or shown. Owned by the host.
    ToolbarVisibility(QWidget* host, bool hidden);

    bool toolbarHidden() const { return m_hidden; }
    // Applies at once and once more on the event loop, after whatever else this
    // turn changes in the window.
    void setHidden(bool hidden);

    // Shows or hides the toolbar when its state differs; a window without a
    // toolbar, or a toolbar already as wanted, is left alone.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_host;
    bool m_hidden;
};

}  // namespace glimra
