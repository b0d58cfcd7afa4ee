// The two questions of saving edits that sit on a window: Save, Don't Save or
// Cancel before unsaved edits would be lost, and the save panel of a copy whose
// folder is read-only. Each answers exactly once, also when its window goes.

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "app/edit_save_panel.h"
#include "app/unsaved_edits_alert.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// Puts each question on a plain widget, finds the box or panel among that widget's children, and
// ends it by a button, by accepting or rejecting, or by destroying the window. Every answer is
// appended to a list, so comparing the list with a single expected entry catches a missing answer
// as well as a repeated one. The alert tests keep their list locally, while the panel tests share
// a fixture with the folder, the request and the answers.
TEST(UnsavedEditsAlert, AsksByNameAndEachButtonGivesItsAnswer) {
    const struct Case {
        QString button;
        UnsavedEditsAnswer answer;
    } cases[] = {
        {"Save", UnsavedEditsAnswer::save},
        {"Don’t Save", UnsavedEditsAnswer::dontSave},
        {"Cancel", UnsavedEditsAnswer::cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        // A new window for each case means findChild can only meet the box of this case.
        QWidget window;
        QList<UnsavedEditsAnswer> answers;
        // The call returns while the box is still open; the answer arrives later through the
        // callback.
        askToSaveEdits(&window, QStringLiteral("beach.jpg"), [&](UnsavedEditsAnswer a) { answers.append(a); });
        auto* box = window.findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Save changes to “beach.jpg”?"));
        EXPECT_EQ(box->informativeText(),
                  QStringLiteral("The rotation and marks are not in the photo yet. Save writes a copy beside it; "
                                 "the original is not changed."));
        // Return therefore saves and Escape cancels, so neither key throws the edits away.
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Save"));
        EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Cancel"));
        QPushButton* pressed = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            // Buttons are matched by their exact text, including the curly apostrophe in "Don’t
            // Save".
            if (button->text() == c.button) pressed = qobject_cast<QPushButton*>(button);
        }
        ASSERT_TRUE(pressed);
        pressed->click();
        EXPECT_EQ(answers, QList<UnsavedEditsAnswer>{c.answer});
    }
}

// A close or a quit waits on the answer: a window that goes takes its question
// with it, and the answer is Cancel, once.
TEST(UnsavedEditsAlert, AWindowThatGoesAnswersCancel) {
    auto window = std::make_unique<QWidget>();
    QList<UnsavedEditsAnswer> answers;
    askToSaveEdits(window.get(), QStringLiteral("beach.jpg"), [&](UnsavedEditsAnswer a) { answers.append(a); });
    ASSERT_TRUE(window->findChild<QMessageBox*>());
    // Destroys the window while the list the callback writes to is still alive.
    window.reset();
    EXPECT_EQ(answers, QList<UnsavedEditsAnswer>{UnsavedEditsAnswer::cancel});
}

class EditSavePanelTest : public ::testing::Test {
protected:
    SaveLocationRequest request() const {
        return {QStringLiteral("“Holiday” is read-only. Choose where to save the copy."),
                QStringLiteral("beach edited.jpg"), folder, QStringLiteral("jpg")};
    }
    // Asks on the window and gives the panel.
    EditSavePanel* ask(QWidget& window) {
        // The callback writes into the fixture, with nullopt standing for nothing chosen.
        chooseEditSaveLocation(&window, request(), [this](std::optional<QString> path) { answers.append(path); });
        return window.findChild<EditSavePanel*>();
    }

    // Must stay above folder, whose initializer uses it: members are initialized in the order they
    // are declared.
    test::TempDir dir;
    QString folder = dir.mkdir(QStringLiteral("Pictures"));
    QList<std::optional<QString>> answers;
};

TEST_F(EditSavePanelTest, ProposesTheEditedNameAndKeepsTheOutputsExtension) {
    // The output is a JPEG, so "sunset" gains ".jpg". "sunset.JPG" already has the extension, as
    // case is ignored, and "sunset.png" becomes "sunset.png.jpg" because another extension counts
    // as part of the name.
    const struct Case {
        QString typed;
        QString saved;
    } cases[] = {
        {"", "beach edited.jpg"},  // the proposal as it stands
        {"sunset", "sunset.jpg"},
        {"sunset.JPG", "sunset.JPG"},
        {"sunset.png", "sunset.png.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The list belongs to the fixture and would otherwise still hold the previous case's path.
        answers.clear();
        QWidget window;
        EditSavePanel* panel = ask(window);
        ASSERT_TRUE(panel);
        auto* message = panel->findChild<QLabel*>(QStringLiteral("editSavePanelMessage"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), request().message);
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), QStringLiteral("beach edited.jpg"));
        if (!c.typed.isEmpty()) name->setText(c.typed);
        panel->accept();
        // Stops the test before the index below could reach into an empty list.
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers[0], folder + QLatin1Char('/') + c.saved);
    }
}

TEST_F(EditSavePanelTest, CancelOrAWindowThatGoesAnswersNothingChosenOnce) {
    {
        QWidget window;
        ask(window)->reject();
        EXPECT_EQ(answers, QList<std::optional<QString>>{std::nullopt});
    }
    // Drops the answer from reject(), so the last comparison counts only what the window's
    // destruction gives.
    answers.clear();
    auto window = std::make_unique<QWidget>();
    ASSERT_TRUE(ask(*window));
    window.reset();
    EXPECT_EQ(answers, QList<std::optional<QString>>{std::nullopt});
}

}  // namespace
}  // namespace glimra
