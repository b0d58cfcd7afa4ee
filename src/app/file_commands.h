#pragma once
// The file commands' pieces that the menus and the window share: the share
// menu and the question before a rename changes the extension. Their keys and menu items are the menu bar's
// (app/viewer_commands.h) and the context menus' (app/context_menus.h).

#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace glimra {

class ViewerModel;

// "Email…" and the applications that open the file's type.
QMenu* makeShareMenu(const QString& path, QWidget* parent);
void showShareMenu(QWidget* window, const QString& path);

// "Change the extension to .png?", Keep .jpg or Use .png, application-modal.
void askToChangeExtension(QWidget* window, const QString& oldExtension, const QString& newExtension,
                          std::function<void(bool useNew)> answer);

}  // namespace glimra
