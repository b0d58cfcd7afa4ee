#pragma once
// A clock that only moves when the test says so; scheduled work runs in due order
// inside advance().

#include "platform/clock.h"

#include <QPointer>

#include <vector>

namespace glimra::test {

class ManualClock final : public Clock {
public:
    double uptime() const override { return m_uptime; }
    QDateTime now() const override { return m_start.addMSecs(qint64(m_uptime * 1000.0)); }
    TimerHandle schedule(double seconds, QObject* context, std::function<void()> action) override;

    // Moves time forward, running every piece of work that falls due on the way
    // (including work scheduled by work that ran).
    void advance(double seconds);
    // Number of pieces of work still waiting.
    int pendingCount() const;

private:
    struct Entry {
        double due;
        quint64 sequence;
        QPointer<QObject> context;
        bool hadContext;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::function<void()> action;
    };
    double m_uptime = 1000.0;
    QDateTime m_start = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    quint64 m_sequence = 0;
    std::vector<Entry> m_entries;
};

}  // namespace glimra::test
