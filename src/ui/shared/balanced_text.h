#pragma once
// A short paragraph wrapped at the narrowest width that needs no more lines than
// the full width would, so its lines come out of similar length and no word is
// left alone on the last line. The empty-window screen and the mascot panels
// show their titles and messages this way.

#include <QFont>
#include <QLabel>
#include <QString>

namespace glimra {

// Joins the last two words with a no-break space so they never part; words are
// split at plain spaces only and joined again by single spaces.
QString keepLastWordsTogether(const QString& text);

// The width to wrap the (already joined) text at, between 0.35 x maxWidth and
// maxWidth, rounded up. Measured once per text, font and rounded width for the
// life of the process; main thread only.
qreal balancedWidth(const QString& text, const QFont& font, qreal maxWidth);

// How many measurements balancedWidth has made so far (for tests of its cache).
int balancedWidthMeasurements();

class BalancedText : public QLabel {
    Q_OBJECT
public:
    BalancedText(const QString& text, const QFont& font, qreal maxWidth, Qt::Alignment alignment,
                 QWidget* parent = nullptr);

    void setBalancedText(const QString& text);
    void setMaxWidth(qreal maxWidth);
    // Horizontal alignment of the lines: leading, centre or trailing.
    void setLineAlignment(Qt::Alignment alignment);
    void setTextFont(const QFont& font);

    QString sourceText() const { return m_source; }
    qreal maxWidth() const { return m_maxWidth; }

private:
    void relayout();

    QString m_source;
    qreal m_maxWidth;
};

}  // namespace glimra
