#pragma once
// One in-window question: a plain description that the model publishes and the
// window's dialog card shows. A new id makes the card start afresh.

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace glimra {

struct DialogSpec {
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    // Initial text of a one-line field; none for no field.
    std::optional<QString> field;
    QString primaryTitle;
    // None: no cancel button.
    std::optional<QString> cancelTitle;
    // Whether the primary button is enabled for the field's text.
    std::function<bool(const QString&)> canConfirm = [](const QString&) { return true; };
    bool destructive = false;
    // Icon name shown before the primary title.
    std::optional<QString> symbol;
    // Return does not press the primary button (Delete does).
    bool returnDoesNothing = false;
    // Run with the field's text as typed, or "" without a field.
    std::function<void(const QString&)> onPrimary;

    // Two specs are the same question exactly when their ids match.
    friend bool operator==(const DialogSpec& a, const DialogSpec& b) { return a.id == b.id; }
};

}  // namespace glimra
