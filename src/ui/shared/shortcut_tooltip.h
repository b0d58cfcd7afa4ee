#pragma once
// A control's help text with its key from the shortcut table: "Mute (M)".

#include <QString>

namespace glimra {

inline QString shortcutTooltip(const QString& text, const QString& keyText) {
    return keyText.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keyText);
}

}  // namespace glimra
