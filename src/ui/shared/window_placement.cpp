/*
 * Works out where a window goes and puts it there, counting in whole frames with title bar and
 * borders, whereas Qt's resize counts the content only. ScreenLayout is a snapshot of screens and
 * pointer, and the functions that take plain rectangles decide without touching a window.
 * restoreWindowFrame and fitAndCenterWindow feed them live values and pass the result to
 * setWindowFrame, which leaves a FrameFixup behind while the window's own borders are unknown.
 * rememberWindowFrame stores frames in the text form that restoreWindowFrame reads.
 */
#include "ui/shared/window_placement.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace glimra {

namespace {

double area(const QRectF& r) { return r.width() * r.height(); }

// Rounds a frame to whole pixels for the window system.
QRect pixelRect(const QRectF& r) { return r.toRect(); }

std::optional<QMargins> shownMargins(const QWidget* window) {
    if (!window || !window->isWindow() || !window->isVisible()) return std::nullopt;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // A frame at (100, 100) of 816 x 639 around content at (108, 131) of 800 x 600 gives 8 left,
    // 31 top, 8 right and 8 bottom. QRect's right and bottom lie one short of the true edge, which
    // cancels out in the difference.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    // All-zero margins count as not known yet, so a shown window without borders gives nullopt
    // too.
    if (margins.isNull()) return std::nullopt;
    return margins;
}

void applyFrame(QWidget* window, const QRect& frame, const QMargins& margins) {
    window->resize(std::max(1, frame.width() - margins.left() - margins.right()),
                   std::max(1, frame.height() - margins.top() - margins.bottom()));
    // A top-level window's position is that of its frame.
    if (windowsCanPlaceThemselves()) window->move(frame.topLeft());
}

const QString kFixupName = QStringLiteral("glimra-frame-fixup");

// Before a window is first shown, the title bar and borders the window manager
// will add are unknown; once they are, the frame is applied again with them, so
// a window does not grow by its title bar at every restore.
class FrameFixup : public QObject {
public:
    FrameFixup(QWidget* window, const QRect& frame) : QObject(window), m_window(window), m_frame(frame) {
        setObjectName(kFixupName);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == m_window && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
            if (const std::optional<QMargins> margins = shownMargins(m_window)) {
                // The filter goes first, because the resize and move below can send events
                // straight back here. deleteLater, since this object is still running its own
                // handler.
                m_window->removeEventFilter(this);
                applyFrame(m_window, m_frame, *margins);
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    QRect m_frame;
};

class FrameRecorder : public QObject {
public:
    FrameRecorder(QWidget* window, std::function<void(const QString&)> store)
        : QObject(window), m_window(window), m_store(std::move(store)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Moves and resizes before the window is shown are not stored, as its frame has no borders
        // then.
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            m_window->isVisible()) {
            m_store(frameToString(QRectF(m_window->frameGeometry())));
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void(const QString&)> m_store;
};

}  // namespace

QList<QRectF> ScreenLayout::availableFrames() const {
    QList<QRectF> frames;
    for (const ScreenArea& screen : screens) frames.append(screen.available);
    return frames;
}

ScreenLayout ScreenLayout::current() {
    ScreenLayout layout;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        layout.screens.append({QRectF(screens[i]->geometry()), QRectF(screens[i]->availableGeometry())});
        if (screens[i] == QGuiApplication::primaryScreen()) layout.primary = i;
    }
    layout.pointer = QPointF(QCursor::pos());
    return layout;
}

// The window's own screen wins, then the one under the pointer, then the primary one. The pointer
// is tested against the whole screen, so it also counts while over a panel or taskbar, but the
// result is the available area.
std::optional<QRectF> chooseScreenArea(const ScreenLayout& layout, const std::optional<QRectF>& windowScreen) {
    if (windowScreen) return windowScreen;
    for (const ScreenArea& screen : layout.screens) {
        if (screen.frame.contains(layout.pointer)) return screen.available;
    }
    if (layout.primary && *layout.primary >= 0 && *layout.primary < layout.screens.size()) {
        return layout.screens[*layout.primary].available;
    }
    return std::nullopt;
}

std::optional<QRectF> isSavedFrameUsable(const QRectF& frame, const QList<QRectF>& availableFrames) {
    const double frameArea = area(frame);
    const QRectF titleStrip(frame.left(), frame.top(), frame.width(), kTitleStripHeight);
    for (const QRectF& screen : availableFrames) {
        const QRectF overlap = frame.intersected(screen);
        if (overlap.isEmpty()) continue;
        if (area(overlap) < kUsableAreaShare * frameArea) continue;
        // The whole title strip must lie on this one screen, so that the window can be grabbed. A
        // frame may therefore hang over the bottom edge, but not over the sides or top. An empty
        // frame, as from unreadable text, has already failed the overlap test.
        if (!screen.contains(titleStrip)) continue;
        return screen;
    }
    return std::nullopt;
}

std::optional<QRectF> restoredWindowFrame(const std::optional<QRectF>& area, QSizeF defaultFrameSize,
                                          const std::optional<QString>& storedFrame,
                                          const QList<QRectF>& availableFrames) {
    if (!area) return std::nullopt;
    if (storedFrame) {
        const QRectF stored = frameFromString(*storedFrame);
        if (const std::optional<QRectF> screen = isSavedFrameUsable(stored, availableFrames)) {
            const double width = std::min(stored.width(), screen->width() - kScreenMargin);
            const double height = std::min(stored.height(), screen->height() - kScreenMargin);
            const double x = std::min(std::max(stored.left(), screen->left()), screen->left() + screen->width() - width);
            // Pulls up a frame that hangs over the bottom: at top 700 with a final height of 400,
            // on a screen reaching from 0 to 1000, it moves to 600.
            const double y = std::min(std::max(stored.top(), screen->top()), screen->top() + screen->height() - height);
            return QRectF(x, y, width, height);
        }
    }
    return fittedCenteredFrame(*area, defaultFrameSize);
}

QRectF fittedCenteredFrame(const QRectF& area, QSizeF size) {
    const double width = std::min(size.width(), area.width() - kScreenMargin);
    const double height = std::min(size.height(), area.height() - kScreenMargin);
    const QPointF centre = area.center();
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// Refuses a frame that no single screen shows enough of in both directions; parts on two screens
// are not added up.
std::optional<QRectF> placeRestoredFrame(const QList<QRectF>& screens, const QList<QRectF>& others,
                                         const QRectF& frame) {
    const auto holds = [&frame](const QRectF& screen) {
        const QRectF overlap = frame.intersected(screen);
        return overlap.width() >= kRestoreMinimumOverlap && overlap.height() >= kRestoreMinimumOverlap;
    };
    if (std::none_of(screens.begin(), screens.end(), holds)) return std::nullopt;

    QPointF origin = frame.topLeft();
    // Each step can land on another window's corner, so the test is repeated. With others at (100,
    // 100) and one step further on, a frame at (100, 100) ends two steps away. As many rounds as
    // there are windows are enough, and once the corner is free the remaining rounds change
    // nothing.
    for (qsizetype round = 0; round < others.size(); ++round) {
        const bool taken =
            std::any_of(others.begin(), others.end(), [&origin](const QRectF& other) { return other.topLeft() == origin; });
        if (taken) origin += QPointF(kCascadeStep, kCascadeStep);
    }
    return QRectF(origin, frame.size());
}

QString frameToString(const QRectF& frame) {
    const auto number = [](double value) { return QString::number(value, 'g', 15); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(frame.x()), number(frame.y()), number(frame.width()), number(frame.height()));
}

// Takes the first four numbers and ignores what stands between them: "{{100, 50}, {800, 600}}"
// gives x 100, y 50, width 800, height 600. Fewer than four, or one too large for a double, gives
// an empty rectangle, which isSavedFrameUsable refuses.
QRectF frameFromString(const QString& text) {
    static const QRegularExpression numberPattern(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    QList<double> numbers;
    for (auto it = numberPattern.globalMatch(text); it.hasNext() && numbers.size() < 4;) {
        bool ok = false;
        const double value = it.next().captured().toDouble(&ok);
        if (!ok || !std::isfinite(value)) return {};
        numbers.append(value);
    }
    if (numbers.size() < 4) return {};
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

// Wayland gives clients no say in where their top-level windows go, so there applyFrame only
// resizes.
bool windowsCanPlaceThemselves() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

std::optional<QRectF> screenForWindow(const QWidget* window) {
    std::optional<QRectF> windowScreen;
    if (window && window->isVisible() && window->screen()) windowScreen = QRectF(window->screen()->availableGeometry());
    return chooseScreenArea(ScreenLayout::current(), windowScreen);
}

// Borders borrowed from another shown window are an estimate. With none on screen the margins are
// zero and the frame is first applied as if it were all content.
QMargins decorationMargins(const QWidget* window, const QWidget* reference) {
    if (auto own = shownMargins(window)) return *own;
    if (auto theirs = shownMargins(reference)) return *theirs;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (auto margins = shownMargins(other)) return *margins;
    }
    return {};
}

void setWindowFrame(QWidget* window, const QRectF& frame, const QWidget* reference) {
    const QRect target = pixelRect(frame);
    // An earlier fixup still waiting would put its old frame back once the window is shown.
    for (QObject* earlier : window->findChildren<QObject*>(kFixupName, Qt::FindDirectChildrenOnly)) delete earlier;
    applyFrame(window, target, decorationMargins(window, reference));
    if (!shownMargins(window)) new FrameFixup(window, target);
}

void restoreWindowFrame(QWidget* window, const std::optional<QString>& storedFrame, const QWidget* reference,
                        QSize defaultContentSize) {
    const QMargins margins = decorationMargins(window, reference);
    // The default is a content size, but frames are compared and centred whole: 1100 x 760 with
    // borders of 8, 31, 8 and 8 becomes 1116 x 799.
    const QSizeF defaultFrame(defaultContentSize.width() + margins.left() + margins.right(),
                              defaultContentSize.height() + margins.top() + margins.bottom());
    const std::optional<QRectF> frame = restoredWindowFrame(screenForWindow(reference), defaultFrame, storedFrame,
                                                            ScreenLayout::current().availableFrames());
    // Without a known screen the window keeps its size and place.
    if (frame) setWindowFrame(window, *frame, reference);
}

void fitAndCenterWindow(QWidget* window, const QWidget* reference) {
    const std::optional<QRectF> area = screenForWindow(reference);
    if (!area) return;
    const QMargins margins = decorationMargins(window, reference);
    const QSizeF frameSize(window->width() + margins.left() + margins.right(),
                           window->height() + margins.top() + margins.bottom());
    setWindowFrame(window, fittedCenteredFrame(*area, frameSize), reference);
}

// The recorder belongs to the window and calls store at every move or resize while it is visible,
// many times during a drag. Whatever store uses must live as long as the window.
void rememberWindowFrame(QWidget* window, std::function<void(const QString& frame)> store) {
    new FrameRecorder(window, std::move(store));
}

}  // namespace glimra
