/*
 * Draws and assembles the grouped settings form: fonts and palette, the self-painted switch, the
 * picker, and the nesting of form, section, box and row. A section wraps its control in a labelled
 * row and hands that to its box, which stacks the rows and paints the frame and hairlines behind
 * them. Switches and boxes read the appearance traits afresh on each paint, while settingsPalette
 * turns given traits into a palette for standard controls.
 */
#include "settings/views/settings_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QColor kDarkField(58, 56, 62);
const QColor kLightField(255, 255, 255);
// Alphas of 40 and 60 out of 255 let the background show through the track of a switch that is
// off.
const QColor kSwitchOffLight(0, 0, 0, 40);
const QColor kSwitchOffDark(255, 255, 255, 60);

}  // namespace

const char* const kSecondaryTextProperty = "glimraSecondary";

QFont settingsFont(int pixelSize, bool semibold) {
    QFont font;
    font.setPixelSize(pixelSize);
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

QColor secondaryTextColour(const AppearanceTraits& traits) {
    return withOpacity(SystemColours::label(traits), SettingsFormLook::kSecondaryOpacity);
}

// Fills the same roles for all three colour groups, so a window that loses activation keeps its
// look. Only the three text roles differ when disabled; fields and highlight stay as they are.
// Roles not named here are left to Qt.
QPalette settingsPalette(const AppearanceTraits& traits) {
    QPalette palette = QPalette();
    const QColor text = SystemColours::label(traits);
    const QColor window = SystemColours::windowBackground(traits);
    const QColor field = traits.dark ? kDarkField : kLightField;
    const QColor disabledText = withOpacity(text, SettingsFormLook::kDisabledOpacity);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Text, disabled ? disabledText : text);
        palette.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Base, field);
        palette.setColor(group, QPalette::AlternateBase, field);
        palette.setColor(group, QPalette::Button, field);
        palette.setColor(group, QPalette::Highlight, SystemColours::accent());
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, secondaryTextColour(traits));
        // Bevel shades derive from the field colour in dark mode: its brightest channel is 62, so
        // lighter(130) gives about 81 and darker(150) about 41. A white field cannot get lighter,
        // so light mode uses fixed greys.
        palette.setColor(group, QPalette::Light, traits.dark ? field.lighter(130) : Qt::white);
        palette.setColor(group, QPalette::Midlight, traits.dark ? field.lighter(115) : QColor(236, 236, 236));
        palette.setColor(group, QPalette::Mid, traits.dark ? field.darker(120) : QColor(200, 200, 200));
        palette.setColor(group, QPalette::Dark, traits.dark ? field.darker(150) : QColor(160, 160, 160));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    return palette;
}

SettingsSwitch::SettingsSwitch(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent) {
    // Being checkable lets QAbstractButton flip the state on a click or Space and emit toggled,
    // the signal bindSwitch stores from.
    setCheckable(true);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    const AppearanceTraits traits = m_appearance.traits();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter's opacity applies to all drawing that follows, so track and knob dim together.
    if (!isEnabled()) p.setOpacity(SettingsFormLook::kDisabledOpacity);
    // Centres the track if the widget is given more room than its hint: at a width of 40 it starts
    // at (40 - 32) / 2 = 4.
    const QRectF track = QRectF(0, 0, kWidth, kHeight).translated((width() - kWidth) / 2.0, (height() - kHeight) / 2.0);
    QPainterPath capsule;
    capsule.addRoundedRect(track, kHeight / 2.0, kHeight / 2.0);
    p.fillPath(capsule, isChecked() ? SystemColours::accent() : (traits.dark ? kSwitchOffDark : kSwitchOffLight));
    // The knob is 18 - 2 * 2 = 14 across. In a widget of the hinted size its left edge sits at 2
    // when off and at 32 - 2 - 14 = 16 when on.
    const qreal knob = kHeight - 2 * kKnobInset;
    const qreal x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    p.setPen(QPen(withOpacity(Qt::black, 0.12), 0.5));
    p.setBrush(isDown() ? QColor(235, 235, 235) : Qt::white);
    p.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
    if (hasFocus()) {
        p.setPen(QPen(SystemColours::accent(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), kHeight / 2.0 + 1, kHeight / 2.0 + 1);
    }
}

SettingsPicker::SettingsPicker(const QString& accessibleName, QWidget* parent) : QComboBox(parent) {
    setAccessibleName(accessibleName);
    setFont(settingsFont());
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // StrongFocus takes the keyboard by Tab or click but not by the wheel. With WheelFocus,
    // turning the wheel over the picker would focus it and so defeat the test in wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

// findData returns -1 for a value that no choice carries, and setting that index clears the
// selection. Changing the index in code does not emit activated, the signal bindPicker writes on,
// so showing a stored value does not store it again.
void SettingsPicker::selectStored(const QVariant& stored) {
    const int index = findData(stored);
    if (index != currentIndex()) setCurrentIndex(index);
}

void SettingsPicker::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // An ignored wheel event travels on to the parent widget, which is how the surrounding
        // scroll area gets it.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

SettingsGroupBox::SettingsGroupBox(QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this)) {
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

void SettingsGroupBox::addRow(QWidget* row) {
    row->setMinimumHeight(SettingsFormLook::kRowMinimumHeight);
    m_rows->addWidget(row);
}

void SettingsGroupBox::paintEvent(QPaintEvent*) {
    const AppearanceTraits traits = m_appearance.traits();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the whole outline inside the widget: a 0.5 wide pen centred at
    // 0.5 covers 0.25 to 0.75, where one centred on the edge would be cut in half.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath box;
    box.addRoundedRect(bounds, SettingsFormLook::kBoxRadius, SettingsFormLook::kBoxRadius);
    const QColor fill = traits.dark ? withOpacity(Qt::white, SettingsFormLook::kDarkBoxOpacity)
                                    : withOpacity(Qt::white, SettingsFormLook::kLightBoxOpacity);
    p.fillPath(box, fill);
    const QColor line = SystemColours::separator(traits);
    p.strokePath(box, QPen(line, 0.5));
    // Hairlines between visible rows, inset like the rows' text.
    p.setPen(QPen(line, 0.5));
    // A line goes above each visible row except the first, so hidden rows leave neither a double
    // line nor one at the top. With rows A, B and C and A hidden, the only line is the one above
    // C.
    bool first = true;
    for (int i = 0; i < m_rows->count(); ++i) {
        const QWidget* row = m_rows->itemAt(i)->widget();
        if (!row || !row->isVisible()) continue;
        if (!first) {
            // Centring the 0.5 wide pen a quarter pixel down makes the line fill exactly the upper
            // half of the row's first pixel.
            const qreal y = row->geometry().top() + 0.25;
            p.drawLine(QPointF(SettingsFormLook::kRowHorizontalPadding, y),
                       QPointF(width() - SettingsFormLook::kRowHorizontalPadding, y));
        }
        first = false;
    }
}

// Header and footer labels exist only for non-empty texts; otherwise headerLabel() and
// footerLabel() return null, and callers must allow for that.
SettingsSection::SettingsSection(const QString& header, const QString& footer, Appearance* appearance,
                                 QWidget* parent)
    : QWidget(parent), m_appearance(appearance), m_box(new SettingsGroupBox) {
    m_box->setAppearance(appearance);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(SettingsFormLook::kHeaderSpacing);
    if (!header.isEmpty()) {
        m_header = new QLabel(header);
        m_header->setFont(settingsFont(SettingsFormLook::kFontSize, true));
        m_header->setContentsMargins(SettingsFormLook::kRowHorizontalPadding / 2, 0, 0, 0);
        layout->addWidget(m_header);
    }
    layout->addWidget(m_box);
    if (!footer.isEmpty()) {
        m_footer = new QLabel(footer);
        m_footer->setFont(settingsFont(SettingsFormLook::kFootnoteSize));
        m_footer->setWordWrap(true);
        m_footer->setContentsMargins(SettingsFormLook::kRowHorizontalPadding / 2, 0,
                                     SettingsFormLook::kRowHorizontalPadding / 2, 0);
        m_footer->setProperty(kSecondaryTextProperty, true);
        layout->addWidget(m_footer);
    }
}

// Wraps the control in a new row, which takes ownership of it once the layout adds it. The row is
// returned so the caller can hide it as a whole; the box then draws no hairline for it.
QWidget* SettingsSection::addLabelledRow(const QString& label, QWidget* control) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding,
                               SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding);
    auto* text = new QLabel(label);
    text->setFont(settingsFont());
    text->setBuddy(control);
    // Stretch 1 against 0 gives the label all spare width and holds the control at the trailing
    // end.
    layout->addWidget(text, 1);
    layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    // A switch paints itself from the appearance and needs it handed over here; other controls are
    // left as they came.
    if (auto* toggle = qobject_cast<SettingsSwitch*>(control)) toggle->setAppearance(m_appearance);
    addRow(row);
    return row;
}

// Sections stack from top to bottom in the order of the addSection calls, 18 apart, with no margin
// around the stack.
SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent), m_sections(new QVBoxLayout(this)) {
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(SettingsFormLook::kSectionSpacing);
}

void SettingsForm::addSection(SettingsSection* section) { m_sections->addWidget(section); }

}  // namespace glimra
