#pragma once
// Small texts that the model, the file layer and the views share.

#include <QString>

#include <optional>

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

// "1:05" or "1:02:03": the seconds rounded half away from zero. For finite,
// non-negative times (the video bar and the status row pass nothing else).
QString durationText(double seconds);

// The name shortened in the middle to at most maxLength characters (grapheme
// clusters) so that its extension stays whole; unchanged when it fits or when
// maxLength is 1 or less. Window titles, the status row and the rename field.
QString truncatedFileName(const QString& name, int maxLength);

// "Build 12 · 16 Dec 2025" for the About window: the build number and the
// build date ("YYYY-MM-DD") in the user's short month style, or the raw date
// text when it is not three numbers; none without a build number.
std::optional<QString> buildLine();
std::optional<QString> buildLine(const std::optional<QString>& build, const std::optional<QString>& buildDate);

}  // namespace glimra
