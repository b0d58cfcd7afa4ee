// What a question, a crop, a markup and a slideshow hold, driven the way a
// user drives a real window: keys go through the program's key handling into
// the focused control, clicks land wherever the window hit-tests them. A
// question holds its whole window and no other; a session holds its photo; a
// slideshow opens nothing that is not on screen; Undo takes back the newest
// file action.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>
#include <QWindow>
#include <QWheelEvent>

#include <memory>

#include "app/event_monitors.h"
#include "app/viewer_commands.h"
#include "app/viewer_window.h"
#include "app/window_banner.h"
#include "app/window_coordinator.h"
#include "edit/markup_session.h"
#include "edit/views/crop_bar.h"
#include "edit/views/crop_canvas.h"
#include "edit/views/edit_bar_button.h"
#include "edit/views/markup_bar.h"
#include "edit/views/markup_canvas.h"
#include "info/views/photo_info_panel.h"
#include "model/model_services.h"
#include "model/model_test_support.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/dialog_card.h"
#include "ui/viewer/bar_auto_hide.h"
#include "ui/viewer/file_name_label.h"
#include "ui/viewer/filmstrip.h"
#include "ui/viewer/folder_search_field.h"
#include "ui/viewer/photo_canvas.h"
#include "ui/viewer/rename_field.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/toast_link_button.h"
#include "ui/viewer/toast_view.h"
#include "ui/viewer/toolbar_button.h"
#include "ui/viewer/viewer_toolbar.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

class WindowHoldsTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        useProgramPhotos();
        // The toolbar's Bin runs the model's own command, as in the program.
        ModelServices::defaults().tools.moveCurrentToBin = [](ViewerModel& m) { m.moveCurrentToBin(); };
        qApp->installEventFilter(&monitors);
        spareBefore = WindowCoordinator::shared().spare();
        window = openWindow(dir, {"beach.png", "harbour.png", "garden.png"});
        ASSERT_TRUE(window);
    }
    void TearDown() override {
        for (ViewerWindow* w : {window.get(), other.get()}) {
            if (w) w->model()->setDialog(std::nullopt);
        }
        other.reset();
        window.reset();
        qApp->removeEventFilter(&monitors);
        // A click asks the program's coordinator for the active model, which may
        // make a spare over this test's services: it goes with them.
        if (WindowCoordinator::shared().spare() != spareBefore) delete WindowCoordinator::shared().takeSpare();
        test::ModelTest::TearDown();
    }

    WindowCoordinator::Services coordinatorServices() {
        WindowCoordinator::Services s;
        s.preferences = &preferences.preferences();
        s.askToSaveEdits = [this](QWidget*, const QString& name, std::function<void(UnsavedEditsAnswer)> answer) {
            askedAbout.append(name);
            answer(UnsavedEditsAnswer::cancel);
        };
        return s;
    }

    std::unique_ptr<ViewerWindow> openWindow(test::TempDir& folder, std::initializer_list<const char*> names,
                                             QSize size = QSize(40, 30)) {
        for (const char* name : names) folder.writeImage(QString::fromLatin1(name), size.width(), size.height());
        auto made = std::make_unique<ViewerWindow>(windows, [] {});
        made->resize(1100, 760);
        made->show();
        made->activateWindow();
        if (!QTest::qWaitForWindowActive(made.get())) return nullptr;
        ViewerModel& m = *made->model();
        m.open({folder.path()});
        const bool ready = settle([&] {
            return m.files().size() == qsizetype(names.size()) && m.listState() == ViewerModel::ListState::complete &&
                   !m.scanInFlight() && !m.toolbarStops().isEmpty() && m.currentMedia().kind == MediaKind::photo &&
                   m.photo()->dimensions() && m.photo()->dimensions()->first.url == m.currentURL();
        });
        return ready ? std::move(made) : nullptr;
    }

    ViewerModel& model() { return *window->model(); }
    ViewerView* viewer() { return window->rootView()->viewer(); }
    ViewerToolbar* toolbar() { return viewer()->toolbar(); }

    // A key pressed where the keyboard is, through the program's key handling.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, ViewerWindow* in = nullptr) {
        ViewerWindow* target = in ? in : window.get();
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != target) focus = target;
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }
    void type(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus ? focus : window.get(), text);
    }

    // The point in window coordinates at the middle of the widget.
    QPoint centreOf(const QWidget* widget) { return widget->mapTo(window.get(), widget->rect().center()); }
    // A click where the window is at that point, hit-tested as the window does.
    void clickAt(QPoint at) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at); }

    // A file dropped on the photo, as a drag from the file manager delivers it.
    void drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = viewer()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewer(), &enter);
        if (!enter.isAccepted()) return;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewer(), &dropped);
        // The open follows once the drag's own loop is over.
        QCoreApplication::processEvents();
    }

    void ask(const QString& title) {
        DialogSpec question;
        question.title = title;
        question.primaryTitle = QStringLiteral("OK");
        question.cancelTitle = QStringLiteral("Cancel");
        model().setDialog(question);
        ASSERT_EQ(model().mode(), WindowMode::question);
    }

    void addStroke() {
        model().markupSession()->add(Mark::make(Mark::Pen{{QPointF(0.2, 0.2), QPointF(0.6, 0.6)}}, MarkColour::red,
                                                MarkWidth::medium));
    }

    template <typename Bar>
    Bar* shownBar() {
        for (Bar* bar : window->findChildren<Bar*>()) {
            if (bar->isVisible()) return bar;
        }
        return nullptr;
    }

    QStringList onDisk() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.sort();
        return names;
    }

    EventMonitors monitors;
    WindowCoordinator windows{coordinatorServices()};
    test::TempDir dir;
    test::TempDir otherDir;
    std::unique_ptr<ViewerWindow> window;
    std::unique_ptr<ViewerWindow> other;
    QStringList askedAbout;
    QPointer<ViewerModel> spareBefore;
};

// The card lies over the whole window, its menu bar and top bar included;
// clicks, the wheel, drops and keys meant for what lies beneath reach nothing.
TEST_F(WindowHoldsTest, AQuestionHoldsTheWholeWindow) {
    const QString shown = *model().currentURL();
    Filmstrip* strip = window->findChild<Filmstrip*>();
    ASSERT_TRUE(strip);
    // Where the controls are before the card covers them.
    struct Target {
        const char* name;
        QPoint at;
    };
    const QRect file = window->menuBar()->actionGeometry(window->menuBar()->actions().first());
    const QPoint tile = strip->mapTo(window.get(), strip->tileRect(2).center().toPoint());
    const Target targets[] = {
        {"the toolbar's Bin", centreOf(toolbar()->button(HoverTool::tbTrash))},
        {"the search field", centreOf(toolbar()->searchField())},
        {"a filmstrip tile", tile},
        {"the File menu", window->menuBar()->mapTo(window.get(), file.center())},
        {"the photo", centreOf(viewer()->canvas())},
    };

    ask(QStringLiteral("Discard the markup?"));
    QWidget* card = window->rootView()->dialogCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(settle([&] { return card->isVisible(); }));
    EXPECT_EQ(card->parentWidget(), window.get());
    EXPECT_EQ(card->geometry(), window->rect());
    EXPECT_TRUE(card->geometry().contains(window->menuBar()->geometry()));
    EXPECT_TRUE(card->geometry().contains(window->findChild<QToolBar*>(QStringLiteral("topBar"))->geometry()));
    EXPECT_FALSE(window->menuBar()->isEnabled());

    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        QWidget* hit = window->childAt(target.at);
        EXPECT_TRUE(hit == card || card->isAncestorOf(hit));
        clickAt(target.at);
        QWheelEvent wheel(target.at, window->mapToGlobal(target.at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(hit, &wheel);
        QMimeData dropped;
        dropped.setUrls({QUrl::fromLocalFile(otherDir.path())});
        QDragEnterEvent drag(target.at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(hit, &drag);
        EXPECT_FALSE(drag.isAccepted());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opens behind the question";
    }
    for (int k : {int(Qt::Key_Right), int(Qt::Key_End), int(Qt::Key_Delete), int(Qt::Key_B), int(Qt::Key_M)}) key(k);
    key(Qt::Key_F, Qt::ControlModifier);
    key(Qt::Key_Delete, Qt::ControlModifier);
    type(QStringLiteral("garden"));
    key(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    EXPECT_EQ(model().currentURL(), shown);
    EXPECT_EQ(model().allFiles().size(), 3);
    EXPECT_EQ(onDisk().size(), 3);
    EXPECT_TRUE(toolbar()->searchField()->text().isEmpty());
    EXPECT_FALSE(toolbar()->searchField()->hasFocus());
    EXPECT_EQ(model().dialog()->title, QStringLiteral("Discard the markup?"));

    // The card's own Escape answers; the window is the user's again.
    clock.advance(DialogCard::kAnswerDelaySeconds);
    ASSERT_TRUE(qobject_cast<DialogCard*>(card)->accepting());
    key(Qt::Key_Escape);
    EXPECT_FALSE(model().dialog().has_value());
    EXPECT_TRUE(window->menuBar()->isEnabled());
    key(Qt::Key_Right);
    EXPECT_NE(model().currentURL(), shown);
}

TEST_F(WindowHoldsTest, AQuestionInOneWindowLeavesTheOthersUsable) {
    other = openWindow(otherDir, {"north.png", "south.png"});
    ASSERT_TRUE(other);
    ask(QStringLiteral("Replace the original?"));
    const QString held = *model().currentURL();

    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    ViewerModel& second = *other->model();
    const QString first = *second.currentURL();
    key(Qt::Key_Right, Qt::NoModifier, other.get());
    EXPECT_NE(second.currentURL(), first);
    EXPECT_TRUE(other->menuBar()->isEnabled());
    EXPECT_TRUE(other->commands()->action(QStringLiteral("moveToBin"))->isEnabled());
    EXPECT_EQ(model().currentURL(), held);
    EXPECT_TRUE(model().dialog().has_value());
}

// A markup with a mark asks before anything takes its photo away (the test
// answers Cancel, so the photo and the mark stay); the arrows are the markup's
// own keys and step nowhere. A crop refuses all of it outright.
TEST_F(WindowHoldsTest, ACropOrAMarkupHoldsItsPhoto) {
    const QString shown = *model().currentURL();
    otherDir.writeImage(QStringLiteral("north.png"), 40, 30);
    Filmstrip* strip = window->findChild<Filmstrip*>();
    const QPoint tile = strip->mapTo(window.get(), strip->tileRect(2).center().toPoint());
    struct Way {
        const char* name;
        std::function<void()> leave;
        // Whether a markup asks about its marks first (else the way is refused).
        bool markupAsks;
        // Whether a crop refuses it (else it ends the crop, which is no edit).
        bool cropRefuses;
    };
    const Way ways[] = {
        {"Right", [&] { key(Qt::Key_Right); }, false, true},
        {"End", [&] { key(Qt::Key_End); }, false, true},
        {"the Photo menu's Next", [&] { window->commands()->action(QStringLiteral("nextPhoto"))->trigger(); }, true,
         true},
        {"a filmstrip click", [&] { clickAt(tile); }, true, true},
        {"the toolbar's Bin", [&] { clickAt(centreOf(toolbar()->button(HoverTool::tbTrash))); }, true, true},
        {"the Bin's key", [&] { key(Qt::Key_Delete); }, true, true},
        {"the wheel", [&] {
             QWidget* photo = window->childAt(centreOf(viewer()->canvas()));
             QWheelEvent wheel(photo->rect().center(), photo->mapToGlobal(photo->rect().center()), QPoint(),
                               QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(photo, &wheel);
         }, true, true},
        {"a drop", [&] { drop(otherDir.file(QStringLiteral("north.png"))); }, true, false},
        {"closing the window", [&] { window->close(); }, true, false},
    };

    model().beginMarkup();
    addStroke();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        askedAbout.clear();
        way.leave();
        EXPECT_EQ(askedAbout, way.markupAsks ? QStringList{QStringLiteral("beach.png")} : QStringList());
        EXPECT_EQ(model().currentURL(), shown);
        ASSERT_TRUE(model().markupSession());
        EXPECT_TRUE(model().markupSession()->hasMarks());
        EXPECT_TRUE(window->isVisible());
    }
    // Find and a slideshow would take the photo away without asking: they are off.
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(toolbar()->searchField()->hasFocus());
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(model().slideshow());
    Access::setMarkupSession(model(), nullptr);

    model().beginCrop();
    ASSERT_EQ(model().mode(), WindowMode::cropping);
    for (const Way& way : ways) {
        if (!way.cropRefuses) continue;
        SCOPED_TRACE(way.name);
        askedAbout.clear();
        way.leave();
        EXPECT_TRUE(askedAbout.isEmpty());
        EXPECT_EQ(model().currentURL(), shown);
        EXPECT_TRUE(model().cropSession());
    }
    EXPECT_EQ(onDisk().size(), 3);
}

// A crop begun in markup shows its bar alone and owns Escape and Return: Escape
// goes back to the markup with its marks, Return saves the crop with them.
TEST_F(WindowHoldsTest, ACropBegunInMarkupOwnsEscapeAndReturn) {
    model().beginMarkup();
    addStroke();
    ASSERT_TRUE(settle([&] { return shownBar<MarkupBar>() != nullptr; }));

    key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(model().mode(), WindowMode::cropping);
    ASSERT_TRUE(settle([&] { return shownBar<CropBar>() != nullptr; }));
    EXPECT_EQ(shownBar<MarkupBar>(), nullptr) << "one bar at a time";

    key(Qt::Key_Escape);
    EXPECT_EQ(model().cropSession(), nullptr);
    ASSERT_EQ(model().mode(), WindowMode::markingUp);
    EXPECT_EQ(model().markupSession()->marks().size(), 1);
    ASSERT_TRUE(settle([&] { return shownBar<MarkupBar>() != nullptr; }));
    EXPECT_EQ(shownBar<CropBar>(), nullptr);

    key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(model().mode(), WindowMode::cropping);
    key(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return model().mode() == WindowMode::browsing && !model().cropSaving(); }));
    EXPECT_EQ(model().markupSession(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("beach edited.png")))) << onDisk().join(u' ').toStdString();
}

// A crop begun in markup shows, on the photo it crops, the marks its save
// will carry.
TEST_F(WindowHoldsTest, ACropBegunInMarkupShowsTheMarksItWillSave) {
    // A red photo large enough to be shown big.
    other = openWindow(otherDir, {"sea.png"}, QSize(800, 600));
    ASSERT_TRUE(other);
    key(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier, other.get());
    auto* bar = other->findChild<MarkupBar*>();
    ASSERT_TRUE(settle([&] { return bar && bar->isVisible(); }));
    // A bold blue stroke across its middle.
    QTest::mouseClick(bar->colourButton(MarkColour::blue), Qt::LeftButton);
    QTest::mouseClick(bar->widthButton(MarkWidth::bold), Qt::LeftButton);
    auto* markup = other->findChild<MarkupCanvas*>();
    ASSERT_TRUE(settle([&] { return markup->isVisible() && !markup->imageRect().isEmpty(); }));
    const QRectF photo = markup->imageRect();
    const QPointF from = photo.topLeft() + QPointF(photo.width() * 0.2, photo.height() * 0.5);
    const QPointF to = photo.topLeft() + QPointF(photo.width() * 0.8, photo.height() * 0.5);
    QTest::mousePress(markup, Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= 4; ++i) {
        const QPointF at = from + (to - from) * i / 4.0;
        QMouseEvent move(QEvent::MouseMove, at, markup->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(markup, &move);
    }
    QTest::mouseRelease(markup, Qt::LeftButton, {}, to.toPoint());
    ASSERT_EQ(other->model()->markupSession()->marks().size(), 1);
    // And a caption still being typed when the crop begins.
    QTest::mouseClick(bar->toolButton(MarkTool::text), Qt::LeftButton);
    QTest::mouseClick(markup, Qt::LeftButton, {}, (photo.topLeft() + QPointF(10, 10)).toPoint());
    auto* field = markup->findChild<MarkupTextField*>();
    ASSERT_TRUE(settle([&] { return field->isVisible() && field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("Dawn"));

    key(Qt::Key_K, Qt::ControlModifier, other.get());
    ASSERT_EQ(other->model()->mode(), WindowMode::cropping);
    EXPECT_EQ(other->model()->markupSession()->marks().size(), 2) << "the caption is a mark the crop shows";
    auto* crop = other->findChild<CropCanvas*>();
    ASSERT_TRUE(settle([&] { return crop && crop->isVisible() && !crop->imageRect().isEmpty(); }));
    // The middle of the photo as the crop shows it lies on the stroke.
    const QPoint middle = crop->mapTo(other.get(), crop->imageRect().center().toPoint());
    const QImage shown = other->grab().toImage();
    const QColor seen = shown.pixelColor(middle * shown.devicePixelRatio());
    EXPECT_GT(seen.blue(), 150) << seen.name().toStdString();
    EXPECT_LT(seen.red(), 100) << seen.name().toStdString();
}

// A caption being typed is a mark already: Save is on, the questions ask, and
// every way of ending it keeps what was typed.
TEST_F(WindowHoldsTest, ACaptionBeingTypedIsNeverDropped) {
    const auto openCaption = [&](const QString& text) {
        MarkupBar* bar = shownBar<MarkupBar>();
        QTest::mouseClick(bar->toolButton(MarkTool::text), Qt::LeftButton);
        EXPECT_EQ(model().markupSession()->tool(), MarkTool::text);
        auto* canvas = window->findChild<MarkupCanvas*>();
        EXPECT_TRUE(settle([&] { return canvas->isVisible() && !canvas->imageRect().isEmpty(); }));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->imageRect().center().toPoint());
        EXPECT_TRUE(model().markupSession()->textAnchor().has_value());
        auto* field = canvas->findChild<MarkupTextField*>();
        EXPECT_TRUE(settle([&] { return field->isVisible() && field->hasFocus(); }));
        type(text);
    };
    const auto texts = [&] {
        QStringList found;
        for (const Mark& mark : model().markupSession()->marks()) {
            if (const auto* text = std::get_if<Mark::Text>(&mark.kind)) found.append(text->string);
        }
        return found;
    };

    model().beginMarkup();
    ASSERT_TRUE(settle([&] { return shownBar<MarkupBar>() != nullptr; }));
    MarkupBar* bar = shownBar<MarkupBar>();
    EXPECT_FALSE(bar->saveButton()->isEnabled());
    openCaption(QStringLiteral("Sunset"));
    EXPECT_TRUE(bar->saveButton()->isEnabled());
    EXPECT_TRUE(model().hasUnsavedEdits());

    // Another tool keeps it.
    QTest::mouseClick(bar->toolButton(MarkTool::pen), Qt::LeftButton);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Sunset")});

    // Cancel's question asks, and keeping the marks keeps the caption.
    openCaption(QStringLiteral("Harbour"));
    QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(model().dialog().has_value());
    EXPECT_EQ(texts(), QStringList({QStringLiteral("Sunset"), QStringLiteral("Harbour")}));
    model().setDialog(std::nullopt);

    // Leaving the photo asks first.
    openCaption(QStringLiteral("Gulls"));
    askedAbout.clear();
    window->commands()->action(QStringLiteral("nextPhoto"))->trigger();
    EXPECT_EQ(askedAbout, QStringList{QStringLiteral("beach.png")});

    // Save a Copy saves what is being typed with the rest.
    openCaption(QStringLiteral("Dusk"));
    QStringList saved;
    QObject::connect(bar, &MarkupBar::saveRequested, bar, [&] { saved = texts(); });
    QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saved, QStringList({QStringLiteral("Sunset"), QStringLiteral("Harbour"), QStringLiteral("Gulls"),
                                  QStringLiteral("Dusk")}));
    ASSERT_TRUE(settle([&] { return !model().markupSession() && !model().cropSaving(); }));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("beach edited.png"))));
}

// Only where the name shows: a slideshow builds no field, so what is typed
// there renames nothing.
TEST_F(WindowHoldsTest, TypingInASlideshowRenamesNothing) {
    const QStringList before = onDisk();
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(model().slideshow());
    key(Qt::Key_Return);
    type(QStringLiteral("secret"));
    key(Qt::Key_Return);
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Return)}) key(k);
    EXPECT_FALSE(model().renameDraft().has_value());
    EXPECT_TRUE(window->findChildren<RenameField*>().isEmpty());
    EXPECT_EQ(onDisk(), before);
    key(Qt::Key_Escape);
    EXPECT_FALSE(model().slideshow());

    // In full screen the name shows in the status row, and Return opens it there.
    window->showFullScreen();
    ASSERT_TRUE(settle([&] { return window->isFullScreen(); }));
    key(Qt::Key_Return);
    ASSERT_TRUE(model().renameDraft().has_value());
    ASSERT_TRUE(settle([&] {
        const QList<RenameField*> fields = window->findChildren<RenameField*>();
        return fields.size() == 1 && fields.first()->isVisible() && fields.first()->lineEdit()->hasFocus();
    }));
    key(Qt::Key_Escape);
    EXPECT_FALSE(model().renameDraft().has_value());
}

// One history of file actions: Ctrl+Z takes back the newest, an undo that
// cannot be done says why and stays for the next try, and Undo is off with
// nothing to take back.
TEST_F(WindowHoldsTest, UndoTakesBackTheNewestFileActionAndSaysWhyWhenItCannot) {
    QAction* undo = window->commands()->action(QStringLiteral("undo"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(window->commands()->action(QStringLiteral("redo"))->isEnabled());

    model().beginRename();
    ASSERT_TRUE(model().renameDraft().has_value());
    model().updateRenameDraft(QStringLiteral("sea.png"));
    model().submitRename();
    ASSERT_TRUE(settle([&] { return QFileInfo::exists(dir.file(QStringLiteral("sea.png"))); }));
    model().select(int(model().files().indexOf(dir.file(QStringLiteral("garden.png")))));
    clickAt(centreOf(toolbar()->button(HoverTool::tbTrash)));
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning(); }));
    ASSERT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("garden.png"))));
    window->commands()->refresh();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move to Bin"));

    // The binned file is emptied from the Bin meanwhile: the undo says so and stays.
    const QString trashed = model().binHistory().last().trashed;
    const QString aside = otherDir.file(QStringLiteral("aside.png"));
    ASSERT_TRUE(QFile::rename(trashed, aside));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning(); }));
    ASSERT_TRUE(model().dialog().has_value());
    model().setDialog(std::nullopt);
    window->commands()->refresh();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Move to Bin"));
    EXPECT_TRUE(undo->isEnabled());

    ASSERT_TRUE(QFile::rename(aside, trashed));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning(); }));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("garden.png"))));
    window->commands()->refresh();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Rename"));
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning(); }));
    EXPECT_EQ(onDisk(), QStringList({"beach.png", "garden.png", "harbour.png"}));
    window->commands()->refresh();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_TRUE(window->commands()->action(QStringLiteral("redo"))->isEnabled()) << "the rename can be redone";
}

// A bar hung from the top of the window (the default-app offer) never lies
// over a crop: the photo is laid out below it, so a drag at a top corner
// resizes from it as at the bottom; the photo takes the room back when the bar goes.
TEST_F(WindowHoldsTest, EveryCropHandleIsWithinReachWhileABarHangsFromTheTop) {
    const QString tall = dir.writeImage(QStringLiteral("tall.png"), 600, 1600);
    model().open({tall});
    ASSERT_TRUE(settle([&] {
        return model().currentURL() == tall && !model().scanInFlight() && model().photo()->dimensions() &&
               model().photo()->dimensions()->first.url == tall;
    }));
    WindowBannerServices bannerServices;
    bannerServices.preferences = &preferences.preferences();
    auto banner = std::make_unique<WindowBanner>(viewer(), &model(), bannerServices);
    model().setDefaultOffer(DefaultOfferFormat::png);
    QWidget* bar = viewer()->banner();
    ASSERT_TRUE(bar);
    key(Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(model().mode(), WindowMode::cropping);
    CropCanvas* canvas = nullptr;
    ASSERT_TRUE(settle([&] {
        canvas = window->findChild<CropCanvas*>();
        return canvas && canvas->isVisible() && !canvas->imageRect().isEmpty();
    }));

    // Pressed where the handles are, through the window, as the pointer comes
    // back from a rest (the window's bars come back with it).
    QWindow* handle = window->windowHandle();
    const auto at = [&](QPointF p) { return canvas->mapTo(window.get(), p.toPoint()); };
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "top left" : "top right");
        QTest::mouseMove(handle, at(canvas->boxInView().center()));
        clock.advance(BarAutoHide::kIdleSeconds + BarAutoHide::kFadeSeconds);
        QTest::mouseMove(handle, at(canvas->boxInView().center() + QPointF(1, 1)));
        const QRectF box = canvas->boxInView();
        EXPECT_GE(canvas->mapTo(viewer(), box.topLeft().toPoint()).y(), bar->geometry().bottom());
        const QPointF corner = left ? box.topLeft() + QPointF(1, 1) : box.topRight() + QPointF(-1, 1);
        const QPointF to = corner + QPointF(left ? 40 : -40, 60);
        const QRectF before = model().cropSession()->rect();
        QTest::mouseMove(handle, at(corner));
        QTest::mousePress(handle, Qt::LeftButton, {}, at(corner));
        for (int i = 1; i <= 5; ++i) QTest::mouseMove(handle, at(corner + (to - corner) * double(i) / 5));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at(to));
        EXPECT_LT(model().cropSession()->rect().height(), before.height() - 50);
        EXPECT_GT(model().cropSession()->rect().top(), before.top()) << "resized from the top";
    }

    model().setDefaultOffer(std::nullopt);
    ASSERT_TRUE(settle([&] { return viewer()->canvas()->geometry().top() == 0; }));
    key(Qt::Key_Escape);
}

// The Bin toast's Undo brings back the file it names, whatever was done since:
// a stroke drawn meanwhile stays on the photo being marked up, which stays
// shown, and the restored file is listed again.
TEST_F(WindowHoldsTest, TheBinToastsUndoBringsBackItsOwnFile) {
    const QString binned = *model().currentURL();
    clickAt(centreOf(toolbar()->button(HoverTool::tbTrash)));
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning() && model().toast().has_value(); }));
    ASSERT_FALSE(QFileInfo::exists(binned));
    const QString marked = *model().currentURL();

    key(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(model().mode(), WindowMode::markingUp);
    addStroke();
    ToastView* toast = nullptr;
    ASSERT_TRUE(settle([&] {
        toast = window->findChild<ToastView*>();
        return toast && toast->isVisible() && toast->undoButton() && toast->undoButton()->isVisible();
    }));
    // Once it has moved in from the top edge.
    ASSERT_TRUE(settle([&] { return window->childAt(centreOf(toast->undoButton())) == toast->undoButton(); }));
    clickAt(centreOf(toast->undoButton()));
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning() && QFileInfo::exists(binned); }));

    ASSERT_TRUE(model().markupSession());
    EXPECT_EQ(model().markupSession()->marks().size(), 1);
    EXPECT_EQ(model().currentURL(), marked);
    EXPECT_TRUE(model().files().contains(binned));
    EXPECT_TRUE(model().binHistory().isEmpty());
    ASSERT_TRUE(model().toast().has_value());
    EXPECT_EQ(model().toast()->text, QStringLiteral("Restored"));
}

// Every action a screen reader can take on the window's controls (press,
// toggle, step, show a menu, copy a value) does nothing behind a question: not
// the status row's sort, not the markup bar's Save a Copy, not the toast's
// Undo, the offer bar or the info panel. Each such control also reads disabled.
TEST_F(WindowHoldsTest, AQuestionHoldsTheWindowForScreenReaderActionsToo) {
    // Many controls on show: a Bin toast with its Undo, the offer bar, the info
    // panel, and a markup with a stroke whose Cancel asks the question.
    clickAt(centreOf(toolbar()->button(HoverTool::tbTrash)));
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning() && model().toast().has_value(); }));
    WindowBannerServices bannerServices;
    bannerServices.preferences = &preferences.preferences();
    int accepted = 0;
    bannerServices.acceptDefaultOffer = [&accepted](ViewerModel&) { ++accepted; };
    WindowBanner banner(viewer(), &model(), bannerServices);
    model().setDefaultOffer(DefaultOfferFormat::png);
    ASSERT_EQ(banner.kind(), WindowBanner::Kind::offer);
    model().toggleInfoPanel(true);
    ASSERT_TRUE(settle([&] {
        auto* panel = window->findChild<PhotoInfoPanel*>();
        return panel && panel->isVisible() && !panel->findChildren<InfoRowView*>().isEmpty();
    }));
    key(Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(model().mode(), WindowMode::markingUp);
    addStroke();
    ASSERT_TRUE(settle([&] { return shownBar<MarkupBar>() != nullptr; }));
    QTest::mouseClick(shownBar<MarkupBar>()->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(model().mode(), WindowMode::question);
    QWidget* card = window->rootView()->dialogCard();
    ASSERT_TRUE(settle([&] { return card && card->isVisible(); }));

    const QString shown = *model().currentURL();
    const QStringList before = onDisk();
    const SortOrder order = model().sortOrder();
    const qsizetype binned = model().binHistory().size();
    QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
    QStringList topLevels;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) topLevels.append(w->objectName() + QLatin1Char('/') + w->metaObject()->className());
    }

    // A dialog or menu that opened anyway would wait for an answer: closed at once.
    QTimer closer;
    QStringList opened;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
            if (!w) continue;
            opened.append(w->metaObject()->className());
            w->close();
        }
    });
    closer.start(20);

    const QStringList kActions{QAccessibleActionInterface::pressAction(),
                               QAccessibleActionInterface::toggleAction(),
                               QAccessibleActionInterface::increaseAction(),
                               QAccessibleActionInterface::decreaseAction(),
                               QAccessibleActionInterface::showMenuAction(), QStringLiteral("Copy")};
    const auto insideCard = [&](QAccessibleInterface* iface) {
        for (QAccessibleInterface* at = iface; at; at = at->parent()) {
            if (auto* widget = qobject_cast<QWidget*>(at->object())) return widget == card || card->isAncestorOf(widget);
        }
        return false;
    };
    QStringList pressed;
    QStringList enabled;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* iface, int depth) {
        if (!iface || !iface->isValid() || depth > 40 || insideCard(iface)) return;
        auto* widget = qobject_cast<QWidget*>(iface->object());
        if (widget && !widget->isVisible()) return;
        if (QAccessibleActionInterface* actions = iface->actionInterface()) {
            const QString name = iface->text(QAccessible::Name) + QStringLiteral(" (") +
                                 QString::fromLatin1(iface->object() ? iface->object()->metaObject()->className()
                                                                     : "item") +
                                 QLatin1Char(')');
            bool acts = false;
            for (const QString& action : actions->actionNames()) {
                if (!kActions.contains(action)) continue;
                acts = true;
                actions->doAction(action);
                pressed.append(name + QLatin1Char(' ') + action);
            }
            if (acts && !iface->state().disabled && iface->role() != QAccessible::ScrollBar) enabled.append(name);
        }
        for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window.get()), 0);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(settle([&] { return !model().fileJobsRunning(); }));
    closer.stop();

    EXPECT_GT(pressed.size(), 10) << pressed.join(u'\n').toStdString();
    EXPECT_TRUE(enabled.isEmpty()) << enabled.join(u'\n').toStdString();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ').toStdString();
    ASSERT_TRUE(model().dialog().has_value());
    EXPECT_EQ(model().dialog()->title, QStringLiteral("Discard the markup?"));
    ASSERT_TRUE(model().markupSession());
    EXPECT_EQ(model().markupSession()->marks().size(), 1);
    EXPECT_EQ(model().currentURL(), shown);
    EXPECT_EQ(model().sortOrder(), order);
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(model().binHistory().size(), binned);
    EXPECT_EQ(model().defaultOffer(), DefaultOfferFormat::png);
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(model().infoShown());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel"));
    QStringList after;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) after.append(w->objectName() + QLatin1Char('/') + w->metaObject()->className());
    }
    EXPECT_EQ(after, topLevels);
}

}  // namespace
}  // namespace glimra
