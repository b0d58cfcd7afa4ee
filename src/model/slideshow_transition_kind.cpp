/*
 * Turns transition kinds into their stored words and back, with rawValue as the single source that
 * both the titles and the reverse lookup use.
 */
#include "model/slideshow_transition_kind.h"

namespace glimra {

// Changing a word here makes a setting stored with the old one read back as none.
QString rawValue(SlideshowTransitionKind kind) {
    switch (kind) {
        case SlideshowTransitionKind::fade: return QStringLiteral("fade");
        case SlideshowTransitionKind::slide: return QStringLiteral("slide");
        case SlideshowTransitionKind::push: return QStringLiteral("push");
        case SlideshowTransitionKind::zoom: return QStringLiteral("zoom");
        case SlideshowTransitionKind::wipe: return QStringLiteral("wipe");
        case SlideshowTransitionKind::flip: return QStringLiteral("flip");
        case SlideshowTransitionKind::random: return QStringLiteral("random");
        case SlideshowTransitionKind::none: return QStringLiteral("none");
    }
    return {};
}

QString displayTitle(SlideshowTransitionKind kind) {
    QString title = rawValue(kind);
    // Indexing needs at least one character, and rawValue returns an empty text for a value
    // outside the enum.
    if (!title.isEmpty()) title[0] = title.at(0).toUpper();
    return title;
}

QString intervalTitle(int seconds) { return QString::number(seconds) + QStringLiteral(" seconds"); }

std::optional<SlideshowTransitionKind> slideshowTransitionKindFromRawValue(const QString& raw) {
    // A kind missing from this array could be written but never read back.
    for (SlideshowTransitionKind kind : kAllSlideshowTransitionKinds) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

}  // namespace glimra
