#pragma once
// The timing curves of the window's animations, the standard ones of desktop
// toolkits: ease-out (quick start, gentle arrival) and ease-in-out (gentle
// start and arrival).

#include <QEasingCurve>

namespace glimra {

QEasingCurve easeOutCurve();
QEasingCurve easeInOutCurve();

}  // namespace glimra
