/*
 * Drives an Announcer with a hand-moved clock and a sink that records what would be spoken, so the
 * quiet time is tested without real waiting. A text goes in through announce, waits until the
 * clock has moved far enough or postPendingAnnouncement is called, and comes out in the sink's
 * list. The last test takes the real accessibility sink instead and reads its result back through
 * Qt's accessibility interface.
 */
#include "platform/announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "support/manual_clock.h"

namespace glimra {
namespace {

class RecordingSink : public AnnouncementSink {
public:
    void post(const QString& text) override { posted.append(text); }
    QStringList posted;
};

class AnnouncerTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    RecordingSink sink;
    // Declared after the clock and the sink because it is built from both and must be destroyed
    // before them.
    Announcer announcer{clock, sink};
};

TEST_F(AnnouncerTest, ABurstSpeaksOnlyItsLastSentenceAfterTheQuietTime) {
    announcer.announce("one.jpg, 1 of 3", false);
    clock.advance(0.1);
    announcer.announce("two.jpg, 2 of 3", false);
    clock.advance(0.1);
    announcer.announce("three.jpg, 3 of 3", false);
    // The last sentence came at 0.2 s, so this is 0.34 s of quiet; the next 0.01 s makes 0.35 and
    // posts it.
    clock.advance(0.34);
    EXPECT_TRUE(sink.posted.isEmpty());
    clock.advance(0.01);
    EXPECT_EQ(sink.posted, QStringList{"three.jpg, 3 of 3"});
    clock.advance(1.0);
    EXPECT_EQ(sink.posted.size(), 1);
}

TEST_F(AnnouncerTest, AnImmediateSentenceGoesAtOnceAndDropsTheWaitingOne) {
    announcer.announce("Renamed", false);
    clock.advance(0.2);
    announcer.announce("The file could not be moved", true);
    EXPECT_EQ(sink.posted, QStringList{"The file could not be moved"});
    clock.advance(1.0);
    EXPECT_EQ(sink.posted.size(), 1);
}

TEST_F(AnnouncerTest, AnEmptyTextLeavesTheWaitingSentenceOnTime) {
    announcer.announce("Moved to Bin", false);
    clock.advance(0.2);
    announcer.announce(QString(), false);
    announcer.announce(QString(), true);
    // 0.2 + 0.15 reaches 0.35 s from the first call, so the empty texts neither restarted the wait
    // nor dropped the sentence.
    clock.advance(0.15);
    EXPECT_EQ(sink.posted, QStringList{"Moved to Bin"});
}

TEST_F(AnnouncerTest, PostingWithNothingWaitingPostsNothing) {
    announcer.postPendingAnnouncement();
    EXPECT_TRUE(sink.posted.isEmpty());
    announcer.announce("Copied", false);
    announcer.postPendingAnnouncement();
    clock.advance(1.0);
    EXPECT_EQ(sink.posted, QStringList{"Copied"});
}

TEST(AccessibleAnnouncementSink, NamesAHiddenNotificationWithTheSentence) {
    auto sink = makeAccessibleAnnouncementSink();
    sink->post("beach.jpg, 5 of 12");
    QObject* status = qApp->findChild<QObject*>("glimra-announcement", Qt::FindDirectChildrenOnly);
    ASSERT_NE(status, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "beach.jpg, 5 of 12");
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    EXPECT_TRUE(iface->state().invisible);
    // Spoken from the application when no window has focus.
    ASSERT_NE(iface->parent(), nullptr);
    EXPECT_EQ(iface->parent()->object(), qApp);
}

}  // namespace
}  // namespace glimra
