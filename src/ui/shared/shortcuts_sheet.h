#pragma once
// The Keyboard Shortcuts sheet: the title, the shortcut table's rows by group
// in two columns (Browse, View and Slideshow on the left; Edit and File on the
// right), each row's description with its keys right-aligned, and "Done",
// which Escape presses too. 600 wide; as tall as its rows up to the larger of
// maxHeight and 240, the rows scrolling beyond that.

#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;

namespace glimra {

class ShortcutsSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kMinimumCap = 240;
    static constexpr int kColumnWidth = 260;
    static constexpr int kColumnSpacing = 28;
    static constexpr int kSectionSpacing = 6;
    static constexpr int kStackSpacing = 6;
    static constexpr int kHorizontalPadding = 16;
    static constexpr int kVerticalPadding = 12;
    static constexpr int kMinimumKeyGap = 16;

    ShortcutsSheet(double maxHeight, std::function<void()> close, QWidget* parent = nullptr);

    // The most height the sheet takes.
    int heightCap() const;
    QPushButton* doneButton() const { return m_done; }
    QScrollArea* body() const { return m_body; }

private:
    double m_maxHeight;
    QPushButton* m_done;
    QScrollArea* m_body;
};

}  // namespace glimra
