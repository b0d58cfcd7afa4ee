// The crop and markup views in a viewer: made while the model has a session,
// laid over the photo where it is shown, their bars in their places, and their
// drags, Cancel and Undo reaching the model.

#include <QScopeGuard>
#include <QTest>

#include "app/edit_session_views.h"
#include "edit/views/edit_bar_button.h"
#include "ui/shared/dialog_button.h"
#include "model/viewer_model.h"
#include "support/temp_dir.h"
#include "ui/viewer/viewer_test_support.h"

#include <QDir>
#include <QImage>

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using Overlay = ViewerView::Overlay;

class EditSessionViewsTest : public test::ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        services.fileAvailability = [](const QString&) { return FileAvailability::available; };
        services.editPixelSize = [](const QString&) { return std::optional<QSizeF>(QSizeF(4000, 3000)); };
        model = makeModel();
        photos.add(kPhoto, {QSize(4000, 3000), Qt::blue});
        makeView();
        edits = std::make_unique<EditSessionViews>(view.get(), preferences.preferences(), &appearance,
                                                   EditSaveFlows{});
        Access::setListQuietly(*model, {kPhoto}, 0);
        EXPECT_TRUE(shows(kPhoto));
    }

    void TearDown() override {
        edits.reset();
        ViewerTest::TearDown();
    }

    void settleRender() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // The photo's place over the canvas, in the canvas's coordinates.
    QRectF photoRect() { return view->fittedImageRect(canvas()); }

    void drag(QWidget* widget, QPointF from, QPointF to) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from.toPoint());
        const int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            const QPointF at = from + (to - from) * double(i) / steps;
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to.toPoint());
    }

    const QString kPhoto = QStringLiteral("/photos/0.jpg");
    std::unique_ptr<EditSessionViews> edits;
};

TEST_F(EditSessionViewsTest, ACropLaysItsViewsOverThePhotoAndItsBarAboveTheBottomBar) {
    EXPECT_EQ(edits->cropCanvas(), nullptr);
    model->beginCrop();
    settleRender();
    CropCanvas* canvas = edits->cropCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(edits->cropStops(), nullptr);
    ASSERT_NE(edits->cropBar(), nullptr);
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_EQ(canvas->geometry(), view->canvas()->geometry());
    EXPECT_EQ(edits->cropStops()->geometry(), canvas->geometry());
    // The photo fitted with the crop's margin, the whole photo selected.
    EXPECT_EQ(canvas->imageRect(), photoRect());
    EXPECT_EQ(canvas->boxInView(), photoRect());
    EXPECT_EQ(view->overlay(Overlay::cropBar), edits->cropBar());
    EXPECT_TRUE(edits->cropBar()->isVisible());
    EXPECT_EQ(edits->cropBar()->geometry().bottom() + 1, kHeight - 44 - 12);

    // Dragging the bottom-right handle in by (100, 75) points takes that
    // times k pixels (the photo's own ratio is held).
    const QRectF box = canvas->boxInView();
    const double k = 4000 / box.width();
    drag(canvas, box.bottomRight() - QPointF(1, 1), box.bottomRight() - QPointF(101, 76));
    const QRectF rect = model->cropSession()->rect();
    EXPECT_NEAR(rect.width(), 4000 - 100 * k, k);  // within a point
    EXPECT_NEAR(rect.height(), 3000 - 75 * k, k);

    // Cancel ends the crop and takes its views away.
    const QPointer<CropCanvas> gone(canvas);
    QTest::mouseClick(edits->cropBar()->cancelButton(), Qt::LeftButton);
    settleRender();
    EXPECT_EQ(model->cropSession(), nullptr);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(edits->cropBar(), nullptr);
}

TEST_F(EditSessionViewsTest, AStrokeLandsWhereThePointerWentAndFollowsTheTurnedPhoto) {
    // The window's undo stack needs a window.
    test::FakeModelWindow window;
    model->setWindow(&window);
    const auto forget = qScopeGuard([&] { model->setWindow(nullptr); });
    model->beginMarkup();
    settleRender();
    MarkupCanvas* canvas = edits->markupCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(edits->markupBar(), nullptr);
    EXPECT_EQ(view->overlay(Overlay::markupBar), edits->markupBar());
    EXPECT_TRUE(edits->markupBar()->isVisible());
    const QRectF photo = photoRect();
    EXPECT_EQ(canvas->imageRect(), photo);

    const QPointF from = photo.topLeft() + QPointF(photo.width() * 0.25, photo.height() * 0.5);
    const QPointF to = photo.topLeft() + QPointF(photo.width() * 0.75, photo.height() * 0.5);
    drag(canvas, from, to);
    MarkupSession* session = model->markupSession();
    ASSERT_EQ(session->marks().size(), 1);
    const QList<QPointF> points = std::get<Mark::Pen>(session->marks().first().kind).points;
    EXPECT_NEAR(points.first().x(), 0.25, 0.01);
    EXPECT_NEAR(points.last().x(), 0.75, 0.01);
    EXPECT_NEAR(points.last().y(), 0.5, 0.01);
    EXPECT_TRUE(model->hasUnsavedEdits());

    // A turn moves the canvas's photo rectangle with the photo.
    model->rotateRight();
    settleRender();
    EXPECT_EQ(canvas->imageRect(), photoRect());
    EXPECT_NEAR(canvas->imageRect().width() / canvas->imageRect().height(), 0.75, 0.01);
    model->rotateLeft();

    // The bar's Undo takes the stroke off the window's stack.
    QTest::mouseClick(edits->markupBar()->undoButton(), Qt::LeftButton);
    EXPECT_FALSE(session->hasMarks());
    QTest::mouseClick(edits->markupBar()->redoButton(), Qt::LeftButton);
    EXPECT_TRUE(session->hasMarks());

    // Cancel asks first while marks would be lost.
    QTest::mouseClick(edits->markupBar()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(model->dialog());
    EXPECT_EQ(model->dialog()->primaryTitle, QStringLiteral("Discard"));
    model->dialog()->onPrimary(QString());
    model->setDialog(std::nullopt);
    settleRender();
    EXPECT_EQ(edits->markupCanvas(), nullptr);
    EXPECT_EQ(edits->markupBar(), nullptr);
}

TEST_F(EditSessionViewsTest, WithoutSaveFlowsTheBarsCannotSave) {
    model->beginCrop();
    settleRender();
    ASSERT_NE(edits->cropBar(), nullptr);
    EXPECT_FALSE(edits->cropBar()->saveButton()->isEnabled());
    EXPECT_FALSE(edits->cropBar()->menuButton()->isEnabled());
    EXPECT_TRUE(edits->cropBar()->cancelButton()->isEnabled());
}

// The window's real flows: the crop bar's Save a Copy writes the cropped copy beside the photo.
TEST_F(EditSessionViewsTest, TheProgramsSaveFlowsWriteTheCropBesideThePhoto) {
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("beach.jpg"));
    QImage pixels(400, 300, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    ASSERT_TRUE(pixels.save(photo));
    photos.add(photo, {QSize(400, 300), Qt::darkCyan});
    edits.reset();
    edits = std::make_unique<EditSessionViews>(view.get(), preferences.preferences(), &appearance,
                                               standardEditSaveFlows());
    Access::setListQuietly(*model, {photo}, 0);
    ASSERT_TRUE(shows(photo));

    model->beginCrop();
    settleRender();
    ASSERT_NE(edits->cropBar(), nullptr);
    // The top-left quarter of the photo.
    model->cropSession()->setRect(QRectF(QPointF(0, 0), model->cropSession()->shownSize() / 2));
    ASSERT_TRUE(edits->cropBar()->saveButton()->isEnabled());
    QTest::mouseClick(edits->cropBar()->saveButton(), Qt::LeftButton);
    const QString copy = dir.file(QStringLiteral("beach edited.jpg"));
    ASSERT_TRUE(settle([&] { return QFileInfo::exists(copy) && !model->cropSession(); }));
    EXPECT_EQ(QImage(copy).size(), QSize(200, 150));
    EXPECT_EQ(QImage(photo).size(), QSize(400, 300));
}

}  // namespace
}  // namespace glimra
