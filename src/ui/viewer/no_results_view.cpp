/*
 * Paints a symbol, a title and a message as one centred stack, and gives the same words to screen
 * readers. setSearchText() stores the text and asks for a repaint; paintEvent() then takes its
 * rectangles from layout(), which measures with the fonts used for drawing.
 */
#include "ui/viewer/no_results_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QString kSymbol = QStringLiteral("magnifyingglass");

QTextOption centredWrapping() {
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

}  // namespace

NoResultsView::NoResultsView(Appearance* appearance, QWidget* parent) : QWidget(parent), m_appearance(this) {
    m_appearance.setAppearance(appearance);
    // Pointer events pass through, so the view never takes a click or drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(title());
}

void NoResultsView::setSearchText(const QString& text) {
    if (m_searchText == text) return;
    // Must be set before the description, because message() reads it.
    m_searchText = text;
    setAccessibleDescription(message());
    update();
}

QString NoResultsView::title() { return QStringLiteral("No results"); }

QString NoResultsView::message() const {
    return QStringLiteral("No photos in this folder match “") + m_searchText + QStringLiteral("”.");
}

QFont NoResultsView::titleFont() const {
    QFont font = this->font();
    font.setPixelSize(kTitleFontSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont NoResultsView::messageFont() const {
    QFont font = this->font();
    font.setPixelSize(kMessageFontSize);
    return font;
}

// A vertical stack centred in the padded area; a long search wraps.
NoResultsView::Layout NoResultsView::layout() const {
    const QRectF area = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // A view narrower than twice the padding would give a negative width.
    const double width = std::max(0.0, area.width());
    const double symbolSide = symbolBoxSide(kSymbolSize);
    const QSizeF titleSize = QFontMetricsF(titleFont()).size(Qt::TextSingleLine, title());
    // The huge height leaves the message free to wrap, so the bounds give its full height at this
    // width. The wrapping must match centredWrapping(), or the drawn lines would not fit the
    // measured box.
    const QRectF messageBounds = QFontMetricsF(messageFont()).boundingRect(
        QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWrapAnywhere | Qt::TextWordWrap, message());
    const double height = symbolSide + kSpacing + titleSize.height() + kSpacing + messageBounds.height();
    // With parts 48, 20 and 16 high the stack is 100; in a view 400 high the padded area is 320,
    // so it starts at 40 + 110 = 150. A stack taller than the area starts at its top and runs over
    // below.
    double top = area.top() + std::max(0.0, (area.height() - height) / 2);
    const double centre = area.center().x();
    Layout l;
    l.symbol = QRectF(centre - symbolSide / 2, top, symbolSide, symbolSide);
    top += symbolSide + kSpacing;
    const double titleWidth = std::min(width, titleSize.width());
    l.title = QRectF(centre - titleWidth / 2, top, titleWidth, titleSize.height());
    top += titleSize.height() + kSpacing;
    const double messageWidth = std::min(width, messageBounds.width());
    l.message = QRectF(centre - messageWidth / 2, top, messageWidth, messageBounds.height());
    return l;
}

void NoResultsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor label = SystemColours::label(m_appearance.traits());
    QColor secondary = label;
    // Scales the label's own alpha instead of replacing it: 0.8 would become 0.6.
    secondary.setAlphaF(float(label.alphaF() * kSecondaryOpacity));
    const Layout l = layout();
    paintSymbol(painter, l.symbol, kSymbol, kSymbolSize, SymbolStyle{secondary});
    painter.setPen(label);
    painter.setFont(titleFont());
    painter.drawText(l.title, title(), QTextOption(Qt::AlignHCenter | Qt::AlignTop));
    painter.setPen(secondary);
    painter.setFont(messageFont());
    painter.drawText(l.message, message(), centredWrapping());
}

}  // namespace glimra
