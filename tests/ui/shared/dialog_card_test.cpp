// The in-window question: the half-second gate, the keys and buttons of each
// kind of question, the backdrop that swallows clicks, Tab kept inside the
// card, Escape acting only in its own window, and the looks in each appearance.

#include "ui/shared/dialog_card.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/app_notifications.h"
#include "platform/text_helpers.h"
#include "support/manual_clock.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/screenshot.h"

namespace glimra {
namespace {

// A window with a clickable widget under the whole card, standing in for the
// viewer, and the card's host: close takes the card away as the root view does.
struct Host {
    QWidget window;
    QPushButton* beneath = nullptr;
    // Turns null by itself when the card is deleted, which lets a test wait for the card to go.
    QPointer<DialogCard> card;
    // Callbacks in the order they ran, "close" or "answer:" followed by the text. Comparing the
    // whole list checks the order and also that nothing ran twice.
    QStringList log;
    int beneathClicks = 0;

    Host() {
        window.resize(800, 560);
        beneath = new QPushButton(QStringLiteral("Beneath"), &window);
        beneath->setGeometry(window.rect());
        QObject::connect(beneath, &QPushButton::clicked, [this] { ++beneathClicks; });
    }

    // Replaces any onPrimary in the spec with one that logs. The spec is taken by value, so a test
    // can still read its own copy afterwards. The clock and the appearance must outlive the card.
    DialogCard* show(DialogSpec spec, Clock& clock, Appearance* appearance) {
        spec.onPrimary = [this](const QString& text) { log.append(QStringLiteral("answer:") + text); };
        // Close may be called from one of the card's own event handlers, so the card is deleted
        // later rather than on the spot. Until then it is still there and can receive more input.
        card = new DialogCard(std::move(spec), [this] {
            log.append(QStringLiteral("close"));
            if (card) card->deleteLater();
        }, clock, appearance, &window);
        // Covers the whole window, and with it the button beneath.
        card->setGeometry(window.rect());
        window.show();
        card->show();
        return card;
    }
};

// Without cancel the cancelTitle stays unset, which makes the question a notice with a single
// button.
DialogSpec question(bool cancel = true) {
    DialogSpec spec;
    spec.title = QStringLiteral("Replace the original?");
    spec.message = QStringLiteral("The cropped copy takes the photo's place.");
    spec.primaryTitle = QStringLiteral("Replace");
    if (cancel) spec.cancelTitle = QStringLiteral("Cancel");
    return spec;
}

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
// Takes an int so that a table or a list of keys can be passed straight in.
void key(QWidget* widget, int k) { QTest::keyClick(widget, Qt::Key(k)); }

// The clock and the appearance are declared before the host, so they are destroyed after the card
// that refers to them. Tests that loop over cases share this one clock and appearance.
class DialogCardTest : public ::testing::Test {
protected:
    test::ManualClock clock;
    Appearance appearance;
    Host host;
};

TEST_F(DialogCardTest, NothingAnswersForTheFirstHalfSecond) {
    DialogCard* card = host.show(question(), clock, &appearance);
    EXPECT_FALSE(card->accepting());
    EXPECT_FALSE(card->cancelButton()->isEnabled());
    EXPECT_FALSE(card->primaryButton()->isEnabled());
    // Each way to answer is tried during the wait: keys, clicks on the disabled buttons, and the
    // two actions called directly, which do not pass through a button at all.
    for (int k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) key(card, k);
    click(card->cancelButton());
    click(card->primaryButton());
    card->primaryAction();
    card->closeAction();
    // Just short of the half second. The further 0.01 brings the clock to 0.5, so the gate opens
    // on reaching the delay, not after it.
    clock.advance(0.49);
    key(card, Qt::Key_Escape);
    EXPECT_TRUE(host.log.isEmpty());
    // Dropped, not queued: nothing happens when the gate opens either.
    clock.advance(0.01);
    EXPECT_TRUE(card->accepting());
    EXPECT_TRUE(card->cancelButton()->isEnabled());
    EXPECT_TRUE(card->primaryButton()->isEnabled());
    EXPECT_TRUE(host.log.isEmpty());

    click(card->primaryButton());
    // The card closes before the answer is handed on. With no field the answer's text is empty,
    // which leaves "answer:" alone.
    EXPECT_EQ(host.log, (QStringList{"close", "answer:"}));
    // A second click or key before the card is gone answers nothing more.
    click(card->primaryButton());
    key(card, Qt::Key_Escape);
    EXPECT_EQ(host.log, (QStringList{"close", "answer:"}));
}

TEST_F(DialogCardTest, ReturnEscapeAndDeleteFollowTheKindOfQuestion) {
    // Both flags take the answer away from Return. With returnDoesNothing it moves to Delete, also
    // when the question is destructive. Escape cancels where there is a Cancel, and answers a
    // notice that has none.
    struct Case {
        const char* name;
        bool cancel;
        bool destructive;
        bool returnDoesNothing;
        int key;
        QStringList expected;
    };
    const QStringList answered{"close", "answer:"};
    const QStringList cancelled{"close"};
    const Case cases[] = {
        {"plain question: Return answers", true, false, false, Qt::Key_Return, answered},
        {"plain question: keypad Enter answers", true, false, false, Qt::Key_Enter, answered},
        {"plain question: Escape cancels", true, false, false, Qt::Key_Escape, cancelled},
        {"plain question: Delete does nothing", true, false, false, Qt::Key_Delete, {}},
        {"notice without Cancel: Escape answers", false, false, false, Qt::Key_Escape, answered},
        {"destructive: Return does nothing", true, true, false, Qt::Key_Return, {}},
        {"destructive: Escape cancels", true, true, false, Qt::Key_Escape, cancelled},
        {"answer on Delete: Return does nothing", true, false, true, Qt::Key_Return, {}},
        {"answer on Delete: Delete answers", true, false, true, Qt::Key_Delete, answered},
        {"destructive answer on Delete: Delete answers", true, true, true, Qt::Key_Delete, answered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hides the fixture's host, so each case starts with an empty log and a window without a
        // card.
        Host host;
        DialogSpec spec = question(c.cancel);
        spec.destructive = c.destructive;
        spec.returnDoesNothing = c.returnDoesNothing;
        DialogCard* card = host.show(spec, clock, &appearance);
        // The clock runs on from case to case, so each new card needs its own delay to pass.
        clock.advance(DialogCard::kAnswerDelaySeconds);
        // Keys arrive at whatever has the card's focus, as typed.
        key(QApplication::focusWidget() && card->isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget()
                                                                                          : card,
            c.key);
        // A key that did nothing leaves the card answerable: the click proves it.
        EXPECT_EQ(host.log, c.expected);
        // Only for the keys that must do nothing: an empty log alone could also mean that the card
        // had stopped responding.
        if (c.expected.isEmpty()) {
            click(card->primaryButton());
            EXPECT_EQ(host.log, answered);
        }
    }
}

TEST_F(DialogCardTest, FirstFocusGoesToTheFieldTheCancelOfADestructiveQuestionOrTheAnswer) {
    // A widget reports focus only while its window is active, so without this, and the wait below,
    // the checks could fail for reasons outside the card.
    QApplication::setActiveWindow(&host.window);
    struct Case {
        const char* name;
        bool field;
        bool destructive;
    };
    const Case cases[] = {{"field", true, true}, {"destructive", false, true}, {"plain", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSpec spec = question();
        spec.destructive = c.destructive;
        if (c.field) spec.field = QStringLiteral("photo.jpg");
        DialogCard* card = host.show(spec, clock, &appearance);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
        // The buttons are disabled until the gate opens, and a disabled widget cannot take the
        // focus, so the check comes after the delay.
        clock.advance(DialogCard::kAnswerDelaySeconds);
        // The first case is destructive and has a field: the field wins over Cancel. Only without
        // a field does a destructive question start on Cancel.
        QWidget* expected = c.field ? static_cast<QWidget*>(card->field())
                                    : c.destructive ? static_cast<QWidget*>(card->cancelButton())
                                                    : static_cast<QWidget*>(card->primaryButton());
        EXPECT_TRUE(expected->hasFocus());
        if (c.destructive && !c.field) {
            // The focused Cancel shows its accent outline.
            EXPECT_TRUE(card->cancelButton()->showsFocusOutline());
            EXPECT_FALSE(card->primaryButton()->showsFocusOutline());
        }
        // The cases share one host, so this card must be gone before the next one opens in the
        // same window.
        delete card;
    }
}

TEST_F(DialogCardTest, AFieldAnswersOnlyForAChangedNameAndPassesItAsTyped) {
    DialogSpec spec = question();
    spec.field = QStringLiteral("photo.jpg");
    const QString original = *spec.field;
    // Holds its own copy of the first name, since the field's text changes while the user types.
    spec.canConfirm = [original](const QString& text) { return canConfirmTextChange(text, original); };
    spec.returnDoesNothing = true;
    DialogCard* card = host.show(spec, clock, &appearance);
    clock.advance(DialogCard::kAnswerDelaySeconds);
    QLineEdit* field = card->field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->accessibleName(), spec.title);

    // Rejected are the same name, the same name with spaces around it, blanks and nothing. Outer
    // spaces therefore do not count as a change, although an accepted text keeps them.
    for (const QString& rejected : {QStringLiteral("photo.jpg"), QStringLiteral("  photo.jpg  "), QStringLiteral("   "),
                                    QString()}) {
        SCOPED_TRACE(rejected.toStdString());
        field->setText(rejected);
        EXPECT_FALSE(card->primaryButton()->isEnabled());
        // Return in the field must obey the same test as the button, not get past it.
        key(field, Qt::Key_Return);
        EXPECT_TRUE(host.log.isEmpty());
    }
    field->setText(QStringLiteral(" beach.jpg"));
    EXPECT_TRUE(card->primaryButton()->isEnabled());
    // Delete in the field edits the text; it does not answer.
    field->setCursorPosition(0);
    // Removes the leading space of " beach.jpg", which shows that the key went to the field and
    // not to the card.
    key(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("beach.jpg"));
    EXPECT_TRUE(host.log.isEmpty());
    field->setText(QStringLiteral(" beach.jpg "));
    // Return in the field answers even when the question keeps Return off its button.
    key(field, Qt::Key_Return);
    // The space after the colon and the one at the end belong to the typed text: it is handed on
    // untrimmed.
    EXPECT_EQ(host.log, (QStringList{"close", "answer: beach.jpg "}));
}

TEST_F(DialogCardTest, TheBackdropSwallowsClicksAndTheExitOnlyCancels) {
    DialogCard* card = host.show(question(false), clock, &appearance);
    clock.advance(DialogCard::kAnswerDelaySeconds);
    const QPoint corner(10, 10);
    // The point must lie on the backdrop; inside the panel the clicks would test something else.
    ASSERT_FALSE(card->panel()->geometry().contains(corner));
    QTest::mouseClick(card, Qt::LeftButton, {}, corner);
    QTest::mouseDClick(card, Qt::LeftButton, {}, corner);
    // Sent to the window as well as to the card. The button beneath fills the window and counts
    // every click that gets through.
    QTest::mouseClick(&host.window, Qt::LeftButton, {}, corner);
    EXPECT_EQ(host.beneathClicks, 0);
    EXPECT_TRUE(host.log.isEmpty());
    // childAt() gives the topmost widget at the point, so the card really lies over the button.
    EXPECT_EQ(host.window.childAt(corner), card);
    // Without a Cancel button, the Cancel command does nothing.
    card->closeAction();
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(card->cancelButton(), nullptr);
}

TEST_F(DialogCardTest, TabStaysInsideTheCard) {
    QApplication::setActiveWindow(&host.window);
    DialogSpec spec = question();
    spec.field = QStringLiteral("photo.jpg");
    // Accepts the unchanged name. Otherwise the answer button could stay disabled, and Tab would
    // skip it.
    spec.canConfirm = [](const QString&) { return true; };
    DialogCard* card = host.show(spec, clock, &appearance);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));
    // While the buttons wait, Tab has nowhere else to go.
    key(card->field(), Qt::Key_Tab);
    // Tab passes over disabled widgets, so the only stop is the field, and the focus comes back to
    // it.
    EXPECT_TRUE(card->field()->hasFocus());
    clock.advance(DialogCard::kAnswerDelaySeconds);
    // Starting from the field: Cancel, answer, field, then Cancel again, which shows that the
    // order closes into a ring.
    const QList<QWidget*> order{card->cancelButton(), card->primaryButton(), card->field(), card->cancelButton()};
    for (QWidget* expected : order) {
        key(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    // Backwards from Cancel must wrap round to the field, not leave for the window beneath.
    key(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), card->field());
    EXPECT_FALSE(host.beneath->hasFocus());
}

TEST_F(DialogCardTest, EscapeReachesOnlyTheCardOfItsWindow) {
    Host other;
    DialogCard* first = host.show(question(), clock, &appearance);
    DialogCard* second = other.show(question(), clock, &appearance);
    clock.advance(DialogCard::kAnswerDelaySeconds);

    // The signal is shared by the whole program and names a window, so each card has to compare
    // that window with its own.
    emit appNotifications().dialogEscapePressed(&other.window);
    EXPECT_EQ(other.log, QStringList{"close"});
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_TRUE(first->isVisible());
    // Waits until the second card is really deleted, so that the next signal finds only the first
    // one, which must still respond.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.card.isNull(); }, 2000));
    Q_UNUSED(second);

    emit appNotifications().dialogEscapePressed(&host.window);
    EXPECT_EQ(host.log, QStringList{"close"});
}

TEST_F(DialogCardTest, LayoutAndTextsAsTheyStand) {
    DialogSpec spec = question();
    // The title holds a placeholder and markup on purpose: both must appear as typed, neither
    // filled in nor turned into bold text.
    spec.title = QStringLiteral("Rename “%1 <b>bold</b>”?");
    spec.symbol = QStringLiteral("trash");
    DialogCard* card = host.show(spec, clock, &appearance);
    EXPECT_EQ(card->panel()->width(), DialogCard::kCardWidth);
    EXPECT_EQ(card->panel()->geometry().center().x(), card->rect().center().x());
    // A height that depends on the texts can be odd, so the middle may be off by one pixel.
    EXPECT_NEAR(card->panel()->geometry().center().y(), card->rect().center().y(), 1);
    // The icon at the leading edge of the header, level with the title.
    const QRect icon = card->iconRect();
    EXPECT_EQ(icon.size(), QSize(DialogCard::kIconSide, DialogCard::kIconSide));
    // The icon's rectangle is in the panel's coordinates, so its corner is simply the padding on
    // both sides.
    EXPECT_EQ(icon.topLeft(), QPoint(DialogCard::kPadding, DialogCard::kPadding));
    EXPECT_EQ(card->titleLabel()->y(), icon.y());
    EXPECT_LT(icon.right(), card->titleLabel()->x());
    // Rendered without DrawChildren: the labels and buttons are left out, so a changed pixel at
    // the icon's centre comes from the panel's own painting.
    QImage painted(card->panel()->size(), QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    card->panel()->render(&painted, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    EXPECT_NE(painted.pixelColor(icon.center()), card->surfaceColour()) << "the icon is drawn in its room";
    EXPECT_EQ(card->titleLabel()->text(), spec.title);
    EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(card->titleLabel()->font().bold());
    EXPECT_EQ(card->titleLabel()->font().pixelSize(), DialogCard::kTitleSize);
    EXPECT_EQ(card->messageLabel()->font().pixelSize(), DialogCard::kMessageSize);
    // The buttons sit at the trailing edge, Cancel first.
    EXPECT_LT(card->cancelButton()->x(), card->primaryButton()->x());
    // QRect::right() is the last pixel inside, one less than left plus width. In a panel 300 wide
    // with a padding of 20, for instance, the button would end at 279.
    EXPECT_EQ(card->primaryButton()->geometry().right(), card->panel()->width() - DialogCard::kPadding - 1);
    // The symbol widens the answer button.
    DialogButton plain(DialogButton::Look::prominent, spec.primaryTitle);
    // Compared with a button of the same look and title but no symbol, so the extra width can come
    // only from the symbol.
    EXPECT_GT(card->primaryButton()->sizeHint().width(), plain.sizeHint().width());
}

// To a screen reader a question is a modal dialog, a notice an alert, each
// named by its title and described by its message, over the card's own area;
// the title is a heading, and the answer presses through its action.
TEST_F(DialogCardTest, AScreenReaderMeetsADialogOrAnAlertWithItsTitleAndMessage) {
    struct Case {
        const char* name;
        bool cancel;
        QAccessible::Role role;
    };
    // The only difference between the two is the Cancel button, and the role follows from it.
    for (const Case& c : {Case{"question", true, QAccessible::Dialog}, Case{"notice", false, QAccessible::AlertMessage}}) {
        SCOPED_TRACE(c.name);
        Host local;
        DialogCard* card = local.show(question(c.cancel), clock, &appearance);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), c.role);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Replace the original?"));
        EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("The cropped copy takes the photo's place."));
        EXPECT_TRUE(accessible->state().modal);
        // The card widget covers the whole window, but a screen reader must be given the visible
        // panel, in screen coordinates.
        EXPECT_EQ(accessible->rect(), QRect(card->panel()->mapToGlobal(QPoint(0, 0)), card->panel()->size()));
        QAccessibleInterface* title = QAccessible::queryAccessibleInterface(card->titleLabel());
        EXPECT_EQ(title->role(), QAccessible::Heading);
        EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Replace the original?"));
        // Nothing in the card is read out without a name (the icon only decorates).
        QList<QAccessibleInterface*> walk{accessible};
        // Walks the tree with the list as a stack. Only visible nodes without children need a
        // name; a container may go without, since its children are visited in turn.
        while (!walk.isEmpty()) {
            QAccessibleInterface* node = walk.takeLast();
            for (int i = 0; i < node->childCount(); ++i) walk.append(node->child(i));
            if (node->childCount() == 0 && !node->state().invisible) {
                EXPECT_FALSE(node->text(QAccessible::Name).isEmpty())
                    << "role " << node->role() << " of " << node->object()->metaObject()->className();
            }
        }

        // The press action is held back by the same gate as a click, so the delay must pass first.
        clock.advance(DialogCard::kAnswerDelaySeconds);
        QAccessibleInterface* answer = QAccessible::queryAccessibleInterface(card->primaryButton());
        answer->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press may complete only once the event loop runs, so the answer is waited for in
        // real time; the manual clock does not drive it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return local.log.contains(QStringLiteral("answer:")); }, 2000));
    }
}

// Every line of the title and the message fits the rectangle it is painted
// in, and those rectangles lie inside the card: the card is as tall as its
// texts, the longest questions of the program included.
TEST_F(DialogCardTest, TheCardIsAsTallAsItsText) {
    const struct Case {
        const char* name;
        QString title;
        QString message;
    } cases[] = {
        {"replace the original", QStringLiteral("Replace the original?"),
         QStringLiteral("\u201CIMG_20240612_183512.jpg\u201D goes to the Bin and the cropped photo takes its place. You "
                        "can restore the original from the Bin.")},
        {"clear stored data", QStringLiteral("Clear stored data?"),
         QStringLiteral("Erases your recent folders, the list of open windows, the remembered sort order of folders "
                        "and which photo formats Glimra has asked to open.")},
        {"too large", QStringLiteral("Couldn\u2019t edit this photo"),
         QStringLiteral("This photo is too large to edit or copy here (more than 100 megapixels). The original is "
                        "unchanged.")},
        {"a long name", QStringLiteral("Rename \u201C") + QString(120, u'n') + QStringLiteral(".jpg\u201D?"),
         QStringLiteral("Enter a new name for \u201C") + QString(200, u'm') + QStringLiteral(".jpg\u201D.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        DialogSpec spec = question();
        spec.title = c.title;
        spec.message = c.message;
        DialogCard* card = host.show(spec, clock, &appearance);
        // Lets pending layout requests run, so that the geometry read below is final.
        QCoreApplication::processEvents();
        const QRect panel = card->panel()->rect();
        for (QLabel* label : {card->titleLabel(), card->messageLabel()}) {
            const QRect painted = label->geometry();
            // Measures the label's own text at its real width in a box far taller than needed, so
            // nothing limits the height. WrapAnywhere is needed for the long names: 120 letters in
            // a row offer no word break.
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, painted.width(), 100000),
                                                                    Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                                                    label->text());
            // The texts fit when the needed size is no larger than the label. Together with the
            // check that the label lies inside the panel, this rules out cut lines.
            EXPECT_LE(needed.height(), painted.height()) << label->text().toStdString();
            EXPECT_LE(needed.width(), painted.width());
            EXPECT_TRUE(panel.contains(painted));
        }
        // Read out as given, without the break chances of a long name.
        EXPECT_EQ(card->titleLabel()->accessibleName(), c.title);
        EXPECT_EQ(card->messageLabel()->accessibleName(), c.message);
        // The buttons below the texts, inside the card's padding.
        EXPECT_GT(card->primaryButton()->y(), card->messageLabel()->geometry().bottom());
        // The buttons come last in the column, so if the panel were too short for its texts they
        // would run into the bottom padding.
        EXPECT_LE(card->primaryButton()->geometry().bottom(), panel.height() - DialogCard::kPadding);
        EXPECT_EQ(card->panel()->width(), DialogCard::kCardWidth);
    }
}

TEST_F(DialogCardTest, ReducedTransparencyAndMoreContrastMakeTheCardOpaque) {
    // The opacities run from 0 to 1. Either setting alone makes the card opaque, takes its border
    // away and weakens the shadow from 0.28 to 0.18.
    struct Case {
        const char* name;
        AppearanceTraits traits;
        bool opaque;
        qreal borderOpacity;
        qreal shadowOpacity;
    };
    const Case cases[] = {
        {"light", {}, false, 0.6, 0.28},
        {"dark", {.dark = true}, false, 0.12, 0.28},
        {"reduce transparency", {.reduceTransparency = true}, true, 0, 0.18},
        {"increased contrast, dark", {.dark = true, .increasedContrast = true}, true, 0, 0.18},
    };
    // One card serves all the cases: the traits change while it is showing, and its colours must
    // follow without a new card.
    DialogCard* card = host.show(question(), clock, &appearance);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appearance.setTraits(c.traits);
        // Compares two truth values, so it fails both for a translucent card that should be opaque
        // and for the reverse.
        EXPECT_EQ(card->surfaceColour().alpha() == 255, c.opaque);
        EXPECT_NEAR(card->borderColour().alphaF(), c.borderOpacity, 0.01);
        EXPECT_NEAR(card->shadowColour().alphaF(), c.shadowOpacity, 0.01);
        // The mask drops the alpha byte, which leaves red, green and blue: the shadow is black
        // whatever its opacity.
        EXPECT_EQ(card->shadowColour().rgb() & 0xffffff, 0u);
    }
}

TEST_F(DialogCardTest, ADestructiveAnswerIsRed) {
    DialogSpec spec = question();
    spec.destructive = true;
    DialogCard* card = host.show(spec, clock, &appearance);
    // Loose bounds on red and green rather than one exact colour, so the shade may differ as long
    // as it is plainly red.
    const QColor fill = card->primaryButton()->fillColour();
    EXPECT_GT(fill.red(), 200);
    EXPECT_LT(fill.green(), 100);
}

// For people to look at (GLIMRA_SCREENSHOT_DIR): a rename question with a
// field and two buttons over a bright and dark ground, in each appearance.
TEST_F(DialogCardTest, Pictures) {
    struct Case {
        const char* name;
        AppearanceTraits traits;
    };
    // The name is both the picture's file name and the choice of question: one that contains
    // "replace" shows the destructive question, the others the rename.
    const Case cases[] = {{"dialog-card-light", {}},
                          {"dialog-card-dark", {.dark = true}},
                          {"dialog-card-contrast", {.increasedContrast = true}},
                          {"dialog-card-replace-light", {}},
                          {"dialog-card-replace-dark", {.dark = true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appearance.setTraits(c.traits);
        // A new window for each picture, in place of the fixture's, so no earlier card shows
        // through the translucent one.
        Host host;
        host.beneath->setStyleSheet(QStringLiteral(
            "QPushButton { border: none; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
            " stop:0 #78b4eb, stop:0.5 #faecc8, stop:1 #1c3426); }"));
        DialogSpec spec = question();
        spec.title = QStringLiteral("Rename");
        spec.message = QStringLiteral("Enter a new name for “holiday-2024-beach.jpg”.");
        spec.field = QStringLiteral("holiday-2024-beach.jpg");
        spec.primaryTitle = QStringLiteral("Rename");
        const bool replace = QString::fromLatin1(c.name).contains(QLatin1String("replace"));
        if (replace) {
            // Starts again from the basic question, which drops the rename title and the field.
            // That is why field() can be null further down.
            spec = question();
            spec.message = QStringLiteral("\u201CIMG_20240612_183512.jpg\u201D goes to the Bin and the cropped photo "
                                          "takes its place. You can restore the original from the Bin.");
            spec.destructive = true;
        }
        DialogCard* card = host.show(spec, clock, &appearance);
        // Opens the gate before the picture is taken, so the buttons are not shown in their
        // waiting, disabled state.
        clock.advance(DialogCard::kAnswerDelaySeconds);
        if (card->field()) card->field()->setText(QStringLiteral("holiday-2024-sunset.jpg"));
        // Grabs the window rather than the card, so the picture includes the ground and the
        // backdrop over it.
        const QImage image = host.window.grab().toImage();
        // The backdrop dims the ground and the card covers its middle.
        EXPECT_NE(image.pixelColor(card->panel()->geometry().center()), image.pixelColor(5, 5));
        test::saveScreenshot(image, QString::fromLatin1(c.name));
    }
}

}  // namespace
}  // namespace glimra
