// Rescan on activation: when a window looks at its folder again, the gates
// that hold it back, and how a result is folded into the list or dropped.

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "model/fake_model_window.h"
#include "model/model_test_support.h"
#include "platform/announcer.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// Drives a folder rescan from both ends: real changes on disk are picked up through
// rescanIfNeeded, and hand-built FolderRescan results go straight to applyRescan, so a stale one
// can be tried without racing a background scan. Each test starts from an open folder listing a, c
// and e with a as the current file. Uptimes are passed in as plain numbers, so no test waits for
// the gap between rescans to pass. A result is compared with the model as it is now, which is why
// the order of building, altering and applying one matters.
class RescanTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        sharedAnnouncer().setSink(test::spokenSentences());
        // The gaps in the names leave room for a later b or d, so a new file has to be sorted in
        // and not merely appended.
        a = dir.write("a.jpg");
        c = dir.write("c.jpg");
        e = dir.write("e.jpg");
        model = makeModel();
        model->setWindow(&window);
        model->open({dir.path()});
        ASSERT_TRUE(settle([&] { return !model->scanInFlight(); }));
        // Reported by hand, so the tests need not wait for a photo to load.
        model->firstImageDidAppear();
        ASSERT_EQ(model->files(), (QStringList{a, c, e}));
        // Drops what opening the folder spoke; the tests then judge their own sentences.
        test::spokenSentences().posted.clear();
    }
    void TearDown() override {
        model.reset();
        ModelTest::TearDown();
    }

    // Starts a rescan at the uptime and waits for its result to be applied.
    bool rescanAt(double now) {
        // False means a gate refused and nothing was started, so a caller can assert on the gate
        // and the finished rescan in one go.
        if (!model->rescanIfNeeded(now)) return false;
        EXPECT_TRUE(settle([&] { return !model->rescanRunning(); }));
        return true;
    }

    // Takes snapshot and shown from the model as it stands, so the result fits until the test
    // alters it or the model moves on. The caller sets added, changedOnDisk or folderUnavailable
    // itself.
    FolderRescan result(QStringList files) const {
        FolderRescan r;
        r.snapshot = model->allFiles();
        r.shown = model->currentURL();
        r.files = std::move(files);
        return r;
    }

    test::TempDir dir;
    // Declared before the model, which keeps a pointer to it, so it is destroyed after the model.
    test::FakeModelWindow window;
    std::unique_ptr<ViewerModel> model;
    QString a, c, e;
};

TEST_F(RescanTest, ChangesOnDiskReachTheListOnceEveryGap) {
    const QString b = dir.write("b.jpg");
    QFile::remove(e);
    // b is on disk but not yet listed, so the step goes from a to c.
    model->step(+1);
    test::spokenSentences().posted.clear();

    ASSERT_TRUE(rescanAt(100));
    // The new file at its sorted place, the deleted one gone; the current file
    // stays current and nothing is spoken.
    EXPECT_EQ(model->allFiles(), (QStringList{a, b, c}));
    EXPECT_EQ(model->files(), (QStringList{a, b, c}));
    EXPECT_EQ(model->currentURL(), c);
    EXPECT_TRUE(test::spokenSentences().posted.isEmpty());

    // Within 5 s of that start nothing rescans; at 5 s it does again.
    const QString d = dir.write("d.jpg");
    // The last start was at 100, so these are 1 s and 4.9 s after it; the call at 105 is exactly 5
    // s after and already passes.
    EXPECT_FALSE(model->rescanIfNeeded(101));
    EXPECT_FALSE(model->rescanIfNeeded(104.9));
    EXPECT_EQ(model->allFiles().size(), 3);
    ASSERT_TRUE(rescanAt(105));
    EXPECT_EQ(model->allFiles(), (QStringList{a, b, c, d}));
}

TEST_F(RescanTest, TheCurrentFileStaysWhenItIsDeleted) {
    QFile::remove(a);
    ASSERT_TRUE(rescanAt(100));
    // a stays listed although its file is gone, because it is the current one; the e deleted in
    // the test above was not current and left the list.
    EXPECT_EQ(model->allFiles(), (QStringList{a, c, e}));
    EXPECT_EQ(model->currentURL(), a);
}

TEST_F(RescanTest, ComingBackToTheProgramRescans) {
    const QString b = dir.write("b.jpg");
    // The rescan is started by Qt's signal and not by a call that takes an uptime, so the
    // fixture's clock is moved on instead.
    clock.advance(10);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Checked without settling: the rescan has to start while the signal is being emitted.
    EXPECT_TRUE(model->rescanRunning());
    ASSERT_TRUE(settle([&] { return model->allFiles().contains(b); }));
}

TEST_F(RescanTest, TheGatesHoldARescanBack) {
    // Each case closes one gate and opens it again at the same uptime, so the refusal can come
    // from that gate alone. The rescan case starts at 50 and is checked at 130, well past the 5 s
    // gap, which leaves the running rescan as the reason.
    const struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void()> unset;
    } cases[] = {
        {"a sheet on the window", [&] { window.sheet = true; }, [&] { window.sheet = false; }},
        {"an in-window dialog", [&] { model->present(DialogSpec{.title = "Rename?", .primaryTitle = "OK"}); },
         [&] { model->setDialog(std::nullopt); }},
        {"an open awaited", [&] { model->setAwaitingOpen(true); }, [&] { model->setAwaitingOpen(false); }},
        {"another rescan running", [&] { ASSERT_TRUE(model->rescanIfNeeded(50)); },
         [&] { ASSERT_TRUE(settle([&] { return !model->rescanRunning(); })); }},
    };
    double now = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_FALSE(model->shouldRescan(now));
        EXPECT_FALSE(model->rescanIfNeeded(now));
        c.unset();
        // Open again, and far enough from any earlier start.
        EXPECT_TRUE(model->shouldRescan(now));
        now += 10;
    }

    // A folder being listed.
    scans.hold();
    // The held scan keeps the listing in flight for the check; releasing it afterwards lets the
    // open finish before the test goes on.
    model->open({dir.path()});
    EXPECT_FALSE(model->shouldRescan(now));
    scans.releaseAll();
    ASSERT_TRUE(settle([&] { return !model->scanInFlight(); }));

    // No folder at all.
    auto empty = makeModel();
    EXPECT_FALSE(empty->shouldRescan(now));
    EXPECT_FALSE(empty->rescanIfNeeded(now));
}

TEST_F(RescanTest, AResultThatNoLongerFitsIsDropped) {
    const QString b = dir.file("b.jpg");
    // Every case spoils one thing in a result that would otherwise add b. Removing the last
    // snapshot entry leaves {a, c} against the model's {a, c, e}. The last case keeps b in files
    // but empties added, and the list still must not change.
    const struct Case {
        const char* name;
        std::function<void(FolderRescan&)> change;
    } cases[] = {
        {"the list changed meanwhile", [&](FolderRescan& r) { r.snapshot.removeLast(); }},
        {"the user moved on", [&](FolderRescan& r) { r.shown = c; }},
        {"the folder came back", [&](FolderRescan& r) { r.folderUnavailable = true; }},
        {"nothing came, went or changed", [&](FolderRescan& r) { r.added.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop variable hides the fixture's c, hence this->c. The result is built anew on each
        // pass, so one case's change does not reach the next.
        FolderRescan r = result({a, b, this->c, e});
        r.added = {b};
        c.change(r);
        model->applyRescan(r);
        EXPECT_EQ(model->allFiles(), (QStringList{a, this->c, e}));
        EXPECT_EQ(model->contentVersion(), 0);
        EXPECT_FALSE(model->toast());
    }
    // The same result while a dialog is open.
    model->present(DialogSpec{.title = "Rename?", .primaryTitle = "OK"});
    // Nothing in this result is spoiled, so the open dialog alone makes it drop.
    FolderRescan r = result({a, b, c, e});
    r.added = {b};
    model->applyRescan(r);
    EXPECT_EQ(model->allFiles().size(), 3);
}

TEST_F(RescanTest, ARewrittenFileIsDrawnAgainAndPinnedCopiesStayBehindTheirOriginals) {
    // The names are the same as before; changedOnDisk alone raises the content version from 0 to
    // 1.
    FolderRescan rewritten = result({a, c, e});
    rewritten.changedOnDisk = true;
    model->applyRescan(rewritten);
    EXPECT_EQ(model->contentVersion(), 1);
    EXPECT_EQ(model->allFiles(), (QStringList{a, c, e}));

    // By name this copy sorts last, so its place right after a can only come from the pin.
    const QString copy = dir.file("z copy.jpg");
    ViewerModelTestAccess::appendToAll(*model, copy);
    ViewerModelTestAccess::pinCopy(*model, copy, a);
    model->applySearchFilter();
    const QString b = dir.file("b.jpg");
    // Built after the copy was appended, since an earlier snapshot would no longer match the list
    // and the result would be dropped. Its files end with the copy, and applying it moves the copy
    // up behind a.
    FolderRescan added = result({a, b, c, e, copy});
    added.added = {b};
    model->applyRescan(added);
    EXPECT_EQ(model->allFiles(), (QStringList{a, copy, b, c, e}));
    EXPECT_EQ(model->currentURL(), a);
}

// The open info panel follows a rewrite of the shown file like the photo does;
// a closed one reads nothing.
TEST_F(RescanTest, ARewrittenFileRefreshesTheOpenInfoPanel) {
    // Replaces the file from SetUp with a real image whose size the panel can read.
    dir.writeImage("a.jpg", 40, 30);
    model->toggleInfoPanel(true);
    // Empty until the panel holds info for a, so it can be polled while the read is running.
    const auto shownSize = [&]() -> QString {
        const std::optional<PhotoInfo>& info = model->photoInfo()->info();
        if (model->photoInfo()->photo() != a || !info) return {};
        for (const PhotoInfoSection& section : info->sections) {
            for (const PhotoInfoRow& row : section.rows) {
                if (row.label == QStringLiteral("Dimensions")) return row.value;
            }
        }
        return {};
    };
    // The space after the number keeps a width such as 400 from matching.
    ASSERT_TRUE(settle([&] { return shownSize().startsWith(QStringLiteral("40 ")); })) << shownSize().toStdString();

    dir.writeImage("a.jpg", 64, 48);
    FolderRescan rewritten = result({a, c, e});
    rewritten.changedOnDisk = true;
    model->applyRescan(rewritten);
    ASSERT_TRUE(settle([&] { return shownSize().startsWith(QStringLiteral("64 ")); })) << shownSize().toStdString();

    model->toggleInfoPanel(false);
    dir.writeImage("a.jpg", 20, 10);
    rewritten.changedOnDisk = true;
    model->applyRescan(rewritten);
    // Lets queued work run first, so a read started by the closed panel would show up in the
    // checks below.
    drain();
    EXPECT_FALSE(model->photoInfo()->isReading());
    EXPECT_TRUE(shownSize().startsWith(QStringLiteral("64 ")));
}

TEST_F(RescanTest, AFolderThatHasGoneEmptiesTheWindow) {
    model->step(-1);
    test::spokenSentences().posted.clear();
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    // The gates still let the rescan start; that the folder is gone comes out in its result.
    // Unlike a single deleted file, the current one is not kept here.
    ASSERT_TRUE(rescanAt(100));
    EXPECT_TRUE(model->allFiles().isEmpty());
    EXPECT_TRUE(model->files().isEmpty());
    EXPECT_EQ(model->currentURL(), std::nullopt);
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text, "This folder is no longer available");
    EXPECT_TRUE(model->toast()->isError);
    // Asserted first because last() must not be called on an empty list.
    ASSERT_FALSE(test::spokenSentences().posted.isEmpty());
    EXPECT_EQ(test::spokenSentences().posted.last(), "This folder is no longer available");
}

}  // namespace
}  // namespace glimra
