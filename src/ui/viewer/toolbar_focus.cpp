/*
 * Numbers the model's stops and then the search fields as one row of places, finds the place that
 * has the keyboard now, and steps from it with wrapping. The new place decides who gets the focus,
 * the model or Qt, and the other side gives it up.
 */
#include "ui/viewer/toolbar_focus.h"

#include <QLineEdit>
#include <QMainWindow>

#include <algorithm>
#include <optional>

#include "model/viewer_model.h"
#include "ui/viewer/folder_search_field.h"

namespace glimra {

QList<QLineEdit*> windowSearchFields(QWidget* window) {
    QList<QLineEdit*> fields;
    if (!window) return fields;
    auto* main = qobject_cast<QMainWindow*>(window);
    // A window that is no QMainWindow has no content to leave out, so its fields all qualify.
    QWidget* content = main ? main->centralWidget() : nullptr;
    for (FolderSearchField* field : window->findChildren<FolderSearchField*>()) {
        if (content && content->isAncestorOf(field)) continue;
        // Visibility is judged relative to the window, so a window not on screen yet still has its
        // fields.
        if (!field->isEnabled() || !field->isVisibleTo(window)) continue;
        fields.append(field);
    }
    return fields;
}

bool moveToolbarFocus(QWidget* window, bool backward, ViewerModel& model) {
    if (!window) return false;
    const QList<QLineEdit*> fields = windowSearchFields(window);
    const QList<HoverTool> stops = model.focusStops();
    // all_of is true for an empty list, so having neither stops nor fields ends here too.
    if (fields.isEmpty() && std::all_of(stops.cbegin(), stops.cend(), isUpdateBarStop)) return false;
    const int total = int(stops.size() + fields.size());
    if (total == 0) return false;

    std::optional<int> position;
    if (const std::optional<HoverTool> focused = model.focusedTool(); focused && stops.contains(*focused)) {
        position = int(stops.indexOf(*focused));
    } else if (!fields.isEmpty()) {
        QWidget* focus = window->focusWidget();
        if (focus && (focus == fields.first() || fields.first()->isAncestorOf(focus))) position = int(stops.size());
    }

    int next;
    // With no place held, Tab enters at the first and Shift+Tab at the last.
    if (!position) next = backward ? total - 1 : 0;
    else next = backward ? (*position + total - 1) % total : (*position + 1) % total;

    if (next < stops.size()) {
        model.setFocusedTool(stops[next]);
        // No text field keeps the keyboard while a stop has it.
        QWidget* focus = window->focusWidget();
        if (qobject_cast<QLineEdit*>(focus)) window->setFocus(Qt::TabFocusReason);
        return true;
    }
    model.setFocusedTool(std::nullopt);
    QLineEdit* field = fields[next - int(stops.size())];
    field->setFocusPolicy(Qt::StrongFocus);
    field->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

}  // namespace glimra
