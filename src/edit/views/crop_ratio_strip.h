#pragma once
// The crop bar's aspect presets: one pill per preset in the presets' order,
// the chosen one filled with the accent colour. Where the bar is short of room
// the strip shows a 230-point window onto the pills that keeps the chosen one
// centred, sliding to it when the choice changes (at once with Reduce Motion).

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>

#include "edit/crop_aspect.h"
#include "edit/crop_session.h"
#include "edit/views/edit_bar_button.h"
#include "ui/shared/appearance_follower.h"

namespace glimra {

class RatioPill : public EditBarButton {
    Q_OBJECT
public:
    static constexpr int kFontSize = 12;
    static constexpr int kHorizontalPadding = 9;
    static constexpr int kHeight = 24;

    explicit RatioPill(CropAspect aspect, QWidget* parent = nullptr);

    CropAspect aspect() const { return m_aspect; }
    // The label and spoken label follow the orientation.
    void setLandscape(bool landscape);

private:
    CropAspect m_aspect;
};

class CropRatioStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 4;
    static constexpr int kLeadingPadding = 4;
    static constexpr int kScrollingWidth = 230;
    static constexpr int kScrollMilliseconds = 200;

    explicit CropRatioStrip(CropSession* session, QWidget* parent = nullptr);

    void setSession(CropSession* session);
    void setAppearance(Appearance* appearance);

    bool scrolls() const { return m_scrolls; }
    void setScrolls(bool scrolls);
    // How far the pills are shifted left inside the window while scrolling.
    int scrollOffset() const { return m_offset; }
    // Where the animation is heading (the offset itself when none runs).
    int targetScrollOffset() const;

    const std::array<RatioPill*, kAllCropAspects.size()>& pills() const { return m_pills; }
    RatioPill* pill(CropAspect aspect) const;

    // Every pill at its own size, in a row.
    QSize fullSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void refresh();
    void layoutPills();
    void centreSelected(bool animated);
    void setOffset(int offset);
    int offsetCentring(CropAspect aspect) const;

    QPointer<CropSession> m_session;
    QWidget* m_row;
    std::array<RatioPill*, kAllCropAspects.size()> m_pills{};
    QList<QMetaObject::Connection> m_connections;
    QVariantAnimation m_scroll;
    bool m_scrolls = false;
    int m_offset = 0;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
