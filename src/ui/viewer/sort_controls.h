#pragma once
// The pieces every place that orders a window's files shares: the titles of the
// sort keys, the pop-up menu of the status row's sort button (also opened from
// the keyboard on its focus stop), the button's spoken value, and the two inline
// pickers of the View menu. Choosing an item applies its own key or direction
// together with the other half of the order as the model holds it at that
// moment, never a snapshot taken when the menu was built.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "media/sort_order.h"

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace glimra {

class ViewerModel;

// "Name", "Date Modified", "Date Created", "Date Added", "Size", "Kind".
QString sortKeyTitle(SortKey key);
// "Size, Ascending": the sort button's accessibility value.
QString sortHelpText(const SortOrder& order);

// A new menu: one checkable item per key (the current one checked), a
// separator, "Ascending" and "Descending" (the current direction checked).
// The caller owns it.
QMenu* makeSortMenu(ViewerModel& model, QWidget* parent = nullptr);

// Pops the sort menu up with its top-left corner at the top-left corner of the
// anchor (the window's sort button), opening downwards; does nothing unless the
// model can sort and the anchor is on screen. The menu deletes itself when it
// closes.
void showSortMenu(ViewerModel& model, QWidget* anchor);

// The "Sort By" and "Order" pickers of a View menu: the key items, a separator
// and the two directions, added to the menu and checked for the model that the
// menu acts on each time it opens.
class SortByPickers : public QObject {
    Q_OBJECT
public:
    using ModelSource = std::function<ViewerModel*()>;

    SortByPickers(QMenu* menu, ModelSource model);

    // Checks the items for the model's order (also run as the menu opens).
    void refresh();

private:
    ModelSource m_model;
    QActionGroup* m_keys;
    QActionGroup* m_directions;
};

}  // namespace glimra
