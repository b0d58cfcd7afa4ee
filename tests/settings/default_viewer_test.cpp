/*
 * Checks how the program learns which image types the desktop opens with it, and how it makes
 * itself the default. The declared types come from parsing a desktop entry; the current defaults
 * come from desktop entries and mimeapps.list files that XdgFixture lays out for each test. A
 * DefaultViewer is pointed at those locations, asked for its status, and asked again after the
 * lists change. Making the default is asynchronous, so those tests run the event loop until the
 * callback has come.
 */
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/desktop_entry_file.h"
#include "settings/default_viewer.h"
#include "support/xdg_fixture.h"

namespace glimra {
namespace {

using test::XdgFixture;

// Serves both as the ID written in the lists and as the file name in the applications folder.
const QString kOurs = QStringLiteral("com.orvanstudio.glimra.desktop");
// The order matters, since results are compared as lists, and the first type, dng, stands for the
// whole RAW group in its status.
const QList<ContentType> kRawTypes{ContentType::dng, ContentType::cr2, ContentType::cr3, ContentType::nef,
                                   ContentType::arw, ContentType::raf, ContentType::orf, ContentType::rw2};

// Compares the desktop entry with the program's own types in both directions: a type missing from
// the entry fails as much as one declared but not known.
TEST(DefaultViewer, OurDesktopFileDeclaresEveryTypeTheProgramOpens) {
    EXPECT_EQ(DefaultViewer::desktopFileId(), kOurs);
    const DesktopEntryFile file(DefaultViewer::desktopFile());
    ASSERT_EQ(file.value("Desktop Entry", "Type"), QByteArray("Application"));
    QSet<QString> declared;
    for (const QByteArray& item : desktopListItems(file.value("Desktop Entry", "MimeType").value_or(QByteArray())))
        declared.insert(QString::fromUtf8(item));
    QSet<QString> opened;
    // Walks the enum by number from jpeg to m4vMovie. A type added between the two is checked
    // without further work; one added outside that range is not.
    for (int t = int(ContentType::jpeg); t <= int(ContentType::m4vMovie); ++t)
        opened.insert(mimeTypeName(ContentType(t)));
    EXPECT_EQ(declared, opened);
    EXPECT_EQ(DefaultViewer::declaredDocumentTypes(), kRawTypes);
}

// Feeds entry text straight to the parser, so no file or installed desktop entry is involved.
TEST(DefaultViewer, RawGroupTakesOnlyDeclaredCameraRawTypes) {
    struct Case {
        const char* name;
        QByteArray desktopFile;
        QList<ContentType> raw;
    };
    // In the third case nef appears twice and dng in capitals. The result holds each once, in the
    // order of the entry, so nef comes before dng here although kRawTypes has them the other way
    // round.
    const Case cases[] = {
        {"no MimeType key", "[Desktop Entry]\nType=Application\n", {}},
        {"the key in another group", "[Desktop Action new]\nMimeType=image/x-nikon-nef;\n", {}},
        {"unknown names dropped, photos and videos left out",
         "[Desktop Entry]\nMimeType=image/jpeg;image/x-made-up;image/x-nikon-nef;video/mp4;IMAGE/X-ADOBE-DNG;"
         "image/x-nikon-nef\n",
         {ContentType::nef, ContentType::dng}},
        {"an alias counts as its type", "[Desktop Entry]\nMimeType=image/x-panasonic-raw2;\n", {ContentType::rw2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultViewer::declaredDocumentTypes(c.desktopFile), c.raw);
    }
}

QStringList labelsOf(const QList<DefaultViewer::HandlerStatus>& statuses) {
    QStringList labels;
    for (const auto& status : statuses) labels.append(status.label);
    return labels;
}

// A single-type group is ours when the desktop opens that type with us; the RAW group is ours only
// when every one of its types is.
TEST(DefaultViewer, StatusPerFormatGroupFromTheDesktopsLists) {
    const XdgFixture fixture;
    fixture.install(kOurs, "image/jpeg;");
    // Goes into a system data folder, so this application is found there and not in the user's own
    // folder, where our entry lies.
    fixture.install("other.desktop", "image/png;image/x-canon-cr2;", fixture.locations().dataDirs[1]);
    QByteArray list =
        "[Default Applications]\nimage/jpeg=com.orvanstudio.glimra.desktop\n"
        "image/gif=Com.OrvanStudio.Glimra.desktop\n";
    // Seven of the eight raw types are given to this program. The one left out, cr2, falls to
    // other.desktop, which declares it.
    for (ContentType raw : kRawTypes) {
        if (raw != ContentType::cr2) list += mimeTypeName(raw).toUtf8() + "=" + kOurs.toUtf8() + ";\n";
    }
    fixture.write(fixture.userList(), list);
    // An ID that differs only in case counts as this program, where it is installed.
    fixture.install("Com.OrvanStudio.Glimra.desktop", "");

    const DefaultViewer viewer(fixture.locations());
    auto statuses = viewer.statuses();
    // The checks below pick groups by position, so this order has to hold first: 0 is JPEG, 1 PNG,
    // 2 HEIC, 4 GIF and 8 RAW.
    EXPECT_EQ(labelsOf(statuses).join(' '), "JPEG PNG HEIC HEIF GIF TIFF BMP WebP RAW");
    EXPECT_EQ(statuses[0], (DefaultViewer::HandlerStatus{"JPEG", true, ContentType::jpeg, {ContentType::jpeg}}));
    EXPECT_FALSE(statuses[1].isGlimra);  // another application's
    EXPECT_FALSE(statuses[2].isGlimra);  // nobody's
    EXPECT_TRUE(statuses[4].isGlimra);
    // RAW: one of its types opens elsewhere.
    EXPECT_EQ(statuses[8].type, ContentType::dng);
    EXPECT_EQ(statuses[8].types, kRawTypes);
    EXPECT_FALSE(statuses[8].isGlimra);
    EXPECT_TRUE(viewer.isDefault(ContentType::jpeg));
    EXPECT_FALSE(viewer.isDefault(ContentType::cr2));

    // The list ends inside its Default Applications group, so an appended line belongs to that
    // group and gives us the last raw type.
    fixture.write(fixture.userList(), list + "image/x-canon-cr2=" + kOurs.toUtf8() + "\n");
    // The same viewer object is asked again, so it must read the changed list and not repeat an
    // earlier answer.
    statuses = viewer.statuses();
    EXPECT_TRUE(statuses[8].isGlimra);

    // Without our desktop file installed nothing opens with us, whatever the lists say.
    QFile::remove(fixture.locations().dataHome + "/applications/" + kOurs);
    // Both spellings have to go, as the differently cased copy would still count as this program.
    QFile::remove(fixture.locations().dataHome + "/applications/Com.OrvanStudio.Glimra.desktop");
    for (const auto& status : viewer.statuses()) {
        SCOPED_TRACE(status.label.toStdString());
        EXPECT_FALSE(status.isGlimra);
    }
    EXPECT_FALSE(DefaultViewer(fixture.locations(), QString()).isDefault(ContentType::jpeg));
}

// The callback must not run inside the call itself; it comes later through the event loop.
TEST(DefaultViewer, MakingTheDefaultAnswersLaterOnTheCallersThread) {
    const XdgFixture fixture;
    fixture.install(kOurs, "image/heic;image/heif;");
    fixture.install("other.desktop", "image/heif;", fixture.locations().dataDirs[1]);
    // A system-wide list first gives HEIF to another application, so the last check shows a real
    // change and not a state that held from the start.
    fixture.write(fixture.locations().configDirs[1] + "/mimeapps.list",
                  "[Default Applications]\nimage/heif=other.desktop\n");
    const DefaultViewer viewer(fixture.locations());
    EXPECT_FALSE(viewer.isDefault(ContentType::heic));

    QObject context;
    std::optional<bool> answer;
    viewer.makeDefault(ContentType::heic, &context, [&answer](bool ok) { answer = ok; });
    // Without this check an answer given at once, before makeDefault returns, would pass
    // unnoticed.
    EXPECT_FALSE(answer.has_value());
    // qWaitFor keeps the event loop running for up to five seconds. It is an ASSERT because
    // reading an empty optional below would be undefined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(viewer.isDefault(ContentType::heic));
    // The desktop tells HEIC and HEIF apart no more than its MIME database does.
    EXPECT_TRUE(viewer.isDefault(ContentType::heif));
}

// Run from a build folder or a download, no desktop entry names the program
// yet: Make Default writes the user's own entry for this program first, then
// makes it the default, instead of doing nothing.
TEST(DefaultViewer, MakingTheDefaultWithoutOurDesktopFileWritesTheUsersEntryFirst) {
    const XdgFixture fixture;
    // The space in the folder name is deliberate: it makes the program path need quotes in the
    // Exec line.
    const QString program = QStringLiteral("/home/ana/build dir/glimra");
    // Nothing is installed in this fixture, so the program path passed here is what the new entry
    // has to be built from.
    const DefaultViewer viewer(fixture.locations(), kOurs, &MimeApps::systemCanonicalName, program);
    QObject context;
    std::optional<bool> answer;
    viewer.makeDefault(ContentType::jpeg, &context, [&answer](bool ok) { answer = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(viewer.isDefault(ContentType::jpeg));

    QFile entry(viewer.userDesktopFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const DesktopEntryFile written(entry.readAll());
    // Unquoted, the path would split at its space into two arguments. %F is the desktop entry
    // field code for a list of files.
    EXPECT_EQ(written.value("Desktop Entry", "Exec"), QByteArray("\"/home/ana/build dir/glimra\" %F"));
    EXPECT_TRUE(written.value("Desktop Entry", "MimeType").value_or(QByteArray()).contains("image/jpeg"));
    // The entry alone only declares the types; the choice of default is written to the user's list
    // as well.
    EXPECT_TRUE(QFile::exists(fixture.userList()));
}

}  // namespace
}  // namespace glimra
