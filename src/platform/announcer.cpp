/*
 * Text that is not immediate waits in m_pending until m_work fires; the timer and the immediate
 * path both end in postPendingAnnouncement, which hands it to the sink.
 */
#include "platform/announcer.h"

namespace glimra {

void Announcer::announce(const QString& text, bool immediate) {
    if (text.isEmpty()) return;
    m_work.cancel();
    m_pending = text;
    if (immediate) {
        postPendingAnnouncement();
        return;
    }
    m_work = m_clock->schedule(kCoalesceSeconds, nullptr, [this] { postPendingAnnouncement(); });
}

void Announcer::postPendingAnnouncement() {
    if (!m_pending) return;
    const QString text = *m_pending;
    // Cleared before the sink runs, so a call that comes back here from post() finds nothing
    // waiting and cannot repeat the sentence.
    m_pending.reset();
    m_sink->post(text);
}

void Announcer::postDirectly(const QString& text) {
    if (!text.isEmpty()) m_sink->post(text);
}

void Announcer::setClock(Clock& clock) {
    m_work.cancel();
    m_clock = &clock;
}

Announcer& sharedAnnouncer() {
    static std::unique_ptr<AnnouncementSink> sink = makeAccessibleAnnouncementSink();
    static Announcer announcer(systemClock(), *sink);
    return announcer;
}

void announce(const QString& text, bool immediate) { sharedAnnouncer().announce(text, immediate); }

}  // namespace glimra
