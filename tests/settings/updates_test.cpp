/*
 * Tests the updater from its configuration and feed parsing up to the swap of a running AppImage.
 * The parsing tests call free functions; the rest build an Updates object on an UpdateRig, which
 * supplies a local HTTP server, a manual clock, a signing key and a temporary folder. Time passes
 * for the updater when a test advances the clock, while network answers need the real event loop,
 * so tests alternate between advancing and waiting on signals. Results are read from the
 * controller's signals, the bar state, the server's request counts and the addresses and paths the
 * rig records. The rig must outlive the updater, which holds pointers and callbacks into it.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "local_http_server.h"
#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "settings/updates.h"
#include "signing_key.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

using test::LocalHttpServer;

// Real milliseconds, not manual clock time: the upper limit for answers that come over the local
// socket. A passing wait returns as soon as its condition holds.
constexpr int kWaitMs = 10000;
const QString kFeed = QStringLiteral("/feed.json");
const QString kDownload = QStringLiteral("/Glimra.AppImage");
// The base64 text of a key with the accepted length. The cases below derive bad keys from it by
// cutting, splitting or replacing it.
const QString kGoodKey = QStringLiteral("11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=");

// Each row changes one thing from a valid pair, so a failure names the rule that broke. Keys of
// 31, 32 and 33 bytes all encode to 44 base64 characters, so the length check has to look at the
// decoded bytes and not at the text.
TEST(Updates, ConfigurationMustBeRealAndSafe) {
    struct Case {
        const char* name;
        QString feed;
        QString key;
        bool valid;
    };
    const QString feed = QStringLiteral("https://updates.orvanstudio.com/glimra/feed.json");
    const Case cases[] = {
        {"a real https feed and key", feed, kGoodKey, true},
        {"plain http to localhost", "http://localhost:8080/feed.json", kGoodKey, true},
        {"plain http to 127.0.0.1", "http://127.0.0.1/feed.json", kGoodKey, true},
        {"plain http to a private address", "http://192.168.1.10/feed.json", kGoodKey, false},
        {"plain http elsewhere", "http://updates.orvanstudio.com/feed.json", kGoodKey, false},
        {"schemes are compared as written", "HTTPS://updates.orvanstudio.com/feed.json", kGoodKey, false},
        {"hosts are compared as written", "http://LOCALHOST/feed.json", kGoodKey, false},
        {"another scheme", "ftp://updates.orvanstudio.com/feed.json", kGoodKey, false},
        {"no host", "https:///feed.json", kGoodKey, false},
        {"not an address", "feed.json", kGoodKey, false},
        {"an empty feed", "", kGoodKey, false},
        {"a placeholder feed", "https://updates.EXAMPLE.org/feed.json", kGoodKey, false},
        {"an .invalid host", "https://updates.orvanstudio.invalid", kGoodKey, false},
        {"an .invalid/ host", "https://updates.orvanstudio.invalid/feed.json", kGoodKey, false},
        {"a change-me feed", "https://Change-Me.orvanstudio.com/feed.json", kGoodKey, false},
        {"a change_me key", feed, "CHANGE_ME", false},
        {"an empty key", feed, "", false},
        {"a 31-byte key", feed, QString::fromLatin1(QByteArray(31, 'k').toBase64()), false},
        {"a 33-byte key", feed, QString::fromLatin1(QByteArray(33, 'k').toBase64()), false},
        {"a key with a line break", feed, kGoodKey.left(20) + "\n" + kGoodKey.mid(20), false},
        {"a key without its padding", feed, kGoodKey.chopped(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUpdateConfigurationValid({c.feed, c.key}), c.valid);
    }
    // The word counts as a placeholder in the host, as in ".invalid", but not as an ordinary path
    // segment, so a real feed stored under "/invalid/" is still accepted.
    EXPECT_FALSE(isPlaceholderValue("https://updates.orvanstudio.com/invalid/feed.json"));
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty expected
// bytes also catches a missing file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray feedJson(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

// A feed the parser accepts, from which the cases change one field at a time. Its signature is
// just 64 equal bytes: parsing checks the form of a signature, and whether it matches the download
// is decided at install time.
QJsonObject goodFeed() {
    return {{"version", "2.0"},
            {"releaseNotes", "https://orvanstudio.com/glimra/2.0"},
            {"download", "https://orvanstudio.com/glimra/Glimra-2.0.AppImage"},
            {"length", 1234},
            {"signature", QString::fromLatin1(QByteArray(64, 's').toBase64())}};
}

TEST(Updates, FeedIsReadStrictly) {
    struct Case {
        const char* name;
        const char* field;
        // Undefined means the field is taken out of the feed; other values replace it. The row
        // with an empty field name leaves the feed as it is and ignores the value.
        QJsonValue value;
        bool readable;
    };
    const Case cases[] = {
        {"a good feed", "", {}, true},
        {"no release notes", "releaseNotes", QJsonValue::Undefined, true},
        {"a version that does not parse", "version", "2.0 beta", false},
        {"an empty version", "version", "", false},
        {"a version with a gap", "version", "2..1", false},
        {"a number for a version", "version", 2, false},
        {"a download over plain http", "download", "http://orvanstudio.com/Glimra.AppImage", false},
        {"a download over ftp", "download", "ftp://orvanstudio.com/Glimra.AppImage", false},
        {"no length", "length", QJsonValue::Undefined, false},
        {"a zero length", "length", 0, false},
        {"a fractional length", "length", 12.5, false},
        {"a length as text", "length", "1234", false},
        {"an absurd length", "length", 1e15, false},
        {"no signature", "signature", QJsonValue::Undefined, false},
        {"a short signature", "signature", QString::fromLatin1(QByteArray(63, 's').toBase64()), false},
        {"a signature with blanks", "signature", " " + QString::fromLatin1(QByteArray(64, 's').toBase64()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each row, so a change made for one case does not carry over into the
        // next.
        QJsonObject feed = goodFeed();
        if (*c.field) {
            if (c.value.isUndefined())
                feed.remove(c.field);
            else
                feed.insert(c.field, c.value);
        }
        const auto parsed = parseUpdateFeed(feedJson(feed));
        EXPECT_EQ(std::holds_alternative<UpdateOffer>(parsed), c.readable);
    }
    // "[1]" is valid JSON but not an object, and empty input is no JSON at all; both must give the
    // same failure as HTML. std::get throws if the parser returned an offer instead, which also
    // fails the test.
    for (const QByteArray& notJson : {QByteArray("<html>"), QByteArray("[1]"), QByteArray()}) {
        EXPECT_EQ(std::get<UpdateFailure>(parseUpdateFeed(notJson)), UpdateFailure::unreadableFeed);
    }

    // A release-notes address of another scheme costs only the link.
    for (const char* notes :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "https://", "smb://host/x"}) {
        SCOPED_TRACE(notes);
        QJsonObject feed = goodFeed();
        feed.insert("releaseNotes", notes);
        const auto parsed = parseUpdateFeed(feedJson(feed));
        ASSERT_TRUE(std::holds_alternative<UpdateOffer>(parsed));
        EXPECT_EQ(std::get<UpdateOffer>(parsed).releaseNotesURL, std::nullopt);
    }
}

TEST(Updates, VersionsCompareByNumber) {
    // Dereferences the parse result unchecked, so it is only for texts that are known to parse.
    const auto v = [](const char* text) { return *UpdateVersion::parse(text); };
    // As text "1.10" sorts before "1.9"; by number 10 is greater than 9. Missing parts count as
    // zero, which makes "2" equal to "2.0.0" and "0.1.1" greater than "0.1".
    EXPECT_LT(v("1.9").compare(v("1.10")), 0);
    EXPECT_EQ(v("2").compare(v("2.0.0")), 0);
    EXPECT_GT(v("0.1.1").compare(v("0.1")), 0);
    EXPECT_LT(v("0.1.0").compare(v("1")), 0);
    // Parsing takes the whole text or nothing: no prefix, sign, blank or empty part, and not five
    // parts. In "1.9999999999" the second part is beyond what 32 bits can hold, and it must be
    // refused rather than wrap to a small number.
    for (const char* bad : {"v2.0", "2.0.", ".2", "2.0.0.0.1", "-1", "1.9999999999", " 2.0"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(UpdateVersion::parse(bad), std::nullopt);
    }
}

// An updater with a local feed server, a manual clock and a key made here.
class UpdateRig {
public:
    // The initialisers rely on the order of the members below: the folder must exist before the
    // store is given a path in it, and the store before the preferences that use it.
    UpdateRig() : m_store(m_dir.file(QStringLiteral("settings.json"))), m_preferences(m_store) {}

    // Each call describes the same installation anew, so a test can build a second updater on the
    // same store and clock to play a later launch. With no AppImage path the updater has nothing
    // to replace. The callbacks capture the rig, and only record what they are given; no browser
    // opens and nothing restarts.
    UpdateServices services(const QString& appImage = {}) {
        UpdateServices s;
        s.clock = &clock;
        s.preferences = &m_preferences;
        s.configuration = {server.url(kFeed).toString(), key.publicKeyBase64()};
        // The version that offers are measured against: the tests serve "2.0" for an update and
        // "1.0" or less for none.
        s.currentVersion = QStringLiteral("1.0");
        s.cacheFolder = cacheFolder();
        s.appImagePath = appImage;
        s.releasePage = QUrl(QStringLiteral("https://orvanstudio.com/glimra"));
        s.openURL = [this](const QUrl& url) { opened.append(url); };
        s.restart = [this](const QString& path) { restarted.append(path); };
        return s;
    }

    // Serves a release whose download is the given bytes, signed with the test key.
    void serve(const char* version, const QByteArray& download = "new program",
               std::optional<QString> notes = QStringLiteral("https://orvanstudio.com/glimra/notes")) {
        // Signature and length are both taken from the bytes being served, so this release passes
        // verification.
        serveFeed(version, download, key.sign(download), download.size(), notes);
    }
    // Takes the signature and the length apart from the bytes, so that a test can announce
    // something the download does not keep. A later call or a later server answer for the same
    // path replaces what is set here.
    void serveFeed(const char* version, const QByteArray& download, const QByteArray& signature, qint64 length,
                   std::optional<QString> notes = std::nullopt) {
        QJsonObject feed{{"version", version},
                         {"download", server.url(kDownload).toString()},
                         {"length", length},
                         {"signature", QString::fromLatin1(signature.toBase64())}};
        // Without notes the field is left out altogether, rather than sent as an empty text.
        if (notes) feed.insert("releaseNotes", *notes);
        server.answer(kFeed, LocalHttpServer::body(feedJson(feed)));
        server.answer(kDownload, LocalHttpServer::body(download));
    }

    DefaultsStore& store() { return m_store; }
    QString cacheFolder() const { return m_dir.file(QStringLiteral("cache/Glimra/Updates")); }
    QString file(const QString& name) const { return m_dir.file(name); }
    QString write(const QString& name, const QByteArray& bytes) const { return m_dir.write(name, bytes); }

    test::ManualClock clock;
    LocalHttpServer server;
    test::SigningKey key;
    QList<QUrl> opened;
    QStringList restarted;

private:
    test::TempDir m_dir;
    DefaultsStore m_store;
    Preferences m_preferences;
};

// Runs the scheduled check that is due and waits for its answer.
void runScheduledCheck(UpdateRig& rig, Updates& updates, double seconds) {
    const int before = rig.server.requests(kFeed);
    rig.clock.advance(seconds);
    ASSERT_FALSE(updates.canCheckForUpdates()) << "no check started";
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates.canCheckForUpdates(); }, kWaitMs));
    ASSERT_EQ(rig.server.requests(kFeed), before + 1);
}

TEST(Updates, ScheduledFindShowsTheBarUntilThatVersionIsSkipped) {
    UpdateRig rig;
    rig.serve("2.0");
    {
        Updates updates(rig.services());
        ASSERT_NE(updates.controller(), nullptr);
        EXPECT_TRUE(updates.canCheckForUpdates());
        EXPECT_EQ(updates.bar(), UpdateBarState{});

        // The first check waits a moment after launch.
        rig.clock.advance(kFirstUpdateCheckDelaySeconds - 0.1);
        EXPECT_TRUE(updates.canCheckForUpdates());
        runScheduledCheck(rig, updates, 0.1);
        EXPECT_EQ(updates.bar(), (UpdateBarState{"2.0", QUrl("https://orvanstudio.com/glimra/notes")}));
        EXPECT_TRUE(updates.bar().showsNotesLink());

        updates.openNotes();
        EXPECT_EQ(rig.opened, QList<QUrl>{QUrl("https://orvanstudio.com/glimra/notes")});
        // Skipping does two things: it hides the bar and stores the version under this key, which
        // later checks and later launches compare with.
        updates.skip();
        EXPECT_EQ(updates.bar(), UpdateBarState{});
        EXPECT_EQ(rig.store().stringValue("UpdateBarSkippedVersion"), "2.0");

        // A day later the same version stays away; a newer one shows, without notes.
        QSignalSpy barChanges(&updates, &Updates::barChanged);
        runScheduledCheck(rig, updates, kUpdateCheckIntervalSeconds);
        EXPECT_EQ(barChanges.count(), 0);
        // Skipping covers one version only: "2.1" shows although "2.0" is skipped. The missing
        // notes must also clear the link left from the earlier offer.
        rig.serve("2.1", "newer program", std::nullopt);
        runScheduledCheck(rig, updates, kUpdateCheckIntervalSeconds);
        EXPECT_EQ(updates.bar(), (UpdateBarState{"2.1", std::nullopt}));
        EXPECT_FALSE(updates.bar().showsNotesLink());
    }

    // The skipped version is remembered across launches.
    rig.serve("2.0");
    // The first updater went away with its block, so only this one answers the clock. It knows of
    // the skip through the rig's store alone. "2.1" was shown but not skipped, so the stored
    // version is still "2.0".
    Updates nextLaunch(rig.services());
    runScheduledCheck(rig, nextLaunch, kUpdateCheckIntervalSeconds);
    EXPECT_EQ(nextLaunch.bar(), UpdateBarState{});
}

TEST(Updates, ChecksComeOncePerIntervalAcrossLaunches) {
    UpdateRig rig;
    rig.serve("1.0");
    {
        // The block ends the first launch an hour after its check. The time of that check has to
        // be kept outside the object, or the second launch would start again with the short first
        // delay.
        Updates updates(rig.services());
        runScheduledCheck(rig, updates, kFirstUpdateCheckDelaySeconds);
        rig.clock.advance(3600);
    }
    // Launched again an hour later: the next check comes a day after the last one.
    Updates updates(rig.services());
    // One second short of the interval: 3600 before the relaunch, then the interval less 3601. The
    // request count is still 1, and the final second brings the check due.
    rig.clock.advance(kUpdateCheckIntervalSeconds - 3600 - 1);
    EXPECT_TRUE(updates.canCheckForUpdates());
    EXPECT_EQ(rig.server.requests(kFeed), 1);
    runScheduledCheck(rig, updates, 1);
}

TEST(Updates, ACheckTheUserAsksForNeverShowsTheBar) {
    UpdateRig rig;
    rig.serve("2.0");
    Updates updates(rig.services());
    runScheduledCheck(rig, updates, kFirstUpdateCheckDelaySeconds);
    // The bar has to be up before the user acts, otherwise its disappearance below would prove
    // nothing.
    ASSERT_TRUE(updates.bar().version);

    QSignalSpy answers(updates.controller(), &UpdateController::userCheckFinished);
    QSignalSpy barChanges(&updates, &Updates::barChanged);
    // "Update" on the bar: the user turns to the updater, and the bar goes.
    updates.update();
    // Both effects are immediate: the bar is hidden and the check is running before the event loop
    // has turned once.
    EXPECT_EQ(updates.bar(), UpdateBarState{});
    EXPECT_FALSE(updates.canCheckForUpdates());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (answers.count()) == (1); }, kWaitMs));
    // Taking the signal out empties the spy, so each later wait for a count of 1 sees the next
    // answer and not an old one.
    auto result = answers.takeFirst().at(0).value<UpdateCheckResult>();
    EXPECT_EQ(result.kind, UpdateCheckResult::Kind::available);
    EXPECT_EQ(result.offer->version, "2.0");
    EXPECT_EQ(barChanges.count(), 1);  // hidden, never shown again
    EXPECT_TRUE(updates.canCheckForUpdates());

    // The rig runs version "1.0". The same version, an older one and "1", which equals "1.0" by
    // number, must all answer that nothing is newer.
    for (const char* version : {"1.0", "0.9", "1"}) {
        SCOPED_TRACE(version);
        rig.serve(version);
        updates.checkForUpdates();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (answers.count()) == (1); }, kWaitMs));
        EXPECT_EQ(answers.takeFirst().at(0).value<UpdateCheckResult>().kind, UpdateCheckResult::Kind::upToDate);
    }
    EXPECT_EQ(barChanges.count(), 1);
}

TEST(Updates, BadFeedsAreRefused) {
    struct Case {
        const char* name;
        LocalHttpServer::Answer answer;
        UpdateFailure failure;
    };
    UpdateRig rig;
    // Same host and port as the real feed, with only the scheme changed, so the refusal can come
    // from nothing but the scheme.
    const QByteArray otherScheme =
        "https://127.0.0.1:" + QByteArray::number(rig.server.url(kFeed).port()) + "/feed.json";
    // The oversized feeds test both ways of noticing: from a Content-Length of 104857600, which is
    // 100 × 1024 × 1024, and by counting while an unannounced body keeps coming. The 500 answer
    // carries "{}", so its status must decide before its body is looked at.
    const Case cases[] = {
        {"not JSON", LocalHttpServer::body("<html>Under maintenance</html>"), UpdateFailure::unreadableFeed},
        {"100 MB, announced", LocalHttpServer::endless({"Content-Length: 104857600"}), UpdateFailure::unreadableFeed},
        {"100 MB, unannounced", LocalHttpServer::endless(), UpdateFailure::unreadableFeed},
        {"an error answer", {LocalHttpServer::Answer::Kind::body, 500, "{}", {}, true}, UpdateFailure::unreachable},
        {"a redirect to another scheme", LocalHttpServer::redirect(otherScheme), UpdateFailure::refusedAddress},
        {"a redirect to a file", LocalHttpServer::redirect("file:///etc/passwd"), UpdateFailure::refusedAddress},
        {"a version that does not parse", LocalHttpServer::body(feedJson([] {
             QJsonObject feed = goodFeed();
             feed.insert("version", "next");
             return feed;
         }())),
         UpdateFailure::unreadableFeed},
    };
    // One updater goes through all the cases, which also shows that a failed check leaves it ready
    // for the next. The clock stands still here, so no scheduled check mixes in.
    Updates updates(rig.services());
    QSignalSpy answers(updates.controller(), &UpdateController::userCheckFinished);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.server.answer(kFeed, c.answer);
        updates.checkForUpdates();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (answers.count()) == (1); }, kWaitMs));
        const auto result = answers.takeFirst().at(0).value<UpdateCheckResult>();
        EXPECT_EQ(result.kind, UpdateCheckResult::Kind::failed);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_TRUE(updates.canCheckForUpdates());
    }
    // A redirect that stays on the scheme is followed.
    rig.serve("2.0");
    // The feed stays at its usual path and "/moved.json" only points to it. The second updater is
    // configured with the moved address, so it reaches the offer only by following the redirect.
    rig.server.answer("/moved.json", LocalHttpServer::redirect(rig.server.url(kFeed).toEncoded()));
    UpdateServices moved = rig.services();
    moved.configuration.feedUrl = rig.server.url("/moved.json").toString();
    Updates followed(moved);
    QSignalSpy followedAnswers(followed.controller(), &UpdateController::userCheckFinished);
    followed.checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (followedAnswers.count()) == (1); }, kWaitMs));
    EXPECT_EQ(followedAnswers.takeFirst().at(0).value<UpdateCheckResult>().kind, UpdateCheckResult::Kind::available);
    EXPECT_EQ(updates.bar(), UpdateBarState{});
}

TEST(Updates, ASilentServerNeverBlocksAndIsTriedAgainLater) {
    UpdateRig rig;
    rig.server.answer(kFeed, LocalHttpServer::silence());
    Updates updates(rig.services());
    QSignalSpy answers(updates.controller(), &UpdateController::userCheckFinished);
    updates.checkForUpdates();
    // Waits until the request has reached the server, so that the deadline tested below ends a
    // request that is really in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (rig.server.requests(kFeed)) == (1); }, kWaitMs));

    // The event loop goes on while the feed does not come.
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, kWaitMs));
    EXPECT_EQ(answers.count(), 0);
    EXPECT_FALSE(updates.canCheckForUpdates());

    // The deadline runs on the manual clock, so the timeout is delivered inside advance. That is
    // why the count is asserted here without a wait.
    rig.clock.advance(kUpdateFeedDeadlineSeconds);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.takeFirst().at(0).value<UpdateCheckResult>().failure, UpdateFailure::timedOut);
    EXPECT_TRUE(updates.canCheckForUpdates());

    // The next scheduled check finds the server answering again.
    rig.serve("2.0");
    // A failed check also counts as the last one: the next comes a full interval later, with no
    // quicker retry.
    runScheduledCheck(rig, updates, kUpdateCheckIntervalSeconds);
    EXPECT_EQ(updates.bar().version, "2.0");
}

// Runs a user check and returns what it offers. A timeout or an answer without an offer gives an
// empty UpdateOffer, because ASSERT cannot be used in a function that returns a value; callers
// therefore test the version first.
UpdateOffer offerFrom(Updates& updates) {
    QSignalSpy answers(updates.controller(), &UpdateController::userCheckFinished);
    updates.checkForUpdates();
    if (!QTest::qWaitFor([&] { return answers.count() == 1; }, kWaitMs)) return {};
    return answers.takeFirst().at(0).value<UpdateCheckResult>().offer.value_or(UpdateOffer{});
}

// No value means the installation did not finish in time, which is different from a result whose
// kind is failed. The spy is connected before install is called, so an answer given during the
// call is caught as well.
std::optional<UpdateInstallResult> install(Updates& updates, const UpdateOffer& offer) {
    QSignalSpy finished(updates.controller(), &UpdateController::installFinished);
    updates.controller()->install(offer);
    if (!QTest::qWaitFor([&] { return finished.count() == 1; }, kWaitMs)) return std::nullopt;
    return finished.takeFirst().at(0).value<UpdateInstallResult>();
}

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    // Fills whole 32-bit words, so size should be a multiple of 4; with any other size the last
    // one to three bytes stay zero. 256 * 1024 bytes make 65536 words.
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

TEST(Updates, AVerifiedAppImageIsSwappedInPlaceAndRestarted) {
    UpdateRig rig;
    const QString appImage = rig.write("Applications/Glimra.AppImage", "old program");
    // Execution by others is added as a mark to look for later: the replaced file must carry over
    // the old file's permissions instead of getting fresh ones.
    QFile::setPermissions(appImage, QFile::permissions(appImage) | QFileDevice::ExeOwner | QFileDevice::ExeOther);
    const QByteArray release = randomBytes(3 * 1024 * 1024);
    rig.serve("2.0", release);
    Updates updates(rig.services(appImage));

    const UpdateOffer offer = offerFrom(updates);
    ASSERT_EQ(offer.version, "2.0");
    QSignalSpy progress(updates.controller(), &UpdateController::installProgress);
    const auto result = install(updates, offer);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, UpdateInstallResult::Kind::installed);
    EXPECT_EQ(readAll(appImage), release);
    EXPECT_TRUE(QFile::permissions(appImage) & QFileDevice::ExeOther);
    EXPECT_EQ(rig.restarted, QStringList{appImage});
    EXPECT_FALSE(progress.isEmpty());
    // The second argument of the last progress signal must equal the release size, here 3145728
    // bytes.
    EXPECT_EQ(progress.last().at(1).toLongLong(), release.size());
    // The download passes through the cache folder on its way, and nothing may be left there once
    // the swap is done.
    EXPECT_TRUE(QDir(rig.cacheFolder()).isEmpty());
    EXPECT_TRUE(rig.opened.isEmpty());
}

TEST(Updates, AnUnverifiedDownloadIsNeverInstalled) {
    struct Case {
        const char* name;
        // A function and not data, because each case gets a new rig and its signatures depend on
        // that rig's key.
        std::function<void(UpdateRig&)> serve;
        UpdateFailure failure;
    };
    const QByteArray release = randomBytes(256 * 1024);
    // In the length cases the signature fits as far as it can, so only the length can stop them.
    // For "one byte longer", the first 262143 of 262144 bytes are correctly signed and announced,
    // and one extra byte still has to refuse the file.
    const Case cases[] = {
        {"a signature of other bytes",
         [&](UpdateRig& rig) { rig.serveFeed("2.0", release, rig.key.sign("other bytes"), release.size()); },
         UpdateFailure::notVerified},
        {"signed with another key",
         [&](UpdateRig& rig) { rig.serveFeed("2.0", release, test::SigningKey().sign(release), release.size()); },
         UpdateFailure::notVerified},
        {"one byte shorter than announced",
         [&](UpdateRig& rig) { rig.serveFeed("2.0", release, rig.key.sign(release), release.size() + 1); },
         UpdateFailure::incomplete},
        {"one byte longer than announced",
         [&](UpdateRig& rig) { rig.serveFeed("2.0", release, rig.key.sign(release.chopped(1)), release.size() - 1); },
         UpdateFailure::tooLong},
        {"longer, without a length",
         [&](UpdateRig& rig) {
             rig.serveFeed("2.0", release, rig.key.sign(release), 1000);
             // Replaces the download set on the line before. The body neither ends nor announces
             // its size, so the updater must stop by itself once it has more than the 1000 bytes
             // in the feed.
             rig.server.answer(kDownload, LocalHttpServer::endless());
         },
         UpdateFailure::tooLong},
        {"gone from the server",
         [&](UpdateRig& rig) {
             rig.serveFeed("2.0", release, rig.key.sign(release), release.size());
             // Set after serveFeed, which would otherwise overwrite it. The feed still offers the
             // release, so the failure comes from the download alone.
             rig.server.answer(kDownload, {LocalHttpServer::Answer::Kind::body, 404, "gone", {}, true});
         },
         UpdateFailure::unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRig rig;
        const QString appImage = rig.write("Glimra.AppImage", "old program");
        c.serve(rig);
        Updates updates(rig.services(appImage));
        const UpdateOffer offer = offerFrom(updates);
        // The offer must look good in all cases: the faults lie in the download, and the check
        // cannot see them yet.
        ASSERT_EQ(offer.version, "2.0");
        const auto result = install(updates, offer);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->kind, UpdateInstallResult::Kind::failed);
        EXPECT_EQ(result->failure, c.failure);
        EXPECT_EQ(readAll(appImage), "old program");
        EXPECT_TRUE(rig.restarted.isEmpty());
        // Hidden files are listed too, since a partial download could be kept under a dotted name.
        EXPECT_TRUE(QDir(rig.cacheFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // The empty name gives the rig's own folder, where the AppImage lies. The settings file
        // belongs to the rig's store and is set aside; beyond it nothing but the old program may
        // lie there.
        QStringList beside = QDir(rig.file({})).entryList(QDir::Files | QDir::Hidden);
        beside.removeAll("settings.json");
        EXPECT_EQ(beside, QStringList{"Glimra.AppImage"});
        EXPECT_TRUE(updates.canCheckForUpdates());
    }
}

TEST(Updates, WithoutAnAppImageTheReleasePageOpensInstead) {
    UpdateRig rig;
    rig.serve("2.0");
    Updates updates(rig.services());
    auto offer = offerFrom(updates);
    auto result = install(updates, offer);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, UpdateInstallResult::Kind::openedReleasePage);
    // The notes address in the offer goes before the general release page; the second half below
    // drops the notes and gets the page from the services.
    EXPECT_EQ(rig.opened, QList<QUrl>{QUrl("https://orvanstudio.com/glimra/notes")});

    rig.serve("2.0", "new program", std::nullopt);
    offer = offerFrom(updates);
    result = install(updates, offer);
    EXPECT_EQ(rig.opened.last(), QUrl("https://orvanstudio.com/glimra"));
    // Nothing was downloaded.
    EXPECT_EQ(rig.server.requests(kDownload), 0);
    EXPECT_TRUE(rig.restarted.isEmpty());
}

TEST(Updates, OnlyWebAddressesOpenAsReleaseNotes) {
    struct Case {
        const char* notes;
        bool opens;
    };
    const Case cases[] = {
        {"https://orvanstudio.com/glimra/2.0", true},
        {"http://orvanstudio.com/glimra/2.0", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:support@orvanstudio.com", false},
        {"ssh://orvanstudio.com", false},
        {"https:relative", false},
    };
    UpdateRig rig;
    Updates updates(rig.services());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        rig.opened.clear();
        // Puts the bar up directly, without a feed, because the feed parser would already have
        // dropped the bad addresses. The version shows in either case; only the link depends on
        // the address.
        updates.showBar("2.0", QUrl(QString::fromUtf8(c.notes)));
        EXPECT_EQ(updates.bar().version, "2.0");
        EXPECT_EQ(updates.bar().showsNotesLink(), c.opens);
        updates.openNotes();
        updates.openURL(QUrl(QString::fromUtf8(c.notes)));
        // Two ways lead to the browser, openNotes and openURL, and both must apply the same rule:
        // two recorded addresses for a web address, none for the rest. "https:relative" fails for
        // its missing host.
        EXPECT_EQ(rig.opened.size(), c.opens ? 2 : 0);
    }
}

TEST(Updates, APlaceholderConfigurationTurnsUpdatingOff) {
    UpdateRig rig;
    rig.serve("2.0");
    UpdateServices services = rig.services();
    services.configuration.publicKey = QStringLiteral("change-me");
    Updates updates(services);
    EXPECT_EQ(updates.controller(), nullptr);
    EXPECT_FALSE(updates.canCheckForUpdates());
    // No timer is waiting on the clock, so updating is off from the start and not merely refused
    // when a check falls due.
    EXPECT_EQ(rig.clock.pendingCount(), 0);
    // Without a controller both calls must do nothing, and advancing by two intervals must not
    // bring a check either.
    updates.checkForUpdates();
    updates.update();
    rig.clock.advance(2 * kUpdateCheckIntervalSeconds);
    EXPECT_FALSE(updates.canCheckForUpdates());
    EXPECT_EQ(updates.bar(), UpdateBarState{});
    // Everything above is synchronous: had a request been made, it would be in
    // flight now; the server has heard nothing by the time a later event runs.
    bool ticked = false;
    QTimer::singleShot(50, [&ticked] { ticked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, kWaitMs));
    EXPECT_EQ(rig.server.requests(kFeed), 0);
}

}  // namespace
}  // namespace glimra
