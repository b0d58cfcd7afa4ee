/*
 * Shows a centred card over a glow: a mascot, a title, help lines, an Open button and rows of
 * recent folders. No Qt layout is involved, so a change to a text, a row or the size has to end in
 * arrange(), which measures the widgets and places them by hand. The drag state and the folder
 * name get there through applyTexts(), the signals of the recents through rebuildRows().
 * m_targetProgress, 0 at rest and 1 under a drag, is written by the animation and read by the card
 * and the decoration as they paint. Opening a folder or the file dialog is left to callbacks in
 * m_services.
 */
#include "ui/shared/empty_state_view.h"

#include <QDir>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "ui/shared/balanced_text.h"
#include "ui/shared/decorative_backdrop.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/tolo_button.h"

namespace glimra {

namespace {

const QString kFolderSymbol = QStringLiteral("folder");
const QString kCardName = QStringLiteral("Drop a photo or folder here");
const QString kRecentHeader = QStringLiteral("Recent");
const QString kNoPhotosLine = QStringLiteral("No photos in this folder");
// The secondary label colour of increased contrast, for the resting border.
constexpr double kSecondaryLabelOpacity = 0.7;

// Pixel sizes are whole numbers in Qt, so a fractional size is rounded: 12.5 becomes 13.
QFont screenFont(double size, bool bold = false) {
    QFont font;
    font.setPixelSize(int(std::lround(size)));
    font.setBold(bold);
    return font;
}

// The height a narrow card needs to list this many rows. Expects at least one row: three rows have
// two gaps between them, but zero rows would subtract a gap. Both callers ask for one or more.
double narrowHeightWithRows(int rows) {
    using V = EmptyStateView;
    return V::kRowHeight * rows + V::kListHeader + V::kRowGap * (rows - 1) + V::kNarrowContent;
}

// Blends each channel on its own, alpha included: t = 0 gives a, t = 1 gives b, and an alpha going
// from 0.2 to 1.0 stands at 0.4 when t is 0.25.
QColor mix(const QColor& a, const QColor& b, double t) {
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

}  // namespace

// ---- RecentFolderRow ----

RecentFolderRow::RecentFolderRow(const RecentFolder& entry, bool noPhotos, const QString& home, QWidget* parent)
    : QAbstractButton(parent), m_entry(entry), m_noPhotos(noPhotos) {
    m_name = recentFolderName(entry.path);
    // The second line tells why the row cannot be used, or else where the folder lies, which keeps
    // two folders of the same name apart.
    m_detail = noPhotos ? kNoPhotosLine : abbreviatedParentPath(entry.path, home);
    // A disabled button takes neither clicks nor focus, so a folder without photos stays listed
    // but cannot be opened from here.
    setEnabled(!noPhotos);
    // Both painted lines may be shortened to fit; the tooltip keeps the full path within reach.
    setToolTip(entry.path);
    setAccessibleName(QStringLiteral("Recent folder ") + m_name + QStringLiteral(", ") + m_detail);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

// The row paints with this colour at several opacities and does not look at its palette, so a
// change of appearance has to come through here.
void RecentFolderRow::setTextColour(const QColor& colour) {
    m_textColour = colour;
    update();
}

void RecentFolderRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void RecentFolderRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void RecentFolderRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The hover flag is also set on a disabled row; the test here keeps such a row from looking
    // clickable.
    if (m_hovering && isEnabled()) {
        QPainterPath back;
        back.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
        p.fillPath(back, withOpacity(m_textColour, kHoverOpacity));
    }
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(bounds.adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
        p.strokePath(ring, ringPen(SystemColours::accent(), 2));
    }
    paintSymbol(p, QRectF(kPadding, 0, kSymbolSize, kHeight), kFolderSymbol, kSymbolSize,
                SymbolStyle{withOpacity(m_textColour, kNameOpacity), SymbolWeight::regular, std::nullopt});
    const double textLeft = kPadding + kSymbolSize + kSpacing;
    const double textWidth = kWidth - textLeft - kPadding;
    const QFont nameFont = screenFont(kNameSize);
    const QFont detailFont = screenFont(kDetailSize);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    const double textHeight = nameMetrics.height() + detailMetrics.height();
    // Centres the two lines as one block: line heights of 16 and 13 in a row 40 high would start
    // the block at 5.5.
    const double top = (kHeight - textHeight) / 2;
    p.setFont(nameFont);
    p.setPen(withOpacity(m_textColour, m_noPhotos ? kNoPhotosNameOpacity : kNameOpacity));
    p.drawText(QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(m_name, Qt::ElideRight, textWidth));
    p.setFont(detailFont);
    p.setPen(withOpacity(m_textColour, kDetailOpacity));
    // A name is cut at its end, a path in its middle, so the start of the path and the nearest
    // parent folder both stay readable.
    p.drawText(QRectF(textLeft, top + nameMetrics.height(), textWidth, detailMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(m_detail, Qt::ElideMiddle, textWidth));
}

// ---- The card and what is drawn over it ----

// The card's ground: clear at rest, a faint accent wash while a drag hovers.
class EmptyStateView::Card : public QWidget {
public:
    explicit Card(EmptyStateView* screen) : QWidget(screen), m_screen(screen) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const double t = m_screen->m_targetProgress;
        // At rest nothing is painted, and the backdrop shows through the card.
        if (t <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        p.fillPath(shape, withOpacity(SystemColours::accent(), kTargetFillOpacity * t));
    }

private:
    EmptyStateView* m_screen;
};

// Over the content: the dashed border inside the card's edge and the Open
// button's focus outline. Takes no clicks.
class EmptyStateView::Decoration : public QWidget {
public:
    // Its parent is the screen and not the card, so the geometry of the card and of the button
    // must be translated before anything is drawn around them.
    explicit Decoration(EmptyStateView* screen, QWidget* parent) : QWidget(parent), m_screen(screen) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppearanceTraits traits = m_screen->m_appearance.traits();
        const double t = m_screen->m_targetProgress;
        // The resting border is faint by design of the two plain colours; increased contrast swaps
        // it for the stronger label colour.
        const QColor rest = traits.increasedContrast
                                ? withOpacity(SystemColours::label(traits), kSecondaryLabelOpacity)
                                : withOpacity(traits.dark ? QColor(Qt::white) : QColor(Qt::black), kBorderOpacity);
        const double width = kBorderWidth + (kTargetBorderWidth - kBorderWidth) * t;
        QPen pen(mix(rest, SystemColours::accent(), t), width);
        // Qt counts dashes in pen widths, so the lengths are divided by the width. A dash of 6 px
        // is 4 units at width 1.5 and 2 units at width 3; without the division the dashes would
        // stretch as the border thickens.
        pen.setDashPattern({kDashOn / width, kDashOff / width});
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        pen.setCapStyle(Qt::FlatCap);
        // Stroked inside the edge.
        const QRectF card = QRectF(m_screen->m_card->geometry()).translated(-QPointF(geometry().topLeft()));
        // The stroke is centred on its path, so half its width of inset puts the outer edge on the
        // card's edge. The radius shrinks by the same amount to keep the curves parallel.
        const double half = width / 2;
        QPainterPath border;
        border.addRoundedRect(card.adjusted(half, half, -half, -half), kCornerRadius - half, kCornerRadius - half);
        p.strokePath(border, pen);

        ToloButton* open = m_screen->m_open;
        if (open && open->isVisible() && open->hasFocus()) {
            // The button's geometry is relative to the card, so the card's own position is added
            // to bring it to the screen's coordinates.
            const QRectF button = QRectF(open->geometry()).translated(QPointF(m_screen->m_card->geometry().topLeft()) -
                                                                      QPointF(geometry().topLeft()));
            // Half the line width is added so that the gap to the button is exactly the outset:
            // with an outset of 2 and a width of 3 the path runs 3.5 px out and its inner edge 2
            // px out.
            const double out = kFocusRingOutset + kFocusRingWidth / 2;
            p.strokePath(capsulePath(button.adjusted(-out, -out, out, out)),
                         QPen(traits.dark ? Qt::white : Qt::black, kFocusRingWidth));
        }
    }

private:
    EmptyStateView* m_screen;
};

// ---- EmptyStateView ----

EmptyStateView::Services EmptyStateView::Services::standard() {
    // Fills in the refresh and the home folder. The callbacks for the dialog and for opening a
    // folder are tested before each call, so the screen also works where they are unset.
    Services services;
    services.refreshRecents = [] { RecentFolders::shared().refresh(); };
    services.home = QDir::homePath();
    return services;
}

EmptyStateView::EmptyStateView(RecentFolders* recents, Appearance* appearance, Services services, QWidget* parent)
    : QWidget(parent), m_recents(recents), m_services(std::move(services)) {
    m_appearance.setAppearance(appearance);
    m_card = new Card(this);
    m_card->setAccessibleName(kCardName);
    m_stage = new ToloStage(ToloState::empty, kWideStage, false, false, m_services.stage, m_card);
    m_stage->setAppearance(appearance);
    m_title = new BalancedText(QString(), screenFont(kTitleSize, true), kWideTextWidth, Qt::AlignLeft, m_card);
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    m_open = new ToloButton(ToloButtonStyle::primary, QString(), m_card);
    m_open->setAppearance(appearance);
    m_open->setSymbol(kFolderSymbol);
    // The decoration draws this button's outline instead, outside the button's own bounds, where
    // the button could not paint.
    m_open->setDrawsFocusRing(false);
    // The outline belongs to another widget, so the filter has to tell that widget when the focus
    // comes or goes.
    m_open->installEventFilter(this);
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        if (m_services.showOpenPanel) m_services.showOpenPanel();
    });
    m_header = new QLabel(kRecentHeader, m_card);
    m_header->setFont(screenFont(kHeaderSize));
    m_decoration = new Decoration(this, this);
    // Focus given to the screen as a whole lands on the Open button.
    setFocusProxy(m_open);

    m_targetAnimation = new QVariantAnimation(this);
    m_targetAnimation->setDuration(kTargetAnimationMs);
    m_targetAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_targetAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_targetProgress = value.toDouble();
        m_card->update();
        m_decoration->update();
    });

    if (m_recents) {
        connect(m_recents, &RecentFolders::entriesChanged, this, &EmptyStateView::rebuildRows);
        connect(m_recents, &RecentFolders::pathsWithoutPhotosChanged, this, &EmptyStateView::rebuildRows);
    }
    if (appearance) {
        // The backdrop comes first: a change between light and dark makes a new one, and arrange()
        // gives it its geometry.
        connect(appearance, &Appearance::changed, this, [this] {
            rebuildBackdrop();
            applyColours();
            arrange();
        });
    }
    // These calls reach the title, the button, the header and the decoration, so they stay after
    // the creation of all of them. The arrange() inside rebuildRows() still finds no backdrop and
    // skips it; the resize event Qt delivers before the first show places it.
    applyTexts();
    rebuildRows();
    rebuildBackdrop();
    applyColours();
}

QWidget* EmptyStateView::card() const { return m_card; }

// A wide card lists as many rows as there are, up to kMaxRows. A narrow one tries the full count
// and goes down until the card fits the window: with three folders and room for two, 3 fails and 2
// is returned. Zero means the list and its header are left out.
int EmptyStateView::rowsShown(int available, double width, double height) {
    const int n = std::clamp(available, 0, kMaxRows);
    if (isWide(width)) return n;
    const double room = std::max(0.0, height - kNarrowMargin);
    for (int k = n; k >= 1; --k) {
        if (narrowHeightWithRows(k) <= room) return k;
    }
    return 0;
}

// The wide card has a fixed size whatever the rows. The narrow one grows with its rows from a
// minimum height, but the window less its margin has the last word, and a window smaller than the
// margin gives 0 rather than a negative size.
QSizeF EmptyStateView::cardSize(double width, double height, int rows) {
    if (isWide(width)) return {kWideCardWidth, kWideCardHeight};
    const double h = rows > 0 ? std::max(kNarrowCardHeight, narrowHeightWithRows(rows)) : kNarrowCardHeight;
    return {std::max(0.0, width - kNarrowMargin), std::min(h, std::max(0.0, height - kNarrowMargin))};
}

void EmptyStateView::setTargeted(bool targeted) {
    // Repeated reports of the same state must not restart the animation.
    if (m_targeted == targeted) return;
    m_targeted = targeted;
    m_targetAnimation->stop();
    const double end = targeted ? 1.0 : 0.0;
    // With reduced motion, or while hidden, the end state is set at once. No animation runs then,
    // so the repaints it would trigger are requested here.
    if (m_appearance.traits().reduceMotion || !isVisible()) {
        m_targetProgress = end;
        m_card->update();
        m_decoration->update();
    } else {
        // Starts from the present progress, so a drag that leaves at 0.6 fades from 0.6 back to 0
        // without a jump.
        m_targetAnimation->setStartValue(m_targetProgress);
        m_targetAnimation->setEndValue(end);
        m_targetAnimation->start();
    }
    // Texts and positions switch immediately; the animation covers just the border and the wash.
    applyTexts();
    arrange();
}

// An empty optional brings back the general title. The name also changes the button's label, and
// with it the button's width, so the card is arranged again.
void EmptyStateView::setEmptyFolderName(const std::optional<QString>& name) {
    if (m_emptyFolderName == name) return;
    m_emptyFolderName = name;
    applyTexts();
    arrange();
}

// A hovering drag takes precedence over the name of an empty folder.
QString EmptyStateView::title() const {
    if (m_targeted) return QStringLiteral("Drop to open");
    if (m_emptyFolderName) return QStringLiteral("No photos or videos in \u201C") + *m_emptyFolderName + QStringLiteral("\u201D");
    return QStringLiteral("Browse your photos");
}

QStringList EmptyStateView::helpLines() const {
    if (m_targeted) return {QStringLiteral("Let go to browse this photo and the others in its folder.")};
    // The desktop's file manager stands where the other system names its own.
    return {QStringLiteral("Open a photo or folder, or drop one here."),
            QStringLiteral("You can also double\u2011click any image in your file manager.")};
}

// Reuses the help labels and adds or removes some to match the number of lines: two at rest, one
// under a drag. It does not place anything, so callers follow it with a call that arranges.
void EmptyStateView::applyTexts() {
    m_title->setBalancedText(title());
    const QStringList lines = helpLines();
    while (m_help.size() > lines.size()) delete m_help.takeLast();
    while (m_help.size() < lines.size()) {
        auto* line = new BalancedText(QString(), screenFont(kHelpSize), kWideTextWidth, Qt::AlignLeft, m_card);
        // Qt keeps a child hidden when it is added to a parent already on screen, until it is
        // shown explicitly.
        line->show();
        m_help.append(line);
    }
    for (int i = 0; i < lines.size(); ++i) m_help[i]->setBalancedText(lines[i]);
    m_open->setText(m_emptyFolderName ? QStringLiteral("Open Another Folder") : QStringLiteral("Open Photo or Folder"));
    m_open->setAccessibleName(m_open->text());
    m_open->updateGeometry();
    // Labels made just now still have the default palette.
    applyColours();
}

// Replaces the rows as a whole on either signal. The focus has to be looked up before the old rows
// are deleted, since it cannot be asked of them afterwards.
void EmptyStateView::rebuildRows() {
    // A focused row going with the others (its folder was deleted, say) would
    // leave the keyboard nowhere: it goes to the Open button, where Return
    // opens the dialog.
    const bool rowFocused = std::any_of(m_rows.cbegin(), m_rows.cend(), [](const RecentFolderRow* row) { return row->hasFocus(); });
    qDeleteAll(m_rows);
    m_rows.clear();
    if (m_recents) {
        for (const RecentFolder& entry : m_recents->visibleEntries(kMaxRows)) {
            auto* row = new RecentFolderRow(entry, m_recents->isWithoutPhotos(entry), m_services.home, m_card);
            // The entry is captured by value: the reference in the loop ends with the list it came
            // from, while the connection lives as long as the row.
            connect(row, &QAbstractButton::clicked, this, [this, entry] { rowClicked(entry); });
            m_rows.append(row);
        }
    }
    applyColours();
    // New rows appear through this call, which also decides how many of them fit.
    arrange();
    if (rowFocused && m_open->isVisible()) m_open->setFocus(Qt::OtherFocusReason);
}

void EmptyStateView::rowClicked(const RecentFolder& entry) {
    if (!m_recents) return;
    // The folder opens in this screen's window, whichever window is active when
    // the probe answers; nothing opens when the window is gone by then.
    m_recents->openIfAvailable(entry, this, [this](const QString& path) {
        if (m_services.openFolder) m_services.openFolder(path);
    });
}

void EmptyStateView::rebuildBackdrop() {
    const bool dark = m_appearance.traits().dark;
    // The appearance also changes for reasons other than light and dark, such as contrast; the
    // existing backdrop is kept then.
    if (m_backdrop && m_backdropDark == dark) return;
    delete m_backdrop;
    m_backdropDark = dark;
    if (dark) m_backdrop = new DarkGlowShape(this);
    else m_backdrop = new GlowBackdrop(false, 1.0, kBackdropFraction, this);
    m_backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    // It is created after the card and would otherwise lie on top of it.
    m_backdrop->lower();
    m_backdrop->show();
}

// Sets colours without moving anything. It has to run again whenever labels or rows are created,
// as new ones know nothing of the appearance.
void EmptyStateView::applyColours() {
    const AppearanceTraits traits = m_appearance.traits();
    const QColor plain = traits.dark ? QColor(Qt::white) : QColor(Qt::black);
    const auto paint = [](QWidget* widget, const QColor& colour) {
        // Starting from the widget's own palette leaves its other colours as they were.
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colour);
        widget->setPalette(palette);
    };
    paint(m_title, traits.dark ? QColor(Qt::white) : SystemColours::label(traits));
    for (BalancedText* line : m_help) paint(line, withOpacity(plain, kHelpOpacity));
    paint(m_header, withOpacity(SystemColours::label(traits), kHeaderOpacity));
    for (RecentFolderRow* row : m_rows) row->setTextColour(plain);
    m_decoration->update();
}

// Works in a fixed order: card size from the window, widths and visibility, heights measured at
// those widths, the mascot's size, and at last the positions.
void EmptyStateView::arrange() {
    const double W = width();
    const double H = height();
    const bool wide = isWide(W);

    if (m_backdrop) {
        if (m_backdropDark) {
            // The dark glow is a centred square sized by the shorter side: a fraction of 0.8 in a
            // window of 1000 by 600 gives 480, placed at 260, 60. The light one covers the window.
            const double d = kBackdropFraction * std::min(W, H);
            m_backdrop->setGeometry(QRectF((W - d) / 2, (H - d) / 2, d, d).toRect());
        } else {
            m_backdrop->setGeometry(rect());
        }
    }

    // Under a drag the list gives way along with the Open button, and the card is sized without
    // rows.
    const int shown = m_targeted ? 0 : rowsShown(int(m_rows.size()), W, H);
    const QSizeF card = cardSize(W, H, shown);
    m_card->setGeometry(QRectF((W - card.width()) / 2, (H - card.height()) / 2, card.width(), card.height()).toRect());
    m_decoration->setGeometry(rect());
    m_decoration->raise();

    const double padding = wide ? kWidePadding : kNarrowPadding;
    const double textWidth = std::max(
        0.0, std::min(wide ? kWideTextWidth : kNarrowTextWidth, card.width() - 2 * padding));
    const Qt::Alignment alignment = wide ? Qt::AlignLeft : Qt::AlignHCenter;
    // Set to full size on each pass, so a mascot reduced earlier recovers when the window grows.
    m_stage->setStageHeight(wide ? kWideStage : kNarrowStage);

    // The column's rows and their heights.
    m_title->setMaxWidth(textWidth);
    m_title->setLineAlignment(alignment);
    for (BalancedText* line : m_help) {
        line->setMaxWidth(textWidth);
        line->setLineAlignment(alignment);
    }
    const bool showsOpen = !m_targeted;
    m_open->setVisible(showsOpen);
    m_header->setVisible(shown > 0);
    m_header->setAlignment(wide ? Qt::AlignLeft : Qt::AlignHCenter);
    for (int i = 0; i < m_rows.size(); ++i) m_rows[i]->setVisible(i < shown);

    // Heights depend on how the lines break, so they are measured after the widths above are set.
    const double titleH = m_title->heightForWidth(m_title->width());
    double helpH = 0;
    for (BalancedText* line : m_help) helpH += line->heightForWidth(line->width());
    helpH += kHelpSpacing * std::max<qsizetype>(0, m_help.size() - 1);
    const QSize openSize = m_open->sizeHint();
    const double headerH = m_header->sizeHint().height();
    // This sum must match, gap for gap, the steps that advance y below. A gap changed in one place
    // alone would leave the column off centre or push it out of the card.
    double columnH = titleH + kColumnSpacing + helpH;
    if (showsOpen) columnH += kColumnSpacing + kOpenExtraSpace + openSize.height();
    if (shown > 0) columnH += kColumnSpacing + headerH + kHeaderGap + shown * (kRowHeight + kRowGap);

    if (!wide) {
        // The card's heights assume the column's planned text heights; where the
        // fonts set the text taller, the mascot gives way so nothing leaves the card.
        const double room = card.height() - 2 * padding - kNarrowSpacing - columnH;
        // With too little room the mascot shrinks, down to nothing when the room is negative;
        // spare room does not enlarge it beyond its planned size.
        m_stage->setStageHeight(std::clamp(room, 0.0, kNarrowStage));
    }
    // Read after the last change of the stage's height.
    const double pw = m_stage->width();
    const double sh = m_stage->height();
    double columnX, columnY;
    if (wide) {
        // Mascot and column are centred together from side to side, but each on its own from top
        // to bottom.
        const double contentW = pw + kWideSpacing + textWidth;
        const double left = (card.width() - contentW) / 2;
        m_stage->move(int(std::lround(left)), int(std::lround((card.height() - sh) / 2)));
        columnX = left + pw + kWideSpacing;
        columnY = (card.height() - columnH) / 2;
    } else {
        const double contentH = sh + kNarrowSpacing + columnH;
        // When the content is taller than the card, it starts at the padding instead of above it.
        const double top = std::max(padding, (card.height() - contentH) / 2);
        m_stage->move(int(std::lround((card.width() - pw) / 2)), int(std::lround(top)));
        columnX = (card.width() - textWidth) / 2;
        columnY = top + sh + kNarrowSpacing;
    }
    // Wide rows share a left edge; narrow ones are centred in the column. A widget 200 wide in a
    // column 300 wide at 50 lands at 100.
    const auto x = [&](double w) { return wide ? columnX : columnX + (textWidth - w) / 2; };
    const auto place = [&](QWidget* widget, double width, double height, double& y) {
        widget->setGeometry(QRectF(x(width), y, width, height).toRect());
        // y advances by the unrounded height, so the rounding of one widget's position does not
        // add to the next.
        y += height;
    };
    double y = columnY;
    place(m_title, m_title->width(), titleH, y);
    y += kColumnSpacing;
    for (int i = 0; i < m_help.size(); ++i) {
        if (i > 0) y += kHelpSpacing;
        place(m_help[i], m_help[i]->width(), m_help[i]->heightForWidth(m_help[i]->width()), y);
    }
    if (showsOpen) {
        y += kColumnSpacing + kOpenExtraSpace;
        place(m_open, openSize.width(), openSize.height(), y);
    }
    if (shown > 0) {
        y += kColumnSpacing;
        place(m_header, std::min(kHeaderWidth, textWidth), headerH, y);
        y += kHeaderGap;
        for (int i = 0; i < shown; ++i) {
            y += kRowGap;
            place(m_rows[i], RecentFolderRow::kWidth, kRowHeight, y);
        }
    }
    m_decoration->update();
}

void EmptyStateView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void EmptyStateView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; the focus and the rows are left alone then.
    if (event->spontaneous()) return;
    // The Open button has the first focus, so Return opens the dialog.
    if (m_open->isVisible()) m_open->setFocus(Qt::OtherFocusReason);
    // The rows follow what the folders are now: gone, empty, or not answering.
    if (m_services.refreshRecents) m_services.refreshRecents();
}

void EmptyStateView::keyPressEvent(QKeyEvent* event) {
    // Takes a Return that the focused child left unhandled. Under a drag the button is hidden, and
    // the key goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_open->isVisible()) {
        m_open->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Watches without consuming: the event still reaches the button, which needs it for its own focus
// handling.
bool EmptyStateView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_open && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_decoration->update();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace glimra
