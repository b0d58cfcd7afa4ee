/*
 * Checks when the window offers to make the app the default viewer for the shown photo's format,
 * and when it keeps quiet. A test puts a photo in the model's list, moves a fake clock forward and
 * reads the offer, so no real time passes. Two things outlive a single model: a flag for the whole
 * run, which allows one offer among all windows, and the records kept in the preferences. State
 * that should prevent an offer is set before the photo is shown.
 */
#include <QSignalSpy>

#include "model_test_support.h"
#include "edit/crop_session.h"
#include "edit/markup_session.h"
#include "settings/default_offer_record.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

class DefaultOfferTest : public test::ModelTest {
protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        // The flag belongs to the process and not to a model, so it is cleared before and after
        // each test; left set, it would silence the offers of later tests.
        Access::forgetOfferShownThisRun();
        // Both answers are looked up in the fixture when asked, so a test can change them after
        // the model is made.
        services.isDefaultViewer = [this](ContentType type) { return defaultTypes.contains(type); };
        services.runsFromMountedVolume = [this] { return onVolume; };
    }
    void TearDown() override {
        Access::forgetOfferShownThisRun();
        test::ModelTest::TearDown();
    }

    // Shows the named file of a two-photo folder.
    static void show(ViewerModel& model, const QString& name) {
        // The named file is the current one. The paths are only names: nothing is written to disk.
        Access::setList(model, {QStringLiteral("/p/") + name, QStringLiteral("/p/other.png")}, 0);
    }

    QList<ContentType> defaultTypes;
    bool onVolume = false;
};

TEST_F(DefaultOfferTest, APhotoOnScreenForASecondIsOfferedOnceInARun) {
    auto model = makeModel();
    show(*model, QStringLiteral("a.jpg"));
    // Stops just short of the delay and then adds the missing 0.1, which pins the offer to the
    // delay itself.
    clock.advance(ViewerModel::kOfferDelaySeconds - 0.1);
    EXPECT_EQ(model->defaultOffer(), std::nullopt);
    clock.advance(0.1);
    EXPECT_EQ(model->defaultOffer(), DefaultOfferFormat::jpeg);
    EXPECT_TRUE(ViewerModel::offerShownThisRun());
    // The showing counts as one ignore, in this launch.
    const DefaultOfferRecord record = offerRecord(DefaultOfferFormat::jpeg, preferences.preferences());
    EXPECT_EQ(record.ignores, 1);
    EXPECT_EQ(record.lastOfferedSession, 1);

    // The bar stays while the user moves on; no other window offers in this run.
    model->setDefaultOffer(std::nullopt);
    auto second = makeModel();
    show(*second, QStringLiteral("b.gif"));
    clock.advance(5);
    EXPECT_EQ(second->defaultOffer(), std::nullopt);
}

TEST_F(DefaultOfferTest, AFileFromOutsideIsConsideredSoonerAndALeftOneNotAtAll) {
    auto model = makeModel();
    model->setNextShowIsFromOutside(true);
    show(*model, QStringLiteral("a.png"));
    // Showing a photo uses the mark up, so it speeds up a single offer and not those of the photos
    // after it.
    EXPECT_FALSE(model->nextShowIsFromOutside());
    clock.advance(ViewerModel::kOfferDelayFromOutsideSeconds);
    EXPECT_EQ(model->defaultOffer(), DefaultOfferFormat::png);

    // Browsing: each new photo restarts the wait; the one left is dropped.
    Access::forgetOfferShownThisRun();
    auto browsing = makeModel();
    show(*browsing, QStringLiteral("a.webp"));
    // By the second check 1.2 seconds have passed since a.webp appeared but only 0.6 since b.heic,
    // so nothing is offered. Another 0.4 completes the second for b.heic, and the offer names its
    // format.
    clock.advance(0.6);
    Access::setList(*browsing, {QStringLiteral("/p/a.webp"), QStringLiteral("/p/b.heic")}, 1);
    clock.advance(0.6);
    EXPECT_EQ(browsing->defaultOffer(), std::nullopt);
    clock.advance(0.4);
    EXPECT_EQ(browsing->defaultOffer(), DefaultOfferFormat::heic);
}

// The cases named a.jpg would be offered without their setUp, as the first test shows, so the
// missing offer is due to the state each one sets.
TEST_F(DefaultOfferTest, NothingIsOfferedWhileTheUserIsBusyOrTheFormatIsNotOffered) {
    const struct Case {
        const char* what;
        QString name;
        std::function<void(ViewerModel&, test::FakeModelWindow&)> setUp;
    } cases[] = {
        {"already the default", QStringLiteral("a.jpg"), [this](auto&, auto&) { defaultTypes = {ContentType::jpeg}; }},
        {"run from a mounted volume", QStringLiteral("a.jpg"), [this](auto&, auto&) { onVolume = true; }},
        {"a format never offered", QStringLiteral("a.svg"), [](auto&, auto&) {}},
        {"a raw photo", QStringLiteral("a.dng"), [](auto&, auto&) {}},
        {"declined for good", QStringLiteral("a.jpg"),
         [this](auto&, auto&) { recordOfferNeverAgain(DefaultOfferFormat::jpeg, preferences.preferences()); }},
        {"a slideshow", QStringLiteral("a.jpg"), [](auto& m, auto&) { Access::setSlideshow(m, true); }},
        {"a crop", QStringLiteral("a.jpg"),
         [](auto& m, auto&) { Access::setCropSession(m, new CropSession(QSizeF(10, 10))); }},
        {"markup", QStringLiteral("a.jpg"), [](auto& m, auto&) { Access::setMarkupSession(m, new MarkupSession); }},
        {"a rename", QStringLiteral("a.jpg"), [](auto& m, auto&) { Access::setRenameDraft(m, QStringLiteral("b")); }},
        {"full screen", QStringLiteral("a.jpg"), [](auto&, auto& w) { w.fullScreen = true; }},
        {"a toast", QStringLiteral("a.jpg"), [](auto& m, auto&) { m.showToast(QStringLiteral("Copied"), {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These three live in the fixture and would carry over: a format declined for good in one
        // case would make the later a.jpg cases pass for the wrong reason.
        defaultTypes.clear();
        onVolume = false;
        preferences->remove(prefs::defaultOfferRecords);
        auto model = makeModel();
        test::FakeModelWindow window;
        model->setWindow(&window);
        c.setUp(*model, window);
        show(*model, c.name);
        clock.advance(ViewerModel::kOfferDelaySeconds);
        EXPECT_EQ(model->defaultOffer(), std::nullopt);
        // Holding back must not use up the run's one offer. It also keeps the next case
        // meaningful, since a set flag alone would prevent its offer.
        EXPECT_FALSE(ViewerModel::offerShownThisRun());
        // The window is declared after the model and so is destroyed before it; the model must let
        // go of it first.
        model->setWindow(nullptr);
    }
}

TEST_F(DefaultOfferTest, WithoutTheDesktopsAnswerNoOfferIsMade) {
    // With nobody to ask, the format is not taken for one that lacks a default: no answer means no
    // offer.
    services.isDefaultViewer = nullptr;
    auto model = makeModel();
    show(*model, QStringLiteral("a.jpg"));
    clock.advance(ViewerModel::kOfferDelaySeconds);
    EXPECT_EQ(model->defaultOffer(), std::nullopt);
}

}  // namespace
}  // namespace glimra
