#pragma once
// Short spoken sentences for screen-reader users ("beach.jpg, 5 of 12", "Moved to
// Bin"). One process-wide announcer coalesces bursts: of calls less than 0.35 s
// apart only the last sentence is spoken, so holding an arrow key does not make
// the reader spell out every photo passed on the way.

#include <QString>

#include <memory>
#include <optional>

#include "platform/clock.h"

namespace glimra {

// Where a sentence finally goes. The real sink raises accessibility events;
// tests plug in a recorder.
class AnnouncementSink {
public:
    virtual ~AnnouncementSink() = default;
    virtual void post(const QString& text) = 0;
};

class Announcer {
public:
    static constexpr double kCoalesceSeconds = 0.35;

    Announcer(Clock& clock, AnnouncementSink& sink) : m_clock(&clock), m_sink(&sink) {}

    // An empty text does nothing (a waiting sentence stays). Otherwise the text
    // replaces a waiting one and is posted at once when immediate, else 0.35 s later.
    void announce(const QString& text, bool immediate);
    // Posts the waiting sentence now, if any, and forgets it.
    void postPendingAnnouncement();
    // Posts the text at once past the coalescing: a waiting sentence is still
    // spoken in its time. For what a screen says as it appears ("Loading …").
    void postDirectly(const QString& text);

    std::optional<QString> pendingText() const { return m_pending; }

    // Tests swap these; the previous pending work is dropped.
    void setClock(Clock& clock);
    void setSink(AnnouncementSink& sink) { m_sink = &sink; }

private:
    Clock* m_clock;
    AnnouncementSink* m_sink;
    std::optional<QString> m_pending;
    TimerHandle m_work;
};

// The sink that reaches assistive technology through Qt's accessibility bridge.
std::unique_ptr<AnnouncementSink> makeAccessibleAnnouncementSink();

// The process-wide announcer over the system clock and the accessible sink.
// Main thread only.
Announcer& sharedAnnouncer();

// Shorthand for sharedAnnouncer().announce(text, immediate). Failures are spoken
// with immediate set, successes and positions without.
void announce(const QString& text, bool immediate = false);

}  // namespace glimra
