#pragma once
// The folder search field at the trailing edge of the window's top bar: every
// change of its text filters the folder's list through the model, the number of
// matches shows over its trailing end (and is its accessible value), and the
// model pulls the keyboard into it (Find) or pushes it out through two counters.
// While typing: Return and Down go back to the photo, Escape first clears the
// query and then leaves, Tab and Shift+Tab walk on to the window's stops (the
// crop handles first while cropping).

#include <QLineEdit>

#include <functional>
#include <optional>

class QLabel;

namespace glimra {

class ViewerModel;

// "No results", "1 result", "12 results"; none for a query that is empty once
// spaces and tabs are trimmed.
std::optional<QString> resultCountText(int count, const QString& query);

class FolderSearchField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kHeight = 28;
    static constexpr int kCountPointSize = 12;
    static constexpr double kCountOpacity = 0.75;
    static constexpr int kCountTrailingPadding = 28;

    // focusCropStop moves the keyboard to a crop handle stop of the window
    // (0 the first, 7 the last); true when it did.
    using CropStopFocus = std::function<bool(int index, QWidget* window)>;
    static constexpr int kFirstCropStop = 0;
    static constexpr int kLastCropStop = 7;

    FolderSearchField(ViewerModel* model, CropStopFocus focusCropStop, QWidget* parent = nullptr);

    // The count shown over the field, if any.
    std::optional<QString> countText() const;
    // The button that empties the field, shown while it holds text.
    QAction* clearAction() const { return m_clear; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followModel();
    // The magnifier in the field's text colour, light or dark with the palette.
    void applySymbolColour();
    void refreshCount();
    void placeCount();
    void takeFocusRequest();
    void takeFocusReturn();
    // Tab in the field; true when it moved the keyboard somewhere.
    bool tabbed(bool backward);

    ViewerModel* m_model;
    CropStopFocus m_focusCropStop;
    QLabel* m_count;
    QAction* m_symbol = nullptr;
    // Shown while the field holds text; empties it.
    QAction* m_clear = nullptr;
    int m_seenRequests;
    int m_seenReturns;
};

}  // namespace glimra
