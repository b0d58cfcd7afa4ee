#pragma once
// The name a colour profile gives itself ("sRGB IEC61966-2.1", "Display P3"):
// the description tag of an ICC profile, version 2 or 4.

#include <QByteArrayView>
#include <QString>

namespace glimra {

// Empty when the profile is damaged or has no description.
QString iccProfileDescription(QByteArrayView profile);

}  // namespace glimra
