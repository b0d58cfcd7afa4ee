#pragma once
// The scrolling container of each Settings tab. The form scrolls inside the
// fixed-height window; in place of the desktop's scroll bar a thin thumb of our
// own shows where the form stands, and the bottom edge fades while more of the
// form lies below.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

#include "ui/shared/appearance_follower.h"

class QScrollArea;
class QVariantAnimation;

namespace glimra {

struct SettingsScrollMetrics {
    double contentHeight = 0;
    double visibleHeight = 0;
    double offset = 0;

    friend bool operator==(const SettingsScrollMetrics&, const SettingsScrollMetrics&) = default;
};

struct SettingsScrollLook {
    static constexpr qreal kThumbWidth = 5;
    static constexpr qreal kThumbTrailingInset = 5;
    static constexpr qreal kThumbTopInset = 4;
    static constexpr qreal kMinimumThumbLength = 28;
    static constexpr qreal kThumbOpacity = 0.4;
    // Less than this much form below the view counts as none.
    static constexpr double kHiddenRemainder = 1;
    static constexpr int kFadeHeight = 44;
    static constexpr qreal kFadeOpacity = 0.6;
    static constexpr double kFadeSeconds = 0.15;
};

// The thumb in an area of the given width, or none when the whole form shows.
std::optional<QRectF> scrollIndicatorThumb(const SettingsScrollMetrics& metrics, qreal areaWidth);
// Whether more than a point of the form lies below the view.
bool showsBottomFade(const SettingsScrollMetrics& metrics);
// The colour the fade darkens towards: a dark plum grey in dark appearance,
// the window colour otherwise.
QColor fadeBaseColour(const AppearanceTraits& traits);

class SettingsScrollIndicator : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScrollIndicator(QWidget* parent = nullptr);

    void setMetrics(const SettingsScrollMetrics& metrics);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsScrollMetrics m_metrics;
    AppearanceFollower m_appearance{this};
};

class SettingsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    static constexpr int kFormPadding = 20;

    // Takes the form over.
    explicit SettingsTab(QWidget* form, Appearance* appearance, QWidget* parent = nullptr);

    const SettingsScrollMetrics& metrics() const { return m_metrics; }
    QScrollArea* scrollArea() const { return m_scroll; }
    SettingsScrollIndicator* indicator() const { return m_indicator; }
    // Where the fade is heading (it animates there); its opacity now.
    bool fadeShown() const { return m_fadeShown; }
    qreal fadeOpacity() const { return m_fadeOpacity; }

signals:
    void metricsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Fade;

    void measure();
    void placeOverlays();
    void setFadeShown(bool shown);

    AppearanceFollower m_appearance{this};
    QScrollArea* m_scroll;
    SettingsScrollIndicator* m_indicator;
    Fade* m_fade;
    QVariantAnimation* m_fadeAnimation;
    SettingsScrollMetrics m_metrics;
    bool m_fadeShown = false;
    qreal m_fadeOpacity = 0;
};

}  // namespace glimra
