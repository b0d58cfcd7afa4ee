#pragma once
// The bar at the bottom of the window while markup is in progress: a glass
// capsule with the tools, the colours, the line width and Undo and Redo, and
// beside it Cancel, the save button (a copy, or the original replaced when the
// user prefers that and it can be done) and a menu with the other kind of save.
//
// The bar changes the markup session itself and asks for everything else
// through its signals; the viewer connects them to its model and keeps the save
// state current.

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <array>

#include "edit/markup_session.h"
#include "edit/views/edit_save_state.h"

class QShortcut;

namespace glimra {

class Appearance;
class DialogButton;
class EditBarButton;
class GlassSurface;
class Preferences;

class MarkupBar : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { row, column };

    static constexpr int kRowSpacing = 12;
    static constexpr int kColumnSpacing = 8;
    static constexpr int kPanelSpacing = 12;
    static constexpr int kPanelHorizontalPadding = 14;
    static constexpr int kPanelVerticalPadding = 6;
    static constexpr int kToolSpacing = 6;
    static constexpr int kColourGroupSpacing = 10;
    static constexpr int kColourSpacing = 6;
    static constexpr int kUndoSpacing = 4;
    static constexpr int kActionsSpacing = 8;
    static constexpr int kButtonSide = 24;
    static constexpr qreal kSymbolSize = 13;
    static constexpr int kSwatchSide = 14;
    static constexpr qreal kSwatchBorderWidth = 0.5;
    static constexpr qreal kSwatchBorderOpacity = 0.25;
    static constexpr int kDividerHeight = 18;
    static constexpr int kMenuButtonSide = 32;
    static constexpr int kSegmentFontSize = 12;
    static constexpr int kSegmentPadding = 8;
    static constexpr int kSegmentHeight = 22;
    static constexpr int kMenuGap = 4;

    MarkupBar(MarkupSession* session, Preferences& preferences, QWidget* parent = nullptr);

    MarkupSession* session() const { return m_session; }
    void setSession(MarkupSession* session);
    EditSaveState saveState() const { return m_state; }
    void setSaveState(const EditSaveState& state);
    void setAppearance(Appearance* appearance);

    bool replaceMode() const;

    Arrangement arrangementFor(int width) const;
    QSize sizeForWidth(int width) const;
    Arrangement arrangement() const { return m_arrangement; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return sizeForWidth(width).height(); }
    QSize sizeHint() const override;

    // The main save button's action, and the menu's: a save of the session's
    // marks over the whole photo.
    void primarySave();
    void save(bool replace);
    void cancel();

    // The one item of the save menu: the kind of save the main button does not do.
    QMenu* makeSaveMenu();
    QMenu* shownSaveMenu() const { return m_shownMenu; }

    EditBarButton* toolButton(MarkTool tool) const;
    EditBarButton* colourButton(MarkColour colour) const;
    EditBarButton* widthButton(MarkWidth width) const;
    QWidget* widthPicker() const { return m_widthPicker; }
    EditBarButton* undoButton() const { return m_undo; }
    EditBarButton* redoButton() const { return m_redo; }
    DialogButton* cancelButton() const { return m_cancel; }
    DialogButton* saveButton() const { return m_save; }
    EditBarButton* menuButton() const { return m_menuButton; }
    GlassSurface* controlsPanel() const { return m_panel; }
    QWidget* actionsGroup() const { return m_actions; }

signals:
    // Ask before throwing marks away (the model's discard question).
    void cancelRequested();
    // Save the session's marks over the whole photo, as a copy or in place of
    // the original (the model asks before replacing).
    void saveRequested(bool replace);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void arrange();
    void popSaveMenu();

    QPointer<MarkupSession> m_session;
    Preferences& m_preferences;
    EditSaveState m_state;
    GlassSurface* m_panel;
    std::array<EditBarButton*, kAllMarkTools.size()> m_tools{};
    std::array<EditBarButton*, kAllMarkColours.size()> m_colours{};
    std::array<EditBarButton*, kAllMarkWidths.size()> m_widths{};
    QWidget* m_widthPicker;
    EditBarButton* m_undo;
    EditBarButton* m_redo;
    QWidget* m_actions;
    DialogButton* m_cancel;
    DialogButton* m_save;
    EditBarButton* m_menuButton;
    QShortcut* m_returnShortcut;
    QShortcut* m_enterShortcut;
    QShortcut* m_escapeShortcut;
    QList<QMetaObject::Connection> m_connections;
    Arrangement m_arrangement = Arrangement::row;
    QPointer<QMenu> m_shownMenu;
};

}  // namespace glimra
