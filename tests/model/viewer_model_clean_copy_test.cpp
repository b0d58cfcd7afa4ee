// Clean copies through the model against photos made by exiftool: what the
// command may do for the current file (read in the background, never on the
// main thread, and only for the file the user stops on), the copy beside the photo with its
// toast and its place in the list, the read-only sentence and "Save As…", the
// save panel's outcomes, and what a slideshow shows.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <condition_variable>
#include <mutex>

#include "info/metadata_fixtures.h"
#include "model_test_support.h"
#include "platform/freedesktop_trash.h"
#include "platform/text_helpers.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;
using CleanCopy::Mode;

const QString kNotKnown = QStringLiteral("No information available for this photo.");

// The metadata reads the model makes: of which files, how many on the main
// thread, and, off it, held back while the test says so. Thread-safe.
class MetadataReads {
public:
    std::optional<PhotoInfo> read(const QString& path) {
        {
            std::unique_lock lock(m_mutex);
            m_files.append(path);
            // A read on the main thread is counted, never held: held, it would
            // hang the test instead of failing it.
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) m_onMainThread += 1;
            else m_released.wait(lock, [this] { return !m_held; });
        }
        return PhotoInfo::read(path);
    }
    void hold() {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_released.notify_all();
    }
    QStringList files() const {
        std::lock_guard lock(m_mutex);
        return m_files;
    }
    int onMainThread() const {
        std::lock_guard lock(m_mutex);
        return m_onMainThread;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    QStringList m_files;
    int m_onMainThread = 0;
};

class CleanCopyFlowTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        folder = dir.mkdir(QStringLiteral("Holiday"));
        elsewhere = dir.mkdir(QStringLiteral("Elsewhere"));
        services.isWritableFolder = [this](const QString& path) { return !readOnlyFolders.contains(path); };
        services.revealInFileManager = [this](const QString& path, const std::function<void()>&) { revealed.append(path); };
        services.readPhotoInfo = [this](const QString& path) { return reads.read(path); };
        trash = std::make_unique<FreedesktopTrash>(dir.file(QStringLiteral("data")));
        services.trash = [this]() -> Trash& { return *trash; };
        model = makeModel();
        model->setWindow(&window);
    }
    void TearDown() override {
        reads.release();
        model.reset();
        // The panel's store reads on a pool of its own.
        EXPECT_TRUE(photoInfoPool()->waitForDone(test::kBackgroundWorkLimitMs));
        ModelTest::TearDown();
    }

    // The availability once the file's facts have been read.
    CleanCopy::Availability settledAvailability(Mode mode) {
        model->cleanCopyAvailability(mode);
        EXPECT_TRUE(settle([&] { return !model->cleanCopyCheck()->reading() && !model->photoInfo()->isReading(); }));
        return model->cleanCopyAvailability(mode);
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
    std::unique_ptr<FreedesktopTrash> trash;
    QString folder;
    QString elsewhere;
    QStringList readOnlyFolders;
    QStringList revealed;
    MetadataReads reads;
    test::FakeModelWindow window;
    std::unique_ptr<ViewerModel> model;
};

TEST_F(CleanCopyFlowTest, AvailabilityReadsTheCurrentPhotoWhenTheStoreShowsAnother) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    gpsPhoto(QStringLiteral("beach.jpg"));
    barePhoto(QStringLiteral("plain.jpg"));
    list({"beach.jpg", "plain.jpg"}, 0);
    EXPECT_EQ(settledAvailability(Mode::noLocation).reason, QString());
    EXPECT_TRUE(model->cleanCopyAvailability(Mode::noLocation).available);

    // The store still holds beach.jpg's facts; plain.jpg is judged by its own.
    model->photoInfo()->show(path(QStringLiteral("beach.jpg")));
    ASSERT_TRUE(settle([&] { return model->photoInfo()->info().has_value(); }));
    model->select(1);
    EXPECT_EQ(settledAvailability(Mode::noLocation).reason, QStringLiteral("No GPS location in this photo"));
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, QStringLiteral("No EXIF in this photo"));

    // With the panel open its store gives the metadata; until it has read the
    // file the copy is not available.
    Access::bumpContentVersion(*model);
    reads.hold();
    model->toggleInfoPanel(true);
    ASSERT_TRUE(model->photoInfo()->isReading());
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, kNotKnown);
    reads.release();
    EXPECT_EQ(settledAvailability(Mode::noEXIF).reason, QStringLiteral("No EXIF in this photo"));

    // What the name decides needs no read.
    Access::setListQuietly(*model, {path(QStringLiteral("clip.mov"))}, 0);
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, QStringLiteral("Videos cannot be copied this way."));
    Access::setListQuietly(*model, {}, -1);
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, QStringLiteral("Open a photo first."));
    EXPECT_EQ(reads.onMainThread(), 0);
}

// The menus, the key routing and the panel ask on every change: the answer is
// read once in the background, and its arrival tells them to ask again.
TEST_F(CleanCopyFlowTest, TheCommandWaitsForItsFactsAndFollowsTheirArrival) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    gpsPhoto(QStringLiteral("beach.jpg"));
    list({"beach.jpg"}, 0);
    QSignalSpy changes(model.get(), &ViewerModel::cleanCopyAvailabilityChanged);
    reads.hold();

    EXPECT_FALSE(model->canRun(Command::saveCleanCopy));
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, kNotKnown);
    ASSERT_TRUE(settle([&] { return reads.files().size() == 1; }));
    for (int i = 0; i < 3; ++i) model->canRun(Command::saveCleanCopy);
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_EQ(changes.count(), 0);

    reads.release();
    ASSERT_TRUE(settle([&] { return changes.count() == 1; }));
    EXPECT_TRUE(model->canRun(Command::saveCleanCopy));
    // Kept: asking again reads nothing, until the photo is rewritten.
    EXPECT_EQ(reads.files().size(), 1);
    Access::bumpContentVersion(*model);
    EXPECT_FALSE(model->canRun(Command::saveCleanCopy));
    EXPECT_TRUE(settledAvailability(Mode::noEXIF).available);
    EXPECT_EQ(reads.files().size(), 2);
    EXPECT_EQ(reads.onMainThread(), 0);
}

// Stepping through a folder with the reads held: each new file gives up the
// read of the one before, so only the files the user stopped on are read and
// an answer that comes after its file was left is dropped.
TEST_F(CleanCopyFlowTest, SteppingGivesUpTheReadsOfTheFilesItLeaves) {
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        names.append(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        barePhoto(names.last());
    }
    list(names, 0);
    reads.hold();
    model->cleanCopyAvailability(Mode::noEXIF);
    ASSERT_TRUE(settle([&] { return reads.files().size() == 1; }));
    for (int i = 1; i < names.size(); ++i) {
        model->select(i);
        EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, kNotKnown);
    }
    reads.release();
    EXPECT_EQ(settledAvailability(Mode::noEXIF).reason, QStringLiteral("No EXIF in this photo"));
    drain();
    // The first file's read was under way and one more may have begun on the
    // pool's other thread before it was given up; none of the rest.
    const QStringList read = reads.files();
    EXPECT_LE(read.size(), kMetadataThreads + 1) << read.join(u' ').toStdString();
    EXPECT_EQ(read.count(path(names.last())), 1);

    // The first file's answer came after it was left: asked again, it is read again.
    model->select(0);
    EXPECT_EQ(model->cleanCopyAvailability(Mode::noEXIF).reason, kNotKnown);
    EXPECT_EQ(settledAvailability(Mode::noEXIF).reason, QStringLiteral("No EXIF in this photo"));
    EXPECT_EQ(reads.files().count(path(names.first())), 2);
    EXPECT_EQ(reads.onMainThread(), 0);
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

// The copy stays paired with its photo while the photo is in the Bin, and
// follows it again once it is back.
TEST_F(CleanCopyFlowTest, ACopyReturnsBehindItsPhotoWhenThePhotoComesBackFromTheBin) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    gpsPhoto(QStringLiteral("beach.jpg"));
    barePhoto(QStringLiteral("zebra.jpg"));
    list({"beach.jpg", "zebra.jpg"}, 0);
    const QStringList paired{"beach.jpg", "beach - no EXIF.jpg", "zebra.jpg"};

    model->saveCleanCopy(Mode::noEXIF);
    awaitToast();
    ASSERT_EQ(names(), paired);
    model->select(0);
    ASSERT_EQ(currentName(), QStringLiteral("beach.jpg"));

    model->moveCurrentToBin();
    settleFiles(*model);
    EXPECT_EQ(names(), (QStringList{"beach - no EXIF.jpg", "zebra.jpg"}));
    // A re-sort while the photo is away gives the copy its own place.
    model->setSortOrder({SortKey::name, false});
    model->setSortOrder({SortKey::name, true});
    model->undoMoveToBin();
    settleFiles(*model);
    EXPECT_EQ(names(), paired);
    EXPECT_EQ(currentName(), QStringLiteral("beach.jpg"));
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
