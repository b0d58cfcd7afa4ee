#pragma once
// Where a window's keyboard goes when nobody sends it anywhere. Left to Qt it
// drifts to the next control that takes Tab when the control holding it is
// hidden or turned off, and to the first such control when the window is
// activated with nothing holding it (a control deleted, a window that never
// gave the keyboard to anything): in a viewer window that is the folder search
// field, where Right does nothing and the next letter filters the folder away.
// Here it goes home instead (the photo, or the question over it), and a window
// activated again has it where it was left.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace glimra {

class KeyboardHome : public QObject {
    Q_OBJECT
public:
    // home names the widget that takes the keyboard; none while there is none.
    KeyboardHome(QWidget* window, std::function<QWidget*()> home);

    // Asked first by the window's focusNextPrevChild, which Qt calls both for a
    // Tab and for a control holding the keyboard that is being hidden or turned
    // off. In the second case the keyboard goes home and the answer is true, so
    // Qt walks nowhere; a Tab is left to Qt.
    bool keepFromDrifting();

    // The window's keyboard is on nothing, or on a control no longer on show or
    // turned off.
    bool lost() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void goHome();
    void focusCleared();

    QPointer<QWidget> m_window;
    std::function<QWidget*()> m_home;
};

}  // namespace glimra
