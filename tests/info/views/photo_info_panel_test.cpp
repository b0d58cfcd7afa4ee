// The info panel over a store: what it shows for an unreadable file, for a
// photo with a location, the copyable rows, the map link written the same in
// every locale, wrapping rows and the clean-copy block.

#include "info/views/photo_info_panel.h"
#include "info/views/label_value_layout.h"

#include "info/photo_info_store.h"
#include "platform/appearance.h"
#include "support/temp_dir.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace glimra {
namespace {

using test::TempDir;

// Drives a real info panel over a real store, with only the file reading and the panel's outward
// actions replaced. The sample photo feeds the fixture, whose store hands it back as the result of
// reading a small file on disk. The store reads asynchronously, so tests wait for the read before
// they look at rows, sections or the link. Clicks end up in the fixture's lists and counter, which
// the tests then compare. One test uses the row layout alone, without panel or store.
PhotoInfo sampleInfo() {
    PhotoInfo info;
    info.sections = {
        {QStringLiteral("File"),
         {{QStringLiteral("Kind"), QStringLiteral("JPEG image"), false},
          {QStringLiteral("Path"),
           QStringLiteral("/home/someone/Pictures/Holidays/2024/A very long folder name/IMG_0042.JPG"), true}}},
        {QStringLiteral("EXIF"), {{QStringLiteral("Make"), QStringLiteral("Glimra Optics"), true}}},
    };
    info.coordinate = PhotoCoordinate{48.8584, 2.2945};
    // Set apart from the coordinate, so a test can drop the coordinate and still have a photo that
    // counts as having a location.
    info.hasLocation = true;
    info.hasEXIF = true;
    return info;
}

struct PanelFixture {
    // The result is what every read returns, whatever the path; nullopt plays an unreadable file.
    // The availability is given for every copy mode alike.
    explicit PanelFixture(std::optional<PhotoInfo> result, CleanCopy::Availability availability = {true, {}})
        : store([result](const QString&) { return result; }) {
        path = dir.write(QStringLiteral("photo.jpg"), "bytes");
        PhotoInfoPanel::Actions actions;
        actions.availability = [availability](CleanCopy::Mode) { return availability; };
        actions.save = [this](CleanCopy::Mode mode) { saved.append(mode); };
        actions.copied = [this] { ++copies; };
        actions.openUrl = [this](const QUrl& url) { opened.append(url); };
        panel = std::make_unique<PhotoInfoPanel>(&store, actions);
        panel->resize(PhotoInfoPanel::kWidth, 700);
        panel->show();
        // Comes last, with the panel already shown, so a test can also check the panel as it is
        // before the first read ends.
        store.show(path);
    }
    // The photo is set once a read has ended, even one that found nothing. ASSERT_TRUE returns
    // from this function only: after a timeout the failure is recorded and the calling test goes
    // on.
    void waitForRead() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.photo().has_value(); }, 5000));
    }
    // Looks through all descendants by object name and gives null if there is none, so the same
    // call serves to check that something is absent.
    template <typename T>
    T* find(const QString& name) const { return panel->findChild<T*>(name); }
    QStringList texts() const {
        QStringList all;
        for (const QLabel* label : panel->findChildren<QLabel*>()) all << label->text();
        return all;
    }
    // Gives the first row with this label, or null. Inside the loop, row is the view and
    // row->row() the data it shows.
    InfoRowView* row(const QString& label) const {
        for (InfoRowView* row : panel->findChildren<InfoRowView*>())
            if (row->row().label == label) return row;
        return nullptr;
    }

    TempDir dir;
    QString path;
    // Declared before the panel, which keeps a pointer to it: members are destroyed in reverse
    // order, so the panel goes first.
    PhotoInfoStore store;
    std::unique_ptr<PhotoInfoPanel> panel;
    QList<CleanCopy::Mode> saved;
    QList<QUrl> opened;
    int copies = 0;
};

TEST(PhotoInfoPanel, AnUnreadableFileShowsNoSectionsAndTheReasonItCannotBeCopied) {
    PanelFixture f(std::nullopt, {false, QStringLiteral("This file is not a readable photo.")});
    EXPECT_FALSE(f.find<QLabel>(QStringLiteral("noInformation"))) << "nothing shows before the first read ends";
    EXPECT_TRUE(f.find<QPushButton>(QStringLiteral("saveCopyWithoutExif")));
    f.waitForRead();
    ASSERT_TRUE(f.find<QLabel>(QStringLiteral("noInformation")));
    EXPECT_EQ(f.find<QLabel>(QStringLiteral("noInformation"))->text(), QStringLiteral("No information available"));
    EXPECT_TRUE(f.panel->findChildren<InfoRowView*>().isEmpty());
    auto* save = f.find<QPushButton>(QStringLiteral("saveCopyWithoutExif"));
    EXPECT_FALSE(save->isEnabled());
    // The button is prominent only when a copy can be made; the test with a readable photo expects
    // true for the same property.
    EXPECT_FALSE(save->property("prominent").toBool());
    EXPECT_FALSE(f.find<QLabel>(QStringLiteral("cleanCopyIntro")));
    EXPECT_TRUE(f.texts().contains(QStringLiteral("This file is not a readable photo.")));
}

TEST(PhotoInfoPanel, APhotoWithALocationShowsTheNoticeSectionsAndAMapLinkInAnyLocale) {
    const QLocale before;
    // German writes a decimal comma, which would run into the comma between latitude and longitude
    // in the link.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PanelFixture f(sampleInfo());
    f.waitForRead();
    // The default locale is shared by the whole process, so it is put back before the first ASSERT
    // that could leave this test early.
    QLocale::setDefault(before);
    EXPECT_TRUE(f.find<QWidget>(QStringLiteral("containsLocation")));
    EXPECT_TRUE(f.find<QWidget>(QStringLiteral("section File")));
    EXPECT_TRUE(f.find<QWidget>(QStringLiteral("section EXIF")));
    auto* link = f.find<QPushButton>(QStringLiteral("showInMaps"));
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.opened.first().scheme(), QStringLiteral("https"));
    // Six decimals and a point: 48.8584 becomes 48.858400 and 2.2945 becomes 2.294500.
    EXPECT_EQ(f.opened.first().query(), QStringLiteral("ll=48.858400,2.294500"));

    auto* save = f.find<QPushButton>(QStringLiteral("saveCopyWithoutExif"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(save->property("prominent").toBool());
    EXPECT_TRUE(f.find<QLabel>(QStringLiteral("cleanCopyIntro")));
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(f.saved, QList<CleanCopy::Mode>{CleanCopy::Mode::noEXIF});
}

// The rows lie on the panel's own surface: in a dark appearance the body is dark
// too, whatever the application's palette says.
TEST(PhotoInfoPanel, TheBodyTakesThePanelsAppearance) {
    PanelFixture f(sampleInfo());
    f.waitForRead();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Appearance appearance({.dark = dark});
        f.panel->setAppearance(&appearance);
        const QImage shown = f.panel->grab().toImage();
        // Measured from the grabbed image's own size, so the point stays in the middle near the
        // bottom edge at any display scale.
        const QColor body = shown.pixelColor(shown.width() / 2, shown.height() - 20);
        EXPECT_EQ(body.lightnessF() < 0.5, dark) << body.name().toStdString();
        // The appearance lives for one turn of the loop and the panel outlives it, so the panel
        // has to let go of the pointer first.
        f.panel->setAppearance(nullptr);
    }
}

TEST(PhotoInfoPanel, LocationOnlyInXmpShowsTheNoticeButNoLink) {
    PhotoInfo info = sampleInfo();
    // Only the coordinate goes; hasLocation stays true. The notice therefore follows the flag, and
    // the link needs the coordinate.
    info.coordinate.reset();
    info.hasPreview = true;
    PanelFixture f(info);
    f.waitForRead();
    EXPECT_TRUE(f.find<QWidget>(QStringLiteral("containsLocation")));
    EXPECT_FALSE(f.find<QPushButton>(QStringLiteral("showInMaps")));
    EXPECT_TRUE(f.texts().contains(QStringLiteral("A preview image inside the file may remain.")));
}

TEST(PhotoInfoPanel, CopyableValuesCopyOnAClickAndThroughTheirAction) {
    PanelFixture f(sampleInfo());
    f.waitForRead();
    InfoRowView* path = f.row(QStringLiteral("Path"));
    InfoRowView* kind = f.row(QStringLiteral("Kind"));
    ASSERT_TRUE(path && kind);
    // A known text makes both outcomes visible: the click on "Kind", which is not copyable, must
    // leave it, and the click on "Path" must replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(kind->valueLabel(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(f.copies, 0);
    QTest::mouseClick(path->valueLabel(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path->row().value);
    EXPECT_EQ(f.copies, 1);
    EXPECT_EQ(path->valueLabel()->cursor().shape(), Qt::PointingHandCursor);

    QAccessibleInterface* make = QAccessible::queryAccessibleInterface(f.row(QStringLiteral("Make")));
    ASSERT_TRUE(make && make->actionInterface());
    EXPECT_EQ(make->text(QAccessible::Name), QStringLiteral("Make, Glimra Optics"));
    EXPECT_EQ(make->actionInterface()->actionNames(), QStringList{QStringLiteral("Copy")});
    // The accessible action has to do all that a click does: fill the clipboard and report the
    // copy, which takes the count from 1 to 2.
    make->actionInterface()->doAction(QStringLiteral("Copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Glimra Optics"));
    EXPECT_EQ(f.copies, 2);
    QAccessibleInterface* kindAccessible = QAccessible::queryAccessibleInterface(kind);
    EXPECT_TRUE(kindAccessible->actionInterface()->actionNames().isEmpty());
}

// A screen reader lists the panel's title and each section's title among the
// headings, and nothing else there.
TEST(PhotoInfoPanel, TheTitleAndSectionTitlesAreHeadings) {
    PanelFixture f(sampleInfo());
    f.waitForRead();
    QStringList headings;
    for (QLabel* label : f.panel->findChildren<QLabel*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(accessible, nullptr);
        if (accessible->role() == QAccessible::Heading) headings << accessible->text(QAccessible::Name);
    }
    // Both lists are sorted because the order of child widgets is not what is tested. For the
    // sample they come to EXIF, File, Info, and one heading too many or too few makes them differ.
    headings.sort();
    QStringList expected{QStringLiteral("Info")};
    for (const auto& section : sampleInfo().sections) expected << section.title;
    expected.sort();
    EXPECT_EQ(headings, expected);
}

// Near the width where a value stops fitting beside its label, the value's box
// must still hold all of its text: a path that the label breaks after its last
// "/" lost its file name.
TEST(LabelValueLayoutTest, AValueBesideItsLabelShowsAllOfItsText) {
    // The values run from 20 to 59 characters, in steps of one, to pass over the width where a
    // value no longer fits beside its label.
    for (int length = 1; length <= 40; ++length) {
        const QString value = QStringLiteral("/tmp/lead/s5/f/") + QString(length, u'n') + QStringLiteral(".gif");
        SCOPED_TRACE(value.toStdString());
        QWidget row;
        auto* layout = new LabelValueLayout(&row);
        auto* label = new QLabel(QStringLiteral("Path"));
        auto* text = new QLabel(value);
        text->setWordWrap(true);
        layout->addWidget(label);
        layout->addWidget(text);
        row.resize(242, layout->heightForWidth(242));
        // The row is never shown, so the layout is applied by hand, at the same width of 242 that
        // its height was asked for.
        layout->setGeometry(row.rect());
        EXPECT_LE(text->heightForWidth(text->width()), text->height());
    }
}

TEST(PhotoInfoPanel, ALongValueWrapsUnderItsLabel) {
    PanelFixture f(sampleInfo());
    f.waitForRead();
    InfoRowView* path = f.row(QStringLiteral("Path"));
    InfoRowView* make = f.row(QStringLiteral("Make"));
    ASSERT_TRUE(path && make);
    // The taller height may come only with a later layout pass, so the test lets events run until
    // the row has grown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return path->height() > LabelValueLayout::kMinHeight; }, 5000));
    EXPECT_EQ(make->height(), LabelValueLayout::kMinHeight);
    EXPECT_GT(path->valueLabel()->y(), 0) << "the value sits below the label";
    EXPECT_LE(path->valueLabel()->geometry().right(), path->width());
}

TEST(PhotoInfoPanel, CloseButtonCarriesItsNameAndHelp) {
    PanelFixture f(sampleInfo());
    int closes = 0;
    PhotoInfoPanel::Actions actions;
    actions.close = [&] { ++closes; };
    // A second panel on the same store, because the fixture's own panel was built without a close
    // action.
    PhotoInfoPanel panel(&f.store, actions);
    QToolButton* close = nullptr;
    for (auto* button : panel.findChildren<QToolButton*>())
        if (button->accessibleName() == QStringLiteral("Close Info")) close = button;
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close Info (Ctrl+I)"));
    close->click();
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace glimra
