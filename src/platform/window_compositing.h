#pragma once
// Whether the window system composes translucent windows over what lies behind
// them: Wayland always; X11 while a compositing manager owns the screen's
// _NET_WM_CM_Sn selection; anything else (the offscreen platform, a bare X
// server) never. Without a compositor an X server shows a window's colours and
// drops their alpha, so a window painted see-through would look murky: it
// paints opaque there.

#include <QObject>
#include <QTimer>

#include <functional>

namespace glimra {

// Asks the window system now (a round trip on X11).
bool systemComposesTranslucentWindows();
// The X11 selection a compositing manager of that screen owns.
QByteArray compositingSelectionName(int screenNumber);
// The screen number in an X11 display name (":1.2" is screen 2; none means 0).
int screenNumberOfDisplay(const QString& displayName);

class WindowCompositing : public QObject {
    Q_OBJECT
public:
    using Check = std::function<bool()>;
    // A compositing manager may start or quit at any time and X11 says nothing
    // unless asked: the program's instance asks again at this pace.
    static constexpr int kRecheckMilliseconds = 2000;

    explicit WindowCompositing(Check check, QObject* parent = nullptr);
    // The program's instance over the real window system; it rechecks on its own
    // where the answer can change (X11).
    static WindowCompositing& shared();

    bool composes() const { return m_composes; }
    // Asks again; says changed() when the answer moved.
    void recheck();

signals:
    void changed();

private:
    Check m_check;
    bool m_composes;
    QTimer m_recheck;
};

}  // namespace glimra
