// Paths given on the command line whose bytes are not valid UTF-8: set apart
// and named to the user, never opened as a wrong path that reads as missing.

#include "app/launch_arguments.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

#include <QTest>

namespace glimra {
namespace {

// Each case feeds raw argument bytes to fromRaw and compares both result lists, so an unreadable
// argument must show up in unreadableNames and also be absent from paths. In "caf\xE9.jpg" the
// byte E9 is not followed by the continuation bytes it announces, so it becomes one U+FFFD. C0 AF
// gives two, one for each byte.
TEST(LaunchArguments, PathsWhoseBytesAreNotTextAreSetApart) {
    const struct Case {
        const char* name;
        QList<QByteArray> raw;
        QStringList paths;
        QStringList unreadable;
    } cases[] = {
        {"plain and accented names", {"/photos/a.jpg", "caf\xC3\xA9.png"}, {"/photos/a.jpg", "café.png"}, {}},
        {"a Latin-1 byte in the name", {"/photos/caf\xE9.jpg"}, {}, {"/photos/caf\uFFFD.jpg"}},
        {"an overlong encoding of a slash", {"a\xC0\xAF.jpg"}, {}, {"a\uFFFD\uFFFD.jpg"}},
        {"a folder that cannot be read", {"/\xFF/b.jpg"}, {}, {"/\uFFFD/b.jpg"}},
        {"the order of the readable ones kept",
         {"b.jpg", "\xFF.jpg", "a.jpg"},
         {"b.jpg", "a.jpg"},
         {"\uFFFD.jpg"}},
        {"a name with placeholders", {"a%1.jpg"}, {"a%1.jpg"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaunchArguments arguments = LaunchArguments::fromRaw(c.raw);
        EXPECT_EQ(arguments.paths, c.paths);
        EXPECT_EQ(arguments.unreadableNames, c.unreadable);
    }
}

// The name holds "%1" on purpose: if the alert put the name into its text and then filled in
// further placeholders, that part of the name would be replaced.
TEST(LaunchArguments, TheAlertNamesWhatCannotBeRead) {
    const UnreadableNamesMessage one = unreadableNamesMessage({QStringLiteral("caf\uFFFD%1.jpg")});
    EXPECT_EQ(one.text, QStringLiteral("Glimra can\u2019t open \u201Ccaf\uFFFD%1.jpg\u201D"));
    EXPECT_EQ(one.informative,
              QStringLiteral("Its name contains characters that can\u2019t be read. Rename it, then open it again."));

    // With one name the headline quotes it. With two the headline gives only the count, and the
    // quoted names move to the informative text in the order given.
    const UnreadableNamesMessage two =
        unreadableNamesMessage({QStringLiteral("\uFFFD.jpg"), QStringLiteral("<b>\uFFFD</b>.png")});
    EXPECT_EQ(two.text, QStringLiteral("Glimra can\u2019t open 2 items"));
    EXPECT_EQ(two.informative,
              QStringLiteral("Their names contain characters that can\u2019t be read: \u201C\uFFFD.jpg\u201D, "
                             "\u201C<b>\uFFFD</b>.png\u201D. Rename them, then open them again."));

    // Shown without waiting, the names as they are, never as markup.
    QMessageBox* box = showUnreadableNames({QStringLiteral("<b>\uFFFD</b>.png")});
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Glimra can\u2019t open \u201C<b>\uFFFD</b>.png\u201D"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // QMessageBox has no accessor for the format of its informative text, so the label is found by
    // a word of its message.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("Rename"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    box->close();
}

// At launch the terms and install questions come first: the alert waits until
// no question is up, then shows over the window.
TEST(LaunchArguments, TheAlertWaitsForTheQuestionThatIsUp) {
    // Finds the alert by the unreadable name in its text, among the top-level widgets, since the
    // test gets no pointer from showUnreadableNamesWhenFree.
    const auto alertShown = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->text().contains(QStringLiteral("\uFFFD.jpg"))) return box;
        }
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // needs.
        return static_cast<QMessageBox*>(nullptr);
    };
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    // A child of window, yet on the stack: declared later, it is destroyed first and so is never
    // deleted by its parent.
    QDialog question(&window);
    question.setModal(true);
    // open() returns at once where exec() would block, so the test goes on with the question still
    // up.
    question.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &question);

    showUnreadableNamesWhenFree({QStringLiteral("\uFFFD.jpg")});
    EXPECT_FALSE(alertShown());

    question.accept();
    // The alert may come only from the event loop after the question closes, so the test waits for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertShown() != nullptr; }, 5000));
    QMessageBox* box = alertShown();
    EXPECT_EQ(box->parentWidget(), &window);
    box->close();
}

}  // namespace
}  // namespace glimra
