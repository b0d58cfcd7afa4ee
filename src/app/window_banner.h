#pragma once
// The bar hung from the top of a viewer window: the update bar while the shared
// update object offers a version, else the default-app offer bar while the
// window's model offers a format, else nothing. Either goes the moment what it
// shows is cleared, and the offer bar comes back by itself when the update bar
// is skipped while the model still offers a format.

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include "settings/default_offer_format.h"

namespace glimra {

class Appearance;
class Preferences;
class Updates;
class ViewerModel;
class ViewerView;

// "Make Default": clears the offer (the bar goes), asks the desktop to make the
// program the default for the format and, once it is, records the acceptance
// and says "Glimra now opens JPEG files". A failed switch is silent.
void acceptDefaultOffer(ViewerModel& model);

struct WindowBannerServices {
    // None: no update bar.
    Updates* updates = nullptr;
    Preferences* preferences = nullptr;
    Appearance* appearance = nullptr;
    std::function<void(ViewerModel&)> acceptDefaultOffer;

    static WindowBannerServices standard();
};

class WindowBanner : public QObject {
    Q_OBJECT
public:
    WindowBanner(ViewerView* view, ViewerModel* model, WindowBannerServices services);

    enum class Kind { none, update, offer };
    Kind kind() const { return m_kind; }
    // Shows the bar that should show now (nothing changes when it already does).
    void refresh();
    // Presses the shown bar's default button (Update, Make Default) when what
    // it does can run now; true when it did.
    bool pressDefault();

private:
    QWidget* makeUpdateBar();
    QWidget* makeOfferBar(DefaultOfferFormat format);

    QPointer<ViewerView> m_view;
    QPointer<ViewerModel> m_model;
    WindowBannerServices m_services;
    Kind m_kind = Kind::none;
    std::optional<DefaultOfferFormat> m_format;
};

}  // namespace glimra
