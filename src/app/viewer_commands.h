#pragma once
// The menu bar of one viewer window: File, Edit, View, Photo and Help. Every
// item of a window command is that command's row of the model's command table
// (title, key, whether it may run, action); its state is worked out from the
// model whenever a menu opens and whenever the model publishes a change, so the
// items' keys are live exactly when the items are. The application menu of other
// desktops has no place here: About and Check for Updates… join Help, Settings…
// and the default-app items join Edit, Quit joins File.

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

#include "settings/views/settings_view.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace glimra {

class RecentFolders;
class ViewerModel;
enum class Command;

// The app-level routines the items call; an empty one leaves its item disabled.
struct ViewerCommandServices {
    std::function<void()> showOpenPanel;
    std::function<void(QWidget* reference)> showAbout;
    std::function<void(std::optional<SettingsView::Tab> tab, QWidget* reference)> showSettings;
    // Whether the build can update itself at all (a real feed address and key).
    std::function<bool()> updatesConfigured;
    std::function<bool()> canCheckForUpdates;
    std::function<void()> checkForUpdates;
    // Hands an address to the desktop (mail program, browser); not checked.
    std::function<void(const QUrl&)> openUrl;
    // Makes the program the default for the model's offered format.
    std::function<void(ViewerModel&)> acceptDefaultOffer;
    // Whether the window shows the info panel at all.
    std::function<bool()> hostsInfoPanel;
    RecentFolders* recents = nullptr;
    // Opens a folder of the recent list in the model, as the user's choice.
    std::function<void(ViewerModel&, const QString& path)> openChosen;
    QAction* quit = nullptr;

    static ViewerCommandServices standard();
};

class ViewerCommands : public QObject {
    Q_OBJECT
public:
    // Fills the window's menu bar. The actions also join the window, so their
    // keys work while the menu bar is out of sight (full screen).
    ViewerCommands(QMainWindow* window, ViewerModel* model, ViewerCommandServices services);
    ~ViewerCommands() override;

    // The item of a command by its name ("rename", "zoomIn", "undo"…).
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& title) const;

    // Titles, enabled states and checkmarks from the model as it is now.
    void refresh();

private:
    struct Item;
    QAction* add(QMenu* menu, Item item);
    // An item of a window command, from its row of the command table; run and
    // available stand in for the application's part of it.
    QAction* add(QMenu* menu, Command command, std::function<void(ViewerModel&)> run = {},
                 std::function<bool(const ViewerModel&)> available = {});
    void buildFile(QMenuBar* bar);
    void buildEdit(QMenuBar* bar);
    void buildView(QMenuBar* bar);
    void buildPhoto(QMenuBar* bar);
    void buildHelp(QMenuBar* bar);

    QMainWindow* m_window;
    QPointer<ViewerModel> m_model;
    ViewerCommandServices m_services;
    std::vector<Item> m_items;
    QMenu* m_sortMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
};

}  // namespace glimra
