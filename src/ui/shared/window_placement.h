#pragma once
// Where windows go: the program places its windows itself, from frames it
// stored, instead of leaving that to the window manager's memory. The rules are
// pure functions over rectangles (screen coordinates in device-independent
// pixels, origin at the top left, y growing downwards; a frame includes the
// window's title bar), so they are tested on made-up screens; the widget
// helpers below apply them to real windows.
//
// Under Wayland a window cannot choose its position: sizes apply, positions are
// left to the compositor.

#include <QList>
#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace glimra {

// One screen: its whole frame, and the part windows may use (without panels).
struct ScreenArea {
    QRectF frame;
    QRectF available;
};

// The screens in the platform's order, the primary one and the pointer.
struct ScreenLayout {
    QList<ScreenArea> screens;
    std::optional<int> primary;
    QPointF pointer;

    QList<QRectF> availableFrames() const;
    // The screens attached now.
    static ScreenLayout current();
};

// The height of a title bar that must stay reachable for a stored frame to count.
inline constexpr double kTitleStripHeight = 28.0;
// At least this share of a stored frame's area must lie on one screen.
inline constexpr double kUsableAreaShare = 0.8;
// A window keeps this much space to the edges of its screen when it is sized for it.
inline constexpr double kScreenMargin = 40.0;
// A restored window needs this much of itself (each way) on some screen.
inline constexpr double kRestoreMinimumOverlap = 40.0;
// A restored window lying exactly on another one steps this far right and down.
inline constexpr double kCascadeStep = 24.0;

// The area to place a window in: the screen of the window when it is on one
// (windowScreen), else the screen under the pointer, else the primary screen;
// none without screens.
std::optional<QRectF> chooseScreenArea(const ScreenLayout& layout, const std::optional<QRectF>& windowScreen);

// The available frame a stored frame may be restored on: the first screen that
// holds at least 80 % of the frame's area and the whole title strip along its
// top; none when no screen does.
std::optional<QRectF> isSavedFrameUsable(const QRectF& frame, const QList<QRectF>& availableFrames);

// The frame a utility window opens at: the stored frame, shrunk to its screen
// less the margin and pulled inside it, when it is usable; else the default frame
// size (shrunk likewise) centred in `area`. None when there is no area.
std::optional<QRectF> restoredWindowFrame(const std::optional<QRectF>& area, QSizeF defaultFrameSize,
                                          const std::optional<QString>& storedFrame,
                                          const QList<QRectF>& availableFrames);

// The size, capped at the area less the margin, centred in the area.
QRectF fittedCenteredFrame(const QRectF& area, QSizeF size);

// Where a window of the saved list may reopen: none unless some screen holds at
// least 40 x 40 of it; stepped by 24 right and down past other windows lying
// exactly at its origin. Not clamped to the screen.
std::optional<QRectF> placeRestoredFrame(const QList<QRectF>& screens, const QList<QRectF>& others,
                                         const QRectF& frame);

// The stored form of a frame, "{{x, y}, {w, h}}", and its reading: the first four
// numbers of the text; a text without four numbers reads as the zero rectangle.
QString frameToString(const QRectF& frame);
QRectF frameFromString(const QString& text);

// ---- Real windows ----

// False under Wayland, where the compositor alone positions windows.
bool windowsCanPlaceThemselves();

// The area for `window` (its screen when it is shown), as chooseScreenArea.
std::optional<QRectF> screenForWindow(const QWidget* window);

// The title bar and borders the window manager adds around `window`: its own
// once it is shown, else those of `reference` or of any shown window, else none.
QMargins decorationMargins(const QWidget* window, const QWidget* reference = nullptr);

// Gives the window this frame (title bar included): its size always, its position
// where the platform lets a window place itself.
void setWindowFrame(QWidget* window, const QRectF& frame, const QWidget* reference = nullptr);

// Places a utility window from its stored frame (restoredWindowFrame), on the
// screen of `reference` (none: the pointer's or the primary screen). The default
// is the size of the window's content. Without any screen the window is left as
// it is.
void restoreWindowFrame(QWidget* window, const std::optional<QString>& storedFrame, const QWidget* reference,
                        QSize defaultContentSize);

// Caps the window's size at its screen less the margin and centres it there
// (the screen of `reference`, else the pointer's or the primary one).
void fitAndCenterWindow(QWidget* window, const QWidget* reference);

// Calls `store` with the window's frame string after every move and resize of
// the window, as long as the window exists.
void rememberWindowFrame(QWidget* window, std::function<void(const QString& frame)> store);

}  // namespace glimra
