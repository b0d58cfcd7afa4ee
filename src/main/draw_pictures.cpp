// Build tool: draws the program's icon at the sizes its windows and dialogs ask
// for, and the toolbar's slideshow picture, from their SVGs into PNG files and
// a resource list for them. Built into the program, they spare a launch the SVG
// library (ten megabytes of memory) unless it shows the mascot.
//
//   glimra-draw-pictures OUTPUT-FOLDER

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

#include "app/about_window.h"
#include "ui/shared/application_icon.h"
#include "ui/shared/dialog_card.h"
#include "ui/shared/slideshow_icon.h"

namespace {

// The launch alert's icon side, as app/launch_alert.cpp draws it.
constexpr int kLaunchAlertIconSide = 64;
constexpr int kScales[] = {1, 2};

QList<int> iconSizes() {
    QList<int> sizes(std::begin(glimra::kWindowIconSizes), std::end(glimra::kWindowIconSizes));
    for (const int side : {glimra::DialogCard::kIconSide, glimra::AboutView::kIconSize, kLaunchAlertIconSide})
        for (const int scale : kScales) sizes.append(side * scale);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

bool save(const QImage& picture, const QDir& folder, const QString& name, QStringList* names) {
    if (picture.isNull() || !picture.save(folder.filePath(name), "PNG")) {
        std::fprintf(stderr, "glimra-draw-pictures: cannot draw %s\n", qPrintable(name));
        return false;
    }
    names->append(name);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: glimra-draw-pictures OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    if (!QDir().mkpath(folder.path())) return 1;
    QStringList names;
    for (const int pixels : iconSizes())
        if (!save(glimra::drawApplicationIcon(pixels), folder, glimra::drawnApplicationIconName(pixels), &names))
            return 1;
    const QList<QImage> slideshow = glimra::slideshowToolbarPictures(glimra::slideshowIconURL());
    if (slideshow.size() != int(std::size(kScales))) return 1;
    for (int i = 0; i < slideshow.size(); ++i)
        if (!save(slideshow[i], folder, glimra::drawnSlideshowToolbarName(kScales[i]), &names)) return 1;

    QString list = QStringLiteral("<RCC>\n  <qresource prefix=\"%1\">\n")
                       .arg(QLatin1String(glimra::kDrawnPicturesFolder).mid(1));
    for (const QString& name : names) list += QStringLiteral("    <file>%1</file>\n").arg(name);
    list += QStringLiteral("  </qresource>\n</RCC>\n");
    QSaveFile out(folder.filePath(QStringLiteral("drawn_pictures.qrc")));
    if (!out.open(QIODevice::WriteOnly) || out.write(list.toUtf8()) < 0 || !out.commit()) return 1;
    return 0;
}
