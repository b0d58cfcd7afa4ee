#pragma once
// A command button of the window's top bar: one of our symbols (or a given
// icon) in a 28 x 28 frame, its title as the accessible name and the help as its
// tooltip. Keyboard focus is the model's (a HoverTool stop): the button never
// takes Qt's focus and draws its ring inside itself while its stop is focused,
// with the selected trait. A button may also carry a checked look (a tinted
// plate behind an accent symbol) and an accessible value.

#include <QAbstractButton>
#include <QIcon>

#include <optional>

#include "ui/shared/appearance_follower.h"
#include "ui/shared/focus_ring.h"

namespace glimra {

class ToolbarButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinimumSide = 28;
    static constexpr int kIconSide = 22;
    static constexpr double kSymbolPointSize = 15;
    static constexpr double kHoverPlateOpacity = 0.08;
    static constexpr double kPressedPlateOpacity = 0.16;
    static constexpr double kTintOpacity = 0.16;
    static constexpr double kDisabledOpacity = 0.3;
    // The focus ring: two strokes of a rounded rectangle inside the button.
    static constexpr double kRingRadius = 8;
    static constexpr double kInnerRingInset = 1;
    static constexpr double kOuterRingInset = 3;

    explicit ToolbarButton(Appearance* appearance, QWidget* parent = nullptr);

    // The symbol drawn; a given icon (the slideshow's) takes its place while set.
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setCustomIcon(const QIcon& icon);
    // The title is the accessible name.
    void setTitle(const QString& title);
    QString title() const { return accessibleName(); }
    // The accent look of a switched-on option.
    void setTinted(bool tinted);
    bool tinted() const { return m_tinted; }
    void setAccessibleValue(const std::optional<QString>& value);
    std::optional<QString> accessibleValue() const { return m_value; }
    // The selected trait without the focus ring (the shown info panel).
    void setSelectedTrait(bool selected);

    bool isFocusedStop() const { return m_focusedStop; }
    void setFocusedStop(bool focused);
    bool selectedTrait() const { return m_focusedStop || m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void reportSelection();

    AppearanceFollower m_appearance;
    QString m_symbol;
    QIcon m_customIcon;
    bool m_tinted = false;
    bool m_selected = false;
    bool m_focusedStop = false;
    bool m_hovered = false;
    std::optional<QString> m_value;
};

}  // namespace glimra
