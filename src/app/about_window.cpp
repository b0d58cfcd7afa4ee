/*
 * Builds the About window on the first show() and brings the same one back later. The first call
 * makes the window, puts an AboutView in it, ties the view's background to the translucency
 * setting, fixes the size and places the window from its stored frame. Later calls find g_window
 * set and go straight to showing it, so the services and reference they pass are not used. A
 * clicked link runs the openUrl function that show() handed to the view.
 */
#include "app/about_window.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/help_links.h"
#include "platform/preferences.h"
#include "platform/text_helpers.h"
#include "ui/shared/application_icon.h"
#include "ui/shared/frosted_window_background.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/utility_window.h"
#include "ui/shared/window_placement.h"

namespace glimra {

namespace {

constexpr int kSpacing = 8;
constexpr int kSideMargin = 24;
constexpr int kBottomMargin = 20;
constexpr int kIconTopPadding = 8;
constexpr int kLinkSpacing = 6;
constexpr int kLinksTopPadding = 10;
constexpr int kFooterTopPadding = 4;
constexpr int kTitleFontSize = 17;
constexpr int kBodyFontSize = 13;
constexpr int kFootnoteFontSize = 11;
const QString kFooterSeparator = QStringLiteral(" \u00b7 ");

// Becomes null by itself if the window is destroyed; window() then returns null and the next
// show() builds a new one.
QPointer<UtilityWindow> g_window;

QFont fontOf(int pixelSize, bool bold = false) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel* textLabel(const QString& text, int pixelSize, bool bold = false) {
    auto* label = new QLabel(text);
    label->setFont(fontOf(pixelSize, bold));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A link: flat text in the accent colour that hands its address on when clicked
// or pressed with the keyboard.
QPushButton* linkButton(const QString& title, const QUrl& url, int pixelSize,
                        const std::function<void(const QUrl&)>& openUrl) {
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setFont(fontOf(pixelSize));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(url.toString());
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; color: %1; }")
                              .arg(SystemColours::accent().name()));
    // The address and the function are captured by copy, because both parameters are references
    // that may not outlive this call.
    QObject::connect(button, &QPushButton::clicked, button, [url, openUrl] { openUrl(url); });
    return button;
}

}  // namespace

AboutView::AboutView(std::function<void(const QUrl&)> openUrl, QWidget* parent)
    : QWidget(parent), m_background(new FrostedWindowBackground(0.0, this)) {
    setFixedWidth(kWidth);
    // The background is in no layout: it stays below its siblings and gets its size from
    // resizeEvent().
    m_background->lower();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(kSideMargin, kIconTopPadding, kSideMargin, kBottomMargin);
    layout->setAlignment(Qt::AlignHCenter);

    auto* icon = new QLabel;
    icon->setFixedSize(kIconSize, kIconSize);
    const qreal ratio = devicePixelRatioF();
    // Asks for physical pixels, rounded up so the picture is not too small: 88 at a ratio of 1.25
    // gives 110, and at 1.1 it gives 97 (from 96.8).
    QImage picture = applicationIconPicture(int(std::ceil(kIconSize * ratio)));
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(QPixmap::fromImage(picture));
    // Fits a rounded-up picture to the label: 97 pixels at a ratio of 1.1 measure about 88.2,
    // slightly more than the 88 of the label.
    icon->setScaledContents(true);
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    layout->addWidget(textLabel(QStringLiteral("Glimra"), kTitleFontSize, true));
    layout->addWidget(textLabel(versionString(), kBodyFontSize));
    // Without a build line no label is added, so no empty row or extra spacing appears.
    if (const std::optional<QString> build = buildLine()) layout->addWidget(textLabel(*build, kFootnoteFontSize));

    auto* links = new QVBoxLayout;
    links->setSpacing(kLinkSpacing);
    // The outer layout already puts kSpacing above this block, so only the difference is added: 10
    // - 8 = 2, for a gap of 10 in all.
    links->setContentsMargins(0, kLinksTopPadding - kSpacing, 0, 0);
    const auto addLink = [&](const QString& title, const QUrl& url) {
        links->addWidget(linkButton(title, url, kBodyFontSize, openUrl), 0, Qt::AlignHCenter);
    };
    addLink(siteLinkTitle(siteURL()), siteURL());
    addLink(QStringLiteral("Contact Support"), supportMailURL(kSupportSubject));
    addLink(QStringLiteral("Report a Bug"), supportMailURL(kBugReportSubject));
    addLink(QStringLiteral("Request a Feature"), supportMailURL(kFeatureRequestSubject));
    layout->addLayout(links);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(0);
    // Unlike the links' margin, this one comes on top of the outer spacing: 8 + 4 = 12 above the
    // footer. The stretches on both sides keep the row centred.
    footer->setContentsMargins(0, kFooterTopPadding, 0, 0);
    footer->addStretch();
    footer->addWidget(linkButton(QStringLiteral("Privacy Policy"), privacyPageURL(), kFootnoteFontSize, openUrl));
    auto* separator = new QLabel(kFooterSeparator);
    separator->setFont(fontOf(kFootnoteFontSize));
    footer->addWidget(separator);
    footer->addWidget(linkButton(QStringLiteral("Terms of Use"), termsPageURL(), kFootnoteFontSize, openUrl));
    footer->addStretch();
    layout->addLayout(footer);

    layout->addWidget(textLabel(rightsNotice(), kFootnoteFontSize));
}

void AboutView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
}

AboutWindowServices AboutWindowServices::standard() {
    AboutWindowServices services;
    services.preferences = &Preferences::shared();
    services.openUrl = [](const QUrl& url) { openLink(url); };
    return services;
}

UtilityWindow* AboutWindow::window() { return g_window; }

UtilityWindow* AboutWindow::show(QWidget* reference, AboutWindowServices services) {
    if (!g_window) {
        auto* window = new UtilityWindow;
        g_window = window;
        window->setWindowTitle(QStringLiteral("About Glimra"));
        // Open or not, the About window never keeps the program running.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        // An empty openUrl falls back to the standard one, so the buttons have a function to call.
        auto* view = new AboutView(services.openUrl ? services.openUrl : AboutWindowServices::standard().openUrl);
        layout->addWidget(view);
        Preferences* preferences = services.preferences;
        if (preferences) {
            const auto follow = [preferences, background = view->background()] {
                background->setTranslucentSetting(preferences->value(prefs::translucentWindow));
            };
            // Applies the present setting at once; the registration on the next line covers later
            // changes.
            follow();
            preferences->onChange(prefs::translucentWindow, view, follow);
        }
        QSize fitting = window->sizeHint();
        // isEmpty() is true when either side is zero or less, so one missing dimension replaces
        // both.
        if (fitting.isEmpty()) fitting = QSize(kFallbackWidth, kFallbackHeight);
        window->setFixedSize(fitting);

        // Without preferences there is no stored frame to pass, and the frame is not remembered
        // below either.
        restoreWindowFrame(window, preferences ? preferences->stored(prefs::aboutWindowFrame) : std::nullopt, reference,
                           fitting);
        if (preferences) {
            // Set up after the placement above, which therefore works from the frame stored
            // earlier. The callback holds the bare preferences pointer, so the preferences must
            // outlive the window.
            rememberWindowFrame(window,
                                [preferences](const QString& frame) { preferences->set(prefs::aboutWindowFrame, frame); });
        }
    }
    // From here on the steps run at each call, for a new window and for one that was hidden by
    // closing.
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    configureUtilityWindowButtons(g_window);
    return g_window;
}

}  // namespace glimra
