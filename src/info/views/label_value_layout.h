#pragma once
// A label and its value on one line when both fit (the label at the left, the
// value against the right edge, both centred vertically), else the value
// wrapped below the label. With fewer than two items it takes no room.

#include <QLayout>
#include <QList>

namespace glimra {

class LabelValueLayout : public QLayout {
public:
    // The info panel's rows use these.
    static constexpr int kSpacing = 16;
    static constexpr int kMinHeight = 37;
    static constexpr int kWrappedPadding = 10;
    static constexpr int kWrappedGap = 8;

    explicit LabelValueLayout(QWidget* parent = nullptr) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~LabelValueLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // Whether a row this wide puts label and value on one line.
    bool fitsOnOneLine(int width) const;

private:
    QList<QLayoutItem*> m_items;
};

}  // namespace glimra
