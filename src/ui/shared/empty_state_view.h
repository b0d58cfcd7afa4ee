#pragma once
// What a window with nothing to show shows: a large rounded card with a dashed
// border that invites a drop, the mascot, a title and two lines of help, the
// Open button and up to four recent folders. While something is dragged over
// the window the card changes its title and hides the button and the list.
// Every size follows from the space the screen is given: wide from 849 pt,
// narrow below, where the recent rows are cut to what fits the height.

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

#include "media/recent_folders.h"
#include "ui/shared/appearance_follower.h"
#include "ui/shared/focus_ring.h"
#include "ui/shared/tolo_stage.h"

class QLabel;

namespace glimra {

class BalancedText;
class ToloButton;

// One recent folder: its name, and under it where it lies (or that it holds
// nothing to show, then dimmed and not clickable); the full path as its tooltip.
class RecentFolderRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 32;
    static constexpr int kPadding = 6;
    static constexpr int kSymbolSize = 16;
    static constexpr int kSpacing = 8;
    static constexpr int kNameSize = 13;
    static constexpr int kDetailSize = 11;
    static constexpr qreal kNameOpacity = 0.85;
    static constexpr qreal kNoPhotosNameOpacity = 0.4;
    static constexpr qreal kDetailOpacity = 0.75;
    static constexpr qreal kHoverOpacity = 0.08;
    static constexpr qreal kCornerRadius = 6;

    RecentFolderRow(const RecentFolder& entry, bool noPhotos, const QString& home, QWidget* parent = nullptr);

    void setTextColour(const QColor& colour);
    const RecentFolder& entry() const { return m_entry; }
    bool noPhotos() const { return m_noPhotos; }
    QString name() const { return m_name; }
    QString detail() const { return m_detail; }
    bool hovering() const { return m_hovering; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    RecentFolder m_entry;
    bool m_noPhotos;
    QString m_name;
    QString m_detail;
    QColor m_textColour = Qt::black;
    bool m_hovering = false;
};

class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWideFrom = 849;
    static constexpr int kMaxRows = 4;
    static constexpr double kWideCardWidth = 801;
    static constexpr double kWideCardHeight = 441;
    static constexpr double kNarrowMargin = 24;
    static constexpr double kNarrowCardHeight = 480;
    // Of the narrow card's height: each row, the header and its gaps, the gaps
    // between rows and everything else.
    static constexpr double kRowHeight = 32;
    static constexpr double kListHeader = 30;
    static constexpr double kRowGap = 4;
    static constexpr double kNarrowContent = 419;
    static constexpr double kWideStage = 385;
    static constexpr double kNarrowStage = 245;
    static constexpr double kWideSpacing = 36;
    static constexpr double kNarrowSpacing = 12;
    static constexpr double kWidePadding = 40;
    static constexpr double kNarrowPadding = 20;
    static constexpr double kWideTextWidth = 300;
    static constexpr double kNarrowTextWidth = 340;
    static constexpr double kColumnSpacing = 10;
    static constexpr double kHelpSpacing = 4;
    static constexpr double kOpenExtraSpace = 8;
    static constexpr double kHeaderWidth = 300;
    static constexpr double kHeaderGap = 2;
    static constexpr double kTitleSize = 20;
    static constexpr double kHelpSize = 13;
    static constexpr double kHeaderSize = 11;
    static constexpr double kHelpOpacity = 0.85;
    static constexpr double kHeaderOpacity = 0.75;
    static constexpr double kCornerRadius = 14;
    static constexpr double kTargetFillOpacity = 0.08;
    static constexpr double kBorderWidth = 2;
    static constexpr double kTargetBorderWidth = 2.5;
    static constexpr double kDashOn = 8;
    static constexpr double kDashOff = 6;
    static constexpr double kBorderOpacity = 0.55;
    static constexpr double kFocusRingOutset = 4;
    static constexpr double kBackdropFraction = 0.85;
    static constexpr int kTargetAnimationMs = 150;

    struct Services {
        ToloStage::Services stage;
        // The program's Open dialog.
        std::function<void()> showOpenPanel;
        // Opens a folder in this screen's window.
        std::function<void(const QString& path)> openFolder;
        // Probes the recent folders again; the rows follow the answers.
        std::function<void()> refreshRecents;
        // The user's home folder, for the short parent paths.
        QString home;
        static Services standard();
    };

    EmptyStateView(RecentFolders* recents, Appearance* appearance, Services services, QWidget* parent = nullptr);

    void setTargeted(bool targeted);
    bool isTargeted() const { return m_targeted; }
    void setEmptyFolderName(const std::optional<QString>& name);

    // ---- Geometry, from the screen's width and height ----

    static bool isWide(double width) { return width >= kWideFrom; }
    // Of `available` rows, how many the screen shows: all (at most four) when
    // wide; when narrow, the most that fit the height, possibly none.
    static int rowsShown(int available, double width, double height);
    // The card's size with that many rows.
    static QSizeF cardSize(double width, double height, int rows);

    QString title() const;
    QStringList helpLines() const;
    ToloButton* openButton() const { return m_open; }
    QList<RecentFolderRow*> rows() const { return m_rows; }
    QWidget* card() const;
    ToloStage* stage() const { return m_stage; }
    QLabel* recentHeader() const { return m_header; }
    // How far the drop look has come: 0 resting, 1 targeted.
    double targetProgress() const { return m_targetProgress; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Card;
    class Decoration;

    void rebuildRows();
    void rebuildBackdrop();
    void applyTexts();
    void applyColours();
    void arrange();
    void rowClicked(const RecentFolder& entry);

    QPointer<RecentFolders> m_recents;
    Services m_services;
    AppearanceFollower m_appearance{this};
    bool m_targeted = false;
    double m_targetProgress = 0;
    QVariantAnimation* m_targetAnimation = nullptr;
    std::optional<QString> m_emptyFolderName;

    QPointer<QWidget> m_backdrop;
    bool m_backdropDark = false;
    Card* m_card = nullptr;
    Decoration* m_decoration = nullptr;
    ToloStage* m_stage = nullptr;
    BalancedText* m_title = nullptr;
    QList<BalancedText*> m_help;
    ToloButton* m_open = nullptr;
    QLabel* m_header = nullptr;
    QList<RecentFolderRow*> m_rows;
};

}  // namespace glimra
