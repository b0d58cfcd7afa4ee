/*
 * Shows the controls that choose a crop's ratio and orientation and that save or cancel it. The
 * crop session, the save state and the stored save mode feed refresh, which sets titles and
 * enabled states and then has arrange place the two groups for the present width. Buttons,
 * shortcuts and menu items end in the same few methods, which check the state again and emit a
 * signal; no file is written here. The session may be null or be swapped at any time through
 * setSession.
 */
#include "edit/views/crop_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

#include "edit/views/crop_ratio_strip.h"
#include "edit/views/edit_bar_button.h"
#include "platform/preferences.h"
#include "ui/shared/accessible_roles.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QString kLandscapeSymbol = QStringLiteral("rectangle.landscape.rotate");
const QString kPortraitSymbol = QStringLiteral("rectangle.portrait.rotate");
const QString kChevronSymbol = QStringLiteral("chevron.down");
const QString kSwitchToPortrait = QStringLiteral("Switch to portrait");
const QString kSwitchToLandscape = QStringLiteral("Switch to landscape");

// Sized in pixels, not points, so that the text keeps its proportion to the fixed button height
// whatever the screen's font resolution.
QFont actionFont() {
    QFont font;
    font.setPixelSize(CropBar::kActionFontSize);
    return font;
}

// Shared by the cancel and save buttons so that their height, font and minimum width stay equal;
// only fill and padding differ.
EditBarButton::Look textLook(EditBarButton::Fill fill, int leading, int trailing) {
    EditBarButton::Look look;
    look.shape = EditBarButton::Shape::capsule;
    look.fill = fill;
    look.font = actionFont();
    look.leadingPadding = leading;
    look.trailingPadding = trailing;
    look.minimumWidth = CropBar::kActionMinimumWidth;
    look.height = CropBar::kActionHeight;
    return look;
}

// The line between the save button and the menu arrow. It is hidden from accessibility because it
// is mere decoration.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedSize(1, CropBar::kDividerHeight);
        hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The temporary painter lives until the end of the statement, which also ends the
        // painting.
        QPainter(this).fillRect(rect(), withOpacity(Qt::white, CropBar::kDividerOpacity));
    }
};

}  // namespace

// The split save button: one accent capsule under the main button, a divider
// and the menu arrow.
class CropBar::SaveControl : public QWidget {
public:
    explicit SaveControl(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The buttons on top have a clear fill, so the capsule has to dim itself. It becomes
        // disabled through its parent m_actions, which refresh turns off while a save is written.
        if (!isEnabled()) p.setOpacity(EditBarButton::kDisabledOpacity);
        QPainterPath capsule;
        const QRectF bounds(rect());
        // A radius of half the height makes both ends full half circles.
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        p.fillPath(capsule, SystemColours::accent());
    }
};

CropBar::CropBar(CropSession* session, Preferences& preferences, QWidget* parent)
    : QWidget(parent), m_preferences(preferences) {
    m_ratioGroup = new GlassSurface(GlassStyle{SurfaceKind::bar, SurfaceShape::capsule(), false, Material::thin}, this);
    auto* ratioLayout = new QHBoxLayout(m_ratioGroup);
    ratioLayout->setContentsMargins(kRatioGroupHorizontalPadding, kRatioGroupVerticalPadding,
                                    kRatioGroupHorizontalPadding, kRatioGroupVerticalPadding);
    ratioLayout->setSpacing(kRatioGroupSpacing);
    m_strip = new CropRatioStrip(session, m_ratioGroup);
    EditBarButton::Look orientationLook;
    orientationLook.shape = EditBarButton::Shape::capsule;
    orientationLook.fill = EditBarButton::Fill::tintOnHover;
    orientationLook.symbol = kLandscapeSymbol;
    orientationLook.symbolPointSize = kOrientationSymbolSize;
    orientationLook.frame = QSize(kOrientationSide, kOrientationSide);
    m_orientation = new EditBarButton(orientationLook, m_ratioGroup);
    ratioLayout->addWidget(m_strip, 0, Qt::AlignVCenter);
    ratioLayout->addWidget(m_orientation, 0, Qt::AlignVCenter);
    // m_session is read at the click, not captured, so the connection stays right after setSession
    // swaps the session.
    connect(m_orientation, &QAbstractButton::clicked, this, [this] {
        if (m_session) m_session->toggleOrientation();
    });

    // One container for cancel and save lets refresh disable them together and arrange move them
    // as one block.
    m_actions = new QWidget(this);
    auto* actionsLayout = new QHBoxLayout(m_actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(kGroupSpacing);
    m_cancel = new EditBarButton(textLook(EditBarButton::Fill::tint, kCancelPadding, kCancelPadding), m_actions);
    m_cancel->setText(kCancelTitle);
    m_cancel->setAccessibleName(kCancelTitle);
    m_cancel->setToolTip(cancelHelpText());
    connect(m_cancel, &QAbstractButton::clicked, this, &CropBar::cancelCrop);

    m_saveControl = new SaveControl(m_actions);
    auto* saveLayout = new QHBoxLayout(m_saveControl);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->setSpacing(0);
    // The clear fill lets the accent capsule painted by SaveControl show through, so that the two
    // buttons look like one split button.
    EditBarButton::Look saveLook = textLook(EditBarButton::Fill::clear, kSaveLeadingPadding, kSaveTrailingPadding);
    saveLook.onAccentSurface = true;
    m_save = new EditBarButton(saveLook, m_saveControl);
    connect(m_save, &QAbstractButton::clicked, this, &CropBar::savePrimary);
    EditBarButton::Look arrowLook;
    arrowLook.fill = EditBarButton::Fill::clear;
    arrowLook.onAccentSurface = true;
    arrowLook.symbol = kChevronSymbol;
    arrowLook.symbolPointSize = kMenuArrowSymbolSize;
    arrowLook.symbolWeight = SymbolWeight::semibold;
    arrowLook.leadingPadding = kMenuArrowPadding;
    arrowLook.trailingPadding = kMenuArrowPadding;
    arrowLook.height = kActionHeight;
    m_menuArrow = new EditBarButton(arrowLook, m_saveControl);
    m_menuArrow->setAccessibleName(kMoreSaveOptions);
    m_menuArrow->setToolTip(kMoreSaveOptions);
    connect(m_menuArrow, &QAbstractButton::clicked, this, &CropBar::popSaveMenu);
    saveLayout->addWidget(m_save, 0, Qt::AlignVCenter);
    saveLayout->addWidget(new Divider(m_saveControl), 0, Qt::AlignVCenter);
    saveLayout->addWidget(m_menuArrow, 0, Qt::AlignVCenter);
    actionsLayout->addWidget(m_cancel, 0, Qt::AlignVCenter);
    actionsLayout->addWidget(m_saveControl, 0, Qt::AlignVCenter);

    // Return saves and Escape cancels anywhere in the window, as a sheet's
    // default and cancel buttons do.
    m_returnShortcut = new QShortcut(QKeySequence(Qt::Key_Return), this, this, &CropBar::savePrimary);
    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    m_enterShortcut = new QShortcut(QKeySequence(Qt::Key_Enter), this, this, &CropBar::savePrimary);
    m_escapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &CropBar::cancelCrop);

    // The save mode is a stored preference and can change while the bar is shown; the main button
    // then needs its other title.
    m_preferences.onChange(prefs::cropSaveMode, this, [this] { refresh(); });
    m_session = nullptr;
    // Comes last because it runs refresh, which uses the buttons, both groups and the three
    // shortcuts made above.
    setSession(session);
}

// Null is allowed: the orientation button is then disabled, and saving and cancelling do nothing.
void CropBar::setSession(CropSession* session) {
    // Without this a former session would go on refreshing the bar. Only the handles kept here are
    // cut, so other listeners of that session are untouched.
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_session = session;
    m_strip->setSession(session);
    if (session) {
        m_connections << connect(session, &CropSession::aspectChanged, this, &CropBar::refresh)
                      << connect(session, &CropSession::landscapeChanged, this, &CropBar::refresh);
    }
    refresh();
}

void CropBar::setSaveState(const EditSaveState& state) {
    // The comparison has to cover each field that refresh reads, or a change in that field would
    // never reach the buttons.
    if (m_state == state) return;
    m_state = state;
    refresh();
}

void CropBar::setAppearance(Appearance* appearance) {
    m_appearance.setAppearance(appearance);
    m_ratioGroup->setAppearance(appearance);
    m_strip->setAppearance(appearance);
    // A button added to the bar has to join this list, or it will not get the new appearance.
    for (EditBarButton* button : {m_orientation, m_cancel, m_save, m_menuArrow}) button->setAppearance(appearance);
}

// Worked out on each call instead of stored, so the title set by refresh and the action taken by
// savePrimary follow the same rule.
bool CropBar::replaceMode() const { return isReplaceMode(m_preferences.value(prefs::cropSaveMode), m_state); }

void CropBar::refresh() {
    // Without a session the bar shows the landscape state.
    const bool landscape = m_session ? m_session->landscape() : true;
    // The symbol shows the orientation in force, while the text names the one a click leads to: in
    // landscape it reads "Switch to portrait".
    m_orientation->setSymbol(landscape ? kLandscapeSymbol : kPortraitSymbol);
    const QString orientationText = landscape ? kSwitchToPortrait : kSwitchToLandscape;
    m_orientation->setAccessibleName(orientationText);
    m_orientation->setToolTip(orientationText);
    // A square is the same in both orientations, so there is nothing to switch.
    m_orientation->setEnabled(m_session && m_session->aspect() != CropAspect::square);

    const bool replace = replaceMode();
    m_save->setText(replace ? kReplaceOriginalTitle : kSaveCopyTitle);
    m_save->setAccessibleName(m_save->text());
    m_save->setToolTip(saveHelpText(replace));
    // The two titles differ in length, so the layout around the button has to learn that its size
    // hint changed.
    m_save->updateGeometry();

    // The whole bar rests while a save is written, and behind a question.
    m_ratioGroup->setEnabled(!m_state.saving && m_state.toolsEnabled);
    // In Qt a disabled parent overrides its children, so the separate settings of the three
    // buttons below count only while no save is running.
    m_actions->setEnabled(!m_state.saving);
    m_cancel->setEnabled(m_state.canCancel);
    m_save->setEnabled(m_state.canSave);
    m_menuArrow->setEnabled(m_state.canSave);
    // The shortcuts belong to the bar and not to m_actions, so disabling that container does not
    // reach them and the conditions are repeated. Return must also leave a shown dialog alone; for
    // Escape canCancel decides that.
    m_returnShortcut->setEnabled(!m_state.dialogShown && !m_state.saving && m_state.canSave);
    m_enterShortcut->setEnabled(!m_state.dialogShown && !m_state.saving && m_state.canSave);
    m_escapeShortcut->setEnabled(!m_state.saving && m_state.canCancel);
    updateGeometry();
    arrange();
}

// Added up by hand so that both forms can be measured without switching the strip. The sum has to
// match the margins and spacing that the constructor gives the group's layout.
QSize CropBar::ratioGroupSize(bool scrolls) const {
    const int strip = scrolls ? CropRatioStrip::kScrollingWidth : m_strip->fullSize().width();
    return {strip + kRatioGroupSpacing + kOrientationSide + 2 * kRatioGroupHorizontalPadding, kRatioGroupHeight};
}

QSize CropBar::actionsSize() const { return m_actions->sizeHint(); }

// Tries the full strip in both directions before letting it scroll, so a column wins over a
// scrolling row. Say the ratio group is 700 wide, or 300 when scrolling, the actions 200 and the
// gap 10: from 910 up it is a row, from 700 a column, from 510 a scrolling row, and below that a
// scrolling column.
CropBar::Arrangement CropBar::arrangementFor(int width) const {
    const QSize ratio = ratioGroupSize(false);
    const QSize actions = actionsSize();
    if (ratio.width() + kGroupSpacing + actions.width() <= width) return Arrangement::row;
    if (std::max(ratio.width(), actions.width()) <= width) return Arrangement::column;
    const QSize scrolling = ratioGroupSize(true);
    if (scrolling.width() + kGroupSpacing + actions.width() <= width) return Arrangement::scrollingRow;
    return Arrangement::scrollingColumn;
}

// Uses the same choice as arrange, so the size reported for a width is the size the groups then
// take. Groups of 700 by 40 and 200 by 30 with a gap of 10 need 910 by 40 as a row and 700 by 80
// as a column.
QSize CropBar::sizeForWidth(int width) const {
    const QSize actions = actionsSize();
    switch (arrangementFor(width)) {
    case Arrangement::row: {
        const QSize ratio = ratioGroupSize(false);
        return {ratio.width() + kGroupSpacing + actions.width(), std::max(ratio.height(), actions.height())};
    }
    case Arrangement::column: {
        const QSize ratio = ratioGroupSize(false);
        return {std::max(ratio.width(), actions.width()), ratio.height() + kGroupSpacing + actions.height()};
    }
    case Arrangement::scrollingRow: {
        const QSize ratio = ratioGroupSize(true);
        return {ratio.width() + kGroupSpacing + actions.width(), std::max(ratio.height(), actions.height())};
    }
    case Arrangement::scrollingColumn: {
        const QSize ratio = ratioGroupSize(true);
        return {std::max(ratio.width(), actions.width()), ratio.height() + kGroupSpacing + actions.height()};
    }
    }
    // Each arrangement returns above; this only gives the function an end.
    return {};
}

// With Qt's largest widget width the groups fit side by side, so the hint is the size of the full
// row.
QSize CropBar::sizeHint() const { return sizeForWidth(QWIDGETSIZE_MAX); }

void CropBar::resizeEvent(QResizeEvent*) { arrange(); }

// Places the groups by hand, as the bar itself has no layout. The strip is switched to the form
// that was measured, so its content agrees with the width given to its group.
void CropBar::arrange() {
    m_arrangement = arrangementFor(width());
    const bool scrolls = m_arrangement == Arrangement::scrollingRow || m_arrangement == Arrangement::scrollingColumn;
    m_strip->setScrolls(scrolls);
    const QSize ratio = ratioGroupSize(scrolls);
    const QSize actions = actionsSize();
    if (m_arrangement == Arrangement::column || m_arrangement == Arrangement::scrollingColumn) {
        // Centres the two groups as one block. When the bar is too low, top turns negative and the
        // block sticks out above and below alike.
        const int top = (height() - (ratio.height() + kGroupSpacing + actions.height())) / 2;
        m_ratioGroup->setGeometry((width() - ratio.width()) / 2, top, ratio.width(), ratio.height());
        m_actions->setGeometry((width() - actions.width()) / 2, top + ratio.height() + kGroupSpacing, actions.width(),
                               actions.height());
        return;
    }
    const int total = ratio.width() + kGroupSpacing + actions.width();
    // At a width of 1000 with groups of 700 and 200 and a gap of 10, total is 910, left is 45 and
    // the actions start at 755.
    const int left = (width() - total) / 2;
    m_ratioGroup->setGeometry(left, (height() - ratio.height()) / 2, ratio.width(), ratio.height());
    m_actions->setGeometry(left + ratio.width() + kGroupSpacing, (height() - actions.height()) / 2, actions.width(),
                           actions.height());
}

// The main button and both Return shortcuts come here, so a key press does what the button's title
// says.
void CropBar::savePrimary() {
    if (replaceMode()) {
        replaceOriginal();
    } else {
        saveCopy();
    }
}

void CropBar::saveCopy() {
    // Repeats the buttons' conditions because a menu that is already open keeps its items when the
    // state changes, and one chosen late must do nothing.
    if (!m_session || m_state.saving || !m_state.canSave) return;
    emit saveCopyRequested(m_session->normalizedRect());
}

void CropBar::replaceOriginal() {
    // Besides the conditions of saveCopy, there must be a current file whose place the edit can
    // take.
    if (!m_session || m_state.saving || !m_state.canSave || !m_state.hasCurrentFile) return;
    emit replaceOriginalRequested(m_session->normalizedRect());
}

void CropBar::cancelCrop() {
    if (m_state.saving || !m_state.canCancel || !m_session) return;
    emit cancelRequested();
}

// Built anew for each opening, so the replace item's title and enabled state fit the present save
// state. The menu deletes itself when closed, so a pointer to it must not be used after that.
QMenu* CropBar::makeCropSaveMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(kSaveCopyTitle);
    connect(copy, &QAction::triggered, this, &CropBar::saveCopy);
    QAction* replace = menu->addAction(replaceItemTitle(m_state));
    replace->setEnabled(m_state.canReplaceOriginal);
    connect(replace, &QAction::triggered, this, &CropBar::replaceOriginal);
    return menu;
}

void CropBar::popSaveMenu() {
    ++m_menuRequests;
    if (m_menuRequests == m_lastMenuRequest) return;
    m_lastMenuRequest = m_menuRequests;
    QMenu* menu = makeCropSaveMenu();
    menu->setMinimumWidth(m_saveControl->width());
    m_shownMenu = menu;
    // After the press has been handled, so the click does not close the menu.
    QTimer::singleShot(0, menu, [this, menu] {
        // The menu is the timer's context object, so if it is destroyed first this call is dropped
        // and the captured pointer is never used.
        const QRect anchor = m_saveControl->rect();
        const int menuWidth = menu->sizeHint().width();
        // Centred under the save control. QRect's bottom is the last row inside, so a control 30
        // high has bottom 29, and the 1 brings the menu to row 30 before the gap is added.
        const QPoint at(anchor.center().x() - menuWidth / 2, anchor.bottom() + 1 + kMenuGap);
        menu->popup(m_saveControl->mapToGlobal(at));
    });
}

}  // namespace glimra
