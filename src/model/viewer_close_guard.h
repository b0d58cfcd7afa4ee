#pragma once
// Sits in front of a viewer window's own close handling: while the model has
// unsaved edits it keeps the window open and asks first; otherwise the window
// decides as it would without the guard. It also passes the window's events that
// the model follows (becoming active, minimising, leaving full screen, closing).

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace glimra {

class ViewerModel;

class ViewerCloseGuard : public QObject {
    Q_OBJECT
public:
    explicit ViewerCloseGuard(ViewerModel* model);

    // The window the guard sits on, if any.
    QWidget* window() const { return m_window; }
    // Moves the guard onto the window (leaving the previous one).
    void guard(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterClose(QWidget* window, QEvent* event);

    QPointer<ViewerModel> m_model;
    QPointer<QWidget> m_window;
};

}  // namespace glimra
