#pragma once
// The window's own top bar (the native title bar keeps only the window title):
// the current file's name at the leading edge, where the in-place rename field
// takes its place while a rename runs there; the photo commands in the middle;
// the folder search field at the trailing edge. Narrow windows move the
// commands to the trailing side and fold Copy, Share, Info, Show in Folder and
// Move to Bin into one More menu (the view decides, with hysteresis). Every
// button shows its enabled state, its help with the shortcut, and the focus
// ring while its keyboard stop is the model's focused tool. The bar keeps no
// state of its own: refresh() rebuilds it from the model and the view.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "model/hover_tool.h"
#include "ui/viewer/folder_search_field.h"

class QMenu;

namespace glimra {

class FileNameLabel;
class ToolbarButton;
class ViewerModel;
class ViewerView;

class ViewerToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kEdgeMargin = 10;
    static constexpr int kButtonSpacing = 2;
    static constexpr int kGroupSpacing = 12;
    static constexpr int kSearchWidth = 240;
    static constexpr int kCollapsedSearchWidth = 200;
    static constexpr int kNameGap = 12;
    static constexpr int kMinimumHintWidth = 200;

    ViewerToolbar(ViewerView* view, FolderSearchField::CropStopFocus focusCropStop, QWidget* parent = nullptr);

    // Rebuilds the bar from the model and the view state.
    void refresh();

    // The in-place rename field of the top bar; it shows in the name's place
    // while the model's rename runs on the title-bar surface.
    void setRenameField(QWidget* field);
    QWidget* renameField() const { return m_renameField; }

    // The More menu as it would open now (its items rebuilt from the model).
    QMenu* moreMenu();
    FileNameLabel* nameLabel() const { return m_name; }
    FolderSearchField* searchField() const { return m_search; }
    ToolbarButton* button(HoverTool tool) const;
    ToolbarButton* moreButton() const { return m_more; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ToolbarButton* makeButton(HoverTool tool, const QString& symbol);
    void refreshButtons();
    void layoutItems();
    void showMoreMenu();
    QString infoTitle() const;

    ViewerView* m_view;
    ViewerModel* m_model;
    FileNameLabel* m_name;
    QPointer<QWidget> m_renameField;
    std::array<ToolbarButton*, 9> m_buttons{};
    ToolbarButton* m_more;
    QMenu* m_moreMenu;
    FolderSearchField* m_search;
};

}  // namespace glimra
