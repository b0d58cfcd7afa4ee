#pragma once
// The program's widget style: the platform's own, except that the standard
// icons Qt reads from its picture files while a window is built (the menu
// bar's and tool bars' overflow buttons) are read only once they are first
// drawn. Reading one by name makes Qt try every image format plugin on it,
// which loaded nine plugins and their libraries into every launch.

#include <QProxyStyle>

namespace glimra {

class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    ProgramStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace glimra
