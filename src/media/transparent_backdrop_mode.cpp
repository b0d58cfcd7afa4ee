#include "media/transparent_backdrop_mode.h"

#include "platform/defaults_store.h"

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

TransparentBackdropMode storedTransparentBackdropMode(const DefaultsStore& store) {
    return store.stringValue(QLatin1String(kTransparentBackdropKey)) == kNone ? TransparentBackdropMode::off
                                                                              : TransparentBackdropMode::checker;
}

QString backdropHelpText(TransparentBackdropMode mode) {
    const QString name = mode == TransparentBackdropMode::off ? QStringLiteral("None") : QStringLiteral("Checkerboard");
    return QStringLiteral("Transparent background: ") + name + QStringLiteral(" (B)");
}

}  // namespace glimra
