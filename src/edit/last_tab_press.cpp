/*
 * Holds the one LastTabPress that callers share by reference.
 */
#include "edit/last_tab_press.h"

namespace glimra {

LastTabPress& lastTabPress() {
    static LastTabPress press;
    return press;
}

}  // namespace glimra
