#pragma once
// What the info panel and the clean copy know of one photo's metadata.

#include <QString>
#include <QStringList>

namespace glimra {

struct PhotoInfo {
    bool hasLocation = false;
    // Names of the private items found (owner, serial numbers...).
    QStringList privateItems;
    bool hasPreview = false;
    bool hasEXIF = false;
};

}  // namespace glimra
