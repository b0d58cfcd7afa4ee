// The Open dialog lets the user choose a photo, a video or a folder (an empty
// one too), dims what cannot be opened, and starts in the Pictures folder.

#include "app/open_panel.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "media/openable_files.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// A dialog on the folder, with its listing loaded.
class OpenPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.mkdir(QStringLiteral("choices"));
        const QString base = QStringLiteral("choices/");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // An upper-case extension that nothing can sniff.
        dir.write(base + QStringLiteral("HOLIDAY.JPG"), "not really a jpeg");
        dir.writeImage(base + QStringLiteral("photo.png"), 4, 4);
        // PNG bytes under a name no list knows: chosen by its content.
        image.save(dir.file(base + QStringLiteral("scan.unusual")), "PNG");
        dir.write(base + QStringLiteral("clip.mp4"), QByteArray());
        dir.write(base + QStringLiteral("paper.pdf"), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n");
        dir.write(base + QStringLiteral("notes.txt"), "shopping list");
        dir.mkdir(base + QStringLiteral("empty"));
    }

    test::TempDir dir;
    QString folder;
};

TEST_F(OpenPanelTest, TheFilterDimsWhatCannotBeOpened) {
    OpenPanel panel;
    auto* filter = dynamic_cast<OpenPanelRules::Filter*>(panel.proxyModel());
    ASSERT_TRUE(filter);
    auto* files = qobject_cast<QFileSystemModel*>(filter->sourceModel());
    ASSERT_TRUE(files);
    panel.setDirectory(folder);
    const auto root = [&] { return filter->mapFromSource(files->index(folder)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter->rowCount(root()) == 7; }, 10000));

    QMap<QString, bool> choosable;
    for (int row = 0; row < filter->rowCount(root()); ++row) {
        const QModelIndex index = filter->index(row, 0, root());
        const Qt::ItemFlags flags = filter->flags(index);
        choosable[QFileInfo(filter->pathOf(index)).fileName()] =
            flags.testFlag(Qt::ItemIsEnabled) && flags.testFlag(Qt::ItemIsSelectable);
    }
    const QMap<QString, bool> expected{{"HOLIDAY.JPG", true}, {"photo.png", true},  {"scan.unusual", true},
                                       {"clip.mp4", true},    {"empty", true},      {"paper.pdf", false},
                                       {"notes.txt", false}};
    EXPECT_EQ(choosable, expected);
}

TEST_F(OpenPanelTest, OpenChoosesASelectedFolderOrFile) {
    struct Case {
        const char* name;
        bool chosen;
    };
    // A typed name of something that cannot be opened is refused.
    const Case cases[] = {{"empty", true}, {"photo.png", true}, {"notes.txt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("choices/") + QString::fromLatin1(c.name));
        OpenPanel panel;
        panel.setDirectory(folder);
        panel.selectFile(path);
        panel.accept();
        EXPECT_EQ(panel.result() == QDialog::Accepted, c.chosen);
        EXPECT_EQ(panel.chosenURL(), c.chosen ? std::optional<QString>(path) : std::nullopt);
    }
}

TEST_F(OpenPanelTest, ItAsksForAPhotoAVideoOrAFolderAndStartsInPictures) {
    OpenPanel panel;
    auto* message = panel.findChild<QLabel*>(QStringLiteral("openPanelMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("Choose a photo, a video or a folder"));
    EXPECT_EQ(panel.fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(QDir::cleanPath(panel.directory().absolutePath()), QDir::cleanPath(openPanelStartFolder()));
}

}  // namespace
}  // namespace glimra
