#pragma once
// The user's app-wide choice of what shows behind transparent photos, and its
// stored form (prefs::transparentBackdrop: "checker" or "none").

#include <QString>

#include <optional>

namespace glimra {

class Preferences;

enum class TransparentBackdropMode { checker, off };

// "checker" or "none".
QString rawValue(TransparentBackdropMode mode);
// Exactly the two raw values give a mode; any other text gives none.
std::optional<TransparentBackdropMode> transparentBackdropModeFromRaw(const QString& raw);
// The stored string "none" gives off; anything else, or nothing, gives checker.
TransparentBackdropMode storedTransparentBackdropMode(const Preferences& preferences);
// The help text of the window's backdrop button, before its key.
QString backdropHelpText(TransparentBackdropMode mode);

}  // namespace glimra
