#pragma once
// A short notice at the top of a window that goes away by itself. One at a time
// per window; a new toast replaces the shown one.

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace glimra {

// A link button inside a toast ("Show in Folder", "Open").
struct ToastAction {
    QString title;
    std::function<void()> run;
};

// The reasons that keep a toast on screen past its time: the pointer rests on
// it, one of its links has keyboard focus, or screen-reader focus.
enum class ToastHold { pointer, keyboardFocus, voiceOverFocus };

struct Toast {
    QUuid id = QUuid::createUuid();
    QString text;
    // Icon name drawn before the text.
    QString symbol;
    bool isError = false;
    // Title of an Undo button; only the move to the Bin has one.
    std::optional<QString> undoTitle;
    // What the Undo button takes back: the move the toast tells of.
    std::function<void()> undo;
    QList<ToastAction> actions;

    // Two toasts are the same toast exactly when their ids match.
    friend bool operator==(const Toast& a, const Toast& b) { return a.id == b.id; }
};

}  // namespace glimra
