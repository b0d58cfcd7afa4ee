// Clean copies through the model against photos made by exiftool: what the
// command may do for the current file, the copy beside the photo with its
// toast and its place in the list, the read-only sentence and "Save As…", the
// save panel's outcomes, and what a slideshow shows.

#include <QDir>
#include <QFile>

#include "info/metadata_fixtures.h"
#include "model_test_support.h"
#include "platform/text_helpers.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using CleanCopy::Mode;

class CleanCopyFlowTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        folder = dir.mkdir(QStringLiteral("Holiday"));
        elsewhere = dir.mkdir(QStringLiteral("Elsewhere"));
        services.isWritableFolder = [this](const QString& path) { return !readOnlyFolders.contains(path); };
        services.revealInFileManager = [this](const QString& path, const std::function<void()>&) { revealed.append(path); };
        model = makeModel();
        model->setWindow(&window);
    }
    void TearDown() override {
        model.reset();
        ModelTest::TearDown();
    }

    // A photo in the open folder with GPS, owner and camera data.
    QString gpsPhoto(const QString& name) { return test::cameraJpeg(dir, QStringLiteral("Holiday/") + name); }
    // A photo without any metadata.
    QString barePhoto(const QString& name) { return dir.write(QStringLiteral("Holiday/") + name, test::plainJpeg()); }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    void list(const QStringList& names, int index) { Access::listFolder(*model, folder, names, index); }
    QStringList names() const { return Access::listedNames(*model); }
    QString currentName() const { return model->currentURL() ? fileNameOf(*model->currentURL()) : QString(); }
    QStringList actionTitles() const {
        QStringList titles;
        if (model->toast()) {
            for (const ToastAction& action : model->toast()->actions) titles.append(action.title);
        }
        return titles;
    }
    void runAction(const QString& title) {
        ASSERT_TRUE(model->toast());
        for (const ToastAction& action : model->toast()->actions) {
            if (action.title == title) return action.run();
        }
        ADD_FAILURE() << "no action " << title.toStdString();
    }
    // Waits for the toast of the copy that runs.
    void awaitToast() {
        ASSERT_TRUE(settle([&] { return model->toast().has_value(); }));
    }

    test::TempDir dir;
    QString folder;
    QString elsewhere;
    QStringList readOnlyFolders;
    QStringList revealed;
    test::FakeModelWindow window;
    std::unique_ptr<ViewerModel> model;
};

TEST_F(CleanCopyFlowTest, AvailabilityReadsTheCurrentPhotoWhenTheStoreShowsAnother) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    gpsPhoto(QStringLiteral("beach.jpg"));
    barePhoto(QStringLiteral("plain.jpg"));
    list({"beach.jpg", "plain.jpg"}, 0);
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noLocation).reason, QString());
    EXPECT_TRUE(model->cleanCopyAvailability(Mode::noLocation).available);

    // The store still holds beach.jpg's facts; plain.jpg is judged by its own.
    model->photoInfo()->show(path(QStringLiteral("beach.jpg")));
    ASSERT_TRUE(settle([&] { return model->photoInfo()->info().has_value(); }));
    model->select(1);
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noLocation).reason, QStringLiteral("No GPS location in this photo"));
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, QStringLiteral("No EXIF in this photo"));

    // With the panel open the store follows the file; until it has read it,
    // nothing is read on the main thread.
    model->toggleInfoPanel(true);
    ASSERT_TRUE(model->photoInfo()->isReading());
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason,
              QStringLiteral("No information available for this photo."));
    ASSERT_TRUE(settle([&] { return model->photoInfo()->photo() == path(QStringLiteral("plain.jpg")); }));
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, QStringLiteral("No EXIF in this photo"));

    Access::setListQuietly(*model, {}, -1);
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, QStringLiteral("Open a photo first."));
}

TEST_F(CleanCopyFlowTest, ACopyBesideThePhotoIsListedBehindItAndReported) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    gpsPhoto(QStringLiteral("beach.jpg"));
    barePhoto(QStringLiteral("zebra.jpg"));
    list({"beach.jpg", "zebra.jpg"}, 0);
    const QByteArray original = test::readFile(path(QStringLiteral("beach.jpg")));

    // Without location: listed behind the photo, which stays current.
    model->saveCleanCopy(Mode::noLocation);
    awaitToast();
    EXPECT_EQ(model->toast()->text, QStringLiteral("Saved beach - no GPS location.jpg"));
    EXPECT_FALSE(model->toast()->isError);
    EXPECT_EQ(actionTitles(), (QStringList{"Show in Folder", "Open"}));
    EXPECT_EQ(names(), (QStringList{"beach.jpg", "beach - no GPS location.jpg", "zebra.jpg"}));
    EXPECT_EQ(currentName(), QStringLiteral("beach.jpg"));
    ASSERT_EQ(model->pinnedCopies().size(), 1u);
    runAction(QStringLiteral("Show in Folder"));
    EXPECT_EQ(revealed, QStringList{path(QStringLiteral("beach - no GPS location.jpg"))});

    // Without any EXIF: the copy becomes the current item, and "Open" would
    // only open what is shown.
    model->dismissToast();
    model->saveCleanCopy(Mode::noEXIF);
    awaitToast();
    EXPECT_EQ(model->toast()->text, QStringLiteral("Saved beach - no EXIF.jpg"));
    EXPECT_EQ(actionTitles(), QStringList{"Show in Folder"});
    EXPECT_EQ(names(), (QStringList{"beach.jpg", "beach - no EXIF.jpg", "beach - no GPS location.jpg", "zebra.jpg"}));
    EXPECT_EQ(currentName(), QStringLiteral("beach - no EXIF.jpg"));
    EXPECT_EQ(test::readFile(path(QStringLiteral("beach.jpg"))), original);
}

TEST_F(CleanCopyFlowTest, AFailureBesideThePhotoSaysWhyAndOffersSaveAs) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    gpsPhoto(QStringLiteral("beach.jpg"));
    barePhoto(QStringLiteral("plain.jpg"));
    list({"beach.jpg", "plain.jpg"}, 1);

    const struct Case {
        const char* name;
        QStringList readOnly;
        QString toast;
    } cases[] = {
        {"nothing to remove", {}, "Couldn’t save the copy. No GPS location in this photo"},
        {"a read-only folder", {folder},
         "Couldn’t save a copy of “plain.jpg”: the folder “Holiday” is read-only. Use Save As… to save a copy "
         "somewhere else."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readOnlyFolders = c.readOnly;
        model->dismissToast();
        window.saveLocationRequests.clear();
        model->saveCleanCopy(Mode::noLocation);
        awaitToast();
        EXPECT_EQ(model->toast()->text, c.toast);
        EXPECT_TRUE(model->toast()->isError);
        EXPECT_EQ(actionTitles(), QStringList{"Save As…"});

        runAction(QStringLiteral("Save As…"));
        ASSERT_EQ(window.saveLocationRequests.size(), 1);
        const SaveLocationRequest& request = window.saveLocationRequests[0];
        EXPECT_EQ(request.proposedName, QStringLiteral("plain - no GPS location.jpg"));
        EXPECT_EQ(request.startFolder, folder);
        EXPECT_EQ(request.extension, QStringLiteral("jpg"));
        EXPECT_EQ(request.message, QString());
    }
    EXPECT_EQ(names(), (QStringList{"beach.jpg", "plain.jpg"}));
}

TEST_F(CleanCopyFlowTest, TheSavePanelsAnswerWritesThereOrSaysWhyNot) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const QString beach = gpsPhoto(QStringLiteral("beach.jpg"));
    barePhoto(QStringLiteral("zebra.jpg"));
    list({"beach.jpg", "zebra.jpg"}, 0);
    const QByteArray original = test::readFile(beach);

    const struct Case {
        const char* name;
        std::optional<QString> destination;
        QString toast;  // empty: none
        QStringList listed;
    } cases[] = {
        {"cancelled", std::nullopt, {}, {"beach.jpg", "zebra.jpg"}},
        {"another folder", elsewhere + "/x.jpg", "Saved x.jpg", {"beach.jpg", "zebra.jpg"}},
        {"the photo itself", beach, "Couldn’t save the copy. The original cannot be replaced.",
         {"beach.jpg", "zebra.jpg"}},
        {"another extension", elsewhere + "/x.png",
         "Couldn’t save the copy. The copy keeps the format of the original (.jpg).", {"beach.jpg", "zebra.jpg"}},
        {"the open folder", path("zz clean.jpg"), "Saved zz clean.jpg", {"beach.jpg", "zz clean.jpg", "zebra.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->dismissToast();
        model->presentCleanCopySavePanel(beach, Mode::noPrivateData);
        ASSERT_TRUE(window.pendingSaveLocation);
        window.pendingSaveLocation(c.destination);
        if (c.toast.isEmpty()) {
            drain();
            EXPECT_FALSE(model->toast());
        } else {
            awaitToast();
            EXPECT_EQ(model->toast()->text, c.toast);
            EXPECT_EQ(model->toast()->isError, c.toast.startsWith(QStringLiteral("Couldn")));
            EXPECT_EQ(actionTitles(), QStringList());
        }
        EXPECT_EQ(names(), c.listed);
        EXPECT_EQ(currentName(), QStringLiteral("beach.jpg"));
    }
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/x.jpg")));
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/x.png")));
    EXPECT_EQ(test::readFile(beach), original);
}

TEST_F(CleanCopyFlowTest, ACopyThatKeepsItsPreviewSaysSo) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    test::cameraHeic(dir, true, QStringLiteral("Holiday/tower.heic"));
    list({"tower.heic"}, 0);
    model->saveCleanCopy(Mode::noLocation);
    awaitToast();
    EXPECT_EQ(model->toast()->text, QStringLiteral("Saved tower - no GPS location.heic. Preview image kept."));
}

TEST_F(CleanCopyFlowTest, ASlideshowShowsOnlyTheFailure) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    gpsPhoto(QStringLiteral("beach.jpg"));
    barePhoto(QStringLiteral("plain.jpg"));
    list({"beach.jpg", "plain.jpg"}, 0);
    Access::setSlideshow(*model, true);

    model->runCleanCopy(path(QStringLiteral("beach.jpg")), Mode::noLocation);
    ASSERT_TRUE(settle([&] { return model->allFiles().contains(path(QStringLiteral("beach - no GPS location.jpg"))); }));
    drain();
    EXPECT_FALSE(model->toast()) << "a success is only announced";

    model->runCleanCopy(path(QStringLiteral("plain.jpg")), Mode::noLocation);
    awaitToast();
    EXPECT_EQ(model->toast()->text, QStringLiteral("Couldn’t save the copy. No GPS location in this photo"));
}

}  // namespace
}  // namespace glimra
