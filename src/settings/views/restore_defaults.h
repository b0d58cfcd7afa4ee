#pragma once
// "Restore Defaults" of a Settings tab, without a question: as a last form
// section (the Slideshow tab) or below the form (the General tab).

#include <QWidget>

#include <functional>

class QPushButton;

namespace glimra {

class Appearance;

// A form section of one row: the button at the trailing end.
class RestoreDefaultsRow : public QWidget {
    Q_OBJECT
public:
    RestoreDefaultsRow(std::function<void()> action, Appearance* appearance, QWidget* parent = nullptr);
    QPushButton* button() const { return m_button; }

private:
    QPushButton* m_button;
};

// Outside the form: the button at the trailing end, padded 20 at the sides and
// 16 below.
class RestoreDefaultsFooter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSidePadding = 20;
    static constexpr int kBottomPadding = 16;

    explicit RestoreDefaultsFooter(std::function<void()> action, QWidget* parent = nullptr);
    QPushButton* button() const { return m_button; }

private:
    QPushButton* m_button;
};

QPushButton* makeRestoreDefaultsButton(QWidget* owner, std::function<void()> action);

}  // namespace glimra
