/*
 * Covers how a file is handed to other programs: Exec lines are split into argument lists, an
 * e-mail command is built, and the applications for a file's type are gathered from folders of
 * desktop files. Arguments stay separate strings throughout, so nothing in a file name is
 * interpreted.
 */
#include "platform/file_manager.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glimra {
namespace {

TEST(FileManager, ExecLinesGiveTheFileAsOneArgumentWithoutAShell) {
    // The name has spaces, quotes and a command substitution, each of which a shell would act on.
    // It has to arrive as a single untouched argument.
    const QString file = QStringLiteral("/photos/a b;$(rm -rf ~)\"x\".jpg");
    struct Case {
        const char* exec;
        QStringList expected;
    };
    // %f and %F give the path and %U a percent-encoded URL. %c and %i expand to nothing: "--name="
    // survives because text is left around the code, while a lone %i adds no argument at all. An
    // unclosed quote rejects the whole line instead of running half of it.
    const Case cases[] = {
        {"viewer %f", {"viewer", file}},
        {"viewer --new %U", {"viewer", "--new", "file:///photos/a%20b;$(rm%20-rf%20~)%22x%22.jpg"}},
        {"\"/opt/My Viewer/bin\" %F", {"/opt/My Viewer/bin", file}},
        {"viewer --name=%c %i %f", {"viewer", "--name=", file}},
        {"viewer \"quoted \\\"word\\\"\" 100%% %f", {"viewer", "quoted \"word\"", "100%", file}},
        {"viewer \"unclosed %f", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(execArguments(QString::fromUtf8(c.exec), file), c.expected);
    }
    EXPECT_EQ(emailCommand(file), QStringList({"xdg-email", "--attach", file}));
}

TEST(FileManager, TheApplicationsOfAFilesTypeComeFromTheirDesktopFiles) {
    test::TempDir dir;
    const QString user = dir.mkdir(QStringLiteral("user"));
    const QString system = dir.mkdir(QStringLiteral("system"));
    const auto entry = [](const char* name, const char* types, const char* extra = "") {
        return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + name + " %f\nMimeType=" +
               types + "\n" + extra;
    };
    dir.write(QStringLiteral("user/paint.desktop"), entry("Paint", "image/png;image/jpeg;"));
    // Same file name as in the user folder, hence the same id. The user folder is listed first in
    // the call below, so its entry hides this one.
    dir.write(QStringLiteral("system/paint.desktop"), entry("Old Paint", "image/jpeg;"));
    dir.write(QStringLiteral("system/kde/viewer.desktop"), entry("Another Viewer", "image/jpeg"));
    dir.write(QStringLiteral("system/hidden.desktop"), entry("Hidden", "image/jpeg;", "NoDisplay=true\n"));
    dir.write(QStringLiteral("system/text.desktop"), entry("Editor", "text/plain;"));
    dir.write(QStringLiteral("system/com.orvanstudio.glimra.desktop"), entry("Glimra", "image/jpeg;"));
    const QString photo = dir.writeImage(QStringLiteral("beach.jpg"), 4, 4);

    const QList<DesktopApplication> found = applicationsOpening(photo, {user, system});
    QStringList names;
    for (const DesktopApplication& application : found) names.append(application.name);
    // The text editor fails on type, the hidden entry on NoDisplay, and Glimra's own entry is left
    // out too. The order is by name, not by folder: "Another Viewer" comes from the system folder,
    // which is searched second.
    EXPECT_EQ(names, QStringList({"Another Viewer", "Paint"}));
    // A subfolder becomes part of the id, with a dash for the slash: kde/viewer.desktop gives
    // kde-viewer.desktop.
    EXPECT_EQ(found.first().id, QStringLiteral("kde-viewer.desktop"));
}

}  // namespace
}  // namespace glimra
