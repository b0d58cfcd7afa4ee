/*
 * Picks the one bar a viewer view carries, builds it and carries out its offer buttons. Signals
 * from the update object and the model lead to refresh(), which works out the bar that should show
 * and hands the view a new widget only when that differs from the one shown. The offer buttons
 * never remove their bar themselves: they clear the model's offer, and the change signal brings
 * refresh() round again. Making the default ends in a callback that may come after the model has
 * gone.
 */
#include "app/window_banner.h"

#include "model/viewer_model.h"
#include "platform/announcer.h"
#include "platform/appearance.h"
#include "platform/preferences.h"
#include "settings/default_offer_record.h"
#include "settings/default_viewer.h"
#include "settings/updates.h"
#include "settings/views/bar_link_button.h"
#include "settings/views/bar_push_button.h"
#include "settings/views/default_offer_bar.h"
#include "settings/views/update_bar.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {

namespace {

const QString kFailureSymbol = QStringLiteral("exclamationmark.triangle.fill");

}  // namespace

void acceptDefaultOffer(ViewerModel& model) {
    const std::optional<DefaultOfferFormat> format = model.defaultOffer();
    if (!format) return;
    // Cleared before the desktop is asked, so a second press meanwhile finds no offer and stops at
    // the check above. The format was copied out first and stays usable.
    model.setDefaultOffer(std::nullopt);
    QPointer<ViewerModel> weak(&model);
    const ContentType type = contentType(*format);
    DefaultViewer().makeDefault(type, &model, [weak, format = *format, type](bool) {
        // Whatever the desktop reported, the registry itself says whether it worked.
        if (!weak) return;
        // Failure leaves before the acceptance is recorded, so preferences only note a switch that
        // took effect.
        if (!DefaultViewer().isDefault(type)) {
            weak->showToast(QStringLiteral("Glimra couldn\u2019t become the default for ") + label(format) +
                                QStringLiteral(" files"),
                            kFailureSymbol, true);
            return;
        }
        recordOfferAccepted(format, *weak->services().preferences);
        const QString text = QStringLiteral("Glimra now opens ") + label(format) + QStringLiteral(" files");
        announce(text);
        weak->showToast(text, QStringLiteral("checkmark.circle.fill"));
    });
}

WindowBannerServices WindowBannerServices::standard() {
    WindowBannerServices services;
    services.updates = &Updates::shared();
    services.preferences = &Preferences::shared();
    services.appearance = &sharedAppearance();
    services.acceptDefaultOffer = glimra::acceptDefaultOffer;
    return services;
}

WindowBanner::WindowBanner(ViewerView* view, ViewerModel* model, WindowBannerServices services)
    : QObject(view), m_view(view), m_model(model), m_services(std::move(services)) {
    // Without an update object, refresh() runs on offer changes alone. The direct call below is
    // needed because the signals only tell of later changes, not of an offer already there.
    if (m_services.updates) connect(m_services.updates, &Updates::barChanged, this, &WindowBanner::refresh);
    connect(model, &ViewerModel::defaultOfferChanged, this, &WindowBanner::refresh);
    refresh();
}

void WindowBanner::refresh() {
    if (!m_view || !m_model) return;
    const bool update = m_services.updates && m_services.updates->bar().version.has_value();
    const std::optional<DefaultOfferFormat> offer = m_model->defaultOffer();
    // An update outranks an offer. With both present the kind is update and m_format is empty;
    // once the version clears, the same offer yields Kind::offer and its bar is built anew.
    const Kind kind = update ? Kind::update : offer ? Kind::offer : Kind::none;
    // An update bar is kept even if the version changes, but an offer bar is rebuilt for another
    // format, since its format is fixed when it is made.
    if (kind == m_kind && (kind != Kind::offer || offer == m_format)) return;
    // Stored before the view is touched, so a refresh() set off by setBanner() finds nothing to
    // change.
    m_kind = kind;
    m_format = kind == Kind::offer ? offer : std::nullopt;
    switch (kind) {
        case Kind::none: m_view->setBanner(nullptr); break;
        case Kind::update: m_view->setBanner(makeUpdateBar()); break;
        case Kind::offer: m_view->setBanner(makeOfferBar(*offer)); break;
    }
}

bool WindowBanner::pressDefault() {
    if (!m_view || !m_model) return false;
    auto* bar = qobject_cast<HangingBar*>(m_view->banner());
    if (!bar) return false;
    // Only the offer is held to a model command here; for the update bar, activateDefault() alone
    // decides.
    if (m_kind == Kind::offer && !m_model->canRun(Command::acceptDefaultOffer)) return false;
    return bar->activateDefault();
}

QWidget* WindowBanner::makeUpdateBar() {
    auto* bar = new UpdateBar(m_services.appearance);
    bindUpdateBar(*bar, *m_services.updates);
    // The keyboard walk over the window's stops draws its ring in the bar.
    const auto follow = [bar, model = m_model] {
        if (model) bar->setFocusedTool(model->focusedTool());
    };
    // The bar is the connection's context, so the link ends with the bar and the captured pointer
    // is never used after it.
    connect(m_model, &ViewerModel::focusedToolChanged, bar, follow);
    follow();
    return bar;
}

QWidget* WindowBanner::makeOfferBar(DefaultOfferFormat format) {
    auto* bar = new DefaultOfferBar(format, m_services.appearance);
    // Its buttons are the window's commands: none answers behind a question.
    const auto follow = [bar, model = m_model] {
        if (!model) return;
        bar->makeDefaultButton()->setEnabled(model->commandState(Command::acceptDefaultOffer).enabled);
        // Both refusing buttons hang on the same command, so they are enabled and disabled
        // together.
        const bool decline = model->commandState(Command::declineDefaultOffer).enabled;
        bar->notNowButton()->setEnabled(decline);
        bar->dontAskAgainButton()->setEnabled(decline);
    };
    connect(m_model, &ViewerModel::commandStatesChanged, bar, follow);
    follow();
    connect(bar, &DefaultOfferBar::yes, this, [this] {
        if (m_model && m_model->canRun(Command::acceptDefaultOffer) && m_services.acceptDefaultOffer)
            m_services.acceptDefaultOffer(*m_model);
    });
    // Only clears the offer; nothing goes into preferences, unlike the handler below.
    connect(bar, &DefaultOfferBar::notNow, this, [this] {
        if (m_model && m_model->canRun(Command::declineDefaultOffer)) m_model->setDefaultOffer(std::nullopt);
    });
    connect(bar, &DefaultOfferBar::dontAskAgain, this, [this] {
        if (!m_model || !m_model->defaultOffer() || !m_model->canRun(Command::declineDefaultOffer)) return;
        // Copied before the offer is cleared, because the record still needs the format
        // afterwards.
        const DefaultOfferFormat offered = *m_model->defaultOffer();
        m_model->setDefaultOffer(std::nullopt);
        if (m_services.preferences) recordOfferNeverAgain(offered, *m_services.preferences);
    });
    return bar;
}

}  // namespace glimra
