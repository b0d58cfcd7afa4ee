#pragma once
// Two capsule buttons side by side when there is room, else stacked (secondary
// above primary); both take the width of the wider title so they match in
// either arrangement.

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace glimra {

class ToloButtonPair : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowSpacing = 12;
    static constexpr int kColumnSpacing = 10;

    // Takes both buttons over; capsule buttons (ToloButton) get the shared width.
    ToloButtonPair(const QString& secondaryTitle, const QString& primaryTitle, QAbstractButton* secondary,
                   QAbstractButton* primary, QWidget* parent = nullptr);

    // max(120, 40 + the wider title measured in the capsule's font, rounded up).
    static int sharedWidth(const QString& secondaryTitle, const QString& primaryTitle);

    QAbstractButton* secondary() const { return m_secondary; }
    QAbstractButton* primary() const { return m_primary; }
    // True while the two sit side by side.
    bool isRow() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize buttonSize(QAbstractButton* button) const;
    QSize rowSize() const;
    QSize columnSize() const;
    void arrange();

    QPointer<QAbstractButton> m_secondary;
    QPointer<QAbstractButton> m_primary;
    int m_width;
    bool m_row = true;
};

}  // namespace glimra
