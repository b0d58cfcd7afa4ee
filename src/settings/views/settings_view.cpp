/*
 * Joins a segmented switch and a stack of two pages through a tab selection that lives outside the
 * view. Checking a segment writes the selection, and the selection's signal then turns the page,
 * so a tab set from elsewhere takes the same path as one chosen here. The circle ends because the
 * selection ignores a tab it already holds. Colours are worked out in one pass, at construction
 * and again whenever the appearance changes.
 */
#include "settings/views/settings_view.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/preferences.h"
#include "settings/views/general_settings.h"
#include "settings/views/settings_form.h"
#include "settings/views/slideshow_settings.h"
#include "ui/shared/frosted_window_background.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

constexpr int kSwitchInset = 2;
constexpr int kSwitchRadius = 7;
constexpr int kSegmentRadius = 5;
constexpr int kSegmentPadding = 3;
constexpr qreal kLightTrackOpacity = 0.08;
constexpr qreal kDarkTrackOpacity = 0.1;
constexpr qreal kDarkSegmentOpacity = 0.22;

// Writes a colour as style sheet text with the alpha as a fraction of three decimals: black at
// 0.08 becomes "rgba(0, 0, 0, 0.080)".
QString rgba(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 3);
}

}  // namespace

QString SettingsView::title(Tab tab) {
    switch (tab) {
        case Tab::general:
            return QStringLiteral("General");
        case Tab::slideshow:
            return QStringLiteral("Slideshow");
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return {};
}

// The selection is held as a plain pointer and not owned, so it must outlive the view. The
// services are copied into each page.
SettingsView::SettingsView(SettingsTabSelection* selection, SettingsServices services, int height, QWidget* parent)
    : QWidget(parent),
      m_selection(selection),
      m_background(new FrostedWindowBackground(kTintOpacity, this)),
      m_switch(new QWidget),
      m_segments(new QButtonGroup(this)),
      m_pages(new QStackedWidget),
      m_general(new GeneralSettings(services)),
      m_slideshow(new SlideshowSettings(services)) {
    m_appearance.setAppearance(services.appearance);
    m_background->setAppearance(services.appearance);
    // The background is not part of the layout: it is kept behind the other children here, and
    // resizeEvent gives it its size.
    m_background->lower();
    setFixedSize(kWidth, height);
    // The window opens with the keyboard on the view itself, so no control shows
    // a focus ring until the user tabs to it.
    setFocusPolicy(Qt::ClickFocus);

    // The style sheet in applyAppearance finds the track by this name; the two must change
    // together.
    m_switch->setObjectName(QStringLiteral("settingsTabSwitch"));
    m_switch->setAttribute(Qt::WA_StyledBackground);
    m_switch->setAccessibleName(QStringLiteral("Settings"));
    m_switch->setFixedWidth(kSwitchWidth);
    auto* segments = new QHBoxLayout(m_switch);
    segments->setContentsMargins(kSwitchInset, kSwitchInset, kSwitchInset, kSwitchInset);
    segments->setSpacing(0);
    for (const Tab tab : {Tab::general, Tab::slideshow}) {
        auto* segment = new QPushButton(title(tab));
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setFont(settingsFont());
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The enumerator's number is the button's id, which lets segment() and the toggle handler
        // convert between them directly.
        m_segments->addButton(segment, int(tab));
        segments->addWidget(segment);
    }
    m_segments->setExclusive(true);

    m_pages->addWidget(m_general);
    m_pages->addWidget(m_slideshow);

    // The switch and the pages were made without a parent; this layout hands them to the view.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kSwitchTopPadding, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_switch, 0, Qt::AlignHCenter);
    layout->addSpacing(kSwitchBottomPadding);
    layout->addWidget(m_pages, 1);

    // Toggled, not clicked: a screen reader's toggle action checks the segment
    // without a click, and the page must follow it too.
    connect(m_segments, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // One change of tab toggles two segments, the old one off and the new one on. Only the
        // second names the tab to show.
        if (checked) m_selection->setTab(Tab(id));
    });
    connect(m_selection, &SettingsTabSelection::tabChanged, this, [this] { showTab(m_selection->tab()); });
    // The signal reports changes only, so the tab already selected has to be shown by hand once.
    showTab(m_selection->tab());

    if (Preferences* preferences = services.preferences) {
        const auto follow = [this, preferences] {
            m_background->setTranslucentSetting(preferences->value(prefs::translucentWindow));
        };
        // Run once for the present value, then again on each change for as long as the view
        // exists.
        follow();
        preferences->onChange(prefs::translucentWindow, this, follow);
    }
    if (services.appearance) connect(services.appearance, &Appearance::changed, this, [this] { applyAppearance(); });
    applyAppearance();
}

SettingsView::Tab SettingsView::shownTab() const {
    // Answers from the page actually on top, not from the selection.
    return m_pages->currentWidget() == m_slideshow ? Tab::slideshow : Tab::general;
}

QAbstractButton* SettingsView::segment(Tab tab) const { return m_segments->button(int(tab)); }

void SettingsView::showTab(Tab tab) {
    // Checking the segment comes back through the toggle handler to setTab, which returns at once
    // because the selection already holds this tab.
    if (QAbstractButton* button = segment(tab)) button->setChecked(true);
    // The two pages are different classes, so one side needs the cast for the conditional to have
    // a common type.
    m_pages->setCurrentWidget(tab == Tab::slideshow ? static_cast<QWidget*>(m_slideshow) : m_general);
}

void SettingsView::applyAppearance() {
    // A call that arrives while one is running is dropped. The flag is cleared only on the last
    // line, so any return added in between must clear it too.
    if (m_applying) return;
    m_applying = true;
    const AppearanceTraits traits = m_appearance.traits();
    // Set before the labels are recoloured: they inherit from this palette, and the loop below
    // copies each label's palette and changes only the text colour.
    setPalette(settingsPalette(traits));
    const QColor label = SystemColours::label(traits);
    const QColor track = withOpacity(label, traits.dark ? kDarkTrackOpacity : kLightTrackOpacity);
    const QColor chosen = traits.dark ? withOpacity(Qt::white, kDarkSegmentOpacity) : QColor(Qt::white);
    // Each single arg() fills the lowest marker still open, and the last call fills the remaining
    // three in turn, so the arguments must stay in the order of the numbers.
    m_switch->setStyleSheet(QStringLiteral("#settingsTabSwitch { background: %1; border-radius: %2px; }"
                                           "QPushButton { border: none; border-radius: %3px; padding: %4px;"
                                           " color: %5; background: transparent; }"
                                           "QPushButton:checked { background: %6; }"
                                           "QPushButton:focus { border: 2px solid %7; }")
                                .arg(rgba(track))
                                .arg(kSwitchRadius)
                                .arg(kSegmentRadius)
                                .arg(kSegmentPadding)
                                .arg(rgba(label), rgba(chosen), rgba(SystemColours::accent())));
    const QColor secondary = secondaryTextColour(traits);
    // The search goes through all descendants, the hidden page's included, so that page has the
    // right colours when it is turned to. Labels without the property keep the inherited colour.
    for (QLabel* text : findChildren<QLabel*>()) {
        if (!text->property(kSecondaryTextProperty).toBool()) continue;
        QPalette palette = text->palette();
        // The disabled group is left out, so a disabled label keeps its own dimmed colour.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::WindowText, secondary);
        }
        text->setPalette(palette);
    }
    m_applying = false;
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing moves the focus; a reopened window is left as it was.
    if (!m_shownOnce) {
        m_shownOnce = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void SettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
}

// Made on first use and never deleted, so views that hold a pointer to it can rely on it until the
// program ends.
SettingsTabSelection& SettingsTabSelection::shared() {
    static SettingsTabSelection* selection = new SettingsTabSelection;
    return *selection;
}

void SettingsTabSelection::setTab(SettingsView::Tab tab) {
    if (tab == m_tab) return;
    // Stored before the signal, because the view's handler reads the tab back from here.
    m_tab = tab;
    emit tabChanged();
}

}  // namespace glimra
