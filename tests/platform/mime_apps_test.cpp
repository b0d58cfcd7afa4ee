/*
 * Checks which application answers for a MIME type and what making one the default does to the
 * lists on disk. A test fills an XdgFixture tree with desktop entries and mimeapps.list files,
 * then makes a MimeApps on that tree's locations and asks it. The tests that write compare the
 * lists byte for byte afterwards and look for files left behind. The last one forks a child
 * without root's rights, because the folder permissions it relies on do not bind root.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include "platform/mime_apps.h"
#include "support/xdg_fixture.h"

namespace glimra {
namespace {

using test::XdgFixture;

const QString kJpeg = QStringLiteral("image/jpeg");

// Read together, the cases give the order from strongest to weakest: the user's list for a
// desktop, the user's plain list, the system's configuration folders, the lists beside the
// applications, added associations, and last the types an application claims itself, which decide
// when a single application claims the type.
TEST(MimeApps, DefaultFollowsTheOrderOfTheLists) {
    struct Case {
        const char* name;
        std::function<void(const XdgFixture&)> setUp;
        // An empty string stands for no default.
        const char* expected;
    };
    const Case cases[] = {
        {"nothing handles the type", [](const XdgFixture&) {}, ""},
        {"an application that lists the type",
         [](const XdgFixture& x) {
             // The type counts although it stands second in the entry. The application that lists
             // PNG alone must not be taken, even though its name sorts first.
             x.install("b.desktop", "image/png;image/jpeg;", x.locations().dataDirs[1]);
             x.install("a.desktop", "image/png;", x.locations().dataDirs[1]);
         },
         "b.desktop"},
        {"several applications list the type and no list decides",
         [](const XdgFixture& x) {
             // The two are installed in different folders, yet neither folder gives its
             // application an advantage: without a list the answer stays open.
             x.install("a.desktop", "image/jpeg;", x.locations().dataDirs[1]);
             x.install("b.desktop", "image/jpeg;");
         },
         ""},
        {"a list beside the system's applications",
         [](const XdgFixture& x) {
             // The application named by the list claims no type of its own and still beats the one
             // that does.
             x.install("a.desktop", "image/jpeg;", x.locations().dataDirs[1]);
             x.install("b.desktop", "", x.locations().dataDirs[1]);
             x.write(x.locations().dataDirs[1] + "/applications/mimeapps.list",
                     "[Default Applications]\nimage/jpeg=b.desktop\n");
         },
         "b.desktop"},
        {"the system's configuration over the applications' lists",
         [](const XdgFixture& x) {
             // The second configuration folder is set against the first data folder, so the kind
             // of folder decides and not its place in the row.
             x.install("b.desktop", "", x.locations().dataDirs[0]);
             x.install("c.desktop", "", x.locations().dataDirs[0]);
             x.write(x.locations().dataDirs[0] + "/applications/mimeapps.list",
                     "[Default Applications]\nimage/jpeg=b.desktop\n");
             x.write(x.locations().configDirs[1] + "/mimeapps.list", "[Default Applications]\nimage/jpeg=c.desktop\n");
         },
         "c.desktop"},
        {"a desktop's system list over the plain one in the same folder",
         [](const XdgFixture& x) {
             // Both lists are in one folder, so the desktop's prefix is the sole difference
             // between them.
             x.install("c.desktop", "");
             x.install("g.desktop", "");
             x.write(x.locations().configDirs[0] + "/mimeapps.list", "[Default Applications]\nimage/jpeg=c.desktop\n");
             x.write(x.locations().configDirs[0] + "/gnome-mimeapps.list",
                     "[Default Applications]\nimage/jpeg=g.desktop\n");
         },
         "g.desktop"},
        {"the user's list over the system's",
         [](const XdgFixture& x) {
             // The system's list has the desktop prefix and the user's has not: the folder is
             // weighed before the prefix.
             x.install("c.desktop", "");
             x.install("u.desktop", "");
             x.write(x.locations().configDirs[0] + "/kde-mimeapps.list",
                     "[Default Applications]\nimage/jpeg=c.desktop\n");
             x.write(x.userList(), "[Default Applications]\nimage/jpeg=u.desktop\n");
         },
         "u.desktop"},
        {"the user's list for the first desktop named",
         [](const XdgFixture& x) {
             // All three applications are installed, so the lists alone decide. The fixture names
             // kde before gnome as the current desktops, and either one's list comes before the
             // plain one.
             for (const char* id : {"u.desktop", "k.desktop", "g.desktop"}) x.install(id, "");
             x.write(x.userList(), "[Default Applications]\nimage/jpeg=u.desktop\n");
             x.write(x.locations().configHome + "/gnome-mimeapps.list",
                     "[Default Applications]\nimage/jpeg=g.desktop\n");
             x.write(x.locations().configHome + "/kde-mimeapps.list", "[Default Applications]\nimage/jpeg=k.desktop\n");
         },
         "k.desktop"},
        {"a default that is not installed passes to the next one named",
         [](const XdgFixture& x) {
             // The search goes on along the same line before it turns to a weaker list; otherwise
             // system.desktop would be the answer.
             x.install("there.desktop", "");
             x.install("system.desktop", "");
             x.write(x.userList(), "[Default Applications]\nimage/jpeg=gone.desktop;there.desktop;\n");
             x.write(x.locations().configDirs[1] + "/mimeapps.list",
                     "[Default Applications]\nimage/jpeg=system.desktop\n");
         },
         "there.desktop"},
        {"a hidden user entry uninstalls the system's application of that ID",
         [](const XdgFixture& x) {
             // The hidden entry masks the one with the same ID in the system's folder, so the
             // default that names it leads nowhere. That leaves other.desktop as the single
             // application that claims the type.
             x.install("viewer.desktop", "image/jpeg;", x.locations().dataDirs[1]);
             x.install("viewer.desktop", "image/jpeg;", {}, "Hidden=true\n");
             x.install("other.desktop", "image/jpeg;", x.locations().dataDirs[1]);
             x.write(x.userList(), "[Default Applications]\nimage/jpeg=viewer.desktop\n");
         },
         "other.desktop"},
        {"an application in a subfolder has a dashed ID",
         [](const XdgFixture& x) {
             // The ID is the path below the applications folder with the slash turned into a dash.
             x.install("kde4/viewer.desktop", "", x.locations().dataDirs[1]);
             x.write(x.userList(), "[Default Applications]\nimage/jpeg=kde4-viewer.desktop\n");
         },
         "kde4-viewer.desktop"},
        {"added associations before the applications' own types",
         [](const XdgFixture& x) {
             // Without the added association a.desktop would be the answer, as the single
             // application that claims the type.
             x.install("a.desktop", "image/jpeg;", x.locations().dataDirs[1]);
             x.install("added.desktop", "", x.locations().dataDirs[1]);
             x.write(x.locations().configDirs[1] + "/mimeapps.list",
                     "[Added Associations]\nimage/jpeg=added.desktop;\n");
         },
         "added.desktop"},
        {"removed associations take an application out",
         [](const XdgFixture& x) {
             // The user's removal works on both ways in: it drops a.desktop, which claims the type
             // itself, and c.desktop, which a system list adds. With the removal gone, c.desktop
             // would win.
             x.install("a.desktop", "image/jpeg;", x.locations().dataDirs[1]);
             x.install("b.desktop", "image/jpeg;", x.locations().dataDirs[1]);
             x.install("c.desktop", "", x.locations().dataDirs[1]);
             x.write(x.userList(), "[Removed Associations]\nimage/jpeg=a.desktop;c.desktop\n");
             x.write(x.locations().configDirs[1] + "/mimeapps.list", "[Added Associations]\nimage/jpeg=c.desktop;\n");
         },
         "b.desktop"},
        {"hand-edited lists: spacing, case, duplicate groups, comments, bad bytes",
         [](const XdgFixture& x) {
             // Both are installed, so neither is passed over for being missing. The first line
             // counts despite its blanks and capitals, then the repeated group names the type
             // again and the later line wins, its carriage return not becoming part of the name.
             x.install("last.desktop", "");
             x.install("first.desktop", "");
             x.write(x.userList(),
                     "\xff\xfe garbage\n[Default Applications]\n  IMAGE/JPEG  =  first.desktop ;\n"
                     "# image/jpeg=commented.desktop\n[Other]\nimage/jpeg=other.desktop\n"
                     "[Default Applications]\r\nimage/jpeg = last.desktop\r\n");
         },
         "last.desktop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a tree of its own, so lists and applications of an earlier one cannot leak
        // into it.
        const XdgFixture fixture;
        c.setUp(fixture);
        // MimeApps is made after the set-up has filled the tree. A null and an empty QString
        // compare equal, so either satisfies a case that expects no default.
        EXPECT_EQ(MimeApps(fixture.locations()).defaultApplication(kJpeg), QString::fromUtf8(c.expected));
    }
}

TEST(MimeApps, AliasesCountAsTheirType) {
    const XdgFixture fixture;
    fixture.install("heif.desktop", "image/heic;");
    // Asks by the alias for an application that lists the other name. No name function is passed
    // here, so the aliases come from the MIME database.
    EXPECT_EQ(MimeApps(fixture.locations()).defaultApplication("image/heif"), "heif.desktop");
    fixture.install("other.desktop", "");
    // The other direction: the list uses the alias and the question the usual name. The list must
    // also win over heif.desktop, which claims the type itself.
    fixture.write(fixture.userList(), "[Default Applications]\nimage/heif=other.desktop\n");
    EXPECT_EQ(MimeApps(fixture.locations()).defaultApplication("image/heic"), "other.desktop");
}

// Whether anything opens a type at all: a default, or one or several
// applications that list it; a hidden one does not count.
TEST(MimeApps, AnyApplicationThatOpensATypeCounts) {
    const XdgFixture fixture;
    const QString mail = QStringLiteral("x-scheme-handler/mailto");
    EXPECT_FALSE(MimeApps(fixture.locations()).hasApplication(mail));
    fixture.install("hidden-mail.desktop", "x-scheme-handler/mailto;", {}, "Hidden=true\n");
    // The type is claimed here, but by a hidden entry, so the answer is the same as with nothing
    // installed.
    EXPECT_FALSE(MimeApps(fixture.locations()).hasApplication(mail));
    fixture.install("mail-a.desktop", "x-scheme-handler/mailto;", fixture.locations().dataDirs[1]);
    fixture.install("mail-b.desktop", "x-scheme-handler/mailto;", fixture.locations().dataDirs[1]);
    // Two claim it and no list decides: no default, but something opens it.
    EXPECT_EQ(MimeApps(fixture.locations()).defaultApplication(mail), QString());
    EXPECT_TRUE(MimeApps(fixture.locations()).hasApplication(mail));
    // Two applications are installed by now, but for another type: having some application is not
    // enough.
    EXPECT_FALSE(MimeApps(fixture.locations()).hasApplication(QStringLiteral("inode/directory")));
}

TEST(MimeApps, MakingTheDefaultRewritesTheUsersListInPlace) {
    const XdgFixture fixture;
    fixture.install("com.orvanstudio.glimra.desktop", "image/jpeg;image/png;");
    fixture.install("other.desktop", "image/jpeg;", fixture.locations().dataDirs[1]);
    // Holds what a careless rewrite would lose: a comment, blanks around the equals sign, a group
    // that occurs twice, and a byte that is not valid UTF-8. It also removes our application from
    // the type, which would work against the new default.
    const QByteArray before =
        "# mine\n[Default Applications]\nimage/jpeg = other.desktop;\ntext/plain=ed.desktop\n"
        "[Removed Associations]\nimage/jpeg=com.orvanstudio.glimra.desktop;\n"
        "[Default Applications]\napplication/pdf=\xff.desktop\n";
    fixture.write(fixture.userList(), before);
    // A desktop's list of the user that names another default would still win.
    const QString kdeList = fixture.locations().configHome + "/kde-mimeapps.list";
    // This list names the type and so must be changed too, while the gnome list below names PNG
    // alone and must keep its bytes.
    fixture.write(kdeList, "[Default Applications]\nimage/jpeg=other.desktop;\n");
    const QString gnomeList = fixture.locations().configHome + "/gnome-mimeapps.list";
    fixture.write(gnomeList, "[Default Applications]\nimage/png=other.desktop;\n");
    // Narrower than the usual permissions, so that a new file put in the old one's place without
    // copying them would show.
    QFile::setPermissions(fixture.userList(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const MimeApps apps(fixture.locations());
    ASSERT_TRUE(apps.setDefaultApplication(kJpeg, "com.orvanstudio.glimra.desktop"));
    // A new MimeApps gives the answer, so it comes from the files and not from anything the
    // writing object remembers.
    EXPECT_EQ(MimeApps(fixture.locations()).defaultApplication(kJpeg), "com.orvanstudio.glimra.desktop");
    // Our ID goes in front and the former default stays behind it as the next choice. The removal
    // line had no other application and disappears, while its group heading stays. The lone 0xFF
    // byte comes back unchanged, as it could not after a round trip through decoded text.
    EXPECT_EQ(XdgFixture::read(fixture.userList()),
              "# mine\n[Default Applications]\nimage/jpeg = com.orvanstudio.glimra.desktop;other.desktop;\n"
              "text/plain=ed.desktop\n[Removed Associations]\n[Default Applications]\napplication/pdf=\xff.desktop\n");
    EXPECT_EQ(XdgFixture::read(kdeList),
              "[Default Applications]\nimage/jpeg=com.orvanstudio.glimra.desktop;other.desktop;\n");
    EXPECT_EQ(XdgFixture::read(gnomeList), "[Default Applications]\nimage/png=other.desktop;\n");
    // Qt reports the rights of the current user beside those of the owner, so the two flags set
    // above come back as four.
    EXPECT_EQ(QFile::permissions(fixture.userList()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Nothing is left beside the lists.
    EXPECT_EQ(QDir(fixture.locations().configHome).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(MimeApps, AListThatIsALinkIsWrittenThroughToItsTarget) {
    const XdgFixture fixture;
    fixture.install("com.orvanstudio.glimra.desktop", "image/jpeg;");
    const QString target = fixture.root() + "/dotfiles/mimeapps.list";
    fixture.write(target, "[Default Applications]\ntext/plain=ed.desktop\n");
    // The list itself is written elsewhere, so the folder that is to hold the link has to be made
    // first.
    QDir().mkpath(fixture.locations().configHome);
    ASSERT_TRUE(QFile::link(target, fixture.userList()));

    ASSERT_TRUE(MimeApps(fixture.locations()).setDefaultApplication(kJpeg, "com.orvanstudio.glimra.desktop"));
    // Renaming a finished file over the link's path would have put a plain file there and cut it
    // off from its target.
    EXPECT_TRUE(QFileInfo(fixture.userList()).isSymLink());
    // The type had no line before, so one is added at the end of the group that is already there.
    EXPECT_EQ(XdgFixture::read(target),
              "[Default Applications]\ntext/plain=ed.desktop\nimage/jpeg=com.orvanstudio.glimra.desktop;\n");
}

TEST(MimeApps, NothingIsWrittenWhenItCannotServe) {
    const XdgFixture fixture;
    // Our application is not installed: a default naming it would not open anything.
    EXPECT_FALSE(MimeApps(fixture.locations()).setDefaultApplication(kJpeg, "com.orvanstudio.glimra.desktop"));
    // A refusal must not leave an empty or half-made list behind either.
    EXPECT_FALSE(QFile::exists(fixture.userList()));

    // A list that cannot be read is never replaced.
    fixture.install("com.orvanstudio.glimra.desktop", "image/jpeg;");
    // A folder in the list's place cannot be read as a file by anyone, root included, so this
    // works where permission bits would not.
    QDir().mkpath(fixture.userList());
    EXPECT_FALSE(MimeApps(fixture.locations()).setDefaultApplication(kJpeg, "com.orvanstudio.glimra.desktop"));
    EXPECT_TRUE(QFileInfo(fixture.userList()).isDir());
}

// Runs the action as an unprivileged user in a child and gives its exit status
// (root ignores folder permissions, so a read-only folder needs someone else).
int runAsNobody(const std::function<int()>& action) {
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: once the user is no longer root, the process may not
        // change its group any more. Status 100 keeps a failure here apart from the codes of the
        // action, which run from 2 to 4.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        // With _exit the child skips the exit handlers and does not flush the output buffers it
        // inherited, which would otherwise print the parent's pending text a second time.
        _exit(action());
    }
    int status = 0;
    // Gives -1 if the fork or the wait failed, or if a signal ended the child, so that a crash
    // cannot pass for an exit status.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(MimeApps, AReadOnlyConfigFolderLosesNothing) {
    const XdgFixture fixture;
    fixture.install("com.orvanstudio.glimra.desktop", "image/jpeg;");
    fixture.install("other.desktop", "");
    const QByteArray before = "[Default Applications]\nimage/jpeg=other.desktop;\n";
    // The list must be written before the folder loses its write permission below.
    fixture.write(fixture.userList(), before);
    // Others need to read and enter the top folder, or the child could not reach the list at all.
    QFile::setPermissions(fixture.root(),
                          QFile::permissions(fixture.root()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    // Without write permission on the folder no file can be made or renamed beside the list.
    // Reading and entering stay allowed, so the child can still find the present default.
    QFile::setPermissions(fixture.locations().configHome, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                              QFileDevice::ReadOther | QFileDevice::ExeOther);

    // Plain names: the child must not need the MIME database.
    const auto plain = [](const QString& name) { return name; };
    // The child works on its own copy of the memory, so an expectation that failed there would not
    // be seen here; the exit status carries the result. 2 means that the old default could not be
    // read, 3 that the write claimed success, and 4 that the answer changed after the refused
    // write.
    const int status = runAsNobody([&] {
        const MimeApps apps(fixture.locations(), plain);
        if (apps.defaultApplication(kJpeg) != "other.desktop") return 2;
        if (apps.setDefaultApplication(kJpeg, "com.orvanstudio.glimra.desktop")) return 3;
        return apps.defaultApplication(kJpeg) == "other.desktop" ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(XdgFixture::read(fixture.userList()), before);
    // The whole listing is compared, so it shows both that the list is still there and that no
    // temporary file joined it.
    EXPECT_EQ(QDir(fixture.locations().configHome).entryList(QDir::Files | QDir::Hidden), QStringList{"mimeapps.list"});
}

}  // namespace
}  // namespace glimra
