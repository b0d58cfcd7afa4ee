/*
 * Shows the aspect pills as one row inside the strip and slides that row sideways where the strip
 * is narrower than the pills. A pill the user chooses goes to the session; the session's signals
 * come back through refresh, which sets labels, checks and layout, and after a change of aspect
 * also through centreSelected, which picks the new offset. Animation, wheel and reset all shift
 * the row through setOffset, and layoutPills turns the offset into the row's position. Labels have
 * to be set before centring, because their widths decide where a pill lies.
 */
#include "edit/views/crop_ratio_strip.h"

#include <QWheelEvent>

#include <algorithm>

namespace glimra {

namespace {

EditBarButton::Look pillLook() {
    EditBarButton::Look look;
    look.shape = EditBarButton::Shape::capsule;
    look.fill = EditBarButton::Fill::accentWhenChecked;
    look.font.setPixelSize(RatioPill::kFontSize);
    look.leadingPadding = RatioPill::kHorizontalPadding;
    look.trailingPadding = RatioPill::kHorizontalPadding;
    look.height = RatioPill::kHeight;
    return look;
}

}  // namespace

RatioPill::RatioPill(CropAspect aspect, QWidget* parent) : EditBarButton(pillLook(), parent), m_aspect(aspect) {
    setCheckable(true);
    setLandscape(true);
}

void RatioPill::setLandscape(bool landscape) {
    setText(aspectLabel(m_aspect, landscape));
    const QString spoken = spokenAspectLabel(m_aspect, landscape);
    setAccessibleName(spoken);
    setToolTip(spoken);
    updateGeometry();
    update();
}

CropRatioStrip::CropRatioStrip(CropSession* session, QWidget* parent) : QWidget(parent), m_row(new QWidget(this)) {
    for (size_t i = 0; i < kAllCropAspects.size(); ++i) {
        auto* pill = new RatioPill(kAllCropAspects[i], m_row);
        m_pills[i] = pill;
        // One pill of the strip is the chosen one; the session says which.
        pill->setAutoExclusive(true);
        // The refresh checks the pill that the session names after the call, whether or not
        // setAspect raised a signal.
        connect(pill, &EditBarButton::chosen, this, [this, pill] {
            if (m_session) m_session->setAspect(pill->aspect());
            refresh();
        });
        if (i > 0) setTabOrder(m_pills[i - 1], pill);
    }
    m_scroll.setDuration(kScrollMilliseconds);
    m_scroll.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toInt()); });
    setSession(session);
}

void CropRatioStrip::setSession(CropSession* session) {
    if (m_session == session) return;
    // The old session's signals must not go on refreshing and centring a strip that now shows
    // another one.
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_session = session;
    if (session) {
        m_connections << connect(session, &CropSession::aspectChanged, this, [this] {
            refresh();
            centreSelected(!m_appearance.traits().reduceMotion);
        }) << connect(session, &CropSession::landscapeChanged, this, [this] { refresh(); });
    }
    refresh();
    centreSelected(false);
}

void CropRatioStrip::setAppearance(Appearance* appearance) {
    m_appearance.setAppearance(appearance);
    for (RatioPill* pill : m_pills) pill->setAppearance(appearance);
}

RatioPill* CropRatioStrip::pill(CropAspect aspect) const {
    for (RatioPill* pill : m_pills) {
        if (pill->aspect() == aspect) return pill;
    }
    return nullptr;
}

void CropRatioStrip::refresh() {
    const bool landscape = m_session ? m_session->landscape() : true;
    for (RatioPill* pill : m_pills) {
        pill->setLandscape(landscape);
        // Checking the session's pill unchecks the previous one, since Qt keeps one checked button
        // among auto-exclusive siblings. The quiet form keeps this from coming back as a choice of
        // the user.
        pill->setCheckedQuietly(m_session && m_session->aspect() == pill->aspect());
    }
    layoutPills();
}

// The gap is counted before every pill but the first, and nothing is added at the right end: pills
// 40, 50 and 60 wide give 4 + 40 + 54 + 64 = 162.
QSize CropRatioStrip::fullSize() const {
    int width = kLeadingPadding;
    int height = 0;
    for (size_t i = 0; i < m_pills.size(); ++i) {
        const QSize hint = m_pills[i]->sizeHint();
        width += hint.width() + (i > 0 ? kSpacing : 0);
        height = std::max(height, hint.height());
    }
    return {width, height};
}

QSize CropRatioStrip::sizeHint() const {
    const QSize full = fullSize();
    return m_scrolls ? QSize(kScrollingWidth, full.height()) : full;
}

void CropRatioStrip::setScrolls(bool scrolls) {
    if (m_scrolls == scrolls) return;
    m_scrolls = scrolls;
    m_scroll.stop();
    updateGeometry();
    setOffset(0);
    // First shown scrolling: the chosen pill is centred at once.
    centreSelected(false);
}

void CropRatioStrip::layoutPills() {
    int x = kLeadingPadding;
    const QSize full = fullSize();
    for (RatioPill* pill : m_pills) {
        const QSize hint = pill->sizeHint();
        pill->setGeometry(x, (full.height() - hint.height()) / 2, hint.width(), hint.height());
        x += hint.width() + kSpacing;
    }
    // A positive offset moves the row's left edge out of the strip, which clips it there. The
    // pills keep their places within the row, so offsetCentring can read them at any offset.
    m_row->setGeometry(-m_offset, (height() - full.height()) / 2, full.width(), full.height());
}

void CropRatioStrip::resizeEvent(QResizeEvent*) { layoutPills(); }

// Puts the pill's centre at the middle of the window, 115 from its left edge, without showing
// empty space at either end. With pills 400 wide in all the offset ends at 170: a centre at 200
// gives 85, one at 50 gives 0 and one at 380 gives 170.
int CropRatioStrip::offsetCentring(CropAspect aspect) const {
    RatioPill* chosen = pill(aspect);
    if (!m_scrolls || !chosen) return 0;
    const int maxOffset = std::max(0, fullSize().width() - kScrollingWidth);
    const int centre = chosen->geometry().center().x();
    return std::clamp(centre - kScrollingWidth / 2, 0, maxOffset);
}

int CropRatioStrip::targetScrollOffset() const {
    return m_scroll.state() == QAbstractAnimation::Running ? m_scroll.endValue().toInt() : m_offset;
}

void CropRatioStrip::centreSelected(bool animated) {
    if (!m_session) return;
    layoutPills();
    const int target = offsetCentring(m_session->aspect());
    // A slide under way ends where it is and the new one starts from there, so a quick second
    // choice makes no jump.
    m_scroll.stop();
    if (!animated || target == m_offset) {
        setOffset(target);
        return;
    }
    m_scroll.setStartValue(m_offset);
    m_scroll.setEndValue(target);
    m_scroll.start();
}

void CropRatioStrip::setOffset(int offset) {
    m_offset = offset;
    layoutPills();
}

void CropRatioStrip::wheelEvent(QWheelEvent* event) {
    if (!m_scrolls) {
        QWidget::wheelEvent(event);
        return;
    }
    // Without a pixel delta the angle is used: an ordinary wheel notch of 120 becomes 30 pixels.
    // Sideways movement wins over vertical, and a positive step lowers the offset, so from 50 that
    // notch leads to 20.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 4 : event->pixelDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    // A slide still running would overwrite the wheel's offset with its next value.
    m_scroll.stop();
    setOffset(std::clamp(m_offset - step, 0, std::max(0, fullSize().width() - kScrollingWidth)));
    event->accept();
}

}  // namespace glimra
