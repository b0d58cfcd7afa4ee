#pragma once
// The timing curves of the window's animations, the standard ones of desktop
// toolkits: ease-out (quick start, gentle arrival).

#include <QEasingCurve>

namespace glimra {

QEasingCurve easeOutCurve();

}  // namespace glimra
