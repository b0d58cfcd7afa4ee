#pragma once
// Remembers where keyboard focus was before an in-window dialog or a crop took
// it, and gives it back afterwards.

#include <QPointer>
#include <QWidget>

#include <functional>

namespace glimra {

class FocusReturn {
public:
    // Remembers the active window and its focus widget (both weakly); without an
    // active window both are cleared.
    void capture();
    // Gives focus back to the remembered widget when it is still on show and
    // enabled in its window and that window is active again, and answers true;
    // otherwise runs the fallback, if any, and answers false. Forgets the
    // capture in every case.
    bool restore(const std::function<void()>& fallback = {});

    QWidget* opener() const { return m_opener; }
    QWidget* openerWindow() const { return m_openerWindow; }

private:
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_openerWindow;
};

}  // namespace glimra
