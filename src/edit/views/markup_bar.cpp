/*
 * Builds the markup controls in two blocks, a glass panel with tools, colours, widths and undo,
 * and beside or below it the cancel and save actions. A click on a choice goes to the session, and
 * the session's signals, the save state and the stored save mode all lead back to refresh, which
 * sets every control from these sources and then places the blocks again. The bar writes no file:
 * buttons, keys and menu end in save or cancel, which check the state once more and emit a signal
 * for the owner.
 */
#include "edit/views/markup_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

#include "edit/views/edit_bar_button.h"
#include "platform/preferences.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/accessible_roles.h"
#include "ui/shared/glass_surface.h"
#include "model/shortcut.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QString kUndoSymbol = QStringLiteral("arrow.uturn.backward");
const QString kRedoSymbol = QStringLiteral("arrow.uturn.forward");
const QString kChevronSymbol = QStringLiteral("chevron.down");
const QString kLineWidth = QStringLiteral("Line width");
const QString kUndo = QStringLiteral("Undo");
const QString kRedo = QStringLiteral("Redo");

// The fixed frame makes the button a square of the same side whatever the symbol's width, so the
// circles line up in their rows.
EditBarButton::Look circleLook(const QString& symbol, EditBarButton::Fill fill) {
    EditBarButton::Look look;
    look.shape = EditBarButton::Shape::circle;
    look.fill = fill;
    look.symbol = symbol;
    look.symbolPointSize = MarkupBar::kSymbolSize;
    look.frame = QSize(MarkupBar::kButtonSide, MarkupBar::kButtonSide);
    return look;
}

// A colour choice: a 14-point swatch with a faint rim, on the accent circle
// while chosen.
class SwatchButton : public EditBarButton {
public:
    // There is no Q_OBJECT here, but the class keeps its base's meta-object, so a qobject_cast to
    // EditBarButton still finds the swatches.
    SwatchButton(MarkColour colour, QWidget* parent)
        : EditBarButton(circleLook(QString(), Fill::accentWhenChecked), parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base goes first, with the accent circle and the focus ring, and the swatch is
        // painted over it.
        EditBarButton::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // This second painter starts at full opacity, so the fade of a disabled button has to be
        // set again.
        if (!isEnabled()) p.setOpacity(kDisabledOpacity);
        const qreal side = MarkupBar::kSwatchSide;
        const QRectF swatch(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
        p.setPen(Qt::NoPen);
        p.setBrush(markColourValue(m_colour));
        p.drawEllipse(swatch);
        // The rim is moved in by half its width, which keeps its outer edge on the edge of the
        // swatch.
        const qreal half = MarkupBar::kSwatchBorderWidth / 2;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withOpacity(SystemColours::label(appearanceTraits()), MarkupBar::kSwatchBorderOpacity),
                      MarkupBar::kSwatchBorderWidth));
        p.drawEllipse(swatch.adjusted(half, half, -half, -half));
    }

private:
    MarkColour m_colour;
};

// A hairline between the groups of the panel. It has no Q_OBJECT, which is why setAppearance looks
// for it with dynamic_cast.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedSize(1, MarkupBar::kDividerHeight);
        hideFromAccessibility(this);
    }
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), SystemColours::separator(m_appearance.traits()));
    }

private:
    AppearanceFollower m_appearance{this};
};

// The segmented line-width control: a faint capsule holding the three widths.
class WidthPicker : public QWidget {
public:
    explicit WidthPicker(QWidget* parent) : QWidget(parent) {
        setAccessibleName(kLineWidth);
        setToolTip(kLineWidth);
    }
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

protected:
    // The segments are children of this widget and paint after it, so the capsule shows wherever a
    // segment is transparent.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF bounds(rect());
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        p.fillPath(capsule, withOpacity(SystemColours::label(m_appearance.traits()), EditBarButton::kTintOpacity));
    }

private:
    AppearanceFollower m_appearance{this};
};

}  // namespace

MarkupBar::MarkupBar(MarkupSession* session, Preferences& preferences, QWidget* parent)
    : QWidget(parent), m_preferences(preferences) {
    // The panel and the actions are separate children of the bar, placed by arrange rather than by
    // a layout, so that they can stand side by side or one above the other and be disabled
    // independently.
    m_panel = new GlassSurface(GlassStyle{SurfaceKind::bar, SurfaceShape::capsule(), false, Material::thin}, this);
    auto* panel = new QHBoxLayout(m_panel);
    panel->setContentsMargins(kPanelHorizontalPadding, kPanelVerticalPadding, kPanelHorizontalPadding,
                              kPanelVerticalPadding);
    panel->setSpacing(kPanelSpacing);

    // Each set of choices has a parent of its own, so that it is one choice of
    // several (a radio group) for the keyboard and assistive technology.
    auto* toolRow = new QWidget(m_panel);
    auto* tools = new QHBoxLayout(toolRow);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(kToolSpacing);
    for (size_t i = 0; i < kAllMarkTools.size(); ++i) {
        const MarkTool tool = kAllMarkTools[i];
        auto* button = new EditBarButton(circleLook(symbolName(tool), EditBarButton::Fill::accentWhenChecked), toolRow);
        button->setCheckable(true);
        // Qt forms the exclusive group from the buttons that share a parent, so a tool added to
        // another parent would no longer uncheck the rest.
        button->setAutoExclusive(true);
        button->setAccessibleName(title(tool));
        button->setToolTip(title(tool));
        // The session has the last word: refresh checks the tool it reports after the call,
        // whether or not setTool raised a signal.
        connect(button, &EditBarButton::chosen, this, [this, tool] {
            if (m_session) m_session->setTool(tool);
            refresh();
        });
        tools->addWidget(button);
        // The index is the tool's place in kAllMarkTools; refresh and toolButton rely on the same
        // order.
        m_tools[i] = button;
    }
    panel->addWidget(toolRow, 0, Qt::AlignVCenter);
    auto* firstDivider = new Divider(m_panel);
    panel->addWidget(firstDivider, 0, Qt::AlignVCenter);

    auto* colourGroup = new QHBoxLayout;
    colourGroup->setSpacing(kColourGroupSpacing);
    auto* colourRow = new QWidget(m_panel);
    auto* colours = new QHBoxLayout(colourRow);
    colours->setContentsMargins(0, 0, 0, 0);
    colours->setSpacing(kColourSpacing);
    for (size_t i = 0; i < kAllMarkColours.size(); ++i) {
        const MarkColour colour = kAllMarkColours[i];
        auto* button = new SwatchButton(colour, colourRow);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setAccessibleName(title(colour));
        button->setToolTip(title(colour));
        connect(button, &EditBarButton::chosen, this, [this, colour] {
            if (m_session) m_session->setColour(colour);
            refresh();
        });
        colours->addWidget(button);
        m_colours[i] = button;
    }
    colourGroup->addWidget(colourRow, 0, Qt::AlignVCenter);
    m_widthPicker = new WidthPicker(m_panel);
    auto* widths = new QHBoxLayout(m_widthPicker);
    widths->setContentsMargins(0, 0, 0, 0);
    widths->setSpacing(0);
    for (size_t i = 0; i < kAllMarkWidths.size(); ++i) {
        const MarkWidth width = kAllMarkWidths[i];
        // No fixed frame here: the width follows the title plus the padding on both sides, so
        // longer titles get wider segments.
        EditBarButton::Look look;
        look.shape = EditBarButton::Shape::capsule;
        look.fill = EditBarButton::Fill::accentWhenChecked;
        look.font.setPixelSize(kSegmentFontSize);
        look.leadingPadding = kSegmentPadding;
        look.trailingPadding = kSegmentPadding;
        look.height = kSegmentHeight;
        // The picker is the parent, which paints the capsule behind the segments and also makes
        // them one exclusive group.
        auto* button = new EditBarButton(look, m_widthPicker);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setText(title(width));
        button->setAccessibleName(title(width));
        connect(button, &EditBarButton::chosen, this, [this, width] {
            if (m_session) m_session->setWidth(width);
            refresh();
        });
        widths->addWidget(button);
        m_widths[i] = button;
    }
    colourGroup->addWidget(m_widthPicker, 0, Qt::AlignVCenter);
    panel->addLayout(colourGroup);
    auto* secondDivider = new Divider(m_panel);
    panel->addWidget(secondDivider, 0, Qt::AlignVCenter);

    auto* undoRedo = new QHBoxLayout;
    undoRedo->setSpacing(kUndoSpacing);
    // Undo and redo are not checkable, so they never emit chosen, and clicked is used instead.
    m_undo = new EditBarButton(circleLook(kUndoSymbol, EditBarButton::Fill::tintOnHover), m_panel);
    m_undo->setAccessibleName(kUndo);
    m_undo->setToolTip(shortcutTooltip(kUndo, Shortcut::undo));
    m_redo = new EditBarButton(circleLook(kRedoSymbol, EditBarButton::Fill::tintOnHover), m_panel);
    m_redo->setAccessibleName(kRedo);
    m_redo->setToolTip(shortcutTooltip(kRedo, Shortcut::redo));
    // Always enabled: with nothing to undo, or no undo stack, they do nothing.
    connect(m_undo, &QAbstractButton::clicked, this, [this] {
        if (m_session) m_session->undo();
    });
    connect(m_redo, &QAbstractButton::clicked, this, [this] {
        if (m_session) m_session->redo();
    });
    undoRedo->addWidget(m_undo);
    undoRedo->addWidget(m_redo);
    panel->addLayout(undoRedo);

    // Its own parent for the three actions lets refresh disable them together during a save
    // without touching the tools.
    m_actions = new QWidget(this);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(kActionsSpacing);
    m_cancel = new DialogButton(DialogButton::Look::bordered, kCancelTitle, m_actions);
    m_cancel->setAccessibleName(kCancelTitle);
    m_cancel->setToolTip(cancelHelpText());
    connect(m_cancel, &QAbstractButton::clicked, this, &MarkupBar::cancel);
    m_save = new DialogButton(DialogButton::Look::prominent, kSaveCopyTitle, m_actions);
    connect(m_save, &QAbstractButton::clicked, this, &MarkupBar::primarySave);
    EditBarButton::Look menuLook;
    menuLook.fill = EditBarButton::Fill::tintOnHover;
    menuLook.symbol = kChevronSymbol;
    menuLook.frame = QSize(kMenuButtonSide, kMenuButtonSide);
    m_menuButton = new EditBarButton(menuLook, m_actions);
    m_menuButton->setAccessibleName(kMoreSaveOptions);
    m_menuButton->setToolTip(kMoreSaveOptions);
    connect(m_menuButton, &QAbstractButton::clicked, this, &MarkupBar::popSaveMenu);
    actions->addWidget(m_cancel, 0, Qt::AlignVCenter);
    actions->addWidget(m_save, 0, Qt::AlignVCenter);
    actions->addWidget(m_menuButton, 0, Qt::AlignVCenter);

    // Qt treats Return and the keypad's Enter as two different keys, so each needs a shortcut. By
    // default a shortcut works wherever the focus is in the window, which is why refresh turns
    // these off while a dialog should get the key.
    m_returnShortcut = new QShortcut(QKeySequence(Qt::Key_Return), this, this, &MarkupBar::primarySave);
    m_enterShortcut = new QShortcut(QKeySequence(Qt::Key_Enter), this, this, &MarkupBar::primarySave);
    m_escapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &MarkupBar::cancel);

    // The stored mode can change while the bar is up; the save button's title, its help and its
    // width then follow.
    m_preferences.onChange(prefs::cropSaveMode, this, [this] { refresh(); });
    // This comes last, because it runs refresh, which touches every button and shortcut made
    // above.
    setSession(session);
}

// Drops the links to the old session before taking the new one, so that a session no longer shown
// cannot refresh the bar. Null is allowed: nothing is connected, and the save button and its keys
// go off.
void MarkupBar::setSession(MarkupSession* session) {
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_session = session;
    if (session) {
        m_connections << connect(session, &MarkupSession::marksChanged, this, &MarkupBar::refresh)
                      << connect(session, &MarkupSession::toolChanged, this, &MarkupBar::refresh)
                      << connect(session, &MarkupSession::colourChanged, this, &MarkupBar::refresh)
                      << connect(session, &MarkupSession::widthChanged, this, &MarkupBar::refresh)
                      << connect(session, &MarkupSession::textDraftChanged, this, &MarkupBar::refresh);
    }
    refresh();
}

void MarkupBar::setSaveState(const EditSaveState& state) {
    // An equal state changes nothing, so the refresh and the new placement are spared.
    if (m_state == state) return;
    m_state = state;
    refresh();
}

void MarkupBar::setAppearance(Appearance* appearance) {
    m_panel->setAppearance(appearance);
    // The search goes through all levels, so it reaches the buttons inside the tool, colour and
    // width rows as well as the actions.
    for (QObject* child : findChildren<QObject*>()) {
        if (auto* button = qobject_cast<EditBarButton*>(child)) button->setAppearance(appearance);
        if (auto* button = qobject_cast<DialogButton*>(child)) button->setAppearance(appearance);
    }
    // The dividers were made as direct children of the panel, so one level is enough here.
    for (QWidget* child : m_panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* divider = dynamic_cast<Divider*>(child)) divider->setAppearance(appearance);
    }
    // The constructor stores a WidthPicker in this member, which makes the static cast valid;
    // another kind of widget there would break it.
    static_cast<WidthPicker*>(m_widthPicker)->setAppearance(appearance);
}

// The preference is read at each call, so a save follows the mode stored at that moment and not
// the one at the last refresh.
bool MarkupBar::replaceMode() const { return isReplaceMode(m_preferences.value(prefs::cropSaveMode), m_state); }

EditBarButton* MarkupBar::toolButton(MarkTool tool) const {
    // The tool has to be in kAllMarkTools: the place found there is used as the index without a
    // check. The colour and width lookups below have the same precondition.
    return m_tools[size_t(std::find(kAllMarkTools.begin(), kAllMarkTools.end(), tool) - kAllMarkTools.begin())];
}

EditBarButton* MarkupBar::colourButton(MarkColour colour) const {
    return m_colours[size_t(std::find(kAllMarkColours.begin(), kAllMarkColours.end(), colour) -
                            kAllMarkColours.begin())];
}

EditBarButton* MarkupBar::widthButton(MarkWidth width) const {
    return m_widths[size_t(std::find(kAllMarkWidths.begin(), kAllMarkWidths.end(), width) - kAllMarkWidths.begin())];
}

// Brings the whole bar in line with the session, the save state and the stored mode. It may run at
// any time and any number of times, since it sets values from their sources and reports nothing as
// a choice of the user.
void MarkupBar::refresh() {
    for (size_t i = 0; i < kAllMarkTools.size(); ++i) {
        // Set quietly, because a plain check would emit chosen, which calls the session and comes
        // back here.
        m_tools[i]->setCheckedQuietly(m_session && m_session->tool() == kAllMarkTools[i]);
    }
    for (size_t i = 0; i < kAllMarkColours.size(); ++i) {
        m_colours[i]->setCheckedQuietly(m_session && m_session->colour() == kAllMarkColours[i]);
    }
    for (size_t i = 0; i < kAllMarkWidths.size(); ++i) {
        m_widths[i]->setCheckedQuietly(m_session && m_session->width() == kAllMarkWidths[i]);
    }
    const bool replace = replaceMode();
    // The title is set before the geometry updates at the end, as the two titles differ in width
    // and can tip the bar from a row into a column.
    m_save->setText(replace ? kReplaceOriginalTitle : kSaveCopyTitle);
    m_save->setAccessibleName(m_save->text());
    m_save->setToolTip(saveHelpText(replace));
    // A caption still being typed counts: the save makes it a mark first.
    const bool hasMarks = m_session && m_session->hasMarksOrText() && m_state.canSave;
    m_save->setEnabled(hasMarks);
    // The menu opens even without marks; its item is then disabled.
    m_menuButton->setEnabled(m_state.canSave);
    // While a save is written the actions rest; the tools stay usable, except
    // behind a question.
    m_actions->setEnabled(!m_state.saving);
    m_cancel->setEnabled(m_state.canCancel);
    m_panel->setEnabled(m_state.toolsEnabled);
    // The shortcuts belong to the bar and not to the actions widget, so disabling that widget does
    // not stop them, and the saving flag has to be checked again for each.
    m_returnShortcut->setEnabled(hasMarks && !m_state.saving && !m_state.dialogShown);
    m_enterShortcut->setEnabled(hasMarks && !m_state.saving && !m_state.dialogShown);
    // Unlike Return, Escape does not look at dialogShown; canCancel alone says whether it may run
    // outside a save.
    m_escapeShortcut->setEnabled(!m_state.saving && m_state.canCancel);
    // The new title has to count in the actions' size hint before arrange reads it.
    m_save->updateGeometry();
    updateGeometry();
    arrange();
}

// An exact fit still counts as a row. Were the panel 500 wide, the actions 250 and the gap 10, a
// width of 760 would give a row and 759 a column.
MarkupBar::Arrangement MarkupBar::arrangementFor(int width) const {
    const int row = m_panel->sizeHint().width() + kRowSpacing + m_actions->sizeHint().width();
    return row <= width ? Arrangement::row : Arrangement::column;
}

// Tells the owner the space the bar needs at a given width, before it is resized. It makes the
// same choice as arrange: a row is as high as its taller block, a column as high as both blocks
// and the gap together.
QSize MarkupBar::sizeForWidth(int width) const {
    const QSize panel = m_panel->sizeHint();
    const QSize actions = m_actions->sizeHint();
    if (arrangementFor(width) == Arrangement::row) {
        return {panel.width() + kRowSpacing + actions.width(), std::max(panel.height(), actions.height())};
    }
    return {std::max(panel.width(), actions.width()), panel.height() + kColumnSpacing + actions.height()};
}

// With practically unlimited width the choice is the row, so the hint describes the bar on one
// line.
QSize MarkupBar::sizeHint() const { return sizeForWidth(QWIDGETSIZE_MAX); }

void MarkupBar::resizeEvent(QResizeEvent*) { arrange(); }

// Places both blocks at their hinted sizes, centred as a group. It uses the bar's real width, so
// it has to run after a resize as well as after a change of content. If a block is wider than the
// bar, its left edge turns negative and it sticks out equally on both sides.
void MarkupBar::arrange() {
    m_arrangement = arrangementFor(width());
    const QSize panel = m_panel->sizeHint();
    const QSize actions = m_actions->sizeHint();
    if (m_arrangement == Arrangement::column) {
        const int top = (height() - (panel.height() + kColumnSpacing + actions.height())) / 2;
        m_panel->setGeometry((width() - panel.width()) / 2, top, panel.width(), panel.height());
        m_actions->setGeometry((width() - actions.width()) / 2, top + panel.height() + kColumnSpacing,
                               actions.width(), actions.height());
        return;
    }
    // With blocks of 500 and 250 and a gap of 10 in a bar 900 wide, left is 70, the actions start
    // at 580 and end at 830, which leaves 70 on the right.
    const int left = (width() - (panel.width() + kRowSpacing + actions.width())) / 2;
    m_panel->setGeometry(left, (height() - panel.height()) / 2, panel.width(), panel.height());
    m_actions->setGeometry(left + panel.width() + kRowSpacing, (height() - actions.height()) / 2, actions.width(),
                           actions.height());
}

// The save button, Return and Enter all come here, and the mode is worked out at the press.
void MarkupBar::primarySave() {
    if (!m_session) return;
    save(replaceMode());
}

void MarkupBar::save(bool replace) {
    // Checked again here because the menu's items also call this, and the state may have changed
    // since the menu was opened.
    if (!m_session || m_state.saving || !m_state.canSave) return;
    // A caption still being typed goes into the saved photo.
    m_session->commitPendingText();
    // Asked after the commit, since a caption alone can become the first mark. If there is still
    // no mark, there is nothing to save and no signal goes out.
    if (!m_session->hasMarks()) return;
    emit saveRequested(replace);
}

// The button and Escape share this path. Marks are not needed, but a session is.
void MarkupBar::cancel() {
    if (m_state.saving || !m_state.canCancel || !m_session) return;
    emit cancelRequested();
}

QMenu* MarkupBar::makeSaveMenu() {
    // Built anew for each opening, so its item fits the state at that time, and deleted by Qt when
    // it closes. The bar is its parent and would delete it otherwise.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    // Like the main button, the menu's save waits for the first mark.
    const bool hasMarks = m_session && m_session->hasMarksOrText();
    // The menu offers the choice that the main button does not: a copy in replace mode, else the
    // replacement.
    if (replaceMode()) {
        QAction* copy = menu->addAction(kSaveCopyTitle);
        copy->setEnabled(hasMarks);
        connect(copy, &QAction::triggered, this, [this] { save(false); });
    } else {
        QAction* replace = menu->addAction(replaceItemTitle(m_state));
        // save does not look at canReplaceOriginal, so this is where an explicit replacement is
        // held back.
        replace->setEnabled(m_state.canReplaceOriginal && hasMarks);
        replace->setToolTip(m_state.folderReadOnly ? kReplaceReadOnlyHelp : kReplaceOriginalHelp);
        connect(replace, &QAction::triggered, this, [this] { save(true); });
    }
    return menu;
}

void MarkupBar::popSaveMenu() {
    QMenu* menu = makeSaveMenu();
    m_shownMenu = menu;
    // The popup waits for the next turn of the event loop, after the click has been dealt with.
    // The menu is the timer's context, so if it is deleted first, the call is dropped.
    QTimer::singleShot(0, menu, [this, menu] {
        const QRect anchor = m_menuButton->rect();
        // Centres the menu under the button. QRect's bottom is the last row inside, hence the + 1:
        // for a button of 24 it is 23, and the gap is counted from 24. A menu 200 wide then starts
        // at 11 - 100 = -89, left of the button.
        const QPoint at(anchor.center().x() - menu->sizeHint().width() / 2, anchor.bottom() + 1 + kMenuGap);
        menu->popup(m_menuButton->mapToGlobal(at));
    });
}

}  // namespace glimra
