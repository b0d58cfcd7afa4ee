#pragma once
// The one-line status row under the filmstrip: the sort button and the
// position ("3 of 12"), then the file's name, its pixel size, its file size and,
// for a video, its duration. The items sit in the leading column of a
// three-column bar; the name gives way first when room is short, the other
// texts never shrink, and whatever still does not fit is cut off at the
// column's edge.

#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

#include "media/pixel_dimensions.h"
#include "model/photo_document.h"
#include "ui/shared/appearance_follower.h"

class QLabel;

namespace glimra {

class FileNameLabel;
class SortButton;
class ViewerModel;

// What the status row says about the current file.
struct StatusItems {
    // None without a current file: then the row shows no items.
    std::optional<QString> url;
    QString position;  // "3 of 12"
    std::optional<QString> pixelSize;  // "4000 × 3000", only for the current identity
    std::optional<QString> pixelSizeSpoken;  // "4000 by 3000 pixels"
    std::optional<QString> fileSize;  // "2.4 MB"
    std::optional<QString> duration;  // "1:05", videos with a known duration
};

// The identity the status row shows: the current file, content version and
// stamp (the model's photoLoadKey).
PhotoLoadKey statusIdentity(const ViewerModel& model);
StatusItems statusItems(const ViewerModel& model, const DimensionsAnswer& dimensions);
// The file's size as file managers show it; none when it cannot be read.
std::optional<QString> fileSizeText(const QString& url);

class StatusRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 28;
    static constexpr double kLeadingPadding = 8;
    static constexpr double kTrailingPadding = 16;
    static constexpr double kItemSpacing = 10;
    static constexpr double kPositionLeadingPadding = 2;
    static constexpr double kPositionTrailingPadding = 4;
    // The callout text style.
    static constexpr int kFontPixelSize = 12;
    static constexpr double kSecondaryOpacity = 0.75;

    StatusRow(ViewerModel* model, Appearance* appearance, QWidget* parent = nullptr);

    // Reads the model (the pixel size its photo document read, and the file's
    // size from the disk) and lays the items out.
    void refresh();

    const StatusItems& items() const { return m_items; }
    SortButton* sortButton() const { return m_sortButton; }
    FileNameLabel* nameLabel() const { return m_name; }
    QLabel* positionLabel() const { return m_position; }
    QLabel* pixelSizeLabel() const { return m_pixelSize; }
    QLabel* fileSizeLabel() const { return m_fileSize; }
    QLabel* durationLabel() const { return m_duration; }
    // The leading column, which clips its items.
    QWidget* leadingColumn() const { return m_leading; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();
    void layoutItems();

    ViewerModel* m_model;
    AppearanceFollower m_appearance;
    StatusItems m_items;

    QWidget* m_leading;
    SortButton* m_sortButton;
    QLabel* m_position;
    FileNameLabel* m_name;
    QLabel* m_pixelSize;
    QLabel* m_fileSize;
    QLabel* m_duration;
};

}  // namespace glimra
