/*
 * Runs ScreenSaverInhibitor against a fake screen saver service on a private D-Bus, so no real
 * desktop is touched. A hold sends Inhibit and becomes held when a cookie comes back; letting go
 * of it sends UnInhibit with that cookie. The fake records both sides, and the tests compare its
 * records with the state of the hold through refusals, late answers, service restarts and a dead
 * bus. Calls and answers travel through the event loop, so tests wait for a condition before they
 * check it. The last test needs no bus and covers the in-process fake inhibitor.
 */
#include "platform/screen_saver_inhibitor.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/fake_display_sleep_inhibitor.h"
#include "support/private_bus.h"

namespace glimra {
namespace {

using State = DisplaySleepRequest::State;
using test::PrivateBus;

// An upper bound only: a wait ends as soon as its condition holds, so a passing run seldom comes
// near it.
constexpr int kWaitMs = 5000;

// The desktop's screen saver as far as holds go: hands out cookies, records
// what comes back, and can refuse or keep a caller waiting.
class FakeScreenSaver : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // A different first cookie for each desktop lets a test tell whose cookie was given back.
    explicit FakeScreenSaver(uint firstCookie = 1) : m_next(firstCookie) {}

    // Checked before keepWaiting, so a caller is refused at once when both are set.
    bool refuse = false;
    bool keepWaiting = false;
    QStringList inhibits;     // "application: reason"
    QList<uint> uninhibited;  // cookies given back

    // Answers the callers kept waiting.
    void answerWaiting(QDBusConnection bus) {
        // The list is emptied before the replies go out, so no call is answered twice. Cookies are
        // handed out in the order the calls came in.
        for (const QDBusMessage& call : std::exchange(m_waiting, {})) bus.send(call.createReply(m_next++));
    }
    int waitingCount() const { return int(m_waiting.size()); }

public slots:
    // The public slots are exported on the bus, so their names and argument types are the
    // interface the inhibitor calls. Renaming one would make its calls fail.
    uint Inhibit(const QString& application, const QString& reason) {
        inhibits << application + QStringLiteral(": ") + reason;
        if (refuse) {
            // Once an error reply is sent, Qt ignores the return value, so this 0 never reaches
            // the caller as a cookie.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not now"));
            return 0;
        }
        if (keepWaiting) {
            // Tells Qt to send no reply when the slot returns. The saved message is what
            // answerWaiting later needs to address its answer.
            setDelayedReply(true);
            m_waiting << message();
            return 0;
        }
        return m_next++;
    }
    void UnInhibit(uint cookie) { uninhibited << cookie; }

private:
    uint m_next;
    QList<QDBusMessage> m_waiting;
};

// Runs the event loop while it waits. The fake service lives on this same thread, so a plain sleep
// would keep its slots from being called at all.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

// A fake screen saver registered on its own connection of a private bus.
struct Desktop {
    explicit Desktop(PrivateBus& bus, const QString& connectionName, uint firstCookie = 1)
        : connection(bus.connect(connectionName)), service(firstCookie) {}

    // Kept apart from the constructor so a test can set how the service behaves before it can be
    // found. The object is registered before the name, so a caller that sees the service appear
    // also finds the object there.
    bool start() {
        return connection.isConnected() &&
               connection.registerObject(QString::fromLatin1(ScreenSaverInhibitor::kPath), &service,
                                         QDBusConnection::ExportAllSlots) &&
               connection.registerService(QString::fromLatin1(ScreenSaverInhibitor::kService));
    }
    // Gives up only the name. The connection and the recorded calls stay, so a test can still
    // check what reached this desktop afterwards.
    void leave() { connection.unregisterService(QString::fromLatin1(ScreenSaverInhibitor::kService)); }

    QDBusConnection connection;
    FakeScreenSaver service;
};

TEST(ScreenSaverInhibitor, HoldsTheDisplayUntilEveryWayOut) {
    PrivateBus bus;
    if (!bus.isUp()) GTEST_SKIP() << "dbus-daemon is not available";
    Desktop desktop(bus, QStringLiteral("desktop"));
    ASSERT_TRUE(desktop.start());
    ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("viewer")));

    // The hold sits in an optional so that a case can destroy it and not just empty it.
    struct Case {
        const char* name;
        std::function<void(std::optional<DisplaySleepHold>&)> leave;
    };
    const Case cases[] = {
        {"released", [](std::optional<DisplaySleepHold>& hold) { hold->release(); }},
        {"dropped with its owner", [](std::optional<DisplaySleepHold>& hold) { hold.reset(); }},
        {"replaced by an empty hold", [](std::optional<DisplaySleepHold>& hold) { *hold = DisplaySleepHold(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.service.inhibits.clear();
        desktop.service.uninhibited.clear();
        std::optional<DisplaySleepHold> hold = inhibitor.hold();
        ASSERT_TRUE(waitFor([&] { return hold->isHeld(); }));
        EXPECT_EQ(desktop.service.inhibits, QStringList{QStringLiteral("Glimra: Glimra slideshow")});
        EXPECT_TRUE(desktop.service.uninhibited.isEmpty());

        c.leave(hold);
        ASSERT_TRUE(waitFor([&] { return !desktop.service.uninhibited.isEmpty(); }));
        EXPECT_EQ(desktop.service.uninhibited.size(), 1);
        // Dropping the hold leaves no object, while the other two ways leave an empty one, so both
        // count as gone.
        EXPECT_TRUE(!hold || hold->isEmpty());
    }
    // Each hold got its own cookie and gave back exactly that one.
    EXPECT_EQ(desktop.service.uninhibited, QList<uint>{3});
}

TEST(ScreenSaverInhibitor, AGrantThatArrivesAfterTheReleaseIsGivenBack) {
    PrivateBus bus;
    if (!bus.isUp()) GTEST_SKIP() << "dbus-daemon is not available";
    Desktop desktop(bus, QStringLiteral("desktop"), 7);
    ASSERT_TRUE(desktop.start());
    desktop.service.keepWaiting = true;
    ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("viewer")));

    std::optional<DisplaySleepHold> hold = inhibitor.hold();
    ASSERT_TRUE(waitFor([&] { return desktop.service.waitingCount() == 1; }));
    const DisplaySleepRequest* request = hold->request();
    ASSERT_NE(request, nullptr);
    // The call has reached the service but has no answer yet, so there is no cookie to give back
    // at this point.
    EXPECT_EQ(request->state(), State::pending);
    EXPECT_FALSE(hold->isHeld());
    hold.reset();  // the slideshow stopped before the desktop answered

    desktop.service.answerWaiting(desktop.connection);
    ASSERT_TRUE(waitFor([&] { return !desktop.service.uninhibited.isEmpty(); }));
    // The cookie is granted to a hold that no longer exists. Unless it is given back, the display
    // would stay awake with nobody left to release it.
    EXPECT_EQ(desktop.service.uninhibited, QList<uint>{7});
}

TEST(ScreenSaverInhibitor, WithoutABusOrAServiceTheHoldIsRefused) {
    // No session bus: refused at once, nothing waits.
    ScreenSaverInhibitor offline(QDBusConnection(QStringLiteral("not connected")));
    DisplaySleepHold nothing = offline.hold();
    // A refused hold still has its request, so a caller can read why it is not held. Only
    // release() makes it empty.
    ASSERT_NE(nothing.request(), nullptr);
    EXPECT_EQ(nothing.request()->state(), State::refused);
    EXPECT_FALSE(nothing.isHeld());
    nothing.release();
    EXPECT_TRUE(nothing.isEmpty());

    PrivateBus bus;
    if (!bus.isUp()) GTEST_SKIP() << "dbus-daemon is not available";
    // A bus without the service, and a service that says no.
    ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("viewer")));
    DisplaySleepHold unanswered = inhibitor.hold();
    ASSERT_TRUE(waitFor([&] { return unanswered.request()->state() != State::pending; }));
    EXPECT_EQ(unanswered.request()->state(), State::refused);

    Desktop desktop(bus, QStringLiteral("desktop"));
    // Set before the service starts, because the hold made above asks as soon as the name appears.
    desktop.service.refuse = true;
    ASSERT_TRUE(desktop.start());
    // The hold that found no service asks the one that appears, and is refused again.
    ASSERT_TRUE(waitFor([&] { return desktop.service.inhibits.size() == 1; }));
    DisplaySleepHold refused = inhibitor.hold();
    ASSERT_TRUE(waitFor([&] { return desktop.service.inhibits.size() == 2; }));
    // Both holds are checked in one condition, since the count of calls says nothing about whether
    // the refusals have arrived back.
    ASSERT_TRUE(waitFor([&] {
        return refused.request()->state() == State::refused && unanswered.request()->state() == State::refused;
    }));
    refused.release();
    unanswered.release();
    // Prove the bus carried what followed before saying nothing was given back.
    DisplaySleepHold probe = inhibitor.hold();
    // D-Bus keeps the order of messages between one sender and one receiver. Once the probe has
    // its answer, an UnInhibit sent by the two releases would already be on record.
    ASSERT_TRUE(waitFor([&] { return probe.request()->state() != State::pending; }));
    EXPECT_TRUE(desktop.service.uninhibited.isEmpty());
}

TEST(ScreenSaverInhibitor, AServiceThatRestartsIsAskedAgainAndNeverGivenAStaleCookie) {
    PrivateBus bus;
    if (!bus.isUp()) GTEST_SKIP() << "dbus-daemon is not available";
    auto first = std::make_unique<Desktop>(bus, QStringLiteral("first desktop"), 1);
    ASSERT_TRUE(first->start());
    ScreenSaverInhibitor inhibitor(bus.connect(QStringLiteral("viewer")));
    DisplaySleepHold hold = inhibitor.hold();
    ASSERT_TRUE(waitFor([&] { return hold.isHeld(); }));

    first->leave();
    // Lost differs from refused: the hold had been granted, and its cookie went with the service
    // that issued it.
    ASSERT_TRUE(waitFor([&] { return hold.request()->state() == State::lost; }));

    // On the new service, cookie 1 (the stale one) is another program's hold.
    Desktop second(bus, QStringLiteral("second desktop"), 5);
    ASSERT_TRUE(second.start());
    // The same hold is held again without a new call to hold(), so the inhibitor itself asked the
    // new service.
    ASSERT_TRUE(waitFor([&] { return hold.isHeld(); }));
    EXPECT_EQ(second.service.inhibits, QStringList{QStringLiteral("Glimra: Glimra slideshow")});

    hold.release();
    ASSERT_TRUE(waitFor([&] { return !second.service.uninhibited.isEmpty(); }));
    // Cookie 5 comes from the second desktop. Giving back 1 here would have ended another
    // program's hold.
    EXPECT_EQ(second.service.uninhibited, QList<uint>{5});
    EXPECT_TRUE(first->service.uninhibited.isEmpty());
}

TEST(ScreenSaverInhibitor, TheBusGoingAwayLeavesNothingToWaitFor) {
    PrivateBus bus;
    if (!bus.isUp()) GTEST_SKIP() << "dbus-daemon is not available";
    Desktop desktop(bus, QStringLiteral("desktop"));
    ASSERT_TRUE(desktop.start());
    // Copies of a QDBusConnection share one connection, so this one shows when the inhibitor's has
    // gone.
    QDBusConnection viewer = bus.connect(QStringLiteral("viewer"));
    ScreenSaverInhibitor inhibitor(viewer);
    DisplaySleepHold hold = inhibitor.hold();
    ASSERT_TRUE(waitFor([&] { return hold.isHeld(); }));

    bus.stop();
    ASSERT_TRUE(waitFor([&] { return !viewer.isConnected(); }));
    QElapsedTimer timer;
    timer.start();
    hold.release();
    DisplaySleepHold after = inhibitor.hold();
    // The bound is 5000 / 5 = 1000 ms for a release and a new hold together. Blocking on a reply
    // that cannot come would overrun it.
    EXPECT_LT(timer.elapsed(), kWaitMs / 5);  // never waits on a dead bus
    EXPECT_TRUE(hold.isEmpty());
    ASSERT_TRUE(waitFor([&] { return after.request()->state() != State::pending; }));
    EXPECT_EQ(after.request()->state(), State::refused);
}

// Takes the in-process fake through an immediate grant, a late one and a loss of service, and
// checks its counters.
TEST(FakeDisplaySleepInhibitor, AnswersAsTheTestSays) {
    FakeDisplaySleepInhibitor fake;
    DisplaySleepHold granted = fake.hold();
    EXPECT_TRUE(granted.isHeld());
    fake.answer = FakeDisplaySleepInhibitor::Answer::later;
    DisplaySleepHold waiting = fake.hold();
    DisplaySleepHold given_up = fake.hold();
    given_up.release();
    fake.answerPending(true);
    EXPECT_TRUE(waiting.isHeld());
    // The two are the first hold and the waiting one. The hold released before the answer does not
    // count, though it was pending too.
    EXPECT_EQ(fake.heldCount(), 2);

    fake.loseService();
    EXPECT_EQ(fake.heldCount(), 0);
    EXPECT_EQ(granted.request()->state(), State::lost);
    granted.release();
    waiting.release();
    EXPECT_EQ(fake.asked(), 3);
    // Releases count even after the service is lost: given_up, granted and waiting make three, one
    // for each hold asked for.
    EXPECT_EQ(fake.releases(), 3);
}

}  // namespace
}  // namespace glimra

#include "screen_saver_inhibitor_test.moc"
