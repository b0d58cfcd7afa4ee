// The toast: what it shows, what its links and holds tell the model of its own
// window, how it comes and goes over the content, and that it lets clicks
// through everywhere else.

#include "ui/viewer/toast_view.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "model/viewer_model.h"
#include "ui/shared/screenshot.h"
#include "ui/shared/system_colours.h"
#include "ui/viewer/toast_link_button.h"
#include "ui/viewer/toast_overlay.h"
#include "ui/viewer/viewer_test_support.h"

namespace glimra {
namespace {

// What a toast told its host, in order.
struct HostLog {
    // View callbacks and a toast's own undo and action closures write to this one list, so a
    // single comparison checks both what was called and in what order.
    QStringList entries;

    // The closures capture this, so the log must stay at its address and outlive the view that
    // holds them. The tests keep that order by declaring the log before the view or its window.
    ToastViewActions actions() {
        ToastViewActions a;
        a.setToastHold = [this](ToastHold hold, bool on) {
            // Indexed by the integer value of the hold, so the words must stand in the order of
            // ToastHold's enumerators, and a new hold needs a word here. A pointer hold switched
            // on is logged as "hold pointer on".
            const char* names[] = {"pointer", "keyboard", "voiceOver"};
            entries.append(QStringLiteral("hold %1 %2").arg(QLatin1String(names[int(hold)]), on ? "on" : "off"));
        };
        a.dismissToast = [this] { entries.append(QStringLiteral("dismiss")); };
        return a;
    }
};

// A plain toast with an Undo title but no undo closure, no actions and no error flag; tests change
// the fields they need. Two calls give equal text but count as two different toasts, which the
// replacement test of the overlay relies on.
Toast binToast() {
    Toast toast;
    toast.text = QStringLiteral("Moved “beach.jpg” to the Bin");
    toast.symbol = QStringLiteral("trash");
    toast.undoTitle = QStringLiteral("Undo");
    return toast;
}

// Sent straight to the widget, so the real cursor plays no part, and handled before the call
// returns, so the log can be read on the next line. The three points are the local, scene and
// global positions.
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(widget, &event);
}

// Counterpart of enter(). A leave event carries no position, so a plain QEvent with the right type
// is enough.
void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Every line of the message fits the rectangle it is painted in, and the
// lines stack inside the toast.
void expectTextFits(const ToastView& view) {
    const QRectF area = view.textRect();
    // Measured with a font built here from the published size and weight instead of asking the
    // view for its own measurements, so a view that wraps with different metrics fails the check.
    QFont font;
    font.setPixelSize(ToastView::kFontSize);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QStringList lines = view.shownLines();
    // An empty list would skip the loop below and make the height sum too small to fail. The
    // assertion leaves this helper, not the calling test, which carries on.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), ToastView::kMaximumLines);
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), area.width() + 0.5) << line.toStdString();
    // The first line needs the full font height and each further one a line spacing, so three
    // lines need height + 2 * lineSpacing. The half pixel absorbs rounding of fractional metrics.
    EXPECT_LE(metrics.height() + (lines.size() - 1) * metrics.lineSpacing(), area.height() + 0.5);
    EXPECT_TRUE(QRectF(view.rect()).contains(area));
    EXPECT_LE(view.width(), ToastView::kMaximumWidth);
}

TEST(ToastView, ALongMessageWrapsOntoUpToThreeLinesShortenedInTheMiddleLast) {
    Appearance appearance;
    HostLog log;
    const struct Case {
        const char* name;
        QString text;
        int lines;
        bool shortened;
    } cases[] = {
        {"a short message on one line", QStringLiteral("Copied"), 1, false},
        {"the read-only advice whole on its lines",
         QStringLiteral("Couldn\u2019t save a copy of \u201Cbeach.jpg\u201D: the folder \u201CHoliday photos\u201D is "
                        "read-only. Use Save As\u2026 to save a copy somewhere else."),
         3, false},
        {"a name too long for three lines, shortened in the middle of the last",
         QStringLiteral("Moved \u201C") + QString(200, u'x') + QStringLiteral(".jpg\u201D to the Bin"), 3, true},
    };
    // Each case builds its own view, because the wrapping under test follows from the toast the
    // view is constructed with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Toast toast = binToast();
        toast.text = c.text;
        // Without a title there is no Undo link to share the width, so the line counts in the
        // table are those of the message alone.
        toast.undoTitle.reset();
        ToastView view(toast, log.actions(), &appearance);
        const QStringList lines = view.shownLines();
        EXPECT_EQ(lines.size(), c.lines);
        expectTextFits(view);
        // The first five and last ten characters must survive shortening. For the long name these
        // are "Moved" and "to the Bin", so a cut at the end of the text would fail. "Copied" is
        // shorter than ten characters, and right(10) then gives the whole word.
        EXPECT_TRUE(view.shownText().startsWith(c.text.left(5)));
        EXPECT_TRUE(view.shownText().endsWith(c.text.right(10)));
        // The read-only advice has an ellipsis of its own after "Save As", so finding one in the
        // shown text proves nothing there. It counts as shortening when the source text had none,
        // as with the name of 200 letters.
        EXPECT_EQ(view.shownText().contains(QChar(0x2026)) && !c.text.contains(QChar(0x2026)), c.shortened);
        // A wrap swallows the space it breaks at, so joining the lines with single spaces must
        // give back the message exactly. A shortened message has lost characters and is left out.
        if (!c.shortened) EXPECT_EQ(lines.join(QLatin1Char(' ')), c.text);
        // The toast is as tall as its lines.
        EXPECT_EQ(view.height(), view.heightForWidth(view.width()));
        // A wrapped message takes the full permitted width, while a single line keeps the toast
        // narrower.
        if (c.lines > 1) EXPECT_EQ(view.width(), ToastView::kMaximumWidth);
        else EXPECT_LT(view.width(), ToastView::kMaximumWidth);
    }

    // With its Undo link the long one keeps the link inside, after the message.
    Toast toast = binToast();
    // The 200 letters hold no space, so there is no word break inside the name. This message is
    // already shortened without a link, and the link now takes part of the width as well.
    toast.text = QStringLiteral("Moved \u201C") + QString(200, u'x') + QStringLiteral(".jpg\u201D to the Bin");
    ToastView view(toast, log.actions(), &appearance);
    view.show();
    expectTextFits(view);
    // The link must end before the right padding, and the next check starts it no further left
    // than the end of the text, so the two can't overlap.
    EXPECT_LE(view.undoButton()->geometry().right(), view.width() - ToastView::kHorizontalPadding);
    EXPECT_GE(view.undoButton()->x(), view.textRect().right());

    // Narrowed by a small window, the toast takes the lines it then needs.
    toast.text = cases[1].text;
    toast.undoTitle.reset();
    ToastView narrow(toast, log.actions(), &appearance);
    // A plain resize doesn't work out a height, so it is asked for at the same width of 260. Any
    // other height could leave the text area too short for the lines.
    narrow.resize(260, narrow.heightForWidth(260));
    expectTextFits(narrow);
    EXPECT_EQ(narrow.shownLines().size(), ToastView::kMaximumLines);
    // The line count is capped, so at this width the message may lose some of its middle. Its last
    // word must still be there.
    EXPECT_TRUE(narrow.shownText().endsWith(QStringLiteral("else."))) << narrow.shownText().toStdString();
}

TEST(ToastView, ErrorsHaveARedTintedSymbol) {
    Appearance appearance;
    HostLog log;
    Toast toast = binToast();
    ToastView plain(toast, log.actions(), &appearance);
    // Compares the whole colour, so the opacity of 0.9 is part of the check.
    EXPECT_EQ(plain.symbolColour(), withOpacity(Qt::white, 0.9));
    toast.isError = true;
    ToastView error(toast, log.actions(), &appearance);
    // rgb() leaves out the alpha and reduces the channels to eight bits, so this checks the tint
    // and says nothing about the opacity.
    EXPECT_EQ(error.symbolColour().rgb(), QColor::fromRgbF(1.0f, 0.59f, 0.59f).rgb());
}

TEST(ToastView, UndoTakesBackItsOwnMoveAndAnActionRunsThenDismisses) {
    Appearance appearance;
    HostLog log;
    Toast toast = binToast();
    // Undo and both actions log through the same list as the host's callbacks, which lets the
    // comparisons below show whether a dismissal came before or after a command.
    toast.undo = [&] { log.entries.append(QStringLiteral("undo")); };
    toast.actions = {{QStringLiteral("Show in Folder"), [&] { log.entries.append(QStringLiteral("show")); }},
                     {QStringLiteral("Open"), [&] { log.entries.append(QStringLiteral("open")); }}};
    ToastView view(toast, log.actions(), &appearance);
    view.show();
    // Asserted, because at(0) and at(1) below would be out of range if a link were missing.
    ASSERT_EQ(view.actionButtons().size(), 2);
    EXPECT_EQ(view.actionButtons().at(0)->accessibleName(), QStringLiteral("Show in Folder"));
    // In order: message, Undo, then the actions.
    EXPECT_LT(view.undoButton()->x(), view.actionButtons().at(0)->x());
    EXPECT_LT(view.actionButtons().at(0)->x(), view.actionButtons().at(1)->x());

    QTest::mouseClick(view.undoButton(), Qt::LeftButton);
    // Undo runs its closure and the view asks for no dismissal. An action link differs: the view
    // runs the closure first and then calls dismissToast, which gives "open" followed by "dismiss"
    // below.
    EXPECT_EQ(log.entries, QStringList{"undo"});
    QTest::mouseClick(view.actionButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(log.entries, (QStringList{"undo", "open", "dismiss"}));
}

// A link whose command cannot run now (behind a question) is disabled and
// does nothing, pressed or clicked; it comes back when the toast is told.
TEST(ToastView, LinksFollowWhetherTheirCommandsCanRun) {
    Appearance appearance;
    HostLog log;
    bool held = true;
    ToastViewActions actions = log.actions();
    // Gives the same answer for every command and captures held by reference, so the test can
    // change the answer after the view has been built.
    actions.canRun = [&held](Command) { return !held; };
    Toast toast = binToast();
    toast.undo = [&] { log.entries.append(QStringLiteral("undo")); };
    toast.actions = {{QStringLiteral("Show in Folder"), [&] { log.entries.append(QStringLiteral("show")); }}};
    ToastView view(toast, actions, &appearance);
    view.show();
    // The view has already asked canRun by now, without a call to refreshCommands, so a toast that
    // appears while commands are held starts with its links disabled.
    EXPECT_FALSE(view.undoButton()->isEnabled());
    EXPECT_FALSE(view.actionButtons().at(0)->isEnabled());
    // click() on a disabled Qt button does nothing, so the empty log also shows that no other path
    // runs the closure.
    view.undoButton()->click();
    view.actionButtons().at(0)->click();
    EXPECT_TRUE(log.entries.isEmpty());
    held = false;
    // Changing held doesn't reach the view by itself. This call makes it ask canRun again and
    // enable the links.
    view.refreshCommands();
    EXPECT_TRUE(view.undoButton()->isEnabled());
    view.undoButton()->click();
    EXPECT_EQ(log.entries, QStringList{"undo"});
}

TEST(ToastView, ThePointerAndTheKeyboardOnALinkHoldTheToast) {
    Appearance appearance;
    HostLog log;
    Toast toast = binToast();
    toast.actions = {{QStringLiteral("Show in Folder"), [] {}}};
    QWidget window;
    window.resize(600, 200);
    // Gives the keyboard somewhere to go outside the toast, which is needed to see the keyboard
    // hold being released.
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    auto* view = new ToastView(toast, log.actions(), &appearance, &window);
    view->move(100, 100);
    window.show();
    // Widgets get focus events only in the active window. In an inactive one setFocus() just
    // remembers the widget, and the keyboard holds would not be reported.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    // The real cursor may lie over the window as it opens and start a pointer hold. Leaving first
    // and then clearing the log gives a known start.
    leave(view);
    log.entries.clear();

    // Entering twice is one hold.
    enter(view);
    enter(view);
    leave(view);
    EXPECT_EQ(log.entries, (QStringList{"hold pointer on", "hold pointer off"}));
    log.entries.clear();

    // Moving between links keeps one hold; leaving them all releases it.
    view->undoButton()->setFocus(Qt::TabFocusReason);
    view->actionButtons().at(0)->setFocus(Qt::TabFocusReason);
    elsewhere->setFocus();
    EXPECT_EQ(log.entries, (QStringList{"hold keyboard on", "hold keyboard off"}));
    log.entries.clear();

    // A toast on its way out reports nothing more and takes no clicks.
    view->setLeaving();
    enter(view);
    leave(view);
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The first two tests drive a bare ToastOverlay with a HostLog. The last two go through the model
// and the overlay inside a ViewerView, so they also cover the wiring between them.
class ToastOverlayTest : public test::ViewerTest {};

TEST_F(ToastOverlayTest, ANewToastSlidesInFromTheTopEdgeOrOnlyFadesWithReduceMotion) {
    HostLog log;
    struct Case {
        const char* name;
        bool reduceMotion;
    };
    for (const Case c : {Case{"moving", false}, Case{"reduce motion", true}}) {
        SCOPED_TRACE(c.name);
        // Declared before the overlay, which holds a pointer to it, so that it is destroyed after
        // the overlay.
        Appearance looks(AppearanceTraits{.reduceMotion = c.reduceMotion});
        ToastOverlay overlay(log.actions(), &looks);
        // The overlay has its size before a toast arrives, because the toast is centred in that
        // width and placed against the top edge.
        overlay.resize(800, 500);
        overlay.show();
        overlay.showToast(binToast(), false);
        ToastView* first = overlay.current();
        ASSERT_NE(first, nullptr);
        // No event loop has run since showToast, so this is the starting state of the animation. A
        // moving toast starts above the top edge with a negative y; with reduced motion it is
        // already at y 0 and just its opacity changes.
        EXPECT_EQ(first->opacity(), 0.0);
        if (c.reduceMotion) EXPECT_EQ(first->y(), 0);
        else EXPECT_LT(first->y(), 0);
        // Runs the event loop until the fade is complete, for at most two seconds. The position
        // checks that follow hold for the end of the animation, not for its middle.
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->opacity() == 1.0; }, 2000));
        EXPECT_EQ(first->y(), 0);
        EXPECT_EQ(first->geometry().center().x(), overlay.rect().center().x());

        // The same text again is a new toast: it replaces the shown one.
        const QPointer<ToastView> old = first;
        overlay.showToast(binToast(), false);
        // The old view is still alive here, fading out, so the new one can't have been given its
        // address and comparing pointers is reliable.
        EXPECT_NE(overlay.current(), first);
        EXPECT_TRUE(old->isLeaving());
        // The QPointer turns null when the view is destroyed. A replaced toast must be deleted
        // after it has left; if it were merely hidden, views would pile up with each new message.
        ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 2000));
    }
}

TEST_F(ToastOverlayTest, OnlyErrorsShowDuringASlideshowAndClicksPassAroundTheToast) {
    HostLog log;
    QWidget host;
    host.resize(800, 500);
    int photoClicks = 0;
    // Created before the overlay, so the overlay is stacked above it and a click reaches the
    // button only where the overlay lets it through.
    auto* photo = new QPushButton(&host);
    photo->setGeometry(host.rect());
    QObject::connect(photo, &QPushButton::clicked, [&] { ++photoClicks; });
    auto* overlay = new ToastOverlay(log.actions(), &appearance, &host);
    overlay->setGeometry(host.rect());
    host.show();

    // Without a toast, the whole place lets clicks through.
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(400, 10));
    // childAt() passes over children that are hidden or transparent to the mouse. The point lies
    // at the top centre, where a toast would appear, so the empty overlay must not claim it.
    EXPECT_EQ(host.childAt(400, 10), photo);

    // The second argument says that a slideshow is running. The plain toast then gets no view,
    // while the error below does.
    overlay->showToast(binToast(), true);
    EXPECT_EQ(overlay->current(), nullptr);
    Toast error = binToast();
    error.isError = true;
    overlay->showToast(error, true);
    ASSERT_NE(overlay->current(), nullptr);
    // The geometry is read once the toast has come to rest, because the points probed below are
    // worked out from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->current()->opacity() == 1.0; }, 2000));
    const QRect toast = overlay->current()->geometry();
    EXPECT_EQ(host.childAt(toast.center()), overlay->current());
    EXPECT_EQ(host.childAt(QPoint(20, 300)), photo);
    EXPECT_EQ(host.childAt(QPoint(toast.center().x(), toast.bottom() + 40)), photo);

    // The slideshow ends: the error toast stays; a hidden plain one appears.
    overlay->showToast(error, false);
    // Compares the id, which tells toasts apart even when their text is equal.
    EXPECT_EQ(overlay->current()->toast().id, error.id);
    overlay->showToast(std::nullopt, false);
    // current() is empty as soon as the toast is withdrawn, although its view may still be fading.
    // The wait below gives the place back to the photo.
    EXPECT_EQ(overlay->current(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.childAt(toast.center()) == photo; }, 2000));
}

TEST_F(ToastOverlayTest, EachWindowsToastActsOnItsOwnModel) {
    std::unique_ptr<ViewerModel> other = makeModel();
    makeView();
    // Takes a raw pointer to the other model. As the view is declared after it, the view is
    // destroyed first.
    ViewerView otherView(other.get(), false, viewServices(), &appearance);
    otherView.resize(kWidth, kHeight);
    otherView.show();

    // The toast has an action and no undo, which gives the test a link to click and makes
    // kWithActionsSeconds the time to wait for.
    const auto showIn = [](ViewerModel& m) {
        m.showToast(QStringLiteral("Saved a copy"), QStringLiteral("checkmark.circle.fill"), false, std::nullopt,
                    {{QStringLiteral("Show in Folder"), [] {}}});
    };
    showIn(*model);
    showIn(*other);
    ToastView* mine = view->toastOverlay()->current();
    ToastView* theirs = otherView.toastOverlay()->current();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    // Resting on a background window's toast holds that window's toast only,
    // past its time, and the rest runs once the pointer leaves.
    enter(mine);
    EXPECT_EQ(model->toasts()->holds(), std::set<ToastHold>{ToastHold::pointer});
    EXPECT_TRUE(other->toasts()->holds().empty());
    // The clock belongs to the fixture and is shared by both models, so one step of a second past
    // the limit ends the other window's toast while the held one stays. Nothing really waits.
    clock.advance(Toasts::kWithActionsSeconds + 1.0);
    EXPECT_TRUE(model->toast());
    EXPECT_FALSE(other->toast());
    leave(mine);
    EXPECT_TRUE(model->toasts()->holds().empty());
    EXPECT_TRUE(model->toasts()->dismissalPending());
    // The other toast has run out, so it is shown again. Without it, the check that the click
    // leaves the other window alone would have nothing to look at.
    showIn(*other);
    theirs = otherView.toastOverlay()->current();
    ASSERT_NE(theirs, nullptr);

    // The model of the other window is the active one; the link still answers for its own.
    QTest::mouseClick(mine->actionButtons().at(0), Qt::LeftButton);
    // The link's closure does nothing here, so the toast goes because of the dismissal that
    // follows an action, and that dismissal reaches the model of the clicked window alone.
    EXPECT_FALSE(model->toast());
    EXPECT_TRUE(other->toast());
    EXPECT_EQ(view->toastOverlay()->current(), nullptr);
    EXPECT_EQ(otherView.toastOverlay()->current(), theirs);
}

TEST_F(ToastOverlayTest, TheToastHangsBelowTheBanner) {
    makeView();
    model->showToast(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"));
    ToastOverlay* overlay = view->toastOverlay();
    // No event loop runs between the model's call and this check, so the view must pass a new
    // toast to its overlay at once.
    ASSERT_NE(overlay->current(), nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry().top(), 0);
    EXPECT_EQ(overlay->current()->y(), 0);  // the fixture's appearance reduces motion
}

// For people to look at (GLIMRA_SCREENSHOT_DIR): the Bin toast with its Undo
// link over a light photo and over the dark ground, and in each setting.
TEST(ToastView, Pictures) {
    HostLog log;
    struct Case {
        const char* name;
        QColor ground;
        AppearanceTraits traits;
    };
    const Case cases[] = {{"toast-light", QColor(236, 228, 214), {}},
                          {"toast-dark", QColor(30, 28, 33), {.dark = true}},
                          {"toast-reduce-transparency", QColor(236, 228, 214), {.reduceTransparency = true}},
                          {"toast-contrast", QColor(30, 28, 33), {.dark = true, .increasedContrast = true}}};
    for (const Case& c : cases) {
        Appearance looks(c.traits);
        QWidget host;
        host.resize(640, 240);
        // Without this the palette colour set below would not be painted behind the toasts, and
        // the pictures would not show them over the intended ground.
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, c.ground);
        host.setPalette(palette);
        auto* view = new ToastView(binToast(), log.actions(), &looks, &host);
        view->move((host.width() - view->width()) / 2, 0);
        // A message too long for one line, on its lines.
        Toast advice = binToast();
        advice.text = QStringLiteral("Couldn\u2019t save a copy of \u201Cbeach.jpg\u201D: the folder \u201CHoliday photos\u201D "
                                     "is read-only. Use Save As\u2026 to save a copy somewhere else.");
        advice.symbol = QStringLiteral("exclamationmark.triangle.fill");
        advice.isError = true;
        advice.undoTitle.reset();
        auto* wrapped = new ToastView(advice, log.actions(), &looks, &host);
        // A child outside any layout keeps the geometry it is given, so the size hint is applied
        // by hand. At y 100 it is placed lower than the first toast, which sits at the top edge.
        wrapped->setGeometry((host.width() - wrapped->sizeHint().width()) / 2, 100, wrapped->sizeHint().width(),
                           wrapped->sizeHint().height());
        host.show();
        const QImage image = host.grab().toImage();
        EXPECT_LE(view->width(), ToastView::kMaximumWidth);
        // The case name identifies the picture, so the names in the table must differ.
        test::saveScreenshot(image, QString::fromLatin1(c.name));
    }
}

}  // namespace
}  // namespace glimra
