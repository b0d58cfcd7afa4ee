#pragma once
// The mascot beside or above a title, a message and the panel's buttons: the
// body of the screens that explain why nothing shows (a photo that cannot be
// read). Wide panels put the stage at the side the layout names and let it grow
// with the width; narrow ones, and the top layout, stack it above the texts.

#include <QPointer>
#include <QWidget>

#include "ui/shared/appearance_follower.h"
#include "ui/shared/mascot_art.h"
#include "ui/shared/tolo_stage.h"

namespace glimra {

class BalancedText;

enum class ToloLayout { left, top, right };

class ToloStatePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWideFrom = 620;
    static constexpr double kRowSpacing = 36;
    static constexpr double kColumnSpacing = 14;
    static constexpr double kWidePadding = 40;
    static constexpr double kNarrowPadding = 20;
    // What the side layout keeps for padding, spacing and the shortest text column.
    static constexpr double kSideReserve = 2 * kWidePadding + kRowSpacing + 260;
    // In the stacked layout the texts keep this much height; the stage gets the
    // rest, at least the smallest height, and outside the top layout at most the
    // side cap.
    static constexpr double kTextRoom = 180;
    static constexpr double kSmallestStackedStage = 120;
    static constexpr double kStackedStageCap = 200;
    static constexpr double kTitleFontSize = 20;
    static constexpr double kMessageFontSize = 13;
    static constexpr double kMessageOpacity = 0.85;
    static constexpr double kTextSpacing = 10;
    static constexpr double kActionsTopPadding = 8;

    // Takes the actions widget over (a ToloButtonPair or a single button).
    ToloStatePanel(ToloState state, double height, ToloLayout layout, double textWidth, const QString& title,
                   const QString& message, QWidget* actions, QWidget* parent = nullptr);
    ToloStatePanel(ToloState state, double height, ToloLayout layout, double textWidth, const QString& title,
                   const QString& message, QWidget* actions, ToloStage::Services services,
                   QWidget* parent = nullptr);

    void setAppearance(Appearance* appearance);
    void setMessage(const QString& message);
    // Replaces the actions widget (the old one is deleted).
    void setActions(QWidget* actions);

    // Whether a panel this wide puts stage and texts in a row (the layout allowing).
    static bool isWide(double width) { return width >= kWideFrom; }
    // The stage's height beside the texts in a panel this wide: it grows with the
    // width by the picture's aspect ratio (0.85 when the picture is missing) up
    // to the panel's height.
    double sideStageHeight(double width) const;
    // The stage's height above the texts in a panel this high.
    double stackedStageHeight(double panelHeight) const;
    // True while stage and texts sit side by side.
    bool isRow() const;

    ToloStage* stage() const { return m_stage; }
    BalancedText* titleText() const { return m_title; }
    BalancedText* messageText() const { return m_message; }
    QWidget* actions() const { return m_actions; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void applyColours();

    ToloState m_state;
    double m_height;
    ToloLayout m_layout;
    double m_textWidth;
    ToloStage::Services m_services;
    ToloStage* m_stage = nullptr;
    BalancedText* m_title = nullptr;
    BalancedText* m_message = nullptr;
    QPointer<QWidget> m_actions;
    AppearanceFollower m_appearance{this};
    QMetaObject::Connection m_appearanceChanges;
};

}  // namespace glimra
