#pragma once
// What the content area shows when the folder has files but the search
// matches none of them: a magnifier, "No results" and a line that repeats the
// search, centred in the area.

#include <QWidget>

#include "ui/shared/appearance_follower.h"

namespace glimra {

class NoResultsView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSymbolSize = 40;
    static constexpr int kTitleFontSize = 17;
    static constexpr int kMessageFontSize = 13;
    static constexpr double kSecondaryOpacity = 0.75;
    static constexpr int kSpacing = 8;
    static constexpr int kPadding = 40;

    explicit NoResultsView(Appearance* appearance, QWidget* parent = nullptr);

    // The text searched for, as typed.
    void setSearchText(const QString& text);

    static QString title();
    QString message() const;

    // Where the three parts are drawn, in the view's coordinates (tests, and
    // the layout of the paint itself).
    struct Layout {
        QRectF symbol;
        QRectF title;
        QRectF message;
    };
    Layout layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    QFont messageFont() const;

    AppearanceFollower m_appearance;
    QString m_searchText;
};

}  // namespace glimra
