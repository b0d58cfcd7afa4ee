#pragma once
// Looking rows and sections up in a PhotoInfo, for the tests that check them.

#include "info/photo_info.h"

namespace glimra::test {

// The value of the row with that label in any section; "" when there is none.
inline QString row(const PhotoInfo& info, const char* label) {
    for (const PhotoInfoSection& section : info.sections)
        for (const PhotoInfoRow& r : section.rows)
            if (r.label == QString::fromUtf8(label)) return r.value;
    return {};
}

inline QStringList titles(const PhotoInfo& info) {
    QStringList list;
    for (const PhotoInfoSection& section : info.sections) list << section.title;
    return list;
}

}  // namespace glimra::test
