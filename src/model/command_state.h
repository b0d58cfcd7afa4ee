#pragma once
// How a command of a viewer window stands now, as the model publishes it to
// every control that carries it out: whether it can run, its title as it reads
// now, and why it cannot run where that needs telling.

#include <QString>

#include <optional>

namespace glimra {

struct CommandState {
    bool enabled = false;
    QString title;
    std::optional<QString> reason;

    friend bool operator==(const CommandState&, const CommandState&) = default;
};

}  // namespace glimra
