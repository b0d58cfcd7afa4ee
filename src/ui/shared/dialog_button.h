#pragma once
// A button of the in-window dialog card: the bordered Cancel look or the
// prominent (filled) answer look, large control size, optionally with a symbol
// before its title. A focused button draws a 2 pt accent outline inside its
// capsule.

#include <QAbstractButton>

#include <optional>

#include "ui/shared/appearance_follower.h"

namespace glimra {

class DialogButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { bordered, prominent };

    static constexpr int kHeight = 28;
    static constexpr int kHorizontalPadding = 16;
    static constexpr int kMinimumWidth = 76;
    static constexpr int kFontSize = 13;
    static constexpr int kSymbolGap = 5;
    static constexpr qreal kFocusOutlineWidth = 2;
    static constexpr qreal kDisabledOpacity = 0.45;

    DialogButton(Look look, const QString& title, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    // The prominent look in red, for an answer that destroys something.
    void setDestructive(bool destructive);
    bool isDestructive() const { return m_destructive; }
    void setSymbol(std::optional<QString> symbol);

    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }
    // The colour of the capsule and of the title in the current state.
    QColor fillColour() const;
    QColor titleColour() const;
    // Whether the focus outline is drawn now.
    bool showsFocusOutline() const { return hasFocus(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Look m_look;
    bool m_destructive = false;
    std::optional<QString> m_symbol;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
