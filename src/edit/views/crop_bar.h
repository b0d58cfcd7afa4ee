#pragma once
// The bar at the bottom of the window while a crop is in progress. On the left
// a glass capsule with the aspect presets and the orientation button; on the
// right Cancel and the save control: the main save button (a copy, or the
// original replaced when the user prefers that and it can be done) and an
// arrow that opens a menu with both kinds of save.
//
// The bar changes the crop session itself and asks for everything else through
// its signals; the viewer connects them to its model and keeps the save state
// current.

#include <QMenu>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include "edit/crop_session.h"
#include "edit/views/edit_save_state.h"
#include "ui/shared/appearance_follower.h"

class QShortcut;

namespace glimra {

class CropRatioStrip;
class EditBarButton;
class GlassSurface;
class Preferences;

class CropBar : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement {
        // The presets, then the actions, 12 points apart.
        row,
        // The presets above the actions.
        column,
        // A row whose preset strip scrolls inside 230 points.
        scrollingRow,
        // Narrower still: the scrolling strip above the actions, so no control
        // is cut off by the window's edges.
        scrollingColumn,
    };

    static constexpr int kGroupSpacing = 12;
    static constexpr int kRatioGroupSpacing = 4;
    static constexpr int kRatioGroupHorizontalPadding = 4;
    static constexpr int kRatioGroupVerticalPadding = 2;
    static constexpr int kRatioGroupHeight = 28;
    static constexpr int kOrientationSide = 24;
    static constexpr qreal kOrientationSymbolSize = 13;
    static constexpr int kActionHeight = 30;
    static constexpr int kActionMinimumWidth = 64;
    static constexpr int kActionFontSize = 13;
    static constexpr int kCancelPadding = 18;
    static constexpr int kSaveLeadingPadding = 18;
    static constexpr int kSaveTrailingPadding = 14;
    static constexpr int kMenuArrowPadding = 11;
    static constexpr qreal kMenuArrowSymbolSize = 11;
    static constexpr int kDividerHeight = 16;
    static constexpr qreal kDividerOpacity = 0.4;
    static constexpr int kMenuGap = 4;

    CropBar(CropSession* session, Preferences& preferences, QWidget* parent = nullptr);

    CropSession* session() const { return m_session; }
    void setSession(CropSession* session);
    EditSaveState saveState() const { return m_state; }
    void setSaveState(const EditSaveState& state);
    void setAppearance(Appearance* appearance);

    // The stored preference asks to replace and the original can be replaced.
    bool replaceMode() const;

    // The arrangement that fits a width, and the bar's size in it.
    Arrangement arrangementFor(int width) const;
    QSize sizeForWidth(int width) const;
    Arrangement arrangement() const { return m_arrangement; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return sizeForWidth(width).height(); }
    QSize sizeHint() const override;

    // The main save button's action, and the menu's.
    void savePrimary();
    void saveCopy();
    void replaceOriginal();
    void cancelCrop();

    // A new save menu: "Save a Copy" and the replace item, enabled as the state
    // allows.
    QMenu* makeCropSaveMenu();
    // Each press of the menu arrow pops a new menu once.
    int menuRequests() const { return m_menuRequests; }
    QMenu* shownSaveMenu() const { return m_shownMenu; }

    CropRatioStrip* ratioStrip() const { return m_strip; }
    GlassSurface* ratioGroup() const { return m_ratioGroup; }
    EditBarButton* orientationButton() const { return m_orientation; }
    EditBarButton* cancelButton() const { return m_cancel; }
    EditBarButton* saveButton() const { return m_save; }
    EditBarButton* menuButton() const { return m_menuArrow; }
    QWidget* actionsGroup() const { return m_actions; }

signals:
    void saveCopyRequested(const QRectF& normalizedCrop);
    // The model asks "Replace the original?" before it replaces anything.
    void replaceOriginalRequested(const QRectF& normalizedCrop);
    // The crop is dropped without a question; the model gives the keyboard
    // focus back to where it was before the crop.
    void cancelRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class SaveControl;

    void refresh();
    void arrange();
    void popSaveMenu();
    QSize ratioGroupSize(bool scrolls) const;
    QSize actionsSize() const;

    QPointer<CropSession> m_session;
    Preferences& m_preferences;
    EditSaveState m_state;
    GlassSurface* m_ratioGroup;
    CropRatioStrip* m_strip;
    EditBarButton* m_orientation;
    QWidget* m_actions;
    EditBarButton* m_cancel;
    SaveControl* m_saveControl;
    EditBarButton* m_save;
    EditBarButton* m_menuArrow;
    QShortcut* m_returnShortcut;
    QShortcut* m_enterShortcut;
    QShortcut* m_escapeShortcut;
    QList<QMetaObject::Connection> m_connections;
    Arrangement m_arrangement = Arrangement::row;
    int m_menuRequests = 0;
    int m_lastMenuRequest = 0;
    QPointer<QMenu> m_shownMenu;
    AppearanceFollower m_appearance{this};
};

}  // namespace glimra
