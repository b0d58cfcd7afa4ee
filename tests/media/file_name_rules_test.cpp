/*
 * Checks how a proposed file name is split, judged, completed and finally applied, and how a
 * refused action is worded. The name, extension and message tests work on strings alone, with
 * lambdas answering whether a name is taken or a folder writable. The tests for existing files and
 * renaming use real files in temporary folders, because hard links and symbolic links matter
 * there. Where cases sit in a table, a scoped trace names the row, so a failed expectation can be
 * told apart from its neighbours while the remaining rows still run.
 */
#include "media/file_name_rules.h"

#include "support/qt_printers.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>

namespace glimra {
namespace {

using Kind = RenameCheck::Kind;

TEST(FileNameRules, ExtensionIsTheTextAfterTheLastInnerDot) {
    struct Case {
        const char* name;
        const char* extension;
    };
    // A leading dot does not start an extension, so ".hidden" has none, yet ".a.b" gives "b"
    // because its last dot is an inner one. A trailing dot leaves nothing after it. Letter case is
    // kept as written.
    const Case cases[] = {{"beach.jpg", "jpg"}, {"a.tar.gz", "gz"},  {".hidden", ""},
                          {"notes.", ""},       {"README", ""},      {"..", ""},
                          {".a.b", "b"},        {"Été.HEIC", "HEIC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.extension));
    }
}

TEST(FileNameRules, TheFirstTestThatAppliesDecidesTheOutcome) {
    // The limit is counted in bytes with the extension included: 251 + 4 = 255 still fits, and 252
    // + 4 = 256 does not.
    const QString at255 = QString(251, QLatin1Char('a')) + QStringLiteral(".jpg");
    const QString at256 = QString(252, QLatin1Char('a')) + QStringLiteral(".jpg");
    // 85 three-byte characters and ".jpg": fewer than 256 characters, 259 bytes.
    const QString wideChars = QString(85, QChar(0x20AC)) + QStringLiteral(".jpg");
    const QString withNul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b.jpg");
    struct Case {
        const char* label;
        QString proposed;
        QString current;
        RenameCheck expected;
    };
    // Surrounding white space is dropped before comparing, and a name that is then empty counts as
    // unchanged rather than invalid. Extensions are compared without regard to letter case, so
    // "beach.JPG" for "beach.jpg" is ok, but an extension change reports both as they were typed.
    // Gaining an extension where there was none is no extension change.
    const Case cases[] = {
        {"spaces around the same name", QStringLiteral("  beach.jpg \n"), QStringLiteral("beach.jpg"), {Kind::unchanged}},
        {"spaces only", QStringLiteral("   "), QStringLiteral("beach.jpg"), {Kind::unchanged}},
        {"slash", QStringLiteral("a/b.jpg"), QStringLiteral("beach.jpg"), {Kind::invalid}},
        {"colon", QStringLiteral("a:b.jpg"), QStringLiteral("beach.jpg"), {Kind::invalid}},
        {"one dot", QStringLiteral("."), QStringLiteral("beach"), {Kind::invalid}},
        {"two dots", QStringLiteral(".."), QStringLiteral("beach"), {Kind::invalid}},
        {"NUL", withNul, QStringLiteral("beach.jpg"), {Kind::invalid}},
        {"255 bytes", at255, QStringLiteral("beach.jpg"), {Kind::ok}},
        {"256 bytes", at256, QStringLiteral("beach.jpg"), {Kind::tooLong}},
        {"few characters, many bytes", wideChars, QStringLiteral("beach.jpg"), {Kind::tooLong}},
        {"case of the extension only", QStringLiteral("beach.JPG"), QStringLiteral("beach.jpg"), {Kind::ok}},
        {"extension dropped", QStringLiteral("beach"), QStringLiteral("beach.jpg"),
         {Kind::extensionChange, QStringLiteral("jpg"), QString()}},
        {"extension changed, typed case kept", QStringLiteral("beach.PNG"), QStringLiteral("beach.Jpg"),
         {Kind::extensionChange, QStringLiteral("Jpg"), QStringLiteral("PNG")}},
        {"a file without extension gets one", QStringLiteral("notes.txt"), QStringLiteral("notes"), {Kind::ok}},
        {"taken", QStringLiteral("taken.jpg"), QStringLiteral("beach.jpg"), {Kind::nameTaken}},
    };
    // Stands in for a folder lookup, so one name is occupied and the rows need no files on disk.
    const auto isTaken = [](const QString& name) { return name == QLatin1String("taken.jpg"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(checkNewFileName(c.proposed, c.current, isTaken), c.expected);
    }
}

TEST(FileNameRules, OtherExistingFileComparesTheFileNotTheName) {
    test::TempDir dir;
    const QString beach = dir.write(QStringLiteral("beach.jpg"), "a");
    const QString other = dir.write(QStringLiteral("other.jpg"), "b");
    const QString hardLink = dir.file(QStringLiteral("link.jpg"));
    // QFile::link makes a symbolic link on Unix, so the hard link below needs the system call.
    ASSERT_TRUE(QFile::link(beach, dir.file(QStringLiteral("symlink.jpg"))));
    ASSERT_EQ(::link(QFile::encodeName(beach).constData(), QFile::encodeName(hardLink).constData()), 0);

    // The first two answers are false for different reasons: nothing exists under the target name,
    // or the target is the source path itself.
    EXPECT_FALSE(isOtherExistingFile(dir.file(QStringLiteral("missing.jpg")), beach));
    EXPECT_FALSE(isOtherExistingFile(beach, beach));
    // A second name of the same file is a name taken like any other.
    EXPECT_TRUE(isOtherExistingFile(hardLink, beach));
    EXPECT_TRUE(isOtherExistingFile(other, beach));
    EXPECT_TRUE(isOtherExistingFile(dir.file(QStringLiteral("symlink.jpg")), beach));
    // The target counts as another file even when the source no longer exists to compare it with.
    EXPECT_TRUE(isOtherExistingFile(other, dir.file(QStringLiteral("gone.jpg"))));

    // A move needs a free target and an existing source; the last line has a free target but fails
    // for want of a source.
    EXPECT_TRUE(canMoveItem(beach, dir.file(QStringLiteral("free.jpg"))));
    EXPECT_FALSE(canMoveItem(beach, other));
    EXPECT_FALSE(canMoveItem(beach, hardLink));
    EXPECT_FALSE(canMoveItem(dir.file(QStringLiteral("gone.jpg")), dir.file(QStringLiteral("free.jpg"))));
}

TEST(FileNameRules, RenameInPlaceMovesOnlyWhenTheOldNameGoes) {
    // Each case starts from a.jpg, with a hard link of it or another file where given.
    struct Case {
        const char* label;
        const char* to;
        const char* link;   // a hard link of a.jpg under this name
        const char* other;  // another file under this name
        int error;
        // The folder's complete file listing afterwards, in name order; capitals sort first, so
        // "A.jpg" precedes "a.jpg".
        QStringList after;
    };
    // POSIX rename does nothing and reports success when both names are hard links of one file,
    // which would leave a.jpg in place behind a seeming success. These rows therefore expect
    // EEXIST and both names still present. The row holding A.jpg beside a.jpg needs a file system
    // that tells letter case apart.
    const Case cases[] = {
        {"free name", "b.jpg", nullptr, nullptr, 0, {"b.jpg"}},
        {"letter case only", "A.jpg", nullptr, nullptr, 0, {"A.jpg"}},
        {"a hard link of the file", "b.jpg", "b.jpg", nullptr, EEXIST, {"a.jpg", "b.jpg"}},
        {"a hard link in another letter case", "A.jpg", "A.jpg", nullptr, EEXIST, {"A.jpg", "a.jpg"}},
        {"another file", "b.jpg", nullptr, "b.jpg", EEXIST, {"a.jpg", "b.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each row keeps one row's files out of the next row's listing.
        test::TempDir dir;
        const QString a = dir.write(QStringLiteral("a.jpg"), "a");
        const QString to = dir.file(QString::fromUtf8(c.to));
        if (c.link) ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(to).constData()), 0);
        if (c.other) dir.write(QString::fromUtf8(c.other), "other");
        const bool taken = c.link || c.other;
        // Both predicates are asked before the rename, since it changes the disk they look at.
        // They must agree with its result: a taken name means no move and an error.
        EXPECT_EQ(isOtherExistingFile(to, a), taken);
        EXPECT_EQ(canMoveItem(a, to), !taken);
        EXPECT_EQ(renameInPlace(a, to), c.error);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), c.after);
    }
}

TEST(FileNameRules, KeepingTheExtensionReplacesOnlyAKnownOne) {
    struct Case {
        const char* current;
        const char* proposed;
        const char* expected;
    };
    // A known extension is replaced, whatever its letter case: "clip.MOV" becomes "clip.jpg". Any
    // other ending is taken as part of the name and kept, so "trip.2024" becomes "trip.2024.jpg".
    // When the current name has no extension there is nothing to keep, and the proposal passes
    // through unchanged.
    const Case cases[] = {{"beach.jpg", "holiday.png", "holiday.jpg"},
                          {"beach.jpg", "notes", "notes.jpg"},
                          {"beach.jpg", "trip.2024", "trip.2024.jpg"},
                          {"beach.jpg", "clip.MOV", "clip.jpg"},
                          {"beach.jpg", "raw.nef", "raw.jpg"},
                          // The desktop's MIME database knows these; the program's types do not.
                          {"beach.jpg", "Trip v.2", "Trip v.2.jpg"},
                          {"beach.jpg", "file.bak", "file.bak.jpg"},
                          {"beach.jpg", "a.tar", "a.tar.jpg"},
                          {"beach.jpg", "notes.txt", "notes.txt.jpg"},
                          {"beach.jpg", "take.1", "take.1.jpg"},
                          {"beach.jpg", "take.9", "take.9.jpg"},
                          {"README", "readme.png", "readme.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed);
        EXPECT_EQ(keepingOriginalExtension(QString::fromUtf8(c.current), QString::fromUtf8(c.proposed)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(FileNameRules, ReadOnlyMessagesNameTheFileAndTheFolder) {
    // The expected texts take the file name and the last folder name from this path, without the
    // folders above it.
    const QString photo = QStringLiteral("/photos/Holiday/beach.jpg");
    struct Case {
        FileAction action;
        const char* expected;
    };
    // Replacing and saving a copy add advice on where to save instead; the other actions end after
    // the reason.
    const Case cases[] = {
        {FileAction::duplicate, "Couldn’t duplicate “beach.jpg”: the folder “Holiday” is read-only."},
        {FileAction::rename, "Couldn’t rename “beach.jpg”: the folder “Holiday” is read-only."},
        {FileAction::moveToBin, "Couldn’t move “beach.jpg” to the Bin: the folder “Holiday” is read-only."},
        {FileAction::replace,
         "Couldn’t replace “beach.jpg”: the folder “Holiday” is read-only. Use Save a Copy and choose another place."},
        {FileAction::saveCopy, "Couldn’t save a copy of “beach.jpg”: the folder “Holiday” is read-only. Use Save As… "
                               "to save a copy somewhere else."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(readOnlyFolderMessage(c.action, photo), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(moveToBinUnavailableMessage(), QString::fromUtf8("Move to Bin isn’t available: this folder is read-only."));
}

// "Read-only" only where it is true: the folder cannot be written, or its
// volume is mounted read-only. A permission error in a writable folder (a
// sticky folder, a Bin elsewhere, a volume that refuses a call) keeps its own
// reason.
TEST(FileNameRules, TheReadOnlySentenceComesOnlyForAReadOnlyFolderOrVolume) {
    const QString photo = QStringLiteral("/photos/Holiday/beach.jpg");
    const auto writable = [](const QString&) { return true; };
    // Says no for the photo's own folder and yes for any other path. If the code asked about the
    // file or a higher folder, it would hear "writable" and the read-only rows would fail.
    const auto readOnly = [](const QString& folder) { return folder != QLatin1String("/photos/Holiday"); };
    const struct Case {
        int code;
        bool folderWritable;
        // True when either condition holds: an unwritable folder gives the sentence even for
        // ENOSPC, and EROFS gives it even though the folder looks writable. EACCES or EPERM alone
        // does not.
        bool readOnlySentence;
    } cases[] = {
        {ENOSPC, true, false}, {ENOSPC, false, true}, {EACCES, true, false}, {EPERM, true, false},
        {EPERM, false, true},  {EROFS, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << (c.folderWritable ? " writable" : " read-only"));
        // Both lambdas are wrapped in the same std::function type because a conditional expression
        // cannot choose between two unrelated closure types.
        const auto message = readOnlyMessageIfNeeded(FileError::fromErrno(c.code, QStringLiteral("x")),
                                                      FileAction::rename, photo,
                                                      c.folderWritable ? std::function<bool(const QString&)>(writable)
                                                                       : std::function<bool(const QString&)>(readOnly));
        // An empty optional means there is no read-only sentence, leaving the error's own reason
        // to be used.
        EXPECT_EQ(message, c.readOnlySentence ? std::optional(readOnlyFolderMessage(FileAction::rename, photo))
                                              : std::nullopt);
    }
}

}  // namespace
}  // namespace glimra
