#pragma once
// The in-place rename field: a borderless line edit and a confirm button. It
// opens with the name's stem selected (the extension stays), submits on Return,
// on the button and when the user leaves it (click elsewhere, Tab), cancels on
// Escape, and shakes when the model refuses a name. A press on the button
// swallows the leaving that the press itself causes, so one click submits once.
// The text and every decision are the model's; the field only reports.

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace glimra {

class RenameField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 4;
    static constexpr int kButtonSide = 24;
    static constexpr qreal kSymbolPointSize = 18;
    static constexpr int kShakeMilliseconds = 300;
    // Offsets of the shake, in points, evenly over its time.
    static constexpr int kShakeOffsets[] = {-6, 6, -4, 4, 0};

    explicit RenameField(const QString& text, QWidget* parent = nullptr);

    // Called with the text after each edit, on submit and on cancel.
    std::function<void(const QString&)> onEdit;
    std::function<void()> onCommit;
    std::function<void()> onCancel;

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* confirmButton() const { return m_button; }
    // Replaces the text (another file is being renamed now) and selects its stem.
    void reseed(const QString& text);
    // One refusal: the field shakes once.
    void shake();
    int shakes() const { return m_shakes; }
    // The field is going: nothing it does from now on reaches the model.
    void detach();
    // The characters selected when the field opens: up to the last dot, or the
    // whole name when it has none or only a leading one.
    static int stemLength(const QString& text);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutParts();
    void selectStem();
    void commit();

    QLineEdit* m_edit;
    QToolButton* m_button;
    QVariantAnimation* m_shake;
    int m_shakeOffset = 0;
    int m_shakes = 0;
    bool m_skipNextEndEditing = false;
    bool m_detached = false;
};

}  // namespace glimra
