/*
 * Builds a push button that runs a caller's action on click and sets it in one of two frames, a
 * boxed form row or a bare padded strip. Both frames pass their action to the same factory
 * function, and a stretch ahead of the button pushes it to the trailing end.
 */
#include "settings/views/restore_defaults.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/views/settings_form.h"

namespace glimra {

QPushButton* makeRestoreDefaultsButton(QWidget* owner, std::function<void()> action) {
    auto* button = new QPushButton(QStringLiteral("Restore Defaults"), owner);
    button->setFont(settingsFont());
    // Inside a QDialog a push button is auto-default unless told otherwise, and Return could then
    // trigger the reset.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, owner, [action = std::move(action)] {
        // Calling an empty std::function throws, so a button made without an action does nothing.
        if (action) action();
    });
    return button;
}

RestoreDefaultsRow::RestoreDefaultsRow(std::function<void()> action, Appearance* appearance, QWidget* parent)
    : QWidget(parent) {
    // Created without a parent; adding it to the layout below makes this widget its owner.
    auto* section = new SettingsSection({}, {}, appearance);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding,
                                  SettingsFormLook::kRowHorizontalPadding, SettingsFormLook::kRowVerticalPadding);
    rowLayout->addStretch();
    m_button = makeRestoreDefaultsButton(row, std::move(action));
    rowLayout->addWidget(m_button);
    section->addRow(row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(section);
}

RestoreDefaultsFooter::RestoreDefaultsFooter(std::function<void()> action, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSidePadding, 0, kSidePadding, kBottomPadding);
    layout->addStretch();
    m_button = makeRestoreDefaultsButton(this, std::move(action));
    layout->addWidget(m_button);
}

}  // namespace glimra
