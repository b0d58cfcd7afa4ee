/*
 * Turns the model's current file into a row of texts and places them. refresh takes a StatusItems
 * snapshot from statusItems, copies it into the labels, shows or hides them and then calls
 * layoutItems, which works from the labels' texts and hidden flags. Resizing the row or editing
 * the name repeats only the layout, while new dimensions from the photo document run the whole
 * refresh.
 */
#include "ui/viewer/status_row.h"

#include <cmath>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>

#include "media/media_info.h"
#include "model/viewer_model.h"
#include "platform/byte_count_text.h"
#include "platform/text_helpers.h"
#include "ui/shared/system_colours.h"
#include "ui/viewer/file_name_label.h"
#include "ui/viewer/sort_button.h"
#include "ui/viewer/three_column_bar.h"

namespace glimra {

PhotoLoadKey statusIdentity(const ViewerModel& model) { return model.photoLoadKey(); }

std::optional<QString> fileSizeText(const QString& url) {
    QFileInfo info(url);
    // Each query goes to the file system afresh. For a current file, each refresh of the row
    // therefore touches the disk on the calling thread.
    info.setCaching(false);
    if (!info.exists() || info.isDir()) return std::nullopt;
    return byteCountText(info.size());
}

StatusItems statusItems(const ViewerModel& model, const DimensionsAnswer& dimensions) {
    StatusItems items;
    items.url = model.currentURL();
    // Without a file the other fields stay empty, and refresh hides the items.
    if (!items.url) return items;
    // The index counts from 0: index 2 among 12 files reads "3 of 12".
    items.position = QStringLiteral("%1 of %2").arg(model.index() + 1).arg(model.files().size());
    // An answer for another file or an older version of this one is never shown.
    if (dimensions && dimensions->first == statusIdentity(model) && dimensions->second) {
        const PixelDimensions& d = *dimensions->second;
        items.pixelSize = QStringLiteral("%1 \u00d7 %2").arg(d.width).arg(d.height);
        items.pixelSizeSpoken = QStringLiteral("%1 by %2 pixels").arg(d.width).arg(d.height);
    }
    items.fileSize = fileSizeText(*items.url);
    const MediaInfo& media = model.currentMedia();
    // A duration of 0 or less counts as unknown and shows nothing.
    if (media.kind == MediaKind::video && media.duration > 0) items.duration = durationText(media.duration);
    return items;
}

namespace {

QLabel* makeText(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

StatusRow::StatusRow(ViewerModel* model, Appearance* appearance, QWidget* parent)
    : QWidget(parent), m_model(model), m_appearance(this) {
    m_appearance.setAppearance(appearance);
    setAttribute(Qt::WA_NoSystemBackground);
    QFont callout = font();
    // layoutItems measures the texts with this font, so the labels must go on inheriting it.
    callout.setPixelSize(kFontPixelSize);
    setFont(callout);

    m_leading = new QWidget(this);
    m_leading->setAttribute(Qt::WA_NoSystemBackground);
    m_sortButton = new SortButton(model, appearance, m_leading);
    m_position = makeText(m_leading);
    m_name = new FileNameLabel(RenameSurface::infoBar, appearance, m_leading);
    m_name->setModel(model);
    // Connected only after setModel, so that a signal sent from there cannot reach layoutItems
    // while the labels created below are still missing.
    connect(m_name, &FileNameLabel::editingChanged, this, &StatusRow::layoutItems);
    connect(m_name, &FileNameLabel::nameChanged, this, &StatusRow::layoutItems);
    m_pixelSize = makeText(m_leading);
    m_fileSize = makeText(m_leading);
    m_duration = makeText(m_leading);
    if (appearance) connect(appearance, &Appearance::changed, this, &StatusRow::applyColours);
    connect(model->photo(), &PhotoDocument::dimensionsChanged, this, &StatusRow::refresh);
    applyColours();
    refresh();
}

void StatusRow::applyColours() {
    const QColor label = SystemColours::label(m_appearance.traits());
    const QColor secondary = withOpacity(label, kSecondaryOpacity);
    setColour(m_position, label);
    for (QLabel* text : {m_pixelSize, m_fileSize, m_duration}) setColour(text, secondary);
}

void StatusRow::refresh() {
    m_items = statusItems(*m_model, m_model->photo()->dimensions());
    const bool present = m_items.url.has_value();
    m_sortButton->refresh();
    m_position->setText(m_items.position);
    if (present) m_name->setURL(*m_items.url);
    m_pixelSize->setText(m_items.pixelSize.value_or(QString()));
    m_pixelSize->setAccessibleName(m_items.pixelSizeSpoken.value_or(QString()));
    m_fileSize->setText(m_items.fileSize.value_or(QString()));
    m_duration->setText(m_items.duration.value_or(QString()));

    m_sortButton->setVisible(present);
    m_position->setVisible(present);
    m_name->setVisible(present);
    m_pixelSize->setVisible(m_items.pixelSize.has_value());
    m_fileSize->setVisible(m_items.fileSize.has_value());
    m_duration->setVisible(m_items.duration.has_value());
    // Last, because the layout reads the texts and hidden flags set above.
    layoutItems();
}

void StatusRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutItems();
}

QSize StatusRow::sizeHint() const { return {0, kHeight}; }

// Left to right, 10 px apart: the sort button, the position (2 px in, 4 px
// after), the name in whatever room the fixed texts leave, then pixel size,
// file size and duration at their own widths.
void StatusRow::layoutItems() {
    const QRectF bounds = QRectF(rect()).adjusted(kLeadingPadding, 0, -kTrailingPadding, 0);
    // A centre width of 0 gives the leading column half the bar: a row 1000 px wide has bounds of
    // 976, a leading column of 488 and 476 for its content.
    const ThreeColumnBar::Columns columns = ThreeColumnBar::layout(bounds, 0);
    m_leading->setGeometry(columns.leading.toAlignedRect());
    if (!m_items.url) return;

    const QFontMetricsF metrics(font());
    const auto textWidth = [&](const QLabel* label) { return std::ceil(metrics.horizontalAdvance(label->text())); };
    QList<QLabel*> fixed;
    for (QLabel* text : {m_pixelSize, m_fileSize, m_duration}) {
        // isHidden asks only about the label itself. isVisible is false until the whole window is
        // shown and would drop the texts from a layout made before that.
        if (!text->isHidden()) fixed.append(text);
    }
    const double positionWidth = textWidth(m_position);
    // With a position 50 px wide this is 76 plus the sort button; texts of 60 and 40 px then add
    // 70 and 50.
    double fixedWidth = SortButton::kWidth + kItemSpacing + kPositionLeadingPadding + positionWidth +
                        kPositionTrailingPadding + kItemSpacing;
    for (QLabel* text : fixed) fixedWidth += kItemSpacing + textWidth(text);
    const double room = columns.leadingContent.width() - fixedWidth;
    // Negative room gives the name no width; the texts after it then run on and are clipped by
    // m_leading, their parent.
    const double nameWidth = std::clamp(room, 0.0, double(m_name->idealWidth()));

    const int height = kHeight;
    double x = 0;
    m_sortButton->move(int(x), (height - SortButton::kHeight) / 2);
    x += SortButton::kWidth + kItemSpacing + kPositionLeadingPadding;
    m_position->setGeometry(QRectF(x, 0, positionWidth, height).toAlignedRect());
    // These steps must add up to the same sum as fixedWidth, or the name's room no longer matches
    // the place of the texts after it.
    x += positionWidth + kPositionTrailingPadding + kItemSpacing;
    m_name->setGeometry(QRectF(x, 0, nameWidth, height).toAlignedRect());
    x += nameWidth;
    for (QLabel* text : fixed) {
        x += kItemSpacing;
        const double width = textWidth(text);
        text->setGeometry(QRectF(x, 0, width, height).toAlignedRect());
        x += width;
    }
}

}  // namespace glimra
