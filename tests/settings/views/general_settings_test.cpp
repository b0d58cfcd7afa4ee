// The General tab: every control bound to its key, Restore Defaults for this
// tab's keys only, the recent folders, the default-viewer grid over the
// desktop's lists, and "Clear stored data…" behind its question.

#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "settings/views/general_settings.h"
#include "settings/views/settings_fixture.h"
#include "settings/views/settings_form.h"
#include "settings/views/slideshow_settings.h"
#include "ui/shared/dialog_button.h"

namespace glimra {
namespace {

using test::SettingsFixture;

// What a user choosing from a picker does.
void choose(SettingsPicker* picker, const QString& title) {
    const int index = picker->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// Searches all descendants by accessible name, so the tests also hold the controls to the names a
// screen reader gets. The result is null when nothing matches; most callers use it directly, so
// the names must be exact.
SettingsPicker* pickerNamed(QWidget& root, const QString& name) {
    for (auto* picker : root.findChildren<SettingsPicker*>()) {
        if (picker->accessibleName() == name) return picker;
    }
    return nullptr;
}

SettingsSwitch* switchNamed(QWidget& root, const QString& name) {
    for (auto* toggle : root.findChildren<SettingsSwitch*>()) {
        if (toggle->accessibleName() == name) return toggle;
    }
    return nullptr;
}

TEST(GeneralSettings, EachControlWritesItsKeyAndShowsChangesMadeElsewhere) {
    SettingsFixture f;
    GeneralSettings tab(f.services());
    Preferences& prefs = f.preferences();

    // Nothing is written ahead of time; the controls show the defaults.
    EXPECT_FALSE(f.store().contains(prefs::mouseWheelMode.key));
    EXPECT_EQ(pickerNamed(tab, "Mouse wheel")->currentText(), "Browse photos");
    EXPECT_EQ(pickerNamed(tab, "Photo transition")->currentText(), "Fade and slide");
    EXPECT_EQ(pickerNamed(tab, "Crop saves")->currentText(), "A copy");
    for (const char* name : {"Translucent window", "Show checkerboard behind transparent images", "Autoplay videos",
                             "Start muted", "Remember recent folders"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(switchNamed(tab, name)->isChecked());
    }

    choose(pickerNamed(tab, "Mouse wheel"), "Zoom");
    choose(pickerNamed(tab, "Photo transition"), "Fade");
    choose(pickerNamed(tab, "Crop saves"), "Replace original");
    // The switches all start on, so one click on each stores the off value.
    switchNamed(tab, "Translucent window")->click();
    switchNamed(tab, "Show checkerboard behind transparent images")->click();
    switchNamed(tab, "Autoplay videos")->click();
    switchNamed(tab, "Start muted")->click();
    EXPECT_EQ(f.store().stringValue("mouseWheelMode"), "zoom");
    EXPECT_EQ(f.store().stringValue("photoTransition"), "fade");
    EXPECT_EQ(f.store().stringValue("cropSaveMode"), "replace");
    EXPECT_EQ(f.store().boolValue("translucentWindow"), false);
    // This switch stands for a text setting: on is "checker" and off is "none", so no boolean is
    // stored under the key.
    EXPECT_EQ(f.store().stringValue("transparentBackdrop"), "none");
    EXPECT_EQ(f.store().boolValue("videoAutoplay"), false);
    EXPECT_EQ(f.store().boolValue("videoStartMuted"), false);

    // The viewer's backdrop command and odd stored values reach the controls.
    prefs.set(prefs::transparentBackdrop, QStringLiteral("checker"));
    EXPECT_TRUE(switchNamed(tab, "Show checkerboard behind transparent images")->isChecked());
    // Goes straight to the store, past the typed preferences. The picker showed "Replace original"
    // before, so falling back to "A copy" proves both that it follows the store and that an
    // unknown text reads as the default.
    f.store().setString("cropSaveMode", "sideways");
    EXPECT_EQ(pickerNamed(tab, "Crop saves")->currentText(), "A copy");
    f.store().setString("mouseWheelMode", "spin");
    EXPECT_EQ(pickerNamed(tab, "Mouse wheel")->currentText(), "Browse photos");
}

TEST(GeneralSettings, ScrollingPastAPickerLeavesItsSetting) {
    SettingsFixture f;
    GeneralSettings tab(f.services());
    tab.show();
    SettingsPicker* wheel = pickerNamed(tab, "Mouse wheel");
    // Sends one wheel notch downwards to the middle of the picker and returns whether the picker
    // took it. An event it does not accept can go on to scroll the page around it.
    const auto scroll = [&] {
        const QPointF at(wheel->width() / 2.0, wheel->height() / 2.0);
        QWheelEvent event(at, wheel->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(wheel, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(scroll());
    EXPECT_EQ(wheel->currentText(), "Browse photos");
    EXPECT_FALSE(f.store().contains("mouseWheelMode"));
    // With the keyboard on it, the wheel steps through its choices.
    QApplication::setActiveWindow(&tab);
    wheel->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wheel->hasFocus(); }, 2000));
    scroll();
    // One notch down moves one choice on, from "Browse photos" to "Zoom", and stores it as a
    // choice by the user.
    EXPECT_EQ(wheel->currentText(), "Zoom");
    EXPECT_EQ(f.store().stringValue("mouseWheelMode"), "zoom");
}

TEST(GeneralSettings, RestoreDefaultsResetsOnlyItsOwnTabsKeys) {
    SettingsFixture f;
    DefaultsStore& store = f.store();
    // These values and the slideshow ones all differ from the defaults listed further down, so a
    // key that was not reset, or was reset by the wrong tab, cannot pass by chance.
    const QVariantMap general{{"mouseWheelMode", "zoom"},       {"photoTransition", "none"},
                              {"cropSaveMode", "replace"},      {"videoAutoplay", false},
                              {"videoStartMuted", false},       {"translucentWindow", false},
                              {"transparentBackdrop", "none"}};
    const QVariantMap slideshow{
        {"slideshowInterval", 10}, {"slideshowTransition", "wipe"}, {"slideshowLoop", false}, {"slideshowShuffle", true}};
    const auto fill = [&] {
        for (const QVariantMap* keys : {&general, &slideshow})
            for (auto it = keys->cbegin(); it != keys->cend(); ++it) store.setValue(it.key(), it.value());
        // Off is the opposite of this setting's default. Its switch sits on the General tab, yet
        // both restores must leave it alone, as the checks below expect.
        store.setBool("rememberRecentFolders", false);
    };
    const QVariantMap generalDefaults{{"mouseWheelMode", "browse"},   {"photoTransition", "fadeSlide"},
                                      {"cropSaveMode", "copy"},       {"videoAutoplay", true},
                                      {"videoStartMuted", true},      {"translucentWindow", true},
                                      {"transparentBackdrop", "checker"}};
    const QVariantMap slideshowDefaults{
        {"slideshowInterval", 4}, {"slideshowTransition", "fade"}, {"slideshowLoop", true}, {"slideshowShuffle", false}};
    // Compares the stored values themselves, so a default counts here only if it can be read back
    // under its key. The trace names the key that differs.
    const auto expectStored = [&](const QVariantMap& expected) {
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(store.object(it.key()), it.value());
        }
    };

    // Both tabs exist before the store is filled, so they must follow changes made beneath them,
    // and each restore runs while the other tab is there to interfere.
    GeneralSettings generalTab(f.services());
    SlideshowSettings slideshowTab(f.services());

    fill();
    generalTab.restoreDefaultsButton()->click();
    expectStored(generalDefaults);
    expectStored(slideshow);
    EXPECT_EQ(store.boolValue("rememberRecentFolders"), false);
    EXPECT_EQ(pickerNamed(generalTab, "Photo transition")->currentText(), "Fade and slide");

    // Filled again because the first restore has put the general keys back to their defaults;
    // without this the second half could not show that they are left alone.
    fill();
    slideshowTab.restoreDefaultsButton()->click();
    expectStored(slideshowDefaults);
    expectStored(general);
    EXPECT_EQ(store.boolValue("rememberRecentFolders"), false);
    EXPECT_EQ(slideshowTab.intervalPicker()->currentText(), "4 seconds");
}

TEST(GeneralSettings, ForgettingRecentFoldersEmptiesTheListAndDisablesClearing) {
    SettingsFixture f;
    // One remembered folder gives the clear button something to clear; with an empty list it would
    // be disabled from the start.
    f.recents().remember(QStringLiteral("/home/ann/Trip"), true);
    GeneralSettings tab(f.services());
    SettingsSwitch* remember = switchNamed(tab, "Remember recent folders");
    EXPECT_TRUE(tab.clearRecentsButton()->isEnabled());
    EXPECT_EQ(tab.clearRecentsButton()->text(), "Clear Recent Folders");

    // One click has three results: the setting is stored as off, the folders already remembered
    // are dropped and the clear button is disabled.
    remember->click();
    EXPECT_EQ(f.store().boolValue("rememberRecentFolders"), false);
    EXPECT_TRUE(f.recents().entries().isEmpty());
    EXPECT_FALSE(tab.clearRecentsButton()->isEnabled());
    // While switched off nothing is remembered.
    f.recents().remember(QStringLiteral("/home/ann/Other"), true);
    EXPECT_TRUE(f.recents().entries().isEmpty());

    // Turning the switch on again brings back no old folders; the list fills only with what is
    // remembered from now on.
    remember->click();
    EXPECT_EQ(f.store().boolValue("rememberRecentFolders"), true);
    f.recents().remember(QStringLiteral("/home/ann/Other"), true);
    EXPECT_TRUE(tab.clearRecentsButton()->isEnabled());
    tab.clearRecentsButton()->click();
    EXPECT_TRUE(f.recents().entries().isEmpty());
    EXPECT_FALSE(tab.clearRecentsButton()->isEnabled());
    // Clearing empties the list but does not turn remembering off.
    EXPECT_TRUE(remember->isChecked());
}

TEST(GeneralSettings, TheGridShowsEachGroupAndMakesGlimraTheDefaultForOne) {
    SettingsFixture f;
    f.installOurs();
    // A second application that handles PNG, placed in a shared data folder. The user's list below
    // names it for PNG and Glimra for JPEG, which gives one cell of each kind.
    f.xdg().install("other.desktop", "image/png;image/x-canon-cr2;", f.xdg().locations().dataDirs[1]);
    test::XdgFixture::write(f.xdg().userList(),
                            "# mine\n[Default Applications]\nimage/jpeg=com.orvanstudio.glimra.desktop;\n"
                            "image/png=other.desktop;\n");
    GeneralSettings tab(f.services());
    tab.show();

    QStringList labels;
    for (const auto& status : tab.status()) labels.append(status.label);
    EXPECT_EQ(labels.join(' '), "JPEG PNG HEIC HEIF GIF TIFF BMP WebP RAW");
    EXPECT_EQ(tab.cellState("JPEG"), "Default");
    EXPECT_EQ(tab.cellState("PNG"), "Make default");
    // A group that already opens in Glimra has no button, so null is the expected answer here.
    EXPECT_EQ(tab.makeDefaultButton("JPEG"), nullptr);
    // Nine groups: the fifth row holds RAW and an empty cell of a row's height.
    ASSERT_NE(tab.gridRowFiller(), nullptr);
    EXPECT_EQ(tab.gridRowFiller()->height(), GeneralSettings::kCellMinimumHeight);

    QPushButton* png = tab.makeDefaultButton("PNG");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->text(), "Make default");
    EXPECT_EQ(png->accessibleName(), "Make Glimra the default for PNG");
    png->click();
    // The change is made asynchronously, so the cell is polled until it turns. The next line asks
    // the viewer itself, to be sure that the cell shows the stored state and not just the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tab.cellState("PNG")) == (QStringLiteral("Default")); }, 5000));
    EXPECT_TRUE(f.viewer().isDefault(ContentType::png));
    EXPECT_EQ(tab.defaultFailureText(), QString());
    // The user's list keeps its comment and gains only the type's line.
    EXPECT_TRUE(test::XdgFixture::read(f.xdg().userList()).startsWith("# mine\n[Default Applications]\n"));

    // A default chosen elsewhere shows when the tab appears again.
    test::XdgFixture::write(f.xdg().userList(), "[Default Applications]\nimage/jpeg=other.desktop;\n");
    // The other application must now claim JPEG as well, so that the list names an application
    // able to open the type.
    f.xdg().install("other.desktop", "image/png;image/jpeg;", f.xdg().locations().dataDirs[1]);
    // The tab reads the desktop's lists again when it is shown, so hiding and showing it is what
    // brings in the change.
    tab.hide();
    tab.show();
    EXPECT_EQ(tab.cellState("JPEG"), "Make default");
}

TEST(GeneralSettings, AGroupIsMadeDefaultOneTypeAfterTheOtherAndReadBackAfterTheLast) {
    SettingsFixture f;
    SettingsServices services = f.services();
    // The order of requests and the largest number open at once are recorded together. Three
    // requests sent in parallel would bring mostAtOnce to 3, even if their order were right.
    QList<ContentType> asked;
    int running = 0;
    int mostAtOnce = 0;
    // Replaces the desktop with one that answers from the event loop. The answer lowers running
    // before it calls done, because done may ask for the next type at once; in the other order two
    // requests would seem to overlap.
    services.makeDefault = [&](ContentType type, QObject* context, std::function<void(bool)> done) {
        asked.append(type);
        mostAtOnce = std::max(mostAtOnce, ++running);
        // Answers later, as the desktop does; a failure does not stop the rest.
        QMetaObject::invokeMethod(
            context, [&running, done, type] { --running; done(type != ContentType::nef); }, Qt::QueuedConnection);
    };
    GeneralSettings tab(services);
    // Building the tab may read the statuses itself, so later reads are counted from here.
    const int readsBefore = f.statusReads;
    const QList<ContentType> raw{ContentType::dng, ContentType::nef, ContentType::arw};
    tab.makeGroupDefault({QStringLiteral("RAW"), false, ContentType::dng, raw});
    // Checked before the event loop runs: only the first type has been asked for, and the second
    // has to wait for its answer.
    EXPECT_EQ(asked, QList<ContentType>{ContentType::dng});
    // The second type, nef, is answered with a failure, and arw must still be asked after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (asked) == (raw); }, 2000));
    // One new read for the whole group, after the last answer, and not one for each of the three
    // types.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (f.statusReads) == (readsBefore + 1); }, 2000));
    EXPECT_EQ(mostAtOnce, 1);

    // A group without its list of types uses its first type.
    asked.clear();
    tab.makeGroupDefault({QStringLiteral("PNG"), false, ContentType::png, {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return (f.statusReads) == (readsBefore + 2); }, 2000));
    EXPECT_EQ(asked, QList<ContentType>{ContentType::png});
}

TEST(GeneralSettings, AFailedSwitchKeepsMakeDefaultAndLosesNothing) {
    struct Case {
        const char* name;
        bool installed;
        bool configIsAFile;
        bool dataIsAFile;
    };
    const Case cases[] = {
        // Not installed, and the user's desktop entry cannot be written either
        // (a file stands where its folder would be): nothing is written.
        {"not installed, unwritable data folder", false, false, true},
        // The configuration folder cannot be written (here: a file stands in its way).
        {"unwritable config folder", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        // The two cases fail at different steps: without an installed entry one has to be written
        // to the data folder first, while with one the work goes straight to the configuration
        // folder.
        if (c.installed) f.installOurs();
        // Another application claims PNG too, so no one is its sure default.
        f.xdg().install("other.desktop", "image/png;", f.xdg().locations().dataDirs[1]);
        // A plain file takes the place of a folder, so no path below it can be created. Unlike
        // removed write permission, this also holds when the tests run with full rights.
        const QString blocked = f.xdg().root() + "/blocked";
        if (c.configIsAFile || c.dataIsAFile) test::XdgFixture::write(blocked, "not a folder");
        SettingsServices services = f.services();
        XdgLocations locations = f.xdg().locations();
        if (c.configIsAFile) locations.configHome = blocked + "/config";
        if (c.dataIsAFile) locations.dataHome = blocked + "/data";
        int answers = 0;
        std::optional<bool> lastAnswer;
        // Reading and writing must use the same changed locations, or the grid would show the
        // state of one place while the click changed another. They are captured by value, so each
        // call gets the same paths.
        services.statuses = [locations] { return DefaultViewer(locations).statuses(); };
        services.makeDefault = [&, locations](ContentType type, QObject* context, std::function<void(bool)> done) {
            // Counts and keeps the answer before passing it on. The tab learns of the failure only
            // through done, so leaving that call out would also leave the message unset.
            DefaultViewer(locations).makeDefault(type, context, [&, done](bool ok) {
                ++answers;
                lastAnswer = ok;
                done(ok);
            });
        };
        GeneralSettings tab(services);
        tab.show();
        ASSERT_EQ(tab.cellState("PNG"), "Make default");
        tab.makeDefaultButton("PNG")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (answers) == (1); }, 2000));
        EXPECT_EQ(lastAnswer, false);
        // A refused change must not show as done: the cell keeps its offer and its button, so the
        // user can try again.
        EXPECT_EQ(tab.cellState("PNG"), "Make default");
        EXPECT_NE(tab.makeDefaultButton("PNG"), nullptr);
        // Said under the grid, not left to look like a click that did nothing.
        EXPECT_EQ(tab.defaultFailureText(), QStringLiteral("Glimra couldn\u2019t become the default for PNG files: "
                                                           "the desktop\u2019s application settings could not be "
                                                           "written."));
        EXPECT_FALSE(QFile::exists(f.xdg().userList()));
        // The file in the way must survive: making room for the folder by replacing it would lose
        // the user's data.
        if (c.configIsAFile || c.dataIsAFile) EXPECT_EQ(test::XdgFixture::read(blocked), "not a folder");
    }
}

TEST(GeneralSettings, ClearingStoredDataAsksFirstAndEmptiesTheRecentFolders) {
    SettingsFixture f;
    f.recents().remember(QStringLiteral("/home/ann/Trip"), true);
    // Two entries with different fates: the window list is stored data and must go, while the
    // slideshow interval is a setting and must stay.
    f.store().setData("windowRestoreList", "[]");
    f.store().setInt("slideshowInterval", 10);
    QWidget window;
    window.resize(480, 520);
    // The window owns the tab and deletes it. Giving the tab a parent window matters, because the
    // question is laid over that window and not inside the tab.
    auto* tab = new GeneralSettings(f.services(), &window);
    tab->resize(window.size());
    window.show();

    EXPECT_EQ(tab->clearDataButton()->text(), "Clear stored data…");
    // The section's footer is the question's message.
    bool footerFound = false;
    for (const QLabel* label : tab->findChildren<QLabel*>()) footerFound |= label->text() == GeneralSettings::clearDataMessage();
    EXPECT_TRUE(footerFound);

    // Run for both clicks, since after a cancel the question must come up again complete and not
    // half filled. Its ASSERT returns from the lambda only.
    const auto expectQuestion = [&] {
        DialogCard* card = tab->confirmation();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(card->parentWidget(), &window);
        EXPECT_EQ(card->titleLabel()->text(), "Clear stored data?");
        EXPECT_EQ(card->messageLabel()->text(),
                  "Erases your recent folders, the list of open windows, the remembered sort order of folders and "
                  "which photo formats Glimra has asked to open.");
        EXPECT_EQ(card->primaryButton()->text(), "Clear stored data…");
        EXPECT_TRUE(card->primaryButton()->isDestructive());
        EXPECT_EQ(card->cancelButton()->text(), "Cancel");
    };

    tab->clearDataButton()->click();
    expectQuestion();
    // The question accepts answers only after this delay on the fixture's clock, so time has to
    // pass before the click on Cancel.
    f.clock().advance(DialogCard::kAnswerDelaySeconds);
    tab->confirmation()->cancelButton()->click();
    EXPECT_FALSE(tab->isConfirmingClearData());
    // Cancelling must not reach the clearing service at all: the counter stays at 0 and the folder
    // is still remembered.
    EXPECT_EQ(f.clears, 0);
    EXPECT_FALSE(f.recents().entries().isEmpty());

    tab->clearDataButton()->click();
    expectQuestion();
    // Too early: the question is not read yet.
    tab->confirmation()->primaryButton()->click();
    EXPECT_EQ(f.clears, 0);
    // The early click was ignored and did not close the question, so the same card takes the
    // second click once the delay has passed.
    f.clock().advance(DialogCard::kAnswerDelaySeconds);
    tab->confirmation()->primaryButton()->click();
    // Exactly one: the early click must not be kept and carried out later together with this one.
    EXPECT_EQ(f.clears, 1);
    EXPECT_FALSE(tab->isConfirmingClearData());
    EXPECT_TRUE(f.recents().entries().isEmpty());
    // The tab follows the emptied list by itself, just as it does after its own clear button.
    EXPECT_FALSE(tab->clearRecentsButton()->isEnabled());
    EXPECT_FALSE(f.store().contains("windowRestoreList"));
    EXPECT_EQ(f.store().intValue("slideshowInterval"), 10);
}

}  // namespace
}  // namespace glimra
