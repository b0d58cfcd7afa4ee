#pragma once
// Reading a pop-up menu in tests: its titles in order (a separator reads "-"),
// the ticked ones, and an item by its title.

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace glimra::test {

inline QStringList menuTitles(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

inline QStringList checkedTitles(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (action->isChecked()) out.append(action->text());
    }
    return out;
}

inline QAction* menuItem(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) return action;
    }
    return nullptr;
}

}  // namespace glimra::test
