/*
 * Checks the way from a progress report to the line of text shown for it. The sink holds one
 * unread value, which take() hands over once and close() discards for good. OpenProgress merges
 * incoming values into its current one and signals when the result differs. The text helpers turn
 * a value into wording whose digits are grouped by the default locale.
 */
#include "media/scan_progress.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace glimra {
namespace {

using Stage = ScanProgress::Stage;

TEST(ProgressSink, TakesOnlyTheLatestAndNothingAfterClose) {
    ProgressSink sink;
    EXPECT_FALSE(sink.take());
    sink.post({Stage::listing, 100, std::nullopt, 0});
    sink.post({Stage::listing, 200, std::nullopt, 0});
    EXPECT_EQ(sink.take(), (ScanProgress{Stage::listing, 200, std::nullopt, 0}));
    EXPECT_FALSE(sink.take());  // already read

    sink.post({Stage::listing, 300, std::nullopt, 0});
    sink.close();  // an unread value is dropped at closing
    EXPECT_FALSE(sink.take());
    sink.post({Stage::listing, 400, std::nullopt, 0});
    EXPECT_FALSE(sink.take());
    EXPECT_TRUE(sink.isClosed());
}

// The stage comes from the incoming value, while the two counts keep the larger number. A missing
// total leaves the known one, here 500. The last field is then capped by the total: max(50, 10)
// gives 50, which the new total lowers to 10, while the second field stays at 50.
TEST(OpenProgress, MergeRules) {
    const struct Case {
        const char* name;
        ScanProgress current;
        ScanProgress incoming;
        ScanProgress expected;
    } cases[] = {
        {"stage goes back, counts do not", {Stage::details, 500, 500, 200}, {Stage::listing, 300, std::nullopt, 0},
         {Stage::listing, 500, 500, 200}},
        {"done lowered to a smaller total", {Stage::details, 50, 100, 50}, {Stage::sorting, 10, 10, 10},
         {Stage::sorting, 50, 10, 10}},
        {"grows", {Stage::listing, 100, std::nullopt, 0}, {Stage::details, 250, 250, 100},
         {Stage::details, 250, 250, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenProgress progress;
        progress.setValue(c.current);
        progress.apply(c.incoming);
        EXPECT_EQ(progress.value(), c.expected);
    }
}

TEST(OpenProgress, EqualMergePublishesNothing) {
    OpenProgress progress;
    progress.setValue({Stage::details, 50, 100, 50});
    QSignalSpy spy(&progress, &OpenProgress::valueChanged);
    // 40 and 20 are both below the current 50, so the merge gives the old value again and no
    // signal goes out. The 60 further down does raise the last field.
    progress.apply({Stage::details, 40, 100, 20});
    EXPECT_EQ(spy.count(), 0);
    progress.apply({Stage::details, 50, 100, 60});
    EXPECT_EQ(spy.count(), 1);
}

TEST(ProgressTexts, Lines) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(progressCountText({Stage::listing, 1, std::nullopt, 0}), QStringLiteral("1 photos found"));
    EXPECT_EQ(progressCountText({Stage::details, 3400, 3400, 1200}), QStringLiteral("1,200 of 3,400 photos"));
    EXPECT_EQ(formattedCount(12345), QStringLiteral("12,345"));
    EXPECT_EQ(progressStageText(false, QStringLiteral("beach.jpg"), Stage::listing),
              QStringLiteral("Opening \u201Cbeach.jpg\u201D."));
    EXPECT_EQ(progressStageText(false, QStringLiteral("beach.jpg"), Stage::details),
              QStringLiteral("Opening \u201Cbeach.jpg\u201D."));
    EXPECT_EQ(progressStageText(true, QStringLiteral("Trip"), Stage::listing),
              QStringLiteral("Reading \u201CTrip\u201D. Big folders can take a moment."));
    EXPECT_EQ(progressStageText(true, QStringLiteral("Trip"), Stage::sorting), QStringLiteral("Sorting\u2026"));
    EXPECT_EQ(progressStageText(true, QStringLiteral("Trip"), Stage::firstImage),
              QStringLiteral("Opening the first photo\u2026"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formattedCount(12345), QStringLiteral("12.345"));
    // The default locale belongs to the whole process; left on German, it would change the numbers
    // in tests that run later.
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace glimra
