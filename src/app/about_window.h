#pragma once
// The About window: the program's icon, name, version and build, the maker's
// site, the support mails and the legal pages. One window, made on first use
// and kept: closing it only hides it, and showing it again brings back the same
// window where it was. Its frame is remembered ("aboutWindowFrame").

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace glimra {

class FrostedWindowBackground;
class Preferences;
class UtilityWindow;

// The window's content over its frosted ground.
class AboutView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kIconSize = 88;

    // Following a link hands its address to openUrl (the desktop's browser or
    // mail program by default).
    explicit AboutView(std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    FrostedWindowBackground* background() const { return m_background; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FrostedWindowBackground* m_background;
};

struct AboutWindowServices {
    // Keeps the frame ("aboutWindowFrame") and gives the "translucentWindow" setting.
    Preferences* preferences = nullptr;
    std::function<void(const QUrl&)> openUrl;

    static AboutWindowServices standard();
};

class AboutWindow {
public:
    // Without a content the window is this large.
    static constexpr int kFallbackWidth = 300;
    static constexpr int kFallbackHeight = 320;

    // Makes the window when it does not exist yet (placed from its stored frame on
    // the screen of `reference`), then brings it to the front.
    static UtilityWindow* show(QWidget* reference = nullptr, AboutWindowServices services = AboutWindowServices::standard());
    // The window once made.
    static UtilityWindow* window();
};

// The About item of the menus.
inline void showAboutWindow(QWidget* reference = nullptr) { AboutWindow::show(reference); }

}  // namespace glimra
