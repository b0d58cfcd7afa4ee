// The updater's own window for a check the user asked for: its answers, and
// what each button does.

#include "app/update_prompts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/launch_alert.h"
#include "settings/update_feed.h"

namespace glimra {
namespace {

// Plays the updater's part towards UpdatePrompts: a test hands over the outcome of a check or an
// install, then reads the labels and presses the buttons of the window that appears. The services
// only write a line to log, so the effect of a button shows up as text and nothing is installed or
// opened. The window is reached through shown(), which is null when there is none, so message()
// and text() need a window first. A closed window goes away by deferred deletion, which the tests
// deliver by hand.
class UpdatePromptsTest : public ::testing::Test {
protected:
    UpdatePromptsTest() {
        UpdatePromptServices services;
        services.currentVersion = QStringLiteral("1.2");
        services.install = [this](const UpdateOffer& offer) { log.append(QStringLiteral("install ") + offer.version); };
        services.skipVersion = [this](const QString& version) { log.append(QStringLiteral("skip ") + version); };
        services.openURL = [this](const QUrl& url) { log.append(QStringLiteral("open ") + url.toString()); };
        prompts = std::make_unique<UpdatePrompts>(services);
    }
    // Deletes the window before the next test, which may count the top-level windows of the whole
    // application.
    ~UpdatePromptsTest() override {
        if (prompts->shown()) prompts->shown()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static UpdateCheckResult available(const QString& version, std::optional<QUrl> notes = std::nullopt) {
        UpdateCheckResult result;
        result.kind = UpdateCheckResult::Kind::available;
        result.offer = UpdateOffer{version, notes, QUrl(QStringLiteral("https://example.org/g.AppImage")), 10, {}};
        return result;
    }
    QString message() const { return prompts->shown()->messageLabel()->text(); }
    QString text() const { return prompts->shown()->textLabel()->text(); }

    QStringList log;
    std::unique_ptr<UpdatePrompts> prompts;
};

TEST_F(UpdatePromptsTest, UpToDateAndFailedChecksSaySo) {
    prompts->userCheckFinished({UpdateCheckResult::Kind::upToDate, std::nullopt, std::nullopt});
    ASSERT_TRUE(prompts->shown());
    EXPECT_EQ(message(), QStringLiteral("You\u2019re up to date"));
    EXPECT_EQ(text(), QStringLiteral("Glimra 1.2 is the newest version available."));

    // The first window is still open here, so this also checks that a new answer takes its place.
    prompts->userCheckFinished({UpdateCheckResult::Kind::failed, std::nullopt, UpdateFailure::timedOut});
    EXPECT_EQ(message(), QStringLiteral("Glimra couldn\u2019t check for updates"));
    EXPECT_EQ(text(), updateFailureMessage(UpdateFailure::timedOut));
    // One window at a time.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Only visible alerts count, since a closed one can remain in the list until its deferred
    // deletion is delivered.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return qobject_cast<LaunchAlert*>(w) && w->isVisible(); }),
              1);

    // A failed install says why; a finished one (restarting) or the release page says nothing.
    prompts->installFinished({UpdateInstallResult::Kind::failed, UpdateFailure::notVerified});
    EXPECT_EQ(message(), QStringLiteral("Glimra couldn\u2019t install the update"));
    EXPECT_EQ(text(), updateFailureMessage(UpdateFailure::notVerified));
    prompts->shown()->close();
    // No event loop runs in this test, so the deletion has to be delivered explicitly before
    // shown() can be null again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    prompts->installFinished({UpdateInstallResult::Kind::openedReleasePage, std::nullopt});
    EXPECT_FALSE(prompts->shown());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UpdatePromptsTest, ANewVersionIsInstalledSkippedOrLeftForLater) {
    // Pairs a button's index with the log it must leave. Button 2, Remind Me Later, leaves the log
    // empty: nothing is installed and the version is not skipped.
    const struct Case {
        int button;
        QStringList expected;
    } cases[] = {{0, {"install 2.0"}}, {1, {"skip 2.0"}}, {2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        log.clear();
        prompts->userCheckFinished(available(QStringLiteral("2.0")));
        ASSERT_TRUE(prompts->shown());
        EXPECT_EQ(message(), QStringLiteral("A new version of Glimra is available"));
        EXPECT_EQ(text(), QStringLiteral("Glimra 2.0 is available; you have 1.2."));
        EXPECT_EQ(prompts->shown()->button(0)->text(), QStringLiteral("Install Update"));
        EXPECT_EQ(prompts->shown()->button(1)->text(), QStringLiteral("Skip This Version"));
        EXPECT_EQ(prompts->shown()->button(2)->text(), QStringLiteral("Remind Me Later"));
        prompts->shown()->button(c.button)->click();
        EXPECT_EQ(log, c.expected);
    }
    // Closing the window is "Remind Me Later".
    log.clear();
    // The log is empty before and after, so closing neither installs nor skips 2.1.
    prompts->userCheckFinished(available(QStringLiteral("2.1")));
    prompts->shown()->close();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UpdatePromptsTest, OnlyAWebAddressBecomesTheNotesLink) {
    prompts->userCheckFinished(available(QStringLiteral("2.0"), QUrl(QStringLiteral("https://example.org/notes?a=1&b=2"))));
    ASSERT_TRUE(prompts->shown());
    // The label holds rich text, so the & of the address must appear as &amp; inside the href.
    EXPECT_TRUE(text().contains(QStringLiteral("href=\"https://example.org/notes?a=1&amp;b=2\">See what\u2019s new")))
        << text().toStdString();
    // Stands in for a click on the link. The signal carries the address with a plain &, and that
    // form must reach openURL.
    emit prompts->shown()->textLabel()->linkActivated(QStringLiteral("https://example.org/notes?a=1&b=2"));
    EXPECT_EQ(log, QStringList{QStringLiteral("open https://example.org/notes?a=1&b=2")});

    // A file address gives no link at all: the text is exactly the sentence shown for an offer
    // without notes.
    prompts->userCheckFinished(available(QStringLiteral("2.0"), QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_EQ(text(), QStringLiteral("Glimra 2.0 is available; you have 1.2."));
}

}  // namespace
}  // namespace glimra
