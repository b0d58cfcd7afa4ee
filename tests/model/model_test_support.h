#pragma once
// Fixtures of the model tests: a manual clock, a folder listing that can be held
// back, a thumbnail loader that answers when told, and recorders for the steps
// the shell and the file layer carry out.

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "model/fake_model_window.h"
#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/file_paths.h"
#include "platform/fake_video_player.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "support/temp_dir.h"
#include "support/background_work_settle.h"
#include "support/test_preferences.h"


namespace glimra {

// Reaches the model's private state the tests set up directly.
struct ViewerModelTestAccess {
    static void setRotation(ViewerModel& model, int rotation) { model.setRotation(rotation); }
    static void setFlipped(ViewerModel& model, bool flipped) { model.setFlipped(flipped); }
    static void setSlideshow(ViewerModel& model, bool on) { model.setSlideshow(on); }
    // As an open of the folder does, its list kept.
    static void setFolder(ViewerModel& model, std::optional<QString> folder) {
        model.m_list->reset(std::move(folder), model.allFiles(), model.index(), model.sortOrder());
    }
    static void requestFit(ViewerModel& model) { model.requestFit(); }
    static void setCurrentMedia(ViewerModel& model, MediaKind kind) { model.m_media->setCurrentMedia(MediaInfo{kind}); }
    static void setLoading(ViewerModel& model, LoadingState state) { model.m_open->setLoading(state); }
    static void setMarkupSession(ViewerModel& model, MarkupSession* session) { model.setMarkupSession(session); }
    static void setSlideshowPaused(ViewerModel& model, bool on) { model.setSlideshowPaused(on); }
    static void setCropSession(ViewerModel& model, CropSession* session) { model.setCropSession(session); }
    // As a running save does.
    static void setCropSaving(ViewerModel& model, bool saving) { model.m_cropSaving = saving; }
    static void setNavigationReady(ViewerModel& model, bool ready) { model.setNavigationReady(ready); }
    // A new run: no window has shown the default-app offer yet.
    static void forgetOfferShownThisRun() { ViewerModel::s_offerShownThisRun = false; }
    static void setRenameDraft(ViewerModel& model, const QString& draft) { model.m_rename->setDraft(draft); }
    static void startRename(ViewerModel& model, const QString& target, const QString& draft) {
        model.m_rename->start(target, draft);
    }
    static void setListState(ViewerModel& model, ViewerModel::ListState state) { model.setListState(state); }
    // As a saved copy is listed behind its original.
    static void insertCopyAfter(ViewerModel& model, const QString& copy, const QString& original) {
        model.m_list->insertCopyAfter(copy, original);
    }
    // As a duplicate, a restore or a saved copy add to the listed files.
    static void insert(ViewerModel& model, const QString& url, std::optional<QString> makeCurrent = std::nullopt) {
        model.m_list->insert({url}, makeCurrent);
    }
    // As the Bin takes a file.
    static void remove(ViewerModel& model, const QString& url, std::optional<QString> next = std::nullopt) {
        model.m_list->remove({url}, next);
    }
    // As a saved edit does.
    static void bumpContentVersion(ViewerModel& model) {
        model.m_contentVersion += 1;
        emit model.contentVersionChanged();
    }
    static void applicationActivityChanged(ViewerModel& model, bool active) {
        model.applicationActivityChanged(active);
    }
    static void setList(ViewerModel& model, const QStringList& files, int index) {
        model.m_list->reset(model.folder(), files, index, model.sortOrder());
    }
    // As the opening and the rescan set the position: without prefetch or speech.
    static void setListQuietly(ViewerModel& model, const QStringList& files, int index) {
        model.m_quietIndexChange = true;
        setList(model, files, index);
        model.m_quietIndexChange = false;
    }
    // Lists the named files of the folder in the given order, the one at index
    // current, the listing complete.
    static void listFolder(ViewerModel& model, const QString& folder, const QStringList& names, int index) {
        QStringList files;
        for (const QString& name : names) files.append(folder + QLatin1Char('/') + name);
        setFolder(model, folder);
        setListQuietly(model, files, index);
        setListState(model, ViewerModel::ListState::complete);
    }
    // The names of the listed files, in list order.
    static QStringList listedNames(const ViewerModel& model) {
        QStringList names;
        for (const QString& url : model.files()) names.append(fileNameOf(url));
        return names;
    }
};

namespace test {

// Sentences the shared announcer posts; plugged in by the tests that listen.
class RecordingSink : public AnnouncementSink {
public:
    void post(const QString& text) override { posted.append(text); }
    QStringList posted;
};

// The shared announcer outlives every test; its sink lives as long.
inline RecordingSink& spokenSentences() {
    static RecordingSink sink;
    return sink;
}

// The folder listing of the model, run for real on the disk, that tests can hold
// back and whose results they can adjust. Thread-safe.
class ScanControl {
public:
    struct Call {
        FolderScan::Request request;
        bool byName;
    };

    void hold() {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void releaseAll() {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_released.notify_all();
    }
    int finished() const { return m_finished.load(); }
    std::vector<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // Run in the scanning thread: before the listing is held back (posting
    // progress), and before a result goes back (dropping files...).
    std::function<void(ProgressSink&)> onStart;
    std::function<void(FolderScan&, ProgressSink&)> adjust;

    std::function<FolderScan(const FolderScan::Request&, ProgressSink&, bool)> scanner() {
        return [this](const FolderScan::Request& request, ProgressSink& sink, bool byName) {
            if (onStart) onStart(sink);
            {
                std::unique_lock lock(m_mutex);
                m_calls.push_back({request, byName});
                m_released.wait(lock, [this] { return !m_held; });
            }
            FolderScan scan(request, sink, byName);
            if (adjust) adjust(scan, sink);
            m_finished += 1;
            return scan;
        };
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    std::vector<Call> m_calls;
    std::atomic<int> m_finished{0};
};

// A thumbnail loader that answers only when the test says so.
class FakeThumbnails {
public:
    struct Request {
        QString url;
        int priority;
        std::function<void()> answered;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    std::shared_ptr<void> request(const QString& url, int priority, std::function<void()> answered) {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        m_requests.push_back({url, priority, std::move(answered), cancelled});
        // Dropping the hold gives the request up.
        return std::shared_ptr<void>(nullptr, [cancelled](void*) { cancelled->store(true); });
    }
    // Answers every request still waiting, in order.
    void answerAll() {
        auto requests = std::move(m_requests);
        m_requests.clear();
        for (auto& r : requests) {
            if (!r.cancelled->exchange(true)) r.answered();
        }
    }
    QStringList waitingURLs() const {
        QStringList urls;
        for (const auto& r : m_requests) {
            if (!r.cancelled->load()) urls.append(r.url);
        }
        return urls;
    }
    void clear() { m_requests.clear(); }

private:
    std::vector<Request> m_requests;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedDefaults = ModelServices::defaults();
        services.clock = &clock;
        services.preferences = &preferences.preferences();
        services.scanFolder = scans.scanner();
        services.requestThumbnail = [this](const QString& url, int priority, QObject*, std::function<void()> done) {
            return thumbnails.request(url, priority, std::move(done));
        };
        services.sweepTemporaryFiles = [this](const QString& folder, const QDateTime&) { swept.append(folder); };
        services.rememberRecentFolder = [this](const QString& url, bool) { remembered.append(url); };
        services.askToSaveEdits = [this](const QString& name, std::function<void(UnsavedEditsAnswer)> answer) {
            askedAbout.append(name);
            pendingAnswer = std::move(answer);
        };
        services.prefetchThumbnails = [this](const QStringList& urls) -> std::shared_ptr<void> {
            prefetched.append(urls);
            return std::make_shared<int>(0);
        };
        services.makeVideoPlayer = [this](const QString& path) -> std::unique_ptr<VideoPlayer> {
            auto player = std::make_unique<FakeVideoPlayer>();
            players.append({path, player.get()});
            return player;
        };
        services.videoDuration = [](const QString&) { return std::optional<double>(); };
        services.videoHasAudio = [](const QString&) { return true; };
        services.applicationIsActive = [this] { return applicationActive; };
        services.reduceMotion = [this] { return reduceMotion; };
        ModelServices::defaults() = services;
    }

    void TearDown() override {
        scans.releaseAll();
        EXPECT_TRUE(test::waitForBackgroundWork());
        QCoreApplication::processEvents();
        ModelServices::defaults() = m_savedDefaults;
    }

    std::unique_ptr<ViewerModel> makeModel() { return std::make_unique<ViewerModel>(services); }
    // Models made from here on show real photos through the program's own
    // decoders and cache (windows built on real files); by default a model
    // loads no photo and its tests say when the first one appeared.
    void useProgramPhotos() {
        services.photos = ModelServices::standardPhotos();
        ModelServices::defaults().photos = services.photos;
    }

    // Lets background results come back (waits on threads, not on timings).
    template <typename Predicate>
    static bool settle(Predicate predicate) {
        return QTest::qWaitFor(predicate, 10000);
    }
    // Waits until the file commands given to the model so far have been applied.
    static void settleFiles(ViewerModel& model) {
        ASSERT_TRUE(settle([&model] { return !model.fileJobsRunning(); }));
    }
    // Opens the name field, types the text, presses Return and waits for the rename.
    static void renameCurrent(ViewerModel& model, const QString& text) {
        model.beginRename();
        model.updateRenameDraft(text);
        model.submitRename();
        settleFiles(model);
    }
    static void binCurrent(ViewerModel& model) {
        model.moveCurrentToBin();
        settleFiles(model);
    }
    // Once the listing threads are done, waits until what they posted has been
    // delivered: a marker posted after their answers runs after them. Answers
    // that post again (a queued render) are followed for a few rounds. A test
    // that then asserts that nothing happened knows the answers arrived.
    void drain() {
        EXPECT_TRUE(test::waitForBackgroundWork());
        for (int round = 0; round < kDrainRounds; ++round) {
            auto delivered = std::make_shared<bool>(false);
            QMetaObject::invokeMethod(qApp, [delivered] { *delivered = true; }, Qt::QueuedConnection);
            EXPECT_TRUE(QTest::qWaitFor([&] { return *delivered; }, kDrainDeadlineMs)) << "posted events not delivered";
        }
    }
    static constexpr int kDrainRounds = 5;
    static constexpr int kDrainDeadlineMs = 10000;

    ManualClock clock;
    TestPreferences preferences;
    ScanControl scans;
    FakeThumbnails thumbnails;
    ModelServices services;
    QStringList swept;
    QStringList remembered;
    QStringList askedAbout;
    std::function<void(UnsavedEditsAnswer)> pendingAnswer;
    // Each prefetch wish, in order.
    QList<QStringList> prefetched;
    // Every player made, with its file; owned by its session.
    QList<std::pair<QString, QPointer<FakeVideoPlayer>>> players;
    bool applicationActive = true;
    bool reduceMotion = false;

private:
    ModelServices m_savedDefaults;
};

}  // namespace test
}  // namespace glimra
