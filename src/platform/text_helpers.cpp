#include "platform/text_helpers.h"

namespace glimra {

QString positionText(const QString& name, int position, int count) {
    return QStringLiteral("%1, %2 of %3").arg(name).arg(position).arg(count);
}

QString binDisplayName() {
    // Desktop file managers show the freedesktop trash under this name.
    return QStringLiteral("Bin");
}

bool canConfirmTextChange(const QString& text, const QString& original) {
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed != original;
}

QString savedMessage(const QString& name, bool previewKept) {
    QString text = QStringLiteral("Saved ") + name;
    if (previewKept) text += QStringLiteral(". Preview image kept.");
    return text;
}

}  // namespace glimra
