#include "ui/viewer/file_name_label.h"

#include <cmath>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "platform/file_paths.h"
#include "ui/shared/system_colours.h"

namespace glimra {

QString shortDisplayPath(const QString& path) {
    const QString name = fileNameOf(path);
    const QString parent = fileNameOf(parentPath(path));
    if (parent.isEmpty() || parent == QLatin1String("/")) return name;
    return parent + QLatin1Char('/') + name;
}

FileNameLabel::FileNameLabel(RenameSurface surface, Appearance* appearance, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_appearance(this) {
    m_appearance.setAppearance(appearance);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FileNameLabel::setURL(const QString& url) {
    if (url == m_url) return;
    m_url = url;
    m_text = shortDisplayPath(url);
    setToolTip(url);
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

int FileNameLabel::idealWidth() const { return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))); }

QString FileNameLabel::shownText() const {
    // Fractional advances: whole-pixel widths would shorten a name that fits.
    const QFontMetricsF metrics(font());
    if (metrics.horizontalAdvance(m_text) <= width()) return m_text;
    return metrics.elidedText(m_text, Qt::ElideMiddle, width());
}

void FileNameLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(SystemColours::label(m_appearance.traits()));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}

void FileNameLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace glimra
