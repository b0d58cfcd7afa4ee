#pragma once
// One viewer window of the "main" scene: it owns its ViewerModel for its whole
// life, shows it through a RootView, and when first shown opens the URLs that
// were waiting for a new window.

#include <QMainWindow>
#include <QUuid>

#include <functional>

namespace glimra {

class RootView;
class ViewerModel;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumContentWidth = 680;
    static constexpr int kMinimumContentHeight = 500;

    // openWindow opens one more "main" window (the scene's open-window action);
    // the window registers it with the model's routing when it is first shown.
    explicit ViewerWindow(std::function<void()> openWindow, QWidget* parent = nullptr);
    ~ViewerWindow() override;

    ViewerModel* model() const { return m_model; }
    RootView* rootView() const { return m_root; }
    QUuid windowID() const { return m_windowID; }
    bool appeared() const { return m_appeared; }
    bool restoreDecided() const { return m_restoreDecided; }

    // The spare model if there is one, else a new one; waiting URLs make it
    // await its open.
    static ViewerModel* makeWindowModel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void viewerWindowAppeared();
    void restoreSavedWindows();

    std::function<void()> m_openWindow;
    ViewerModel* m_model;
    RootView* m_root;
    QUuid m_windowID = QUuid::createUuid();
    bool m_restoreDecided = false;
    bool m_appeared = false;
};

}  // namespace glimra
