#include "media/media_extensions.h"

namespace glimra {

const QSet<QString>& imageExtensions() {
    // Function-local statics are built once, thread-safely, on first use.
    static const QSet<QString> set{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
        QStringLiteral("heif"), QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff"),
        QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("dng"), QStringLiteral("cr2"),
        QStringLiteral("cr3"), QStringLiteral("nef"), QStringLiteral("arw"), QStringLiteral("raf"),
        QStringLiteral("orf"), QStringLiteral("rw2"), QStringLiteral("psd"), QStringLiteral("svg"),
    };
    return set;
}

const QSet<QString>& videoExtensions() {
    static const QSet<QString> set{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v")};
    return set;
}

QString lowercasedExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot alone (".jpg") names a hidden file without extension.
    if (dot <= 0 || dot == fileName.size() - 1) return {};
    return fileName.mid(dot + 1).toLower();
}

}  // namespace glimra
