/*
 * Places two buttons in a centred row, or in a column once the width no longer fits the row. The
 * shared width is computed once from the titles given to the constructor, and the size helpers
 * feed both the hints for the parent layout and arrange(), which runs at construction and on each
 * resize. Later title changes do not alter the shared width.
 */
#include "ui/shared/tolo_button_pair.h"

#include <QFontMetricsF>

#include <cmath>

#include "ui/shared/tolo_button.h"

namespace glimra {

ToloButtonPair::ToloButtonPair(const QString& secondaryTitle, const QString& primaryTitle, QAbstractButton* secondary,
                               QAbstractButton* primary, QWidget* parent)
    : QWidget(parent),
      m_secondary(secondary),
      m_primary(primary),
      m_width(sharedWidth(secondaryTitle, primaryTitle)) {
    // Both pointers are used unchecked here, so neither may be null. Reparenting also has to
    // precede setTabOrder(), which links only widgets in the same window.
    for (QAbstractButton* button : {secondary, primary}) {
        button->setParent(this);
        if (auto* capsule = qobject_cast<ToloButton*>(button)) capsule->setEqualWidth(m_width);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tab goes from the secondary button to the primary one in both arrangements.
    setTabOrder(secondary, primary);
    arrange();
}

int ToloButtonPair::sharedWidth(const QString& secondaryTitle, const QString& primaryTitle) {
    const QFontMetricsF metrics(ToloButton::labelFont());
    const qreal wider = std::max(metrics.horizontalAdvance(secondaryTitle), metrics.horizontalAdvance(primaryTitle));
    return std::max(ToloButton::kMinimumWidth, 2 * ToloButton::kHorizontalPadding + int(std::ceil(wider)));
}

QSize ToloButtonPair::buttonSize(QAbstractButton* button) const {
    if (!button) return {};
    // A capsule's hint already includes the shared width set in the constructor; other buttons
    // keep their own height and are given that width.
    if (qobject_cast<ToloButton*>(button)) return button->sizeHint();
    return {m_width, button->sizeHint().height()};
}

QSize ToloButtonPair::rowSize() const {
    const QSize s = buttonSize(m_secondary);
    const QSize p = buttonSize(m_primary);
    return {s.width() + kRowSpacing + p.width(), std::max(s.height(), p.height())};
}

QSize ToloButtonPair::columnSize() const {
    const QSize s = buttonSize(m_secondary);
    const QSize p = buttonSize(m_primary);
    return {std::max(s.width(), p.width()), s.height() + kColumnSpacing + p.height()};
}

// The row is preferred but the column is the minimum, which lets a layout squeeze the pair until
// it stacks.
QSize ToloButtonPair::sizeHint() const { return rowSize(); }
QSize ToloButtonPair::minimumSizeHint() const { return columnSize(); }

int ToloButtonPair::heightForWidth(int width) const {
    // Uses the same threshold as arrange(). Two 120 x 36 capsules need 120 + 12 + 120 = 252: at
    // that width the height is 36, at 251 it is 36 + 10 + 36 = 82.
    return width >= rowSize().width() ? rowSize().height() : columnSize().height();
}

void ToloButtonPair::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ToloButtonPair::arrange() {
    // The QPointers turn null when a button is deleted elsewhere; the remaining one then stays
    // where it is.
    if (!m_secondary || !m_primary) return;
    const QSize s = buttonSize(m_secondary);
    const QSize p = buttonSize(m_primary);
    const bool row = width() >= rowSize().width();
    // The height for a width changes with the arrangement.
    if (row != m_row) {
        m_row = row;
        // This only posts a layout request, so it does not re-enter arrange() from here.
        updateGeometry();
    }
    if (m_row) {
        // At width 300 the row starts at (300 - 252) / 2 = 24 and the primary button at 24 + 120 +
        // 12 = 156. The shorter button is centred vertically.
        const int left = (width() - rowSize().width()) / 2;
        const int h = rowSize().height();
        m_secondary->setGeometry(left, (h - s.height()) / 2, s.width(), s.height());
        m_primary->setGeometry(left + s.width() + kRowSpacing, (h - p.height()) / 2, p.width(), p.height());
    } else {
        m_secondary->setGeometry((width() - s.width()) / 2, 0, s.width(), s.height());
        m_primary->setGeometry((width() - p.width()) / 2, s.height() + kColumnSpacing, p.width(), p.height());
    }
}

}  // namespace glimra
