/*
 * Holds a slideshow's state and works out its next transition, next shuffled file and time per
 * item. The setters store a value and signal only a real change, so a slot reads the new state.
 * Transition picks and shuffling share one replaceable random source. The shuffle queue holds file
 * names rather than indexes, and each step finds the current file in it, then maps the result back
 * to an index in the caller's list.
 */
#include "model/slideshow.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>

namespace glimra {

namespace {

// Used when the stored interval is below a second.
constexpr qint64 kDefaultIntervalSeconds = 4;

// The kinds a random transition picks from, in this order.
constexpr std::array kRandomCandidates{SlideshowTransitionKind::fade, SlideshowTransitionKind::slide,
                                       SlideshowTransitionKind::push, SlideshowTransitionKind::zoom,
                                       SlideshowTransitionKind::wipe, SlideshowTransitionKind::flip};

}  // namespace

Slideshow::Slideshow(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_random([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); }) {}

void Slideshow::setRunning(bool running) {
    if (m_running == running) return;
    m_running = running;
    emit runningChanged();
}

void Slideshow::setPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    emit pausedChanged();
}

void Slideshow::setIndicator(std::optional<QString> symbol) {
    if (m_indicator == symbol) return;
    m_indicator = std::move(symbol);
    emit indicatorChanged();
}

void Slideshow::showIndicator(const QString& symbol) {
    setIndicator(symbol);
    // Scheduled even when the symbol is unchanged, so a repeated badge gets a fresh 1.5 s. If the
    // badge was hidden meanwhile, the callback changes nothing and emits no signal.
    m_indicatorDismissal = m_clock.schedule(kIndicatorSeconds, this, [this] { setIndicator(std::nullopt); });
}

void Slideshow::restartTimer() {
    // A counter rather than a flag: each request gives a new value, so a restart is noticed even
    // when nothing else changed.
    m_ticks += 1;
    emit ticksChanged();
}

void Slideshow::holdDisplayAwake(DisplaySleepInhibitor* inhibitor) {
    // A hold already taken is kept, so repeated calls don't ask again.
    if (!m_displayHold.isEmpty() || !inhibitor) return;
    m_displayHold = inhibitor->hold();
}

SlideshowTransitionKind Slideshow::randomKind(std::optional<SlideshowTransitionKind> last) {
    std::vector<SlideshowTransitionKind> candidates;
    for (SlideshowTransitionKind kind : kRandomCandidates) {
        // An empty last equals no kind and leaves all six candidates. After fade five remain, and
        // the random source must answer 0 to 4.
        if (kind != last) candidates.push_back(kind);
    }
    return candidates.at(size_t(m_random(int(candidates.size()))));
}

void Slideshow::pickTransition(SlideshowTransitionKind setting, bool reduceMotion, int delta) {
    SlideshowTransitionKind kind = setting;
    // Tested before Reduce Motion, which would otherwise turn "none" into a fade.
    if (setting == SlideshowTransitionKind::none) {
        kind = SlideshowTransitionKind::none;
    } else if (reduceMotion) {
        kind = SlideshowTransitionKind::fade;
    } else if (setting == SlideshowTransitionKind::random) {
        kind = randomKind(m_lastKind);
    }
    // Fixed kinds are remembered too: after a set "slide", the first random pick avoids slide.
    m_lastKind = kind == SlideshowTransitionKind::none ? std::nullopt : std::optional(kind);
    if (m_kind != kind) {
        m_kind = kind;
        emit kindChanged();
    }
    if (m_step != delta) {
        m_step = delta;
        emit stepChanged();
    }
}

// Fisher-Yates.
void Slideshow::shuffle(QStringList& list) {
    // The bound i + 1 lets an item stay where it is, which an even shuffle needs. Empty and
    // one-item lists skip the loop.
    for (qsizetype i = list.size() - 1; i > 0; --i) list.swapItemsAt(i, m_random(int(i + 1)));
}

QStringList Slideshow::makeShuffleQueue(const QStringList& files, const std::optional<QString>& current) {
    QStringList others;
    for (const QString& file : files) {
        // The current file is left out of the shuffle and put in front afterwards. With a, b, c, d
        // and current c, only a, b and d are mixed, and c leads. A current file missing from the
        // list is not added.
        if (file != current) others.append(file);
    }
    shuffle(others);
    if (current && files.contains(*current)) others.prepend(*current);
    return others;
}

QStringList Slideshow::refillShuffleQueue(const QStringList& list, const std::optional<QString>& last) {
    QStringList queue = list;
    shuffle(queue);
    if (queue.size() <= 1) return queue;
    // Swaps a repeated first item with a later one. With four items the random part is 0 to 2, so
    // the partner is at 1 to 3.
    if (std::optional<QString>(queue.first()) == last) queue.swapItemsAt(0, 1 + m_random(int(queue.size() - 1)));
    return queue;
}

void Slideshow::startShuffle(const QStringList& files, const std::optional<QString>& current) {
    m_shuffleQueue = makeShuffleQueue(files, current);
}

std::optional<int> Slideshow::nextShuffleIndex(const QStringList& files, const std::optional<QString>& current,
                                               int delta) {
    if (!current) return std::nullopt;
    // Files added or removed during the slideshow: a new queue from here.
    if (m_shuffleQueue.size() != files.size() ||
        QSet<QString>(m_shuffleQueue.begin(), m_shuffleQueue.end()) != QSet<QString>(files.begin(), files.end())) {
        // The rebuilt queue starts with the current file, so stepping on from it reaches the other
        // files before the pass ends.
        m_shuffleQueue = makeShuffleQueue(files, current);
    }
    const qsizetype position = m_shuffleQueue.indexOf(*current);
    if (position < 0) return std::nullopt;
    const qsizetype count = m_shuffleQueue.size();
    const qsizetype target = position + delta;
    // Going forward past the end draws a new order and starts at its first item, whatever the size
    // of delta.
    if (delta > 0 && target >= count) {
        m_shuffleQueue = refillShuffleQueue(files, current);
        return int(files.indexOf(m_shuffleQueue.first()));
    }
    // C++ keeps the sign in %, hence the added count. With 5 files, stepping back from 0 gives -1,
    // then 4: the last item of the same queue.
    const qsizetype wrapped = ((target % count) + count) % count;
    const qsizetype index = files.indexOf(m_shuffleQueue.at(wrapped));
    return index < 0 ? std::nullopt : std::optional<int>(int(index));
}

bool Slideshow::atEnd(const QStringList& files, int index, const std::optional<QString>& current, bool shuffle) const {
    if (shuffle && current) {
        const qsizetype position = m_shuffleQueue.indexOf(*current);
        // A current file that isn't in the queue falls through to the plain list test below.
        if (position >= 0) return position >= m_shuffleQueue.size() - 1;
    }
    return index >= files.size() - 1;
}

double Slideshow::itemSeconds(qint64 interval, const MediaInfo& media) {
    const double seconds = double(interval < 1 ? kDefaultIntervalSeconds : interval);
    if (media.kind != MediaKind::animated) return seconds;
    // The cap applies to the animation, not the interval. With 4 s set, a 6 s animation stays 6 s
    // and a 20 s one 8 s; with 10 s set, both stay 10 s.
    return std::max(seconds, std::min(media.duration, kLongestAnimationSeconds));
}

}  // namespace glimra
