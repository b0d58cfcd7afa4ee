/*
 * Builds the general settings page and keeps it in step with the stored preferences, the recent
 * folders and the desktop's default programs. The constructor lays out the sections, then
 * bindControls() ties the controls to their sources and refreshStatuses() fills the grid of
 * formats. Preferences, recents and callbacks are checked before use, so a missing one leaves its
 * controls without effect. A press in the grid runs through makeGroupDefault() and
 * makeNextDefault() and ends in a new read of the statuses, so the grid shows what the desktop
 * reports. Clearing stored data first asks on a card over the window.
 */
#include "settings/views/general_settings.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "media/recent_folders.h"
#include "platform/announcer.h"
#include "model/dialog_request.h"
#include "platform/preferences.h"
#include "settings/views/restore_defaults.h"
#include "settings/views/settings_bindings.h"
#include "settings/views/settings_form.h"
#include "settings/views/settings_tab.h"
#include "ui/shared/dialog_card.h"

namespace glimra {

namespace {

const QString kDefaultText = QStringLiteral("Default");
const QString kMakeDefaultText = QStringLiteral("Make default");

QPushButton* formButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setFont(settingsFont());
    // Inside a dialog Qt would otherwise make this an auto-default button, which Enter can press
    // from another control.
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QWidget* leadingButtonRow(QPushButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding,
                               SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding);
    // The button keeps its own size at the left, and the stretch after it takes the rest of the
    // row.
    layout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch();
    return row;
}

}  // namespace

QString GeneralSettings::clearDataTitle() { return QStringLiteral("Clear stored data?"); }

// Used for the section that holds the button and for the confirmation card, so both say the same.
QString GeneralSettings::clearDataMessage() {
    return QStringLiteral(
        "Erases your recent folders, the list of open windows, the remembered sort order of folders and which photo "
        "formats Glimra has asked to open.");
}

GeneralSettings::GeneralSettings(SettingsServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    // Read from m_services, because the services parameter has already been moved from.
    Appearance* appearance = m_services.appearance;
    auto* form = new SettingsForm;

    auto* defaults = new SettingsSection(QStringLiteral("Default photo app"), {}, appearance);
    // buildDefaultGrid() also sets m_grid and m_defaultFailure, which refreshStatuses() at the end
    // of this constructor depends on.
    defaults->addRow(buildDefaultGrid());
    form->addSection(defaults);

    auto* viewing = new SettingsSection({}, {}, appearance);
    m_mouseWheel = new SettingsPicker(QStringLiteral("Mouse wheel"));
    // The first string is the wording shown, the second the stored value that bindControls() ties
    // to the preference, so rewording the first leaves saved settings alone.
    m_mouseWheel->addChoice(QStringLiteral("Browse photos"), QStringLiteral("browse"));
    m_mouseWheel->addChoice(QStringLiteral("Zoom"), QStringLiteral("zoom"));
    viewing->addLabelledRow(QStringLiteral("Mouse wheel"), m_mouseWheel);
    m_photoTransition = new SettingsPicker(QStringLiteral("Photo transition"));
    m_photoTransition->addChoice(QStringLiteral("Fade and slide"), QStringLiteral("fadeSlide"));
    m_photoTransition->addChoice(QStringLiteral("Fade"), QStringLiteral("fade"));
    m_photoTransition->addChoice(QStringLiteral("None"), QStringLiteral("none"));
    viewing->addLabelledRow(QStringLiteral("Photo transition"), m_photoTransition);
    m_cropSaves = new SettingsPicker(QStringLiteral("Crop saves"));
    m_cropSaves->addChoice(QStringLiteral("A copy"), QStringLiteral("copy"));
    m_cropSaves->addChoice(QStringLiteral("Replace original"), QStringLiteral("replace"));
    viewing->addLabelledRow(QStringLiteral("Crop saves"), m_cropSaves);
    m_translucent = new SettingsSwitch(QStringLiteral("Translucent window"));
    viewing->addLabelledRow(QStringLiteral("Translucent window"), m_translucent);
    m_checkerboard = new SettingsSwitch(QStringLiteral("Show checkerboard behind transparent images"));
    viewing->addLabelledRow(QStringLiteral("Show checkerboard behind transparent images"), m_checkerboard);
    form->addSection(viewing);

    auto* videos = new SettingsSection(QStringLiteral("Videos"), {}, appearance);
    m_autoplay = new SettingsSwitch(QStringLiteral("Autoplay videos"));
    videos->addLabelledRow(QStringLiteral("Autoplay videos"), m_autoplay);
    m_startMuted = new SettingsSwitch(QStringLiteral("Start muted"));
    videos->addLabelledRow(QStringLiteral("Start muted"), m_startMuted);
    form->addSection(videos);

    auto* recents = new SettingsSection(QStringLiteral("Recent folders"), {}, appearance);
    m_rememberRecents = new SettingsSwitch(QStringLiteral("Remember recent folders"));
    recents->addLabelledRow(QStringLiteral("Remember recent folders"), m_rememberRecents);
    m_clearRecents = formButton(QStringLiteral("Clear Recent Folders"));
    recents->addRow(leadingButtonRow(m_clearRecents));
    form->addSection(recents);

    auto* stored = new SettingsSection({}, clearDataMessage(), appearance);
    m_clearData = formButton(QStringLiteral("Clear stored data…"));
    stored->addRow(leadingButtonRow(m_clearData));
    form->addSection(stored);

    m_tab = new SettingsTab(form, appearance);
    auto* footer = new RestoreDefaultsFooter([this] { restoreDefaults(); });
    m_restore = footer->button();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tab takes the spare height, and the footer keeps its own height below it.
    layout->addWidget(m_tab, 1);
    layout->addWidget(footer);

    // Has to follow the building of the sections, as it uses the control pointers at once.
    bindControls();
    connect(m_clearData, &QPushButton::clicked, this, &GeneralSettings::confirmClearData);
    // A default chosen in another program shows when the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A hidden page can wait: showEvent() reads the statuses when it is shown.
        if (state == Qt::ApplicationActive && isVisible()) refreshStatuses();
    });
    refreshStatuses();
}

void GeneralSettings::bindControls() {
    if (Preferences* preferences = m_services.preferences) {
        bindPicker(m_mouseWheel, *preferences, prefs::mouseWheelMode);
        bindPicker(m_photoTransition, *preferences, prefs::photoTransition);
        // Anything stored but "replace" saves a copy, so it shows as "A copy".
        bindPicker<QString>(m_cropSaves, *preferences, prefs::cropSaveMode, [](const QString& stored) {
            return stored == QLatin1String("replace") ? stored : QStringLiteral("copy");
        });
        bindSwitch(m_translucent, *preferences, prefs::translucentWindow);
        // A switch over a text value: a stored "none" shows as off and anything else as on, while
        // switching writes "checker" or "none".
        bindSwitch<QString>(
            m_checkerboard, *preferences, prefs::transparentBackdrop,
            [](const QString& stored) { return stored != QLatin1String("none"); },
            [](bool on) { return on ? QStringLiteral("checker") : QStringLiteral("none"); });
        bindSwitch(m_autoplay, *preferences, prefs::videoAutoplay);
        bindSwitch(m_startMuted, *preferences, prefs::videoStartMuted);
    }

    RecentFolders* recents = m_services.recents;
    const auto showRecents = [this, recents] {
        // Without the blocker setChecked() would emit toggled, and the handler below would write
        // the preference again and, for off, clear the list.
        const QSignalBlocker quiet(m_rememberRecents);
        // With no recents service the switch shows as on and the clear button is disabled.
        m_rememberRecents->setChecked(!recents || recents->remembersFolders());
        m_clearRecents->setEnabled(recents && !recents->entries().isEmpty());
    };
    showRecents();
    // The list can change without the preference and the other way round, so both are watched. The
    // page is the context object, so this connection ends before the captured pointer could
    // dangle.
    if (recents) connect(recents, &RecentFolders::entriesChanged, this, showRecents);
    if (m_services.preferences) m_services.preferences->onChange(prefs::rememberRecentFolders, this, showRecents);
    connect(m_rememberRecents, &QAbstractButton::toggled, this, [this, recents](bool on) {
        if (m_services.preferences) m_services.preferences->set(prefs::rememberRecentFolders, on);
        // Switching off also forgets the folders already listed; switching on brings none of them
        // back.
        if (!on && recents) recents->clear();
    });
    connect(m_clearRecents, &QPushButton::clicked, this, [recents] {
        if (recents) recents->clear();
    });
}

// Makes only the empty frame and the hidden failure label; the cells come from updateCells(), once
// the statuses are known.
QWidget* GeneralSettings::buildDefaultGrid() {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_grid = new QGridLayout;
    column->addLayout(m_grid);
    m_defaultFailure = new QLabel;
    m_defaultFailure->setFont(settingsFont());
    m_defaultFailure->setProperty(kSecondaryTextProperty, true);
    m_defaultFailure->setWordWrap(true);
    m_defaultFailure->setContentsMargins(SettingsFormLook::kRowHorizontalPadding, 0,
                                         SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding);
    // Hidden, not just empty: a hidden label takes no room in the column, and defaultFailureText()
    // goes by this flag.
    m_defaultFailure->hide();
    column->addWidget(m_defaultFailure);
    m_grid->setContentsMargins(SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding + 2,
                               SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding + 2);
    m_grid->setHorizontalSpacing(kGridColumnSpacing);
    m_grid->setVerticalSpacing(kGridRowSpacing);
    // Equal stretch shares the spare width evenly between the two columns.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    return holder;
}

void GeneralSettings::refreshStatuses() {
    // Without a statuses callback the list is empty, and so is the grid.
    m_status = m_services.statuses ? m_services.statuses() : QList<DefaultViewer::HandlerStatus>();
    updateCells();
}

void GeneralSettings::updateCells() {
    // The cells are rebuilt only when their number changes. Otherwise the same widgets get new
    // contents, so an ordinary refresh does not destroy a button that has the keyboard.
    if (m_cells.size() != m_status.size()) {
        // Deleting the widget also takes it out of the grid and deletes its labels and button.
        for (const Cell& cell : std::as_const(m_cells)) delete cell.widget;
        m_cells.clear();
        delete m_filler;
        // An even count makes no new filler, so a stale pointer left here would be deleted again
        // at the next rebuild.
        m_filler = nullptr;
        for (int i = 0; i < m_status.size(); ++i) {
            Cell cell;
            cell.widget = new QWidget;
            cell.widget->setMinimumHeight(kCellMinimumHeight);
            auto* layout = new QHBoxLayout(cell.widget);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            cell.label = new QLabel;
            cell.label->setFont(settingsFont());
            layout->addWidget(cell.label);
            layout->addSpacerItem(new QSpacerItem(kCellMinimumGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
            cell.isDefault = new QLabel(kDefaultText);
            cell.isDefault->setFont(settingsFont());
            cell.isDefault->setProperty(kSecondaryTextProperty, true);
            layout->addWidget(cell.isDefault);
            cell.makeDefault = formButton(kMakeDefaultText);
            layout->addWidget(cell.makeDefault);
            const int index = i;
            // The slot keeps an index, not a status, because each refresh replaces m_status while
            // the cell may stay. The status is looked up at the moment of the click.
            connect(cell.makeDefault, &QPushButton::clicked, this, [this, index] {
                if (index < m_status.size()) makeGroupDefault(m_status.at(index));
            });
            // Two cells to a row, left to right: i = 3 goes to row 1, column 1.
            m_grid->addWidget(cell.widget, i / 2, i % 2);
            m_cells.append(cell);
        }
        // An odd last row keeps its right half as an empty cell of a row's height.
        if (m_status.size() % 2 == 1) {
            m_filler = new QWidget;
            m_filler->setFixedHeight(kCellMinimumHeight);
            // With 5 statuses the last cell sits at row 2, column 0, and the filler goes to row 5
            // / 2 = 2, column 1.
            m_grid->addWidget(m_filler, int(m_status.size()) / 2, 1);
        }
    }
    for (int i = 0; i < m_status.size(); ++i) {
        const DefaultViewer::HandlerStatus& status = m_status.at(i);
        // Both lists have the same length by now, so the index is valid for the cells too.
        Cell& cell = m_cells[i];
        cell.label->setText(status.label);
        cell.isDefault->setVisible(status.isGlimra);
        cell.makeDefault->setVisible(!status.isGlimra);
        // The visible title is the same in every cell, so the accessible name adds the format to
        // tell the buttons apart.
        cell.makeDefault->setAccessibleName(QStringLiteral("Make Glimra the default for ") + status.label);
    }
}

void GeneralSettings::makeGroupDefault(const DefaultViewer::HandlerStatus& group) {
    // Copied, because group refers into m_status, which refreshStatuses() replaces when the run
    // ends.
    QList<ContentType> types = group.types;
    // A group that lists no types is switched by its single type.
    if (types.isEmpty()) types.append(group.type);
    // The message of an earlier attempt goes first; it returns only if this run fails as well.
    m_defaultFailure->hide();
    makeNextDefault(std::move(types), group.label, false);
}

QString GeneralSettings::defaultFailureText() const {
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false
    // whenever the page is off screen.
    return m_defaultFailure && !m_defaultFailure->isHidden() ? m_defaultFailure->text() : QString();
}

// One type after the other, never two at once; whatever each answers, the next
// follows, and the cells are read back from the desktop after the last.
// A switch the desktop refused is said under the grid (the cell alone would
// look as if the click did nothing).
void GeneralSettings::makeNextDefault(QList<ContentType> remaining, QString label, bool failed) {
    // The end of the run, and also the way out without a makeDefault service: the grid is then
    // only read again, and no failure is reported.
    if (remaining.isEmpty() || !m_services.makeDefault) {
        refreshStatuses();
        if (failed) {
            const QString text = QStringLiteral("Glimra couldn\u2019t become the default for ") + label +
                                 QStringLiteral(" files: the desktop\u2019s application settings could not be written.");
            m_defaultFailure->setText(text);
            m_defaultFailure->setAccessibleName(text);
            m_defaultFailure->show();
            announce(text);
        }
        return;
    }
    // Taken off before the request, so each round has one type fewer and the run comes to an end.
    const ContentType type = remaining.takeFirst();
    // The answer may arrive after the page is gone; the guarded pointer is then null and the
    // remaining types are dropped.
    QPointer<GeneralSettings> self(this);
    m_services.makeDefault(type, this, [self, remaining = std::move(remaining), label, failed](bool ok) mutable {
        // A refusal sticks: the answers true, false, true pass failed on as false, true, true. The
        // captured list is moved onward, so this callback is good for one call only.
        if (self) self->makeNextDefault(std::move(remaining), label, failed || !ok);
    });
}

void GeneralSettings::restoreDefaults() {
    Preferences* preferences = m_services.preferences;
    if (!preferences) return;
    // Each key's restored value is the one that counts while it is absent.
    for (const auto* preference : {&prefs::mouseWheelMode, &prefs::photoTransition, &prefs::cropSaveMode,
                                   &prefs::transparentBackdrop}) {
        preferences->set(*preference, preference->fallback);
    }
    // A loop of its own, because the pointers in one braced list must share a type and these
    // preferences differ in type from the texts above.
    for (const auto* preference : {&prefs::videoAutoplay, &prefs::videoStartMuted, &prefs::translucentWindow}) {
        preferences->set(*preference, preference->fallback);
    }
}

void GeneralSettings::confirmClearData() {
    // One question at a time: m_card stays set until endConfirmation() clears it.
    if (m_card) return;
    DialogSpec spec;
    spec.title = clearDataTitle();
    spec.message = clearDataMessage();
    spec.primaryTitle = QStringLiteral("Clear stored data…");
    spec.cancelTitle = QStringLiteral("Cancel");
    spec.destructive = true;
    spec.onPrimary = [this](const QString&) {
        if (m_services.clearStoredData) m_services.clearStoredData();
    };
    // Over the whole window, so the tabs cannot be switched under the question.
    QWidget* host = window();
    // The card gets endConfirmation() as its way to close, and the system clock when the services
    // bring none.
    m_card = new DialogCard(spec, [this] { endConfirmation(); }, m_services.clock ? *m_services.clock : systemClock(),
                            m_services.appearance, host);
    m_card->setGeometry(host->rect());
    m_card->show();
    // Puts the card above the window's other child widgets.
    m_card->raise();
}

void GeneralSettings::endConfirmation() {
    if (!m_card) return;
    m_card->hide();
    // Deleted later, not at once, because this runs from the card's own callback and its code may
    // still be on the stack.
    m_card->deleteLater();
    m_card = nullptr;
    // Returns the keyboard to the button that opened the card.
    m_clearData->setFocus(Qt::OtherFocusReason);
}

// Gives null for an unknown label, and also when Glimra is already the default, since the button
// is hidden then.
QPushButton* GeneralSettings::makeDefaultButton(const QString& label) const {
    for (int i = 0; i < m_cells.size() && i < m_status.size(); ++i) {
        if (m_status.at(i).label == label) return m_status.at(i).isGlimra ? nullptr : m_cells.at(i).makeDefault;
    }
    return nullptr;
}

// Answers from m_status, not from the widgets, in the wording the cell shows; an unknown label
// gives an empty string.
QString GeneralSettings::cellState(const QString& label) const {
    for (const DefaultViewer::HandlerStatus& status : m_status) {
        if (status.label == label) return status.isGlimra ? kDefaultText : kMakeDefaultText;
    }
    return {};
}

void GeneralSettings::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // Coming back to the program is covered by the application state handler in the constructor.
    if (!event->spontaneous()) refreshStatuses();
}

}  // namespace glimra
