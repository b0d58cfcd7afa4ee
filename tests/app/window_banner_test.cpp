// The bar hung from the top of a viewer window: the update bar before the
// default-app offer bar, each gone the moment what it shows is cleared, the
// toasts hanging below it, and the "Copied" feedback.

#include "app/window_banner.h"

#include <QTest>

#include "model/model_test_support.h"
#include "platform/announcer.h"
#include "platform/preferences.h"
#include "settings/default_offer_record.h"
#include "settings/updates.h"
#include "settings/views/default_offer_bar.h"
#include "settings/views/update_bar.h"
#include "settings/views/bar_push_button.h"
#include "settings/views/bar_link_button.h"
#include "ui/viewer/root_view.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {
namespace {

using Access = ViewerModelTestAccess;

// Each test runs a real WindowBanner against a shown RootView and a model holding one small photo.
// Tests change the model's default offer or call Updates, then look at which bar the view carries
// as its banner and how high it is. Clicks on the bar's buttons go back through the same model,
// Updates and preferences, so a test can follow an answer to its stored result. Time comes from
// the test clock and moves only when a test advances it.
class WindowBannerTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        useProgramPhotos();
        photo = dir.writeImage(QStringLiteral("a.png"), 8, 8);
        model = makeModel();
        Access::setListQuietly(*model, {photo}, 0);
        root = std::make_unique<RootView>(model.get(), false);
        root->resize(900, 600);
        root->show();
        UpdateServices updateServices;
        updateServices.clock = &clock;
        updateServices.preferences = &preferences.preferences();
        updates = std::make_unique<Updates>(updateServices);
        WindowBannerServices services;
        services.updates = updates.get();
        services.preferences = &preferences.preferences();
        services.appearance = &sharedAppearance();
        // Stands in for the program's accept step: it notes the format and clears the offer, which
        // is what lets the bar go. It reads the offer without a check, so one must be set when it
        // runs.
        services.acceptDefaultOffer = [this](ViewerModel& m) {
            accepted.append(*m.defaultOffer());
            m.setDefaultOffer(std::nullopt);
        };
        banner = new WindowBanner(view(), model.get(), services);
    }
    // The view goes first because the root and the banner were given plain pointers to the model
    // and to Updates; the base class tears down after all three.
    void TearDown() override {
        root.reset();
        updates.reset();
        model.reset();
        ModelTest::TearDown();
    }
    ViewerView* view() const { return root->viewer(); }
    // Null both when no banner is up and when it is a bar of another type, so one ASSERT_TRUE
    // checks presence and kind together.
    template <typename Bar>
    Bar* shown() const { return qobject_cast<Bar*>(view()->banner()); }

    test::TempDir dir;
    QString photo;
    std::unique_ptr<ViewerModel> model;
    std::unique_ptr<RootView> root;
    std::unique_ptr<Updates> updates;
    WindowBanner* banner = nullptr;
    QList<DefaultOfferFormat> accepted;
};

TEST_F(WindowBannerTest, TheUpdateBarWinsAndSkippingItRevealsTheOffer) {
    EXPECT_EQ(view()->banner(), nullptr);
    EXPECT_EQ(view()->bannerHeight(), 0);

    // The offer is set before the update, so the update bar's lead can't come from arriving first.
    // It isn't set again after the skip: it has to survive behind the update bar.
    model->setDefaultOffer(DefaultOfferFormat::jpeg);
    updates->showBar(QStringLiteral("2.0"), std::nullopt);
    ASSERT_TRUE(shown<UpdateBar>());
    EXPECT_EQ(banner->kind(), WindowBanner::Kind::update);
    EXPECT_EQ(view()->bannerHeight(), view()->banner()->height());
    EXPECT_GT(view()->bannerHeight(), 0);
    EXPECT_EQ(view()->banner()->width(), view()->width());

    QTest::mouseClick(shown<UpdateBar>()->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(shown<DefaultOfferBar>());
    EXPECT_EQ(shown<DefaultOfferBar>()->format(), DefaultOfferFormat::jpeg);
    EXPECT_EQ(preferences->value(prefs::updateBarSkippedVersion), QStringLiteral("2.0"));
}

TEST_F(WindowBannerTest, TheOfferBarsAnswersTakeItDown) {
    const struct {
        const char* name;
        std::function<void(DefaultOfferBar&)> press;
        bool accepted;
        bool neverAgain;
    } cases[] = {
        {"Make Default", [](DefaultOfferBar& bar) { QTest::mouseClick(bar.makeDefaultButton(), Qt::LeftButton); },
         true, false},
        {"Not Now", [](DefaultOfferBar& bar) { QTest::mouseClick(bar.notNowButton(), Qt::LeftButton); }, false,
         false},
        {"Don't Ask Again",
         [](DefaultOfferBar& bar) { QTest::mouseClick(bar.dontAskAgainButton(), Qt::LeftButton); }, false, true},
    };
    // The stored offer record isn't cleared between rounds, so the order of the cases matters:
    // "Don't Ask Again" comes last, as its two or more ignores would still count in a later round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture, so the entry from "Make Default" would otherwise make
        // the later answers look accepted.
        accepted.clear();
        model->setDefaultOffer(DefaultOfferFormat::png);
        DefaultOfferBar* bar = shown<DefaultOfferBar>();
        ASSERT_TRUE(bar);
        c.press(*bar);
        EXPECT_FALSE(model->defaultOffer());
        EXPECT_EQ(view()->banner(), nullptr);
        EXPECT_EQ(view()->bannerHeight(), 0);
        EXPECT_EQ(!accepted.isEmpty(), c.accepted);
        // Never again: the format counts as ignored for good.
        EXPECT_EQ(offerRecord(DefaultOfferFormat::png, preferences.preferences()).ignores >= 2, c.neverAgain);
    }
}

TEST_F(WindowBannerTest, CopiedIsSpokenAndShownOutsideASlideshow) {
    sharedAnnouncer().setSink(test::spokenSentences());
    sharedAnnouncer().setClock(clock);
    test::spokenSentences().posted.clear();
    view()->showCopiedToast();
    ASSERT_TRUE(model->toast());
    EXPECT_EQ(model->toast()->text, QStringLiteral("Copied"));
    EXPECT_EQ(model->toast()->symbol, QStringLiteral("checkmark.circle.fill"));
    EXPECT_FALSE(model->toast()->isError);
    // One advance serves both checks: the toast runs out, and the announcement is in the sink by
    // the time it is read below.
    clock.advance(2.0);
    EXPECT_FALSE(model->toast());

    EXPECT_EQ(test::spokenSentences().posted, QStringList({"Copied"}));

    // Only spoken during a slideshow.
    Access::setSlideshow(*model, true);
    // The posted list keeps its first entry, so a second "Copied" proves this call spoke although
    // no toast was set.
    view()->showCopiedToast();
    EXPECT_FALSE(model->toast());
    clock.advance(1.0);
    EXPECT_EQ(test::spokenSentences().posted, QStringList({"Copied", "Copied"}));
    // The announcer is shared beyond this test, so it must not be left with the fixture's clock.
    sharedAnnouncer().setClock(systemClock());
}

}  // namespace
}  // namespace glimra
