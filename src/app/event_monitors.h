#pragma once
// The application-wide monitors, installed once at launch as one event filter
// on the application: every key-down passes the key router before any view
// sees it, every left mouse-down may end the search field's editing, and a
// Ctrl+left mouse-down opens the context menu as a right click does.
//
// Qt shows a filter one event several times (the window, the focus widget,
// then each parent the event propagates to), and a key first as a shortcut
// override: the monitors decide once per key press and answer the later
// sightings with that decision. A consumed key also keeps menu shortcuts from
// taking it.

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <optional>

#include "app/key_router.h"

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace glimra {

class EventMonitors : public QObject {
    Q_OBJECT
public:
    explicit EventMonitors(KeyRouter router = KeyRouter(), QObject* parent = nullptr);

    // A left click outside any text field while the active model's search field
    // has the focus ends the search editing. hit is the widget under the click.
    static void endSearchOnOutsideClick(QWidget* hit);

    // Ctrl+left click opens the context menu a right click opens, except where
    // Ctrl+click selects (text fields, lists, spin and combo boxes). True when
    // a menu took the click, which then goes no further.
    static bool openContextMenuOnCtrlClick(QWidget* hit, const QMouseEvent& press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One delivery of one event: the same event seen again at an ancestor of
    // where it was last seen.
    struct Sighting {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        quint64 timestamp = 0;
        QPointer<QWidget> receiver;
        bool verdict = false;
    };
    // The decision taken at a key's shortcut override, for the press that follows.
    struct OverrideDecision {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode = 0;
        quint64 timestamp = 0;
        bool consume = false;
    };

    bool seenBefore(QWidget* receiver, const QEvent* event) const;
    bool keyEvent(QWidget* receiver, QKeyEvent* event);

    KeyRouter m_router;
    Sighting m_last;
    std::optional<OverrideDecision> m_override;
};

}  // namespace glimra
