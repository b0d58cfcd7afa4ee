#pragma once
// The info side panel: a header with its close button, the titled sections of
// the shown file's information (values of copyable rows copy on a click, from
// their context menu and through an accessibility action), a notice when the
// photo carries location data, a link that opens the location on a web map,
// and the block that saves a copy without Exif. It observes the window's
// PhotoInfoStore and never writes to it; the host places it beside the photo
// and hands in its actions.

#include "info/clean_copy.h"
#include "info/photo_info.h"
#include "model/command_table.h"
#include "ui/shared/glass_surface.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace glimra {

class PhotoInfoStore;

// One row: label and value, the value selectable; a copyable row copies its
// value on a click on it, from its context menu and through the "Copy" action.
class InfoRowView : public QWidget {
    Q_OBJECT
public:
    // mayCopy says whether a copy may happen now (none: always).
    InfoRowView(const PhotoInfoRow& row, std::function<void()> copied, const AppearanceTraits& traits,
                QWidget* parent = nullptr, std::function<bool()> mayCopy = {});

    const PhotoInfoRow& row() const { return m_row; }
    QLabel* valueLabel() const { return m_value; }
    // Whether a copy may happen now (a question holds the window).
    bool mayCopy() const { return !m_mayCopy || m_mayCopy(); }
    // Puts the value on the clipboard as plain text, then runs copied; nothing
    // while no copy may happen.
    void copyValue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PhotoInfoRow m_row;
    std::function<void()> m_copied;
    std::function<bool()> m_mayCopy;
    QLabel* m_value = nullptr;
};

class PhotoInfoPanel : public GlassSurface {
    Q_OBJECT
public:
    static constexpr int kWidth = 280;
    // The web map the "Show in Maps" link opens, at path "/" with "ll=lat,lon".
    static inline const QString kDefaultMapHost = QStringLiteral("maps.google.com");

    struct Actions {
        std::function<CleanCopy::Availability(CleanCopy::Mode)> availability;
        std::function<void(CleanCopy::Mode)> save;
        std::function<void()> close;
        std::function<void()> copied;  // after a row's value was copied; the host confirms it
        // Opens a web address; the desktop's browser when none is given.
        std::function<void(const QUrl&)> openUrl;
        // Whether the window's command can run now: the save's, the close's
        // and the panel's own (a value copied, the map shown). None: always.
        std::function<bool(Command)> canRun;
    };

    PhotoInfoPanel(PhotoInfoStore* store, Actions actions, QWidget* parent = nullptr);

    // The shortcut shown in the close button's help ("Ctrl+I").
    void setCloseShortcutText(const QString& text);
    void setMapHost(const QString& host);
    void setAppearance(Appearance* appearance);
    // Asks the availability again and redraws (the host calls it when the
    // file or what can be saved changed).
    void refresh();
    // The controls follow what may run now (the host calls it when that changed).
    void refreshCommands();

    // For tests and the host: the map address shown, when any.
    std::optional<QUrl> mapUrl() const;

private:
    void rebuild();
    QWidget* sectionView(const PhotoInfoSection& section, const AppearanceTraits& traits);
    void addCleanCopyBlock(const AppearanceTraits& traits);
    bool allows(Command command) const;

    QPointer<PhotoInfoStore> m_store;
    Actions m_actions;
    QString m_mapHost = kDefaultMapHost;
    QToolButton* m_close = nullptr;
    // Made again with the content.
    QPointer<QPushButton> m_save;
    QPointer<QPushButton> m_mapLink;
    bool m_saveAvailable = false;
    QWidget* m_headerDivider = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    Appearance* m_appearance = nullptr;
};

}  // namespace glimra
