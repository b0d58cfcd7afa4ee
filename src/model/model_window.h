#pragma once
// What a viewer model knows of the window that shows it. The application's
// viewer window implements it; the model holds it only while the window lives
// and never sees a widget.

#include <QString>

#include <functional>
#include <optional>

namespace glimra {

// The three answers of the unsaved-edits question.
enum class UnsavedEditsAnswer { save, dontSave, cancel };

// A save panel for a copy put elsewhere (an edited copy, a clean copy).
struct SaveLocationRequest {
    // Shown above the panel's list; none when empty.
    QString message;
    QString proposedName;
    QString startFolder;
    // The one extension offered (without a dot); empty: any.
    QString extension;
};

// Answers the chosen path, or none when the panel was cancelled or went away.
using SaveLocationAnswer = std::function<void(std::optional<QString> path)>;

class ModelWindow {
public:
    virtual ~ModelWindow() = default;

    virtual bool windowMinimized() const = 0;
    virtual bool windowFullScreen() const = 0;
    // Enters full screen, or leaves it when the window is in it.
    virtual void toggleFullScreen() = 0;

    // Takes the keyboard focus out of a text field of the window (the search
    // field) and gives it to the window itself; any other focus stays.
    virtual void endTextEditing() = 0;

    // Remembers where the keyboard is now: the active window and its focused
    // control (a question is about to take it).
    virtual void captureKeyboardFocus() = 0;
    // Gives the keyboard back to the remembered control when it is still in its
    // window and that window is active again, and answers whether it did. The
    // memory is cleared either way.
    virtual bool returnKeyboardFocus() = 0;
    // Gives the keyboard to the viewer (the photo).
    virtual void focusViewer() = 0;

    // The same for a crop, which keeps a memory of its own: remembered when the
    // crop begins; when it ends the keyboard goes back there, else to the viewer.
    virtual void captureCropFocus() {}
    virtual void restoreCropFocus() {}

    // Asks Save, Don't Save or Cancel for unsaved edits of the named file, on
    // the window; the answer comes later.
    virtual void askToSaveEdits(const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer) = 0;
    // Asks where to save an edited copy, on the window; the answer comes later,
    // exactly once.
    virtual void chooseSaveLocation(const SaveLocationRequest& request, SaveLocationAnswer answer) = 0;
    // Closes the window; its close check runs again.
    virtual void closeWindow() = 0;

    // The window shows the file's name in its top row, where a rename started
    // from a key or a menu opens.
    virtual bool showsTitleBarName() const = 0;
    // Asks whether a rename may change the file's extension from oldExtension
    // to newExtension (without dots); answer(true) uses the new one.
    virtual void askToChangeExtension(const QString& oldExtension, const QString& newExtension,
                                      std::function<void(bool useNew)> answer) = 0;
    // Offers the file to the applications it can be shared with, in a menu.
    virtual void showShareMenu(const QString& path) = 0;
    // A question or panel is shown on the window (window-modal), waiting for an answer.
    virtual bool showsSheet() const { return false; }
};

}  // namespace glimra
