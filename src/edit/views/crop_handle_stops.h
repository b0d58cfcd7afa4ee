#pragma once
// The crop box without a mouse: eight invisible stops, one over each handle of
// the crop canvas, that take the keyboard focus in reading order. Tab and
// Shift+Tab walk them, the arrow keys move the focused handle's edges one pixel
// (ten with Shift), and a screen reader sees each as a slider named "Crop box"
// whose value describes the crop and whose increment and decrement grow or
// shrink the box by a pixel. Clicks go through them to the canvas.
//
// The view answers each focus request of the session once (the crop's start
// and every mouse drag) by focusing the active handle's stop quietly, without
// the focus ring.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>

#include "edit/crop_handle.h"
#include "edit/crop_session.h"
#include "platform/clock.h"

namespace glimra {

class CropHandleStopsView;

// What the stops ask of the window they are in; each has a working default.
struct CropHandleStopsHooks {
    // True while the window shows an in-window dialog: keys pass on, and a
    // waiting quiet focus is dropped. Default: never.
    std::function<bool()> isBlocked;
    // Speaks a text, not at once (quick steps coalesce). Default: the shared
    // announcer.
    std::function<void(const QString&)> announce;
    // Tells assistive technology that the focus is now on this stop. Default:
    // an accessibility focus event.
    std::function<void(QWidget* stop)> announceFocus;
    // Uptime and the delayed focus announcement. Default: the system clock.
    Clock* clock = nullptr;
};

class CropHandleStop : public QWidget {
    Q_OBJECT
public:
    CropHandleStop(CropHandle handle, int index, CropHandleStopsView* owner);

    CropHandle handle() const { return m_handle; }
    int index() const { return m_index; }
    CropHandleStopsView* owner() const { return m_owner; }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class CropHandleStopsView;
    // Consumes the key when it is the stop's.
    bool handleKey(QKeyEvent* event);

    CropHandle m_handle;
    int m_index;
    QPointer<CropHandleStopsView> m_owner;
};

class CropHandleStopsView : public QWidget {
    Q_OBJECT
public:
    // How long after a quiet focus assistive technology is told of it.
    static constexpr double kFocusAnnouncementDelaySeconds = 0.1;

    CropHandleStopsView(CropSession* session, CropHandleStopsHooks hooks, QWidget* parent = nullptr);

    CropSession* session() const { return m_session; }
    void setSession(CropSession* session);
    // Where the shown photo lies in this widget, as for the canvas.
    QRectF imageRect() const { return m_imageRect; }
    void setImageRect(const QRectF& imageRect);

    const std::array<CropHandleStop*, kCropStopCount>& stops() const { return m_stops; }
    // The stop that has the keyboard focus, if one does.
    CropHandleStop* focusedStop() const;

    // Focuses stop j from another stop, or from outside the box (the search
    // field's Tab): no Shift+Tab rule, the ring shows.
    void moveFocus(int index);
    // Takes a waiting quiet focus if the view is shown; called after a focus
    // request and when the view appears.
    void takeQuietFocus();
    bool hasPendingQuietFocus() const { return m_pendingQuietFocus; }

    const CropHandleStopsHooks& hooks() const { return m_hooks; }
    bool isBlocked() const;
    void announce(const QString& text) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class CropHandleStop;

    void layoutStops();
    void answerFocusRequests();
    void stopFocused(CropHandleStop* stop, Qt::FocusReason reason);
    void stopUnfocused();
    void reportValueChange();

    QPointer<CropSession> m_session;
    CropHandleStopsHooks m_hooks;
    QRectF m_imageRect;
    std::array<CropHandleStop*, kCropStopCount> m_stops{};
    QList<QMetaObject::Connection> m_connections;
    int m_answeredRequests = -1;
    bool m_pendingQuietFocus = false;
    bool m_quiet = false;
    bool m_movingWithin = false;
    TimerHandle m_focusAnnouncement;
};

// Moves the focus into the first crop stops view found in the window's widget
// tree (depth first): stop 0 for Tab, 7 for Shift+Tab from the search field.
// False when there is none, the index is outside 0 to 7 or the focus did not
// land there.
bool focusCropStop(int index, QWidget* window);

}  // namespace glimra
