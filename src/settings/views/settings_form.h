#pragma once
// The grouped form of the Settings tabs: sections with an optional header
// above and footer below a rounded box of rows, each row a label with its
// control at the trailing end (a picker, a switch) or a lone button.

#include <QAbstractButton>
#include <QComboBox>
#include <QPalette>
#include <QWidget>

#include "platform/appearance.h"
#include "ui/shared/appearance_follower.h"

class QLabel;
class QVBoxLayout;

namespace glimra {

struct SettingsFormLook {
    static constexpr int kSectionSpacing = 18;
    static constexpr int kHeaderSpacing = 6;
    static constexpr int kRowMinimumHeight = 36;
    static constexpr int kRowHorizontalPadding = 12;
    static constexpr int kRowVerticalPadding = 6;
    static constexpr qreal kBoxRadius = 8;
    static constexpr int kFontSize = 13;
    static constexpr int kFootnoteSize = 11;
    static constexpr qreal kSecondaryOpacity = 0.55;
    static constexpr qreal kLightBoxOpacity = 0.75;
    static constexpr qreal kDarkBoxOpacity = 0.06;
    static constexpr qreal kDisabledOpacity = 0.35;
};

// The colours of the Settings window's controls in the appearance in force
// (the desktop's palette may not follow its own dark-mode choice).
QPalette settingsPalette(const AppearanceTraits& traits);
// Labels drawn in the secondary text colour carry this property ("Default",
// footers); the Settings view colours them.
extern const char* const kSecondaryTextProperty;
// The secondary text colour.
QColor secondaryTextColour(const AppearanceTraits& traits);
QFont settingsFont(int pixelSize = SettingsFormLook::kFontSize, bool semibold = false);

// An on/off switch; its accessible name is the row's label.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 18;
    static constexpr int kKnobInset = 2;

    explicit SettingsSwitch(const QString& accessibleName, QWidget* parent = nullptr);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppearanceFollower m_appearance{this};
};

// A picker whose items carry their stored values.
class SettingsPicker : public QComboBox {
    Q_OBJECT
public:
    explicit SettingsPicker(const QString& accessibleName, QWidget* parent = nullptr);
    void addChoice(const QString& title, const QVariant& stored) { addItem(title, stored); }
    // Selects the choice of the stored value (none selected when no choice has it).
    void selectStored(const QVariant& stored);
    QVariant storedValue() const { return currentData(); }

protected:
    // The wheel scrolls the form; it changes a choice only once the picker has
    // the keyboard, so scrolling past a picker never changes a setting.
    void wheelEvent(QWheelEvent* event) override;
};

// The rounded box of a section; draws hairlines between its rows.
class SettingsGroupBox : public QWidget {
    Q_OBJECT
public:
    explicit SettingsGroupBox(QWidget* parent = nullptr);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    void addRow(QWidget* row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
    AppearanceFollower m_appearance{this};
};

class SettingsSection : public QWidget {
    Q_OBJECT
public:
    // An empty header or footer is left out.
    SettingsSection(const QString& header, const QString& footer, Appearance* appearance, QWidget* parent = nullptr);

    SettingsGroupBox* box() const { return m_box; }
    QLabel* headerLabel() const { return m_header; }
    QLabel* footerLabel() const { return m_footer; }
    void addRow(QWidget* row) { m_box->addRow(row); }
    // A label with the control at the trailing end.
    QWidget* addLabelledRow(const QString& label, QWidget* control);

private:
    Appearance* m_appearance;
    QLabel* m_header = nullptr;
    QLabel* m_footer = nullptr;
    SettingsGroupBox* m_box;
};

// The vertical stack of sections a tab scrolls.
class SettingsForm : public QWidget {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);
    void addSection(SettingsSection* section);

private:
    QVBoxLayout* m_sections;
};

}  // namespace glimra
