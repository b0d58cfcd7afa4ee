#pragma once
// The in-window question whether Glimra should open a photo format by default:
// "Open JPEG files with Glimra?" with "Don't Ask Again", "Not Now" and "Make
// Default" (the default button). The bar only asks; the viewer window shows it
// in its top slot while the window's model offers a format (and no update bar
// is up), and connects the three answers to the model:
//   yes          -> acceptDefaultOffer
//   notNow       -> decline the offer (clear it)
//   dontAskAgain -> clear it and record "never again"
// Each answer takes the offer away, so the bar goes with any of them.

#include "settings/default_offer_format.h"
#include "settings/views/hanging_bar.h"

namespace glimra {

class BarHeading;
class BarLinkButton;
class BarPushButton;

class DefaultOfferBar : public HangingBar {
    Q_OBJECT
public:
    static constexpr int kLinkFontSize = 11;

    DefaultOfferBar(DefaultOfferFormat format, Appearance* appearance, QWidget* parent = nullptr);

    DefaultOfferFormat format() const { return m_format; }
    // "Open " + the format's label + " files with Glimra?"
    static QString question(DefaultOfferFormat format);

    BarHeading* questionLabel() const { return m_question; }
    BarLinkButton* dontAskAgainButton() const { return m_dontAskAgain; }
    BarPushButton* notNowButton() const { return m_notNow; }
    BarPushButton* makeDefaultButton() const { return m_makeDefault; }
    BarControl* defaultButton() const override;

signals:
    void yes();
    void notNow();
    void dontAskAgain();

private:
    DefaultOfferFormat m_format;
    BarHeading* m_question;
    BarLinkButton* m_dontAskAgain;
    BarPushButton* m_notNow;
    BarPushButton* m_makeDefault;
};

}  // namespace glimra
