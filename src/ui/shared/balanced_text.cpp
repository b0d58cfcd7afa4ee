/*
 * Finds by bisection the narrowest width at which a text takes no more lines than at its maximum
 * width, and sizes a label to it. BalancedText keeps the plain source text and runs relayout when
 * its setters change the text, font or maximum width. The last words are joined first, because the
 * joined text is what gets measured and shown. Widths found are kept in a cache shared by the
 * labels.
 */
#include "ui/shared/balanced_text.h"

#include <QFontMetricsF>
#include <QHash>

#include <cfloat>
#include <cmath>

namespace glimra {

namespace {

constexpr qreal kNarrowestShare = 0.35;
// Sixteen halvings cut a range of 260 to about 0.004, far below the whole pixel balancedWidth
// rounds to.
constexpr int kBisectionSteps = 16;
// A last line only a quarter filled by rounding does not count as a line.
constexpr qreal kLineSlack = 0.25;
constexpr QChar kNoBreakSpace(0x00A0);

QHash<QString, qreal>& balancedWidthCache() {
    static QHash<QString, qreal> cache;
    return cache;
}

int& measurementCount() {
    static int count = 0;
    return count;
}

int linesAt(const QString& text, const QFontMetricsF& metrics, qreal lineHeight, qreal width) {
    ++measurementCount();
    const QRectF box(0, 0, width, qreal(FLT_MAX));
    const qreal height = metrics.boundingRect(box, Qt::TextWordWrap, text).height();
    // With a line height of 20, a height of 41 gives 2.05 - 0.25 = 1.8, so 2 lines; without the
    // slack it would count as 3.
    return int(std::ceil(height / lineHeight - kLineSlack));
}

}  // namespace

QString keepLastWordsTogether(const QString& text) {
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // A single word has nothing to join and comes back unchanged, outer spaces included.
    if (words.size() < 2) return text;
    const QString last = words.takeLast();
    words.last() += kNoBreakSpace + last;
    return words.join(u' ');
}

qreal balancedWidth(const QString& text, const QFont& font, qreal maxWidth) {
    const QString key = text + u'|' + font.toString() + u'|' + QString::number(std::lround(maxWidth));
    QHash<QString, qreal>& cache = balancedWidthCache();
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;

    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.ascent() + metrics.descent() + metrics.leading();
    const int target = std::max(1, linesAt(text, metrics, lineHeight, maxWidth));
    qreal lo = kNarrowestShare * maxWidth;
    qreal hi = maxWidth;
    // hi starts at the full width and moves only to widths that keep to the target, so it is the
    // answer. With a maximum of 400 the first try is (140 + 400) / 2 = 270; too many lines there
    // raise lo to 270, and 335 is next.
    for (int i = 0; i < kBisectionSteps; ++i) {
        const qreal mid = (lo + hi) / 2;
        const int lines = linesAt(text, metrics, lineHeight, mid);
        if (lines > 0 && lines > target) lo = mid;
        else hi = mid;
    }
    const qreal width = std::ceil(hi);
    cache.insert(key, width);
    return width;
}

int balancedWidthMeasurements() { return measurementCount(); }

BalancedText::BalancedText(const QString& text, const QFont& font, qreal maxWidth, Qt::Alignment alignment,
                           QWidget* parent)
    : QLabel(parent), m_source(text), m_maxWidth(maxWidth) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QLabel::setFont(font);
    setLineAlignment(alignment);
    // relayout measures with font(), so the font is set before it.
    relayout();
}

void BalancedText::setBalancedText(const QString& text) {
    if (text == m_source) return;
    m_source = text;
    relayout();
}

void BalancedText::setMaxWidth(qreal maxWidth) {
    if (maxWidth == m_maxWidth) return;
    m_maxWidth = maxWidth;
    relayout();
}

void BalancedText::setLineAlignment(Qt::Alignment alignment) {
    // Vertical bits in the argument are dropped; the text stays at the top.
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

void BalancedText::setTextFont(const QFont& font) {
    QLabel::setFont(font);
    relayout();
}

void BalancedText::relayout() {
    const QString joined = keepLastWordsTogether(m_source);
    setText(joined);
    // Screen readers get the text without the no-break space.
    setAccessibleName(m_source);
    // Wide enough for the balanced lines; the height follows the wrapped text.
    setFixedWidth(int(balancedWidth(joined, font(), m_maxWidth)));
    updateGeometry();
}

}  // namespace glimra
