/*
 * Shows a photo's details in a scrolling side panel, with rows whose values can be copied, a map
 * link and a button that saves a clean copy. The header and scroll area are built once; rebuild
 * makes the content anew whenever the store's info, the appearance or the map host changes. What
 * the user triggers goes out through the callbacks in Actions, after allows has asked whether the
 * window permits the command. refreshCommands brings the buttons' enabled state up to date without
 * a rebuild, while the handlers ask again at the moment of use.
 */
#include "info/views/photo_info_panel.h"

#include "info/photo_info_store.h"
#include "info/views/label_value_layout.h"
#include "model/shortcut.h"
#include "ui/shared/accessible_roles.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace glimra {
namespace {

constexpr int kRowFontPx = 11;
constexpr int kTitleFontPx = 13;
constexpr int kCloseSymbolPt = 11;
constexpr int kCloseButtonSide = 22;
constexpr int kHeaderMarginX = 10, kHeaderMarginY = 8;
constexpr int kColumnSpacing = 16;
constexpr int kColumnMargin = 10, kColumnBottom = 36;
constexpr int kSectionSpacing = 6;
constexpr int kRowPaddingX = 10;
constexpr int kDividerIndent = 10;
constexpr qreal kCardRadius = 10;
constexpr int kCleanCopySpacing = 8;
constexpr int kNoteSpacing = 4;
constexpr int kNoticeSpacing = 4;
constexpr qreal kDimOpacity = 0.75;
constexpr qreal kNoteOpacity = 0.66;
constexpr qreal kCardBorderOpacity = 0.5;
constexpr qreal kScrollHandleOpacity = 0.35;
constexpr int kScrollBarWidth = 10;
constexpr qreal kCardFillOpacity = 0.10;  // the quaternary fill
const QColor kLocationColour(255, 149, 0);
// Serves as the menu text, the accessible action's name and the name doAction compares with, so
// the three stay the same.
const QString kCopyAction = QStringLiteral("Copy");

QFont fontOf(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor dimColour(const AppearanceTraits& traits) {
    const QColor label = SystemColours::label(traits);
    // With increased contrast the text keeps its full colour, as dimming would work against that
    // setting.
    return traits.increasedContrast ? label : withOpacity(label, kDimOpacity);
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // Values come from the photo's metadata. As plain text, any markup in them is shown as
    // written; QLabel's default would detect and render it.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Presents a row to assistive technology as one static text, its label and value joined, with a
// copy action when the row allows one. It reads the row at each question and keeps no copy of its
// own.
class InfoRowAccessible : public QAccessibleWidget {
public:
    explicit InfoRowAccessible(InfoRowView* row) : QAccessibleWidget(row, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const PhotoInfoRow& row = static_cast<InfoRowView*>(widget())->row();
        // A row with label "ISO" and value "200" reads as "ISO, 200".
        if (t == QAccessible::Name) return row.label + QStringLiteral(", ") + row.value;
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }  // one element; its labels are not read apart
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override {
        const bool copyable = static_cast<InfoRowView*>(widget())->row().copyable;
        return copyable ? QStringList{kCopyAction} : QStringList();
    }
    // Its copy is the window's: behind a question it reads as disabled.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const auto* row = static_cast<InfoRowView*>(widget());
        // Only a copyable row can become disabled; a row without a copy action stays plain text.
        if (row->row().copyable && !row->mayCopy()) s.disabled = true;
        return s;
    }
    void doAction(const QString& name) override {
        auto* row = static_cast<InfoRowView*>(widget());
        // An action may be asked for by name without having been listed, so copyable is tested
        // again; copyValue then asks the window.
        if (name == kCopyAction && row->row().copyable) row->copyValue();
    }
};

QAccessibleInterface* infoRowAccessible(const QString& className, QObject* object) {
    // Compared with the class name in Qt's meta-object, namespace included. Renaming the class or
    // its namespace without changing this string would silently drop the row's accessible
    // interface. A null result leaves other classes to the other factories.
    if (className == QLatin1String("glimra::InfoRowView"))
        if (auto* row = qobject_cast<InfoRowView*>(object)) return new InfoRowAccessible(row);
    return nullptr;
}

// The rounded card behind a section's rows, with a border when the contrast is increased.
class SectionCard : public QWidget {
public:
    // The traits are copied, so a card does not follow a change of appearance; rebuild replaces it
    // with a new one.
    SectionCard(const AppearanceTraits& traits, QWidget* parent = nullptr) : QWidget(parent), m_traits(traits) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor label = SystemColours::label(m_traits);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
        painter.fillPath(card, withOpacity(label, kCardFillOpacity));
        if (m_traits.increasedContrast) {
            QPainterPath inner;
            // A pen one pixel wide is centred on its path. Moving the path in by half a pixel
            // keeps the whole stroke inside the widget, and the radius shrinks by the same half so
            // that the border follows the card's corner.
            inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5, kCardRadius - 0.5);
            painter.setPen(QPen(withOpacity(label, kCardBorderOpacity), 1));
            painter.drawPath(inner);
        }
    }

private:
    AppearanceTraits m_traits;
};

// A hairline across a card, indented from its leading edge.
QWidget* divider(const AppearanceTraits& traits, int indent) {
    // Made without a parent; the layout it is added to hands it to the right widget.
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(indent, 0, 0, 0);
    // The type matters: rebuild finds the header's line by looking for QFrame children when it
    // recolours it.
    auto* line = new QFrame;
    line->setFixedHeight(1);
    // Without this the palette's window colour would not be painted and the line would stay
    // invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, SystemColours::separator(traits));
    line->setPalette(palette);
    layout->addWidget(line);
    return holder;
}

}  // namespace

InfoRowView::InfoRowView(const PhotoInfoRow& row, std::function<void()> copied, const AppearanceTraits& traits,
                         QWidget* parent, std::function<bool()> mayCopy)
    : QWidget(parent), m_row(row), m_copied(std::move(copied)), m_mayCopy(std::move(mayCopy)) {
    // The static runs its initialiser once per process, so the factory is installed a single time
    // however many rows are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(infoRowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    auto* layout = new LabelValueLayout(this);
    layout->setContentsMargins(kRowPaddingX, 0, kRowPaddingX, 0);
    auto* label = textLabel(row.label, fontOf(kRowFontPx), SystemColours::label(traits));
    m_value = textLabel(row.value, fontOf(kRowFontPx), dimColour(traits));
    // Wrapping also gives the label a height for its width, which LabelValueLayout uses when the
    // value goes below.
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The order counts: LabelValueLayout treats its first item as the label and its second as the
    // value.
    layout->addWidget(label);
    layout->addWidget(m_value);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (row.copyable) {
        m_value->setCursor(Qt::PointingHandCursor);
        // The value label handles the mouse itself for text selection, so the row watches its
        // events to notice a click. Rows that cannot be copied install no filter, which is why
        // eventFilter need not test copyable.
        m_value->installEventFilter(this);
        setContextMenuPolicy(Qt::DefaultContextMenu);
    } else {
        setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void InfoRowView::copyValue() {
    // A click, the menu and the accessible action all end here, so this one test covers the three.
    if (!mayCopy()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_row.value);
    // Told only after the text has been handed to the clipboard; a refused copy reports nothing.
    if (m_copied) m_copied();
}

bool InfoRowView::eventFilter(QObject* watched, QEvent* event) {
    // A click (not a drag that selects text) copies the value.
    if (watched == m_value && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !m_value->hasSelectedText()) copyValue();
    }
    // The filter sees the release before the label does; passing it on lets the label finish its
    // own selection handling.
    return QWidget::eventFilter(watched, event);
}

void InfoRowView::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_row.copyable) return QWidget::contextMenuEvent(event);
    QMenu menu(this);
    menu.addAction(kCopyAction, this, &InfoRowView::copyValue);
    menu.exec(event->globalPos());
}

// The store may be null: the panel then shows just the clean copy block, and the uses of the store
// below test for it.
PhotoInfoPanel::PhotoInfoPanel(PhotoInfoStore* store, Actions actions, QWidget* parent)
    : GlassSurface(GlassStyle{SurfaceKind::panel, SurfaceShape::rectangle(), false, Material::thin}, parent),
      m_store(store),
      m_actions(std::move(actions)) {
    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(kHeaderMarginX, kHeaderMarginY, kHeaderMarginX, kHeaderMarginY);
    // The colour is left invalid here because rebuild sets the real one, finding the title by the
    // object name given next.
    auto* title = textLabel(QStringLiteral("Info"), fontOf(kTitleFontPx, QFont::DemiBold), QColor());
    title->setObjectName(QStringLiteral("infoTitle"));
    markAsHeading(title);
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    m_close = new QToolButton;
    m_close->setAutoRaise(true);
    m_close->setFixedSize(kCloseButtonSide, kCloseButtonSide);
    m_close->setAccessibleName(QStringLiteral("Close Info"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        // Asked again at the click, since the window's state can have changed after the last
        // refreshCommands.
        if (m_actions.close && allows(Command::showInfo)) m_actions.close();
    });
    headerLayout->addWidget(m_close);
    outer->addWidget(header);
    // Default traits are enough for now: the rebuild at the end of the constructor colours the
    // line.
    m_headerDivider = divider({}, 0);
    outer->addWidget(m_headerDivider);
    // Sets a tool tip on m_close, so the button must exist by now.
    setCloseShortcutText(shortcutSpec(Shortcut::showInfo).symbol);

    m_scroll = new QScrollArea;
    m_scroll->setAccessibleName(QStringLiteral("Info"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width. With no horizontal bar, long values wrap instead of
    // running out sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    if (m_store) connect(m_store, &PhotoInfoStore::infoChanged, this, &PhotoInfoPanel::rebuild);
    // Comes last because rebuild uses the close button, the header's divider and the scroll area.
    rebuild();
}

void PhotoInfoPanel::setCloseShortcutText(const QString& text) {
    m_close->setToolTip(QStringLiteral("Close Info (") + text + QLatin1Char(')'));
}

void PhotoInfoPanel::setMapHost(const QString& host) {
    m_mapHost = host;
    // The link holds an address made at the last rebuild, so a new host takes effect only through
    // another one.
    rebuild();
}

void PhotoInfoPanel::setAppearance(Appearance* appearance) {
    m_appearance = appearance;
    GlassSurface::setAppearance(appearance);
    // The unique connection keeps repeated calls with the same appearance from causing several
    // rebuilds per change.
    if (appearance) connect(appearance, &Appearance::changed, this, &PhotoInfoPanel::rebuild, Qt::UniqueConnection);
    rebuild();
}

void PhotoInfoPanel::refresh() { rebuild(); }

// Without a canRun callback every command is allowed.
bool PhotoInfoPanel::allows(Command command) const { return !m_actions.canRun || m_actions.canRun(command); }

void PhotoInfoPanel::refreshCommands() {
    m_close->setEnabled(allows(Command::showInfo));
    // Two conditions meet here: whether the file can be copied, remembered from the last rebuild,
    // and whether the window permits it now. The map link is tested for null because a photo
    // without a usable address has none.
    if (m_save) m_save->setEnabled(m_saveAvailable && allows(Command::saveCleanCopy));
    if (m_mapLink) m_mapLink->setEnabled(allows(Command::infoPanel));
}

std::optional<QUrl> PhotoInfoPanel::mapUrl() const {
    // Dereferencing the coordinate below relies on these tests in this order: a store, info in it,
    // and a coordinate in that info.
    if (!m_store || !m_store->info() || !m_store->info()->coordinate) return std::nullopt;
    const QUrl url = photoMapUrl(*m_store->info()->coordinate, m_mapHost);
    // Only a valid secure address is ever opened.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    return url;
}

// Recolours the lasting parts first, then builds a whole new content widget and swaps it in. The
// scroll position is carried across the swap, and the commands' state is applied at the end.
void PhotoInfoPanel::rebuild() {
    const AppearanceTraits traits = appearanceTraits();
    const QColor label = SystemColours::label(traits);
    m_close->setIcon(symbolIcon(QStringLiteral("xmark"), kCloseSymbolPt, label, SymbolWeight::semibold));
    for (auto* line : m_headerDivider->findChildren<QFrame*>()) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, SystemColours::separator(traits));
        line->setPalette(palette);
    }
    // A thin bar drawn over the panel's own surface in the panel's colours; a
    // styled groove would paint the application's colours (or nothing) there.
    const auto rgba = [](QColor colour) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue())
            .arg(colour.alpha());
    };
    // The 2px margin on both sides leaves a handle 10 - 4 = 6 pixels wide, and the radius of 3
    // makes its ends fully round.
    m_scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 2px; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(kScrollBarWidth)
            .arg(rgba(withOpacity(label, kScrollHandleOpacity)))
            .arg((kScrollBarWidth - 4) / 2));
    // The title lives in the header and survives rebuilds, so its colour has to be changed in
    // place.
    if (auto* title = findChild<QLabel*>(QStringLiteral("infoTitle"))) {
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, label);
        title->setPalette(palette);
    }

    // Read before the content is replaced, because the swap can reset the bar.
    const int scrollY = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    // Both buttons belong to the old content and die with it. Cleared here, m_mapLink stays null
    // if the new content has no link, so refreshCommands cannot touch a deleted button.
    m_save = nullptr;
    m_mapLink = nullptr;
    // The scroll area still owns the previous content, so overwriting the pointer loses nothing.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnBottom);
    m_column->setSpacing(kColumnSpacing);

    // An unreadable file wins over any info. When neither branch applies, for instance while the
    // store has no info yet, the clean copy block stands alone.
    if (m_store && m_store->unreadable()) {
        auto* none = textLabel(QStringLiteral("No information available"), fontOf(kRowFontPx), dimColour(traits));
        none->setObjectName(QStringLiteral("noInformation"));
        m_column->addWidget(none);
    } else if (m_store && m_store->info()) {
        const PhotoInfo& info = *m_store->info();
        // Location and coordinate are separate facts: a photo can show this notice and still offer
        // no map link.
        if (info.hasLocation) {
            auto* notice = new QWidget;
            notice->setObjectName(QStringLiteral("containsLocation"));
            notice->setAccessibleName(QStringLiteral("Contains location"));
            auto* row = new QHBoxLayout(notice);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(kNoticeSpacing);
            auto* icon = new QLabel;
            // Drawn at the screen's pixel ratio so that the symbol stays sharp on dense displays.
            icon->setPixmap(symbolPixmap(QStringLiteral("mappin.and.ellipse"), kRowFontPx,
                                         SymbolStyle{kLocationColour, SymbolWeight::medium, std::nullopt},
                                         devicePixelRatioF()));
            row->addWidget(icon);
            row->addWidget(textLabel(QStringLiteral("Contains location"), fontOf(kRowFontPx, QFont::Medium),
                                     kLocationColour));
            row->addStretch(1);
            m_column->addWidget(notice);
        }
        for (const PhotoInfoSection& section : info.sections) m_column->addWidget(sectionView(section, traits));
        if (const auto url = mapUrl()) {
            auto* link = new QPushButton(QStringLiteral("Show in Maps"));
            link->setObjectName(QStringLiteral("showInMaps"));
            link->setFlat(true);
            link->setCursor(Qt::PointingHandCursor);
            link->setFont(fontOf(kRowFontPx));
            link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; padding: 0; }")
                                    .arg(SystemColours::accent().name()));
            // The address is captured by value, so the link opens what mapUrl checked during this
            // rebuild, even if the store has changed since.
            connect(link, &QPushButton::clicked, this, [this, url = *url] {
                if (!allows(Command::infoPanel)) return;
                // A given openUrl callback takes the place of the system's handler.
                if (m_actions.openUrl) m_actions.openUrl(url);
                else QDesktopServices::openUrl(url);
            });
            m_mapLink = link;
            m_column->addWidget(link, 0, Qt::AlignLeft);
        }
    }
    // Outside the branches above, so it appears for unreadable files too, with its button subject
    // to availability.
    addCleanCopyBlock(traits);
    // Takes up the spare height, so that short content stays at the top.
    m_column->addStretch(1);

    m_scroll->setWidget(m_content);  // the old content goes with its rows (and their cursors)
    // The scroll area fills its content with the application's window colour;
    // the rows lie on the panel's own surface, light or dark.
    m_content->setAutoFillBackground(false);
    // Qt clamps the value to the bar's range, so an old position beyond shorter content ends at
    // the bottom.
    m_scroll->verticalScrollBar()->setValue(scrollY);
    refreshCommands();
}

QWidget* PhotoInfoPanel::sectionView(const PhotoInfoSection& section, const AppearanceTraits& traits) {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("section ") + section.title);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSectionSpacing);
    auto* title = textLabel(section.title, fontOf(kRowFontPx, QFont::DemiBold), dimColour(traits));
    markAsHeading(title);
    column->addWidget(title);
    auto* card = new SectionCard(traits);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < section.rows.size(); ++i) {
        // Lines go between rows only: three rows get two dividers, a single row none.
        if (i > 0) rows->addWidget(divider(traits, kDividerIndent));
        // The permission is asked at the time of copying, not now. Capturing the panel is sound
        // because the rows sit in its content and do not outlive it.
        rows->addWidget(new InfoRowView(section.rows[i], m_actions.copied, traits, nullptr,
                                        [this] { return allows(Command::infoPanel); }));
    }
    column->addWidget(card);
    return view;
}

void PhotoInfoPanel::addCleanCopyBlock(const AppearanceTraits& traits) {
    // Without a callback a default Availability stands in. The question is put for noEXIF, the
    // same mode the button saves with.
    const CleanCopy::Availability availability =
        m_actions.availability ? m_actions.availability(CleanCopy::Mode::noEXIF) : CleanCopy::Availability{};
    const QColor note = withOpacity(SystemColours::label(traits), kNoteOpacity);
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("cleanCopy"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kCleanCopySpacing);
    if (availability.available) {
        auto* intro = textLabel(
            QStringLiteral("Photos can reveal where you were. Share a copy without location, camera and dates."),
            fontOf(kRowFontPx), note);
        intro->setObjectName(QStringLiteral("cleanCopyIntro"));
        intro->setWordWrap(true);
        column->addWidget(intro);
    }
    auto* save = new QPushButton(QStringLiteral("Save Copy Without EXIF"));
    save->setObjectName(QStringLiteral("saveCopyWithoutExif"));
    // The file allows it, and the window: not in a markup or crop, nor behind a question.
    m_save = save;
    // Kept so that refreshCommands can combine it with the window's answer without asking about
    // the file again.
    m_saveAvailable = availability.available;
    save->setEnabled(availability.available && allows(Command::saveCleanCopy));
    // The prominent style only while it can be used.
    save->setDefault(availability.available);
    save->setProperty("prominent", availability.available);
    if (availability.available)
        save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 5px; "
                                           "padding: 3px 10px; }")
                                .arg(SystemColours::accent().name()));
    connect(save, &QPushButton::clicked, this, [this] {
        // The mode must match the one availability was asked for above, or the button could offer
        // a copy that was never checked.
        if (m_actions.save && allows(Command::saveCleanCopy)) m_actions.save(CleanCopy::Mode::noEXIF);
    });
    column->addWidget(save, 0, Qt::AlignLeft);
    auto* notes = new QVBoxLayout;
    notes->setSpacing(kNoteSpacing);
    QStringList lines;
    // Either the reason why no copy can be made, or the reassurance with a possible second line
    // about a preview, never both.
    if (!availability.available) {
        lines << availability.reason;
    } else {
        lines << QStringLiteral("Saves a new copy. Your original is not changed.");
        if (m_store && m_store->info() && m_store->info()->hasPreview)
            lines << QStringLiteral("A preview image inside the file may remain.");
    }
    for (const QString& line : lines) {
        auto* text = textLabel(line, fontOf(kRowFontPx), note);
        text->setWordWrap(true);
        notes->addWidget(text);
    }
    column->addLayout(notes);
    m_column->addWidget(block);
}

}  // namespace glimra
