#pragma once
// The window's slideshow: whether it runs and is paused, the pause/play badge,
// the count that restarts the slide timer, the transition of the coming change,
// the shuffled order of the pass, whether it put the window into full screen,
// and the display kept awake while it runs. The model decides when (start,
// stop, advance) and does what involves the rest of the window; this part owns
// the state and the rules that need nothing else. Main thread only.

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

#include "media/media_info.h"
#include "model/slideshow_transition_kind.h"
#include "platform/clock.h"
#include "platform/display_sleep_inhibitor.h"

namespace glimra {

class Slideshow : public QObject {
    Q_OBJECT

public:
    static constexpr double kIndicatorSeconds = 1.5;
    // An animated image stays for its own duration, counted up to this long.
    static constexpr double kLongestAnimationSeconds = 8.0;
    // Picks uniformly in [0, bound).
    using RandomBelow = std::function<int(int bound)>;

    explicit Slideshow(Clock& clock, QObject* parent = nullptr);

    bool running() const { return m_running; }
    bool paused() const { return m_paused; }
    // The badge's symbol ("pause.fill", "play.fill"); none hides it.
    const std::optional<QString>& indicator() const { return m_indicator; }
    // Bumped to restart the slide timer on the same item.
    int ticks() const { return m_ticks; }
    // The transition of the coming change and the direction of the last move.
    SlideshowTransitionKind kind() const { return m_kind; }
    int step() const { return m_step; }
    // The kind picked last; none after "none". The random choice avoids it.
    std::optional<SlideshowTransitionKind> lastKind() const { return m_lastKind; }
    const QStringList& shuffleQueue() const { return m_shuffleQueue; }
    bool enteredFullScreen() const { return m_enteredFullScreen; }
    // The display is asked to stay awake (the answer may still be coming).
    bool holdsDisplayAwake() const { return !m_displayHold.isEmpty(); }
    const DisplaySleepHold& displayHold() const { return m_displayHold; }

    void setRunning(bool running);
    void setPaused(bool paused);
    void setEnteredFullScreen(bool entered) { m_enteredFullScreen = entered; }
    // Shows the badge; it goes 1.5 s after the last time it was shown.
    void showIndicator(const QString& symbol);
    void hideIndicator() { setIndicator(std::nullopt); }
    void restartTimer();
    // Tests make the random choices repeatable.
    void setRandomSource(RandomBelow random) { m_random = std::move(random); }

    // Asks once; without an inhibitor the slideshow runs without the hold.
    void holdDisplayAwake(DisplaySleepInhibitor* inhibitor);
    void releaseDisplay() { m_displayHold.release(); }

    // The kind for the coming change: none stays none, Reduce Motion makes every
    // other kind fade, random avoids the last kind. delta is the move's direction.
    void pickTransition(SlideshowTransitionKind setting, bool reduceMotion, int delta);
    void forgetLastKind() { m_lastKind.reset(); }
    SlideshowTransitionKind randomKind(std::optional<SlideshowTransitionKind> last);

    // The first pass: the current file first, then the others shuffled.
    void startShuffle(const QStringList& files, const std::optional<QString>& current);
    void clearShuffle() { m_shuffleQueue.clear(); }
    // The index in files of the next item in shuffle order, rebuilding the queue
    // when the files changed and starting a new pass past the end (never with
    // the item just shown); none without a current file in the queue.
    std::optional<int> nextShuffleIndex(const QStringList& files, const std::optional<QString>& current, int delta);
    // Whether the current file is the last of the pass (shuffle), or of the list.
    bool atEnd(const QStringList& files, int index, const std::optional<QString>& current, bool shuffle) const;

    QStringList makeShuffleQueue(const QStringList& files, const std::optional<QString>& current);
    QStringList refillShuffleQueue(const QStringList& list, const std::optional<QString>& last);

    // How long an item stays: the interval (4 s below 1 s), or for an animated
    // image the longer of that and its duration counted up to 8 s.
    static double itemSeconds(qint64 interval, const MediaInfo& media);

signals:
    void runningChanged();
    void pausedChanged();
    void indicatorChanged();
    void ticksChanged();
    void kindChanged();
    void stepChanged();

private:
    void setIndicator(std::optional<QString> symbol);
    void shuffle(QStringList& list);

    Clock& m_clock;
    RandomBelow m_random;
    bool m_running = false;
    bool m_paused = false;
    std::optional<QString> m_indicator;
    TimerHandle m_indicatorDismissal;
    int m_ticks = 0;
    SlideshowTransitionKind m_kind = SlideshowTransitionKind::fade;
    int m_step = 1;
    std::optional<SlideshowTransitionKind> m_lastKind;
    QStringList m_shuffleQueue;
    bool m_enteredFullScreen = false;
    DisplaySleepHold m_displayHold;
};

}  // namespace glimra
