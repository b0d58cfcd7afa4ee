/*
 * Lays out a mascot stage, a title, a message and an optional actions widget, side by side or
 * stacked, and centres them as one group. Every change that can alter a size, be it a resize, a
 * new message, other actions or another appearance, ends in arrange(), which computes all
 * positions afresh. It sizes the stage first, gives the texts what width is left, measures them
 * and only then places everything. Colours are set apart from that, in applyColours().
 */
#include "ui/shared/tolo_state_panel.h"

#include <QAccessible>

#include <algorithm>
#include <cmath>

#include "ui/shared/balanced_text.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

// The size is taken as logical pixels, so 20 gives a 20 pixel font whatever the screen's points
// per inch.
QFont panelFont(double pointSize, bool bold) {
    QFont font;
    font.setPixelSize(int(std::lround(pointSize)));
    font.setBold(bold);
    return font;
}

// In a row the lines keep to the side where the mascot stands: left-aligned when it is on the
// left, right-aligned when it is on the right.
Qt::Alignment columnAlignment(ToloLayout layout, bool row) {
    if (!row) return Qt::AlignHCenter;
    return layout == ToloLayout::right ? Qt::AlignRight : Qt::AlignLeft;
}

// Where a block `width` wide starts in a column at x, `columnWidth` wide.
double alignedX(double x, double columnWidth, double width, Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter) return x + (columnWidth - width) / 2;
    if (alignment & Qt::AlignRight) return x + columnWidth - width;
    return x;
}

QRect snapped(double x, double y, double w, double h) {
    return QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(w)), int(std::lround(h)));
}

}  // namespace

ToloStatePanel::ToloStatePanel(ToloState state, double height, ToloLayout layout, double textWidth,
                               const QString& title, const QString& message, QWidget* actions, QWidget* parent)
    : ToloStatePanel(state, height, layout, textWidth, title, message, actions, ToloStage::Services{}, parent) {}

ToloStatePanel::ToloStatePanel(ToloState state, double height, ToloLayout layout, double textWidth,
                               const QString& title, const QString& message, QWidget* actions,
                               ToloStage::Services services, QWidget* parent)
    : QWidget(parent), m_state(state), m_height(height), m_layout(layout), m_textWidth(textWidth),
      m_services(services) {
    // Resolved here as well as in the stage because sideStageHeight() measures the picture itself;
    // passing the result on makes both use the same art.
    if (!m_services.art) m_services.art = &MascotArt::shared();
    m_stage = new ToloStage(state, height, true, false, m_services, this);
    m_title = new BalancedText(title, panelFont(kTitleFontSize, true), textWidth, Qt::AlignHCenter, this);
    // Screen readers hear the title as the panel's heading.
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    m_message = new BalancedText(message, panelFont(kMessageFontSize, false), textWidth, Qt::AlignHCenter, this);
    // With null actions this returns early and lays nothing out; setAppearance() below does the
    // first layout in that case.
    setActions(actions);
    setAppearance(m_appearance.appearance());
}

void ToloStatePanel::setAppearance(Appearance* appearance) {
    m_appearance.setAppearance(appearance);
    m_stage->setAppearance(appearance);
    disconnect(m_appearanceChanges);
    if (appearance) {
        m_appearanceChanges = connect(appearance, &Appearance::changed, this, [this] {
            applyColours();
            arrange();
        });
    }
    applyColours();
    arrange();
}

void ToloStatePanel::setMessage(const QString& message) {
    m_message->setBalancedText(message);
    arrange();
}

void ToloStatePanel::setActions(QWidget* actions) {
    // Without this check, passing the current widget again would delete it and then use it.
    if (m_actions == actions) return;
    delete m_actions;
    m_actions = actions;
    if (actions) {
        actions->setParent(this);
        // Qt hides a widget when its parent changes.
        actions->show();
    }
    arrange();
}

// Starts from the width left after the reserve of 376: a panel 620 wide leaves 244, which at an
// aspect of 0.85 gives a height of about 287, capped at m_height. The light picture is measured in
// both appearances, so the height does not depend on them.
double ToloStatePanel::sideStageHeight(double width) const {
    const auto size = m_services.art->size(toloAssetName(m_state, false));
    const double aspect = size ? size->width() / std::max(1.0, size->height()) : kMissingPictureAspect;
    return std::min(std::max(width - kSideReserve, 0.0) / aspect, m_height);
}

// A panel 500 high leaves room for 320, which the top layout may use up to m_height while the
// others stop at 200. At 250 the room would be 70 and is raised to 120, though a smaller m_height
// still wins.
double ToloStatePanel::stackedStageHeight(double panelHeight) const {
    const double room = std::max(panelHeight - kTextRoom, kSmallestStackedStage);
    if (m_layout == ToloLayout::top) return std::min(room, m_height);
    return std::min({room, kStackedStageCap, m_height});
}

bool ToloStatePanel::isRow() const { return isWide(width()) && m_layout != ToloLayout::top; }

void ToloStatePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ToloStatePanel::arrange() {
    if (!m_stage || !m_title || !m_message) return;
    const double W = width();
    const double H = height();
    const bool row = isRow();
    // Goes by width alone, so a wide panel in the top layout gets the wide padding too.
    const double padding = isWide(W) ? kWidePadding : kNarrowPadding;
    const Qt::Alignment alignment = columnAlignment(m_layout, row);

    // Must come first: it rebuilds the stage and fixes its size, and the widths below are worked
    // out from that.
    m_stage->setStageHeight(row ? sideStageHeight(W) : stackedStageHeight(H));
    const double pw = m_stage->width();
    const double sh = m_stage->height();

    // The text column: as wide as its widest line, at most the text width and
    // what the row or the padding leave.
    const double room = row ? W - 2 * padding - pw - kRowSpacing : W - 2 * padding;
    // In a row 800 wide with a stage of 200, the room is 800 - 80 - 200 - 36 = 484. A panel too
    // narrow for its padding gives 0, not a negative width.
    const double maxText = std::max(0.0, std::min(m_textWidth, room));
    for (BalancedText* text : {m_title, m_message}) {
        text->setMaxWidth(maxText);
        text->setLineAlignment(alignment);
    }
    QSize actionsSize;
    if (m_actions) {
        const QSize hint = m_actions->sizeHint();
        // Actions that are too wide are narrowed to the text width, and their height is then asked
        // for that width, so that wrapped content gets its extra lines.
        const int w = hint.width() <= maxText ? hint.width() : int(maxText);
        const int h = m_actions->hasHeightForWidth() ? m_actions->heightForWidth(w) : hint.height();
        actionsSize = QSize(w, h);
    }
    const double titleH = m_title->heightForWidth(m_title->width());
    const double messageH = m_message->heightForWidth(m_message->width());
    double columnW = std::max<double>({double(m_title->width()), double(m_message->width()), double(actionsSize.width())});
    columnW = std::min(columnW, std::max(maxText, double(actionsSize.width())));
    double columnH = titleH + kTextSpacing + messageH;
    if (m_actions) columnH += kTextSpacing + kActionsTopPadding + actionsSize.height();

    double stageX, stageY, columnX, columnY;
    if (row) {
        // With W 800, pw 200 and a column of 300, the content is 536 wide and starts at 132. The
        // left layout puts the stage at 132 and the column at 368; the right layout puts the
        // column at 132 and the stage at 468.
        const double contentW = pw + kRowSpacing + columnW;
        const double left = (W - contentW) / 2;
        const double stageFirst = m_layout != ToloLayout::right;
        stageX = stageFirst ? left : left + columnW + kRowSpacing;
        columnX = stageFirst ? left + pw + kRowSpacing : left;
        stageY = (H - sh) / 2;
        columnY = (H - columnH) / 2;
    } else {
        const double contentH = sh + kColumnSpacing + columnH;
        // Negative when the content is higher than the panel, which then cuts off as much above as
        // below.
        const double top = (H - contentH) / 2;
        stageX = (W - pw) / 2;
        stageY = top;
        columnX = (W - columnW) / 2;
        columnY = top + sh + kColumnSpacing;
    }
    m_stage->move(int(std::lround(stageX)), int(std::lround(stageY)));
    // The running position stays unrounded and is rounded at each placement, so rounding errors do
    // not add up down the column.
    double y = columnY;
    m_title->setGeometry(snapped(alignedX(columnX, columnW, m_title->width(), alignment), y, m_title->width(), titleH));
    y += titleH + kTextSpacing;
    m_message->setGeometry(
        snapped(alignedX(columnX, columnW, m_message->width(), alignment), y, m_message->width(), messageH));
    y += messageH;
    if (m_actions) {
        y += kTextSpacing + kActionsTopPadding;
        m_actions->setGeometry(snapped(alignedX(columnX, columnW, actionsSize.width(), alignment), y,
                                       actionsSize.width(), actionsSize.height()));
    }
}

void ToloStatePanel::applyColours() {
    const AppearanceTraits traits = m_appearance.traits();
    // Changes one role in a copy of the current palette, leaving the label's other colours as they
    // are.
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, traits.dark ? QColor(Qt::white) : SystemColours::label(traits));
    m_title->setPalette(titlePalette);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText,
                            withOpacity(traits.dark ? QColor(Qt::white) : QColor(Qt::black), kMessageOpacity));
    m_message->setPalette(messagePalette);
}

}  // namespace glimra
