#include "platform/screen_saver_inhibitor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QPointer>

#include <algorithm>

namespace glimra {

// One Inhibit call and its cookie. The cookie belongs to the connection that
// granted it (its unique name), so UnInhibit goes there and never to a
// restarted service, where the same number may be another program's.
class ScreenSaverInhibitor::Request final : public DisplaySleepRequest,
                                            public std::enable_shared_from_this<ScreenSaverInhibitor::Request> {
public:
    explicit Request(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Sends Inhibit; the answer arrives later, on the event loop.
    static void ask(const std::shared_ptr<Request>& self) {
        const int generation = ++self->m_generation;
        self->setState(State::pending);
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                           QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
        call << QString::fromLatin1(kApplicationName) << QString::fromLatin1(kReason);
        auto* watcher = new QDBusPendingCallWatcher(self->m_bus.asyncCall(call));
        // The watcher keeps the request alive until the answer, even once its hold
        // is gone, so a late grant is still given back.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [self, generation](QDBusPendingCallWatcher* done) {
                             self->answered(generation, done->reply());
                             done->deleteLater();
                         });
    }

    // The service changed hands: a cookie of the old owner is void; a new owner
    // is asked again while the hold still wants the display awake.
    void ownerChanged(const QString& newOwner) {
        if (state() == State::held && m_owner != newOwner) setState(State::lost);
        if (!newOwner.isEmpty() && (state() == State::lost || state() == State::refused))
            ask(shared_from_this());
    }

    // No bus to ask on.
    void refuse() { setState(State::refused); }

protected:
    void release() override {
        if (state() == State::held) uninhibit(m_owner, m_cookie);
        // A pending grant is given back when it arrives (answered()).
        setState(State::released);
    }

private:
    void answered(int generation, const QDBusMessage& reply) {
        const bool granted = reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
                             reply.arguments().constFirst().canConvert<uint>();
        const uint cookie = granted ? reply.arguments().constFirst().toUInt() : 0;
        if (generation != m_generation || state() == State::released) {
            if (granted) uninhibit(reply.service(), cookie);
            return;
        }
        if (!granted) {
            setState(State::refused);
            return;
        }
        m_owner = reply.service();
        m_cookie = cookie;
        setState(State::held);
    }

    void uninhibit(const QString& owner, uint cookie) {
        if (owner.isEmpty()) return;
        QDBusMessage call = QDBusMessage::createMethodCall(owner, QString::fromLatin1(kPath),
                                                           QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
        call << cookie;
        // Not waited for: a bus that has gone simply drops it, and the service
        // forgets a gone connection's cookies by itself.
        m_bus.send(call);
    }

    QDBusConnection m_bus;
    int m_generation = 0;
    QString m_owner;
    uint m_cookie = 0;
};

ScreenSaverInhibitor::ScreenSaverInhibitor(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    if (!m_bus.isConnected()) return;
    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(kService), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                serviceOwnerChanged(oldOwner, newOwner);
            });
}

ScreenSaverInhibitor::~ScreenSaverInhibitor() = default;

DisplaySleepHold ScreenSaverInhibitor::hold() {
    auto request = std::make_shared<Request>(m_bus);
    if (!m_bus.isConnected()) {
        // No session bus: the slideshow runs without the hold.
        request->refuse();
        return DisplaySleepHold(request);
    }
    std::erase_if(m_requests, [](const std::weak_ptr<Request>& r) { return r.expired(); });
    m_requests.push_back(request);
    Request::ask(request);
    return DisplaySleepHold(request);
}

void ScreenSaverInhibitor::serviceOwnerChanged(const QString&, const QString& newOwner) {
    // Copied: asking again may run receivers that take new holds.
    const std::vector<std::weak_ptr<Request>> requests = m_requests;
    for (const std::weak_ptr<Request>& weak : requests)
        if (const std::shared_ptr<Request> request = weak.lock();
            request && request->state() != DisplaySleepRequest::State::released)
            request->ownerChanged(newOwner);
}

namespace {

// Reaches the session bus on the first hold, not when a window's model is made:
// connecting waits for the bus, and most windows never hold the display.
class SessionDisplaySleepInhibitor final : public DisplaySleepInhibitor {
public:
    DisplaySleepHold hold() override {
        // A child of the application object: gone with it, before the bus is; a
        // later application object gets one of its own.
        if (!m_inhibitor)
            m_inhibitor = new ScreenSaverInhibitor(QDBusConnection::sessionBus(), QCoreApplication::instance());
        return m_inhibitor->hold();
    }

private:
    QPointer<ScreenSaverInhibitor> m_inhibitor;
};

}  // namespace

DisplaySleepInhibitor& sessionDisplaySleepInhibitor() {
    static SessionDisplaySleepInhibitor inhibitor;
    return inhibitor;
}

}  // namespace glimra
