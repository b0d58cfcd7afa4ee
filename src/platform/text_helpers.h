#pragma once
// Small texts that the model, the file layer and the views share.

#include <QString>

namespace glimra {

// "beach.jpg, 5 of 12": the spoken name and place of the current item (position
// counted from 1, plain digits without grouping).
QString positionText(const QString& name, int position, int count);

// The user's name for the Bin, used in titles and messages ("Move to Bin").
QString binDisplayName();

// True when the text, trimmed of white space at both ends, is not empty and
// differs from the original (which is compared as given).
bool canConfirmTextChange(const QString& text, const QString& original);

// "Saved NAME", with ". Preview image kept." when an embedded preview stayed.
QString savedMessage(const QString& name, bool previewKept);

}  // namespace glimra
