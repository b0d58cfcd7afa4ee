#pragma once
// The General tab of the Settings window: which photo formats open with
// Glimra (with "Make default" per format group), the viewer's preferences, the
// video start, the recent folders, and "Clear stored data…" behind a
// confirmation; "Restore Defaults" below the form resets this tab's keys.

#include <QList>
#include <QPointer>
#include <QWidget>

#include "settings/default_viewer.h"
#include "settings/views/settings_services.h"
#include "ui/shared/dialog_card.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace glimra {

class SettingsPicker;
class SettingsSwitch;
class SettingsTab;

class GeneralSettings : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGridColumnSpacing = 28;
    static constexpr int kGridRowSpacing = 6;
    static constexpr int kCellMinimumHeight = 24;
    static constexpr int kCellMinimumGap = 8;

    explicit GeneralSettings(SettingsServices services, QWidget* parent = nullptr);

    // The confirmation's texts.
    static QString clearDataTitle();
    static QString clearDataMessage();

    const QList<DefaultViewer::HandlerStatus>& status() const { return m_status; }
    void refreshStatuses();
    // Makes Glimra the default for every type of the group, one type after the
    // other; the cells change once, after the last.
    void makeGroupDefault(const DefaultViewer::HandlerStatus& group);
    void restoreDefaults();

    // Asks before clearing stored data (the card over the window).
    void confirmClearData();
    bool isConfirmingClearData() const { return m_card != nullptr; }
    DialogCard* confirmation() const { return m_card; }

    SettingsTab* tab() const { return m_tab; }
    // The "Make default" button of a group's cell; none while the group is default.
    QPushButton* makeDefaultButton(const QString& label) const;
    // The text a group's cell shows at its trailing end: "Default" or "Make default".
    QString cellState(const QString& label) const;
    QWidget* gridRowFiller() const { return m_filler; }
    // The text under the grid after a Make Default that did not take; empty when none.
    QString defaultFailureText() const;
    QPushButton* clearRecentsButton() const { return m_clearRecents; }
    QPushButton* clearDataButton() const { return m_clearData; }
    QPushButton* restoreDefaultsButton() const { return m_restore; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Cell {
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
        QLabel* isDefault = nullptr;
        QPushButton* makeDefault = nullptr;
    };

    QWidget* buildDefaultGrid();
    void updateCells();
    void bindControls();
    void makeNextDefault(QList<ContentType> remaining, QString label, bool failed);
    void endConfirmation();

    SettingsServices m_services;
    QList<DefaultViewer::HandlerStatus> m_status;
    QList<Cell> m_cells;
    QGridLayout* m_grid = nullptr;
    // Says why a Make Default left the format as it was; hidden otherwise.
    QLabel* m_defaultFailure = nullptr;
    QWidget* m_filler = nullptr;
    SettingsTab* m_tab = nullptr;
    SettingsPicker* m_mouseWheel = nullptr;
    SettingsPicker* m_photoTransition = nullptr;
    SettingsPicker* m_cropSaves = nullptr;
    SettingsSwitch* m_translucent = nullptr;
    SettingsSwitch* m_checkerboard = nullptr;
    SettingsSwitch* m_autoplay = nullptr;
    SettingsSwitch* m_startMuted = nullptr;
    SettingsSwitch* m_rememberRecents = nullptr;
    QPushButton* m_clearRecents = nullptr;
    QPushButton* m_clearData = nullptr;
    QPushButton* m_restore = nullptr;
    QPointer<DialogCard> m_card;
};

}  // namespace glimra
