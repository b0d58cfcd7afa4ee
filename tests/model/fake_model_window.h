#pragma once
// A window for a model under test: its state is set by the test, and every
// request of the model is recorded.

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

#include "model/model_window.h"

namespace glimra::test {

class FakeModelWindow : public ModelWindow {
public:
    bool minimized = false;
    bool fullScreen = false;

    int fullScreenToggles = 0;
    int textEditingEnded = 0;
    QStringList askedAbout;
    std::function<void(UnsavedEditsAnswer)> pendingAnswer;
    int closeRequests = 0;
    int focusCaptures = 0;
    int focusReturns = 0;
    // Whether the remembered control can take the keyboard back.
    bool focusCanReturn = true;
    int viewerFocused = 0;
    int cropFocusCaptures = 0;
    int cropFocusRestores = 0;
    bool titleBarName = true;
    // The extension question: each (old, new) asked, answered at once with useNewExtension.
    QList<QPair<QString, QString>> extensionQuestions;
    bool useNewExtension = false;
    QStringList sharedPaths;
    // A window-modal question or panel is up.
    bool sheet = false;
    // The save panels asked for; the newest one's answer waits for the test.
    QList<SaveLocationRequest> saveLocationRequests;
    SaveLocationAnswer pendingSaveLocation;

    bool windowMinimized() const override { return minimized; }
    bool showsSheet() const override { return sheet; }
    bool windowFullScreen() const override { return fullScreen; }
    void toggleFullScreen() override {
        fullScreenToggles += 1;
        fullScreen = !fullScreen;
    }
    void endTextEditing() override { textEditingEnded += 1; }
    void captureKeyboardFocus() override { focusCaptures += 1; }
    bool returnKeyboardFocus() override {
        focusReturns += 1;
        return focusCanReturn;
    }
    void focusViewer() override { viewerFocused += 1; }
    void captureCropFocus() override { cropFocusCaptures += 1; }
    void restoreCropFocus() override { cropFocusRestores += 1; }
    void askToSaveEdits(const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer) override {
        askedAbout.append(fileName);
        pendingAnswer = std::move(answer);
    }
    void chooseSaveLocation(const SaveLocationRequest& request, SaveLocationAnswer answer) override {
        saveLocationRequests.append(request);
        pendingSaveLocation = std::move(answer);
    }
    void closeWindow() override { closeRequests += 1; }
    bool showsTitleBarName() const override { return titleBarName; }
    void askToChangeExtension(const QString& oldExtension, const QString& newExtension,
                              std::function<void(bool)> answer) override {
        extensionQuestions.append({oldExtension, newExtension});
        answer(useNewExtension);
    }
    void showShareMenu(const QString& path) override { sharedPaths.append(path); }
};

}  // namespace glimra::test
