/*
 * Places a label and its value side by side or one above the other, depending on the width.
 * heightForWidth and setGeometry both put the choice to fitsOnOneLine with the width inside the
 * margins, so the height a row asks for suits the arrangement it then gets. The first item added
 * is the label and the second the value; later ones are held but not placed.
 */
#include "info/views/label_value_layout.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace glimra {
namespace {

constexpr int kOneLineSlack = 24;

// The size with no width proposed: a wrapping label's text on one line.
QSize naturalSize(const QLayoutItem* item) {
    // A wrapping QLabel's own size hint may already assume several lines, so the one-line size is
    // worked out from the font.
    if (const auto* label = qobject_cast<const QLabel*>(item->widget()); label && label->wordWrap()) {
        const QFontMetrics metrics(label->font());
        const int frame = 2 * (label->margin() + label->frameWidth());
        const int height = metrics.height() + frame;
        int width = metrics.horizontalAdvance(label->text()) + frame + 1;
        // The label's own text layout can need a few pixels more than the
        // advance (a path breaks after its last "/"): widen until it keeps to
        // one line as the label lays it out.
        for (int extra = 0; extra < kOneLineSlack && item->hasHeightForWidth() &&
                            item->heightForWidth(width) > height;
             ++extra) {
            ++width;
        }
        return {width, height};
    }
    return item->sizeHint();
}

}  // namespace

// QLayout leaves the items to the subclass that stores them, so they are deleted here; the widgets
// they stand for belong to their parent widget.
LabelValueLayout::~LabelValueLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void LabelValueLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* LabelValueLayout::takeAt(int index) {
    // Callers empty a layout by taking index 0 until null comes back, so an index out of range
    // must give null.
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

bool LabelValueLayout::fitsOnOneLine(int width) const {
    if (m_items.size() < 2) return true;
    // The width is that inside the margins; callers holding an outer width subtract them first.
    return width >= kSpacing + naturalSize(m_items[0]).width() + naturalSize(m_items[1]).width();
}

QSize LabelValueLayout::sizeHint() const {
    if (m_items.size() < 2) return {0, 0};
    const QSize label = naturalSize(m_items[0]), value = naturalSize(m_items[1]);
    const QMargins m = contentsMargins();
    return {m.left() + kSpacing + label.width() + value.width() + m.right(),
            std::max({kMinHeight, label.height(), value.height()})};
}

QSize LabelValueLayout::minimumSize() const {
    if (m_items.size() < 2) return {0, 0};
    // No minimum width, so a long value wraps in a narrow panel instead of forcing it wider.
    return {0, kMinHeight};
}

int LabelValueLayout::heightForWidth(int width) const {
    if (m_items.size() < 2) return 0;
    const int inner = width - contentsMargins().left() - contentsMargins().right();
    const QSize label = naturalSize(m_items[0]), value = naturalSize(m_items[1]);
    if (fitsOnOneLine(inner)) return std::max({kMinHeight, label.height(), value.height()});
    const int wrapped = m_items[1]->hasHeightForWidth() ? m_items[1]->heightForWidth(inner) : value.height();
    // With a label 13 high and a value wrapped to 26, the row is 10 + 13 + 8 + 26 + 10 = 67 high.
    return std::max(kMinHeight, kWrappedPadding + label.height() + kWrappedGap + wrapped + kWrappedPadding);
}

void LabelValueLayout::setGeometry(const QRect& outer) {
    QLayout::setGeometry(outer);
    if (m_items.size() < 2) return;
    const QRect rect = outer.marginsRemoved(contentsMargins());
    QLayoutItem* label = m_items[0];
    QLayoutItem* value = m_items[1];
    const QSize l = naturalSize(label), v = naturalSize(value);
    if (fitsOnOneLine(rect.width())) {
        label->setGeometry(QRect(rect.left(), rect.top() + (rect.height() - l.height()) / 2, l.width(), l.height()));
        // QRect::right() is left + width - 1, hence the 1 added: in a rectangle at 10 that is 200
        // wide, right() is 209 and a value 50 wide starts at 160, ending on the last pixel.
        value->setGeometry(
            QRect(rect.right() + 1 - v.width(), rect.top() + (rect.height() - v.height()) / 2, v.width(), v.height()));
        return;
    }
    const int labelTop = rect.top() + kWrappedPadding;
    // A label wider than the row is cut to the row's width, and a negative width becomes 0.
    label->setGeometry(QRect(rect.left(), labelTop, std::max(0, std::min(l.width(), rect.width())), l.height()));
    const int wrapped = value->hasHeightForWidth() ? value->heightForWidth(rect.width()) : v.height();
    value->setGeometry(QRect(rect.left(), labelTop + l.height() + kWrappedGap, rect.width(), wrapped));
}

}  // namespace glimra
