/*
 * Builds sort menus, and fills a View menu's pickers, out of the same checkable items. Choosing an
 * item ends in applyKey or applyDirection, which write one half of the order and take the other
 * half from the model. The pop-up menu sets its check marks once as it is built, while the pickers
 * live as long as their menu and set theirs again each time it opens.
 */
#include "ui/viewer/sort_controls.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include "model/viewer_model.h"

namespace glimra {

namespace {

const QString kAscending = QStringLiteral("Ascending");
const QString kDescending = QStringLiteral("Descending");

// The model is held weakly: a menu may outlive its window for the moment it
// closes. A menu still open when a question or a session began sorts nothing.
void applyKey(const QPointer<ViewerModel>& model, SortKey key) {
    // With the order at name, descending, choosing Size sets size, descending. The command is
    // checked at the moment of the click, because the items themselves stay enabled.
    if (model && model->canRun(Command::sortBy)) model->setSortOrder({key, model->sortOrder().ascending});
}

void applyDirection(const QPointer<ViewerModel>& model, bool ascending) {
    if (model && model->canRun(Command::sortBy)) model->setSortOrder({model->sortOrder().key, ascending});
}

QAction* addCheckable(QMenu* menu, const QString& title, bool checked, std::function<void()> handler) {
    QAction* action = menu->addAction(title);
    action->setCheckable(true);
    action->setChecked(checked);
    action->setEnabled(true);
    // The action is also the context object, so the connection and the handler go away with it.
    // Only triggered is connected: setChecked emits toggled, so setting check marks from code
    // never sorts.
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] { handler(); });
    return action;
}

}  // namespace

QString sortKeyTitle(SortKey key) {
    switch (key) {
        case SortKey::name: return QStringLiteral("Name");
        case SortKey::dateModified: return QStringLiteral("Date Modified");
        case SortKey::dateCreated: return QStringLiteral("Date Created");
        case SortKey::dateAdded: return QStringLiteral("Date Added");
        case SortKey::size: return QStringLiteral("Size");
        case SortKey::kind: return QStringLiteral("Kind");
    }
    return {};
}

QString sortHelpText(const SortOrder& order) {
    return sortKeyTitle(order.key) + QStringLiteral(", ") + (order.ascending ? kAscending : kDescending);
}

QMenu* makeSortMenu(ViewerModel& model, QWidget* parent) {
    auto* menu = new QMenu(parent);
    const QPointer<ViewerModel> weak(&model);
    const SortOrder order = model.sortOrder();
    for (SortKey key : kAllSortKeys) {
        addCheckable(menu, sortKeyTitle(key), key == order.key, [weak, key] { applyKey(weak, key); });
    }
    menu->addSeparator();
    for (bool ascending : {true, false}) {
        addCheckable(menu, ascending ? kAscending : kDescending, order.ascending == ascending,
                     [weak, ascending] { applyDirection(weak, ascending); });
    }
    return menu;
}

void showSortMenu(ViewerModel& model, QWidget* anchor) {
    if (!model.canRun(Command::sortBy) || !anchor || !anchor->isVisible()) return;
    QMenu* menu = makeSortMenu(model, anchor);
    // popup returns while the menu is still open, so the menu cannot be deleted here after the
    // call.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(anchor->mapToGlobal(QPoint(0, 0)));
}

SortByPickers::SortByPickers(QMenu* menu, ModelSource model)
    : QObject(menu), m_model(std::move(model)), m_keys(new QActionGroup(this)), m_directions(new QActionGroup(this)) {
    for (SortKey key : kAllSortKeys) {
        // The handlers capture this, which is a child of the same menu as the actions. The source
        // is asked on each click, and null means nothing is done.
        QAction* action = addCheckable(menu, sortKeyTitle(key), false, [this, key] {
            if (ViewerModel* m = m_model()) applyKey(m, key);
        });
        action->setData(int(key));
        m_keys->addAction(action);
    }
    menu->addSeparator();
    for (bool ascending : {true, false}) {
        QAction* action = addCheckable(menu, ascending ? kAscending : kDescending, false, [this, ascending] {
            if (ViewerModel* m = m_model()) applyDirection(m, ascending);
        });
        action->setData(ascending);
        m_directions->addAction(action);
    }
    connect(menu, &QMenu::aboutToShow, this, &SortByPickers::refresh);
    // Sets the marks before the first opening, so the source must already be callable during
    // construction.
    refresh();
}

void SortByPickers::refresh() {
    ViewerModel* model = m_model();
    // Without a model the marks show a default-constructed order.
    const SortOrder order = model ? model->sortOrder() : SortOrder{};
    for (QAction* action : m_keys->actions()) action->setChecked(action->data().toInt() == int(order.key));
    for (QAction* action : m_directions->actions()) action->setChecked(action->data().toBool() == order.ascending);
}

}  // namespace glimra
