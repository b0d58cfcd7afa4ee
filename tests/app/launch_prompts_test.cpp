// The launch prompts: the terms prompt that gates the first launch (files
// opened meanwhile wait for it), and the offer to install with its alert.

#include "app/install_offer.h"
#include "app/launch_alert.h"
#include "app/terms_prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "app/help_links.h"
#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// Acts on the next launch alert once it is shown modally; the test fails when
// none shows within the deadline.
void whenAlertShows(std::function<void(LaunchAlert&)> act) {
    // An alert that runs modally blocks its caller in a nested event loop, so a test must call
    // this before the code that shows the alert. The timer then fires inside that loop. It has no
    // parent and deletes itself on either way out.
    auto* poll = new QTimer;
    // Shared, because the timer's lambda outlives this function and needs the start time for its
    // deadline.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, act = std::move(act)] {
        auto* alert = qobject_cast<LaunchAlert*>(QApplication::activeModalWidget());
        if (alert && alert->isVisible()) {
            // Stopped before act runs: act may process events, and a timer still running could
            // then call it a second time. The deletion is deferred because this code runs from the
            // timer's own signal.
            poll->deleteLater();
            poll->stop();
            act(*alert);
        } else if (started->elapsed() > 5000) {
            poll->deleteLater();
            poll->stop();
            // Records the failure and goes on, since the caller may still be blocked. Ending
            // whichever dialog is modal lets its nested loop return, so the test fails instead of
            // hanging.
            ADD_FAILURE() << "no alert was shown";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) other->done(-1);
        }
    });
    poll->start(10);
}

class LaunchPromptsTest : public ::testing::Test {
protected:
    // Runs the alert for real but records links instead of opening them. The services point into
    // the fixture, so they must not outlive it.
    TermsPromptServices termsServices() {
        TermsPromptServices s;
        s.preferences = &preferences;
        s.clock = &clock;
        s.runAlert = [](LaunchAlert& alert) { return alert.run(); };
        s.openUrl = [this](const QUrl& url) { opened.append(url); };
        return s;
    }

    // Declaration order matters here: the store takes its file path from dir, and preferences is
    // built on the store. They are destroyed in the reverse order.
    test::TempDir dir;
    DefaultsStore defaults{dir.file(QStringLiteral("defaults.json"))};
    Preferences preferences{defaults};
    test::ManualClock clock;
    QList<QUrl> opened;
};

// A missing version and 0 lead to the question, 1 and 2 do not. The loop answers Quit each time
// and checks that nothing was written; the part after it agrees once and checks what was recorded.
TEST_F(LaunchPromptsTest, AnyAcceptedVersionCountsAndOnlyAgreeingRecordsIt) {
    struct Case {
        const char* name;
        std::optional<qint64> stored;
        bool asks;
    };
    const Case cases[] = {{"never accepted", std::nullopt, true}, {"zero", 0, true},
                          {"version 1", 1, false},               {"a later version", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the version left by the case before must go first.
        preferences.remove(prefs::termsAcceptedVersion);
        if (c.stored) preferences.set(prefs::termsAcceptedVersion, *c.stored);
        int asked = 0;
        TermsPromptServices s = termsServices();
        // No window is shown: the stub only counts the call and answers with the second button.
        s.runAlert = [&asked](LaunchAlert&) {
            ++asked;
            return LaunchAlert::kFirstButton + 1;  // Quit
        };
        // As the stub refuses, the result is true only where an earlier acceptance spares the
        // question.
        EXPECT_EQ(ensureTermsAccepted(s), !c.asks);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        // Quit leaves the stored value as it was: 0 stays 0, and a missing one stays missing.
        EXPECT_EQ(preferences.stored(prefs::termsAcceptedVersion), c.stored);
        EXPECT_FALSE(defaults.contains(prefs::termsAcceptedDate.key));
    }

    preferences.remove(prefs::termsAcceptedVersion);
    TermsPromptServices s = termsServices();
    s.runAlert = [](LaunchAlert&) { return LaunchAlert::kFirstButton; };
    EXPECT_TRUE(ensureTermsAccepted(s));
    EXPECT_EQ(preferences.stored(prefs::termsAcceptedVersion), 1);
    // The date is kept as UTC text to the second, taken from the injected clock, so it can be
    // compared exactly.
    const QDateTime utc = clock.now().toUTC();
    EXPECT_EQ(defaults.stringValue(prefs::termsAcceptedDate.key), utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
}

TEST_F(LaunchPromptsTest, TheTermsAlertLinksBothPagesAndOnlyItsButtonsAnswer) {
    bool agreed = false;
    // Set up before ensureTermsAccepted, which returns only after the click on button 0 at the end
    // of this callback.
    whenAlertShows([this](LaunchAlert& alert) {
        EXPECT_EQ(alert.button(0)->text(), QStringLiteral("Agree and Continue"));
        EXPECT_EQ(alert.button(1)->text(), QStringLiteral("Quit"));
        // The names stay unbroken on one line each, and link to their pages.
        const QString html = alert.textLabel()->text();
        EXPECT_TRUE(html.contains(QStringLiteral("Terms\u00a0of\u00a0Use")));
        EXPECT_TRUE(html.contains(QStringLiteral("Privacy\u00a0Policy")));
        // Stands in for clicks on the two links. Both are followed while the alert stays open, so
        // reading a page is no answer either.
        emit alert.textLabel()->linkActivated(termsPageURL().toString());
        emit alert.textLabel()->linkActivated(privacyPageURL().toString());
        EXPECT_EQ(opened, (QList<QUrl>{termsPageURL(), privacyPageURL()}));
        // Escape is no answer.
        QTest::keyClick(&alert, Qt::Key_Escape);
        EXPECT_TRUE(alert.isVisible());
        QTest::mouseClick(alert.button(0), Qt::LeftButton);
    });
    agreed = ensureTermsAccepted(termsServices());
    EXPECT_TRUE(agreed);
    EXPECT_TRUE(termsAccepted(preferences));
}

// The delegate's terms gate with the real prompt: files opened while it is up
// wait, and only the last list opens once the user agrees; after Quit nothing
// opens and the program quits.
TEST_F(LaunchPromptsTest, FilesOpenedDuringTheTermsPromptWaitForIt) {
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "agree" : "quit");
        // The prompt below uses the standard services, so the shared preferences are cleared, not
        // the fixture's own. Otherwise the agreement of the first pass would keep the second from
        // asking.
        Preferences::shared().remove(prefs::termsAcceptedVersion);
        QList<QStringList> routed;
        QList<int> exits;
        AppDelegateServices services;
        services.clock = &clock;
        services.routeOpenedURLs = [&routed](const QStringList& urls) { routed.append(urls); };
        services.ensureTermsAccepted = [] {
            TermsPromptServices s = TermsPromptServices::standard();
            s.openUrl = [](const QUrl&) {};
            return ensureTermsAccepted(s);
        };
        // Records the status, so that quitting does not end the test process.
        services.exit = [&exits](int status) { exits.append(status); };
        AppDelegate delegate(services);

        bool promptShown = false;
        whenAlertShows([&](LaunchAlert& alert) {
            promptShown = true;
            // Two lists arrive while the prompt is up. Neither may be routed before the answer,
            // and the second replaces the first.
            delegate.applicationOpenURLs({QStringLiteral("/photos/first.jpg")});
            delegate.applicationOpenURLs({QStringLiteral("/photos/second.jpg")});
            EXPECT_TRUE(routed.isEmpty());
            QTest::mouseClick(alert.button(agree ? 0 : 1), Qt::LeftButton);
        });
        delegate.applicationDidFinishLaunching();
        // Having no modal widget is also true before the prompt appears, so promptShown must be
        // set as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return promptShown && !QApplication::activeModalWidget(); }, 5000));
        if (agree) {
            // Compares the whole record, so a routed first.jpg or a second routing of second.jpg
            // would fail too.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (routed) == (QList<QStringList>{{QStringLiteral("/photos/second.jpg")}}); }, 5000));
            EXPECT_TRUE(exits.isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return (exits.size()) == (1); }, 5000));
            EXPECT_TRUE(routed.isEmpty());
        }
    }
    // The shared preferences outlive this test, and the pass that agreed wrote to them.
    Preferences::shared().remove(prefs::termsAcceptedVersion);
    Preferences::shared().remove(prefs::termsAcceptedDate);
}

class InstallOfferTest : public LaunchPromptsTest {
protected:
    // Builds an offer that touches neither the screen nor the disk. The answer callback acts on
    // the alert, for example by ticking its box, and then the current value of response is
    // returned as the button. A second alert in the same run gets the same callback and response.
    InstallOfferServices offerServices(std::function<void(LaunchAlert&)> answer) {
        InstallOfferServices s;
        s.preferences = &preferences;
        s.clock = &clock;
        s.programPath = QStringLiteral("/home/ana/Downloads/glimra");
        s.home = QStringLiteral("/home/ana");
        s.runAlert = [this, answer](LaunchAlert& alert) {
            ++alerts;
            alertMessages.append(alert.messageLabel()->text());
            // isHidden() rather than isVisible(): the alert is never shown here, so its labels are
            // not visible even when they have text to show.
            if (!alert.textLabel()->isHidden()) alertTexts.append(alert.textLabel()->text());
            answer(alert);
            return response;
        };
        s.install = [this] {
            ++installs;
            return installResult;
        };
        s.openInstalledCopy = [this](const QString& path, const QStringList& files) {
            openedCopies.append(path);
            handedFiles.append(files);
        };
        return s;
    }

    int alerts = 0;
    int installs = 0;
    // Unless a test changes these two, the user chooses Install and the install succeeds.
    int response = LaunchAlert::kFirstButton;
    InstallResult installResult{true, QStringLiteral("/home/ana/.local/bin/glimra"), {}};
    QStringList alertMessages;
    QStringList alertTexts;
    QStringList openedCopies;
    QList<QStringList> handedFiles;
};

TEST_F(InstallOfferTest, OfferedOnlyOutsideInstallLocationsAndUntilDeclinedForGood) {
    struct Case {
        const char* path;
        bool appImage;
        bool suppressed;
        bool offered;
    };
    // "/home/ana/.localish" begins with the same letters as "/home/ana/.local" but still gets the
    // offer, so a location must match by whole folder names and not as a bare text prefix.
    const Case cases[] = {
        {"/home/ana/Downloads/glimra", false, false, true},
        {"/home/ana/Downloads/glimra", false, true, false},
        {"/usr/bin/glimra", false, false, false},
        {"/opt/glimra/bin/glimra", false, false, false},
        {"/home/ana/.local/bin/glimra", false, false, false},
        {"/home/ana/Applications/glimra", false, false, false},
        {"/home/ana/.localish/glimra", false, false, true},
        // From a mounted volume or an AppImage the offer comes even so.
        {"/media/ana/STICK/glimra", false, true, true},
        {"/run/media/ana/STICK/glimra", false, true, true},
        {"/mnt/stick/glimra", false, true, true},
        {"/home/ana/Downloads/Glimra.AppImage", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        alerts = 0;
        preferences.set(prefs::suppressMovePrompt, c.suppressed);
        // Answers Not Now, so a case that shows the offer installs nothing.
        response = LaunchAlert::kFirstButton + 1;
        InstallOfferServices s = offerServices([](LaunchAlert&) {});
        s.programPath = QString::fromUtf8(c.path);
        s.isAppImage = c.appImage;
        offerToInstall(s);
        EXPECT_EQ(alerts, c.offered ? 1 : 0);
    }
}

// The box is ticked in both passes, so only the button decides whether the preference is stored.
TEST_F(InstallOfferTest, DontAskAgainIsKeptOnlyWithNotNow) {
    for (const bool install : {false, true}) {
        SCOPED_TRACE(install ? "Install" : "Not Now");
        preferences.remove(prefs::suppressMovePrompt);
        response = install ? LaunchAlert::kFirstButton : LaunchAlert::kFirstButton + 1;
        installs = 0;
        offerToInstall(offerServices([](LaunchAlert& alert) { alert.suppressionButton()->setChecked(true); }),
                       {QStringLiteral("/home/ana/Pictures/beach.jpg")});
        EXPECT_EQ(defaults.contains(prefs::suppressMovePrompt.key), !install);
        EXPECT_EQ(installs, install ? 1 : 0);
    }
    // The recorded lists grow over both passes. The single opened copy below therefore also shows
    // that Not Now opened none.
    EXPECT_EQ(alertMessages.first(), QStringLiteral("Install Glimra?"));
    EXPECT_EQ(openedCopies, QStringList{QStringLiteral("/home/ana/.local/bin/glimra")});
    // The installed copy opens the photo the launch opened.
    EXPECT_EQ(handedFiles, QList<QStringList>{{QStringLiteral("/home/ana/Pictures/beach.jpg")}});
}

// Two alerts are expected, the offer and then the failure. The reason is tidied before use: the
// leading spaces, the newline and the three dots go, and one full stop joins it to the advice. The
// ticked box is not kept, because the answer was Install.
TEST_F(InstallOfferTest, AFailedInstallSaysWhyAndKeepsAsking) {
    installResult = {false, {}, QStringLiteral("  The folder \u201c~/.local/bin\u201d can\u2019t be written to...\n")};
    offerToInstall(offerServices([](LaunchAlert& alert) { alert.suppressionButton()->setChecked(true); }));
    ASSERT_EQ(alerts, 2);
    EXPECT_EQ(alertMessages[1], QStringLiteral("Couldn\u2019t install Glimra"));
    ASSERT_EQ(alertTexts.size(), 2);
    EXPECT_EQ(alertTexts.last(),
              QStringLiteral("The folder \u201c~/.local/bin\u201d can\u2019t be written to. You can also copy the Glimra "
                             "program file to ~/.local/bin yourself."));
    EXPECT_TRUE(openedCopies.isEmpty());
    EXPECT_FALSE(defaults.contains(prefs::suppressMovePrompt.key));
}

// The answer goes to the system log with the event that gave it: Return's key
// press, or the click's release.
TEST_F(InstallOfferTest, TheAnswerIsLoggedWithTheEventThatGaveIt) {
    struct Case {
        const char* name;
        bool click;
        QString expected;
    };
    // Qt numbers a key press 6 and a mouse button release 3. The pattern takes any key code for
    // Return, while a click has none and logs -1.
    const Case cases[] = {
        {"Return", false, QStringLiteral("^T move-prompt response=1000 event=6 keyCode=-?\\d+$")},
        {"a click on Not Now", true, QStringLiteral("^T move-prompt response=1001 event=3 keyCode=-1$")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallOfferServices s = offerServices([](LaunchAlert&) {});
        // Runs the alert for real, since the log line needs an actual event.
        s.runAlert = [](LaunchAlert& alert) { return alert.run(); };
        QStringList logged;
        s.log = [&logged](const QString& line) { logged.append(line); };
        whenAlertShows([&](LaunchAlert& alert) {
            // Return is ignored until this delay has passed on the clock.
            clock.advance(InstallOfferServices::kButtonDelay);
            if (c.click) QTest::mouseClick(alert.button(1), Qt::LeftButton);
            else QTest::keyClick(&alert, Qt::Key_Return);
        });
        offerToInstall(s);
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(QRegularExpression(c.expected).match(logged.front()).hasMatch()) << logged.front().toStdString();
    }
    // With no event to name, the line ends after "none" and has no keyCode part.
    EXPECT_EQ(installOfferLogLine(1001, QStringLiteral("none")), QStringLiteral("T move-prompt response=1001 event=none"));
}

// The clock is moved by hand, so nothing really waits. Return at 0 and at 0.49 seconds must leave
// the alert open, and at 0.49 + 0.01 = 0.5 it must be accepted, so the limit itself already counts
// as late enough.
TEST_F(InstallOfferTest, ReturnDoesNothingForHalfASecond) {
    InstallOfferServices s = offerServices([](LaunchAlert&) {});
    int answer = 0;
    s.runAlert = [&answer](LaunchAlert& alert) {
        answer = alert.run();
        return answer;
    };
    bool pressedEarly = false;
    whenAlertShows([&](LaunchAlert& alert) {
        QTest::keyClick(&alert, Qt::Key_Return);
        clock.advance(0.49);
        QTest::keyClick(&alert, Qt::Key_Return);
        // Read after both early presses, so it is true only if neither closed the alert.
        pressedEarly = alert.isVisible();
        clock.advance(0.01);
        QTest::keyClick(&alert, Qt::Key_Return);
    });
    offerToInstall(s);
    EXPECT_TRUE(pressedEarly);
    EXPECT_EQ(answer, LaunchAlert::kFirstButton);
    EXPECT_EQ(installs, 1);
}

}  // namespace
}  // namespace glimra
