#pragma once
// The labels of bar buttons. They take no clicks; a BarButton wraps them.

#include "ui/shared/appearance_follower.h"
#include "ui/shared/glass_surface.h"

#include <QPixmap>
#include <QWidget>

namespace glimra {

// A symbol at 15 pt, medium weight, centred in a 32 x 32 frame, in the label colour.
class BarIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrame = 32;
    static constexpr qreal kPointSize = 15;

    explicit BarIcon(QString symbol, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

    QSize sizeHint() const override { return {kFrame, kFrame}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    AppearanceFollower m_appearance{this};
};

// A symbol at 22 pt, semibold, centred in a 52 x 52 glass circle (a bar surface,
// interactive, thin material): the previous and next arrows beside the photo.
class OverlayArrowIcon : public GlassSurface {
    Q_OBJECT
public:
    static constexpr int kFrame = 52;
    static constexpr qreal kPointSize = 22;

    explicit OverlayArrowIcon(QString symbol, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override { return {kFrame, kFrame}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The arrows repaint with the photo under them on every step; their
    // chevron is drawn once per look and then copied (the glass caches itself).
    struct SymbolKey {
        QSize size;
        qreal dpr = 0;
        QString symbol;
        QColor colour;
        bool operator==(const SymbolKey&) const = default;
    };

    QString m_symbol;
    SymbolKey m_symbolKey;
    QPixmap m_symbolFace;
};

// The colour a bar symbol is drawn in: the label colour, dimmed while its
// button is pressed or disabled, as a plain button shows it.
QColor barSymbolColour(const QWidget* label, const AppearanceTraits& traits);

}  // namespace glimra
