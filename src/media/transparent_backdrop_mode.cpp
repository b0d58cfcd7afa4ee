/*
 * Converts the backdrop choice between its enum and its stored text, and words the button's help.
 * Writing and reading share the same two constants, so what one direction stores the other
 * recognises.
 */
#include "media/transparent_backdrop_mode.h"

#include "platform/preferences.h"

namespace glimra {

namespace {

const QString kChecker = QStringLiteral("checker");
const QString kNone = QStringLiteral("none");

}  // namespace

QString rawValue(TransparentBackdropMode mode) { return mode == TransparentBackdropMode::off ? kNone : kChecker; }

std::optional<TransparentBackdropMode> transparentBackdropModeFromRaw(const QString& raw) {
    if (raw == kChecker) return TransparentBackdropMode::checker;
    if (raw == kNone) return TransparentBackdropMode::off;
    return std::nullopt;
}

TransparentBackdropMode storedTransparentBackdropMode(const Preferences& preferences) {
    // The comparison is exact, so text such as "Checker" with a capital matches neither constant
    // and ends as the default.
    return transparentBackdropModeFromRaw(preferences.value(prefs::transparentBackdrop))
        .value_or(TransparentBackdropMode::checker);
}

QString backdropHelpText(TransparentBackdropMode mode) {
    const QString name = mode == TransparentBackdropMode::off ? QStringLiteral("None") : QStringLiteral("Checkerboard");
    return QStringLiteral("Transparent background: ") + name;
}

}  // namespace glimra
