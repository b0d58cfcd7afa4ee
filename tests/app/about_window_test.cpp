// The About window and the help links: the version text, the support mails
// (percent-encoded, "?" for what the build lacks), the links handing their
// addresses on, and one window that keeps its place.

#include "app/about_window.h"
#include "app/help_links.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "support/temp_dir.h"
#include "ui/shared/utility_window.h"
#include "ui/shared/window_placement.h"

namespace glimra {
namespace {

// An empty build number shows as "?". The call without arguments must contain none, so the test
// program itself needs its version details filled in.
TEST(HelpLinksTest, VersionTextsShowWhatTheBuildSays) {
    EXPECT_EQ(versionString(QStringLiteral("2.1"), QStringLiteral("57")), QStringLiteral("Version 2.1 (57)"));
    EXPECT_EQ(versionString(QStringLiteral("2.1"), QString()), QStringLiteral("Version 2.1 (?)"));
    EXPECT_TRUE(versionString().startsWith(QStringLiteral("Version ")));
    EXPECT_FALSE(versionString().contains(u'?'));
}

TEST(HelpLinksTest, SupportMailsArePercentEncoded) {
    // The empty build turns into "?" in the body. Spaces and line ends are escaped as %20 and %0A,
    // while ":", "/" and "?" may stand unescaped in a query.
    const QUrl url = supportMailURL(QStringLiteral("help@example.com"), QStringLiteral("Glimra support"),
                                    QStringLiteral("2.1"), QString(), QStringLiteral("Debian GNU/Linux 12"));
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:help@example.com?subject=Glimra%20support&body=App%20version:%202.1%0A"
                             "Build:%20?%0ASystem:%20Debian%20GNU/Linux%2012%0A"));

    // Characters that mean something in an address stay part of their value.
    const QString subject = QStringLiteral("50% & more + \u00e9t\u00e9 #1 a=b %1");
    // Unescaped, "&" would end the subject, "#" would start a fragment and "%" would look like an
    // escape. The "%1" would also be replaced if the finished text went through QString::arg().
    const QUrl tricky = supportMailURL(QStringLiteral("help@example.com"), subject, QStringLiteral("1.0"),
                                       QStringLiteral("3"), QStringLiteral("Linux"));
    ASSERT_TRUE(tricky.isValid());
    // Reading the query back shows that nothing was cut or merged: a bare "&" would end the
    // subject after "50% ".
    const QUrlQuery query(tricky);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("App version: 1.0\nBuild: 3\nSystem: Linux\n"));
    // In a mailto address the recipient is the path, so the odd subject must not spill into it.
    EXPECT_EQ(tricky.path(), QStringLiteral("help@example.com"));
}

TEST(HelpLinksTest, ThePagesHangOffTheSite) {
    EXPECT_EQ(siteURL().scheme(), QStringLiteral("https"));
    EXPECT_EQ(privacyPageURL().toString(), siteURL().toString() + QStringLiteral("/privacy"));
    EXPECT_EQ(termsPageURL().toString(), siteURL().toString() + QStringLiteral("/terms"));
    EXPECT_EQ(siteLinkTitle(QUrl(QStringLiteral("https://glimra.example.org"))), QStringLiteral("glimra.example.org"));
    // This address has no host to show, so the title falls back to the whole text.
    EXPECT_EQ(siteLinkTitle(QUrl(QStringLiteral("urn:glimra"))), QStringLiteral("urn:glimra"));
}

// A link that nothing on the desktop can follow says why, in the user's words;
// one that something can follow has no reason.
TEST(HelpLinksTest, ALinkNothingCanFollowSaysWhy) {
    // These two stand in for the desktop's lookup of a handler, so the result does not depend on
    // what the machine has installed.
    const auto nothing = [](const QString&) { return false; };
    const auto everything = [](const QString&) { return true; };
    struct Case {
        QUrl url;
        QString reason;
    };
    // The mail reason names just the recipient, without subject or body; the web reason gives the
    // full address.
    const Case cases[] = {
        {supportMailURL(QStringLiteral("support@glimra.example.org"), QStringLiteral("Hi"), QStringLiteral("1"),
                        QStringLiteral("2"), QStringLiteral("Linux")),
         QStringLiteral("No mail program is set up to write to support@glimra.example.org.")},
        {QUrl(QStringLiteral("https://glimra.example.org/privacy")),
         QStringLiteral("No web browser is set up to open https://glimra.example.org/privacy.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_EQ(linkUnavailableReason(c.url, nothing), c.reason);
        EXPECT_EQ(linkUnavailableReason(c.url, everything), std::nullopt);
    }
    QStringList asked;
    // Records what the lookup is asked for: exactly one question, in the form Linux desktops use
    // to register a program for a URL scheme. The returned reason does not matter here.
    linkUnavailableReason(QUrl(QStringLiteral("https://glimra.example.org")), [&](const QString& type) {
        asked.append(type);
        return true;
    });
    EXPECT_EQ(asked, QStringList{QStringLiteral("x-scheme-handler/https")});
}

class AboutWindowTest : public ::testing::Test {
protected:
    // The window outlives a single test, so it is deleted for the next one to start without it.
    // This runs before the fixture's members go, while the preferences and the list handed to the
    // window still exist. Deleting null is harmless if no window was made.
    void TearDown() override { delete AboutWindow::window(); }

    AboutWindowServices services() {
        // Clicked links are collected in a list instead of being opened on the desktop.
        return {&preferences, [this](const QUrl& url) { opened.append(url); }};
    }

    // Matches the accessible name as well as the text, so a button is found by either. The window
    // must already exist; a missing button gives null, which the caller checks.
    QPushButton* link(const QString& title) const {
        for (auto* button : AboutWindow::window()->findChildren<QPushButton*>()) {
            if (button->accessibleName() == title || button->text() == title) return button;
        }
        return nullptr;
    }

    // Members are built in this order and each needs the one before: the folder gives the store
    // its path, and the preferences read from the store.
    test::TempDir dir;
    DefaultsStore defaults{dir.file(QStringLiteral("defaults.json"))};
    Preferences preferences{defaults};
    QList<QUrl> opened;
};

TEST_F(AboutWindowTest, ShowsTheProgramAndHandsLinksOn) {
    UtilityWindow* window = AboutWindow::show(nullptr, services());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("About Glimra"));

    // Gathers every label and checks only that the texts are among them, so further labels or
    // another order do not fail the test.
    QStringList texts;
    for (auto* label : window->findChildren<QLabel*>()) texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Glimra")));
    EXPECT_TRUE(texts.contains(versionString()));
    EXPECT_TRUE(texts.contains(rightsNotice()));

    struct Case {
        QString title;
        QUrl url;
    };
    const Case cases[] = {
        {siteLinkTitle(siteURL()), siteURL()},
        {QStringLiteral("Contact Support"), supportMailURL(kSupportSubject)},
        {QStringLiteral("Report a Bug"), supportMailURL(kBugReportSubject)},
        {QStringLiteral("Request a Feature"), supportMailURL(kFeatureRequestSubject)},
        {QStringLiteral("Privacy Policy"), privacyPageURL()},
        {QStringLiteral("Terms of Use"), termsPageURL()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QPushButton* button = link(c.title);
        ASSERT_NE(button, nullptr);
        // Emptied for each link, so the comparison below also fails if a click opens nothing or
        // opens twice.
        opened.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(opened, QList<QUrl>{c.url});
    }
}

TEST_F(AboutWindowTest, OneWindowThatKeepsItsPlace) {
    UtilityWindow* window = AboutWindow::show(nullptr, services());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // An uneven offset makes it unlikely that the later checks pass by matching a default
    // position.
    window->move(window->pos() + QPoint(13, 17));
    // The frame may be stored some time after the move, so this waits up to five seconds. It reads
    // the window's frame again on each try, in case the window system adjusts it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return preferences.stored(prefs::aboutWindowFrame) == frameToString(QRectF(window->frameGeometry())); },
        5000));
    const QRect frame = window->frameGeometry();

    // Closing hides it; showing it again brings back the same window, unmoved.
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Compares pointers: the same object has to come back, not a new window at the same place.
    EXPECT_EQ(AboutWindow::show(nullptr, services()), window);
    EXPECT_EQ(window->frameGeometry(), frame);

    // A later run makes it anew at the stored frame.
    delete window;
    // The preferences are unchanged, so the new window can know the place only from the stored
    // frame. show() also has to notice that the old window is gone.
    UtilityWindow* again = AboutWindow::show(nullptr, services());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
    // Some window systems, Wayland among them, do not let a program choose its position, so the
    // frame is compared only where that works.
    if (windowsCanPlaceThemselves())
        ASSERT_TRUE(QTest::qWaitFor([&] { return (again->frameGeometry()) == (frame); }, 5000));
}

}  // namespace
}  // namespace glimra
