#pragma once
// A model over a folder of small files, with the Bin, the folder's
// writability and the clipboard in the test's hands: the base of the menu
// tests.

#include <QMimeData>
#include <QStringList>

#include <initializer_list>
#include <memory>

#include "model/model_test_support.h"
#include "support/fake_trash.h"

namespace glimra::test {

class FolderModelTest : public ModelTest {
protected:
    // Call from SetUp: lists "photos/NAME" for each name, the first current.
    void setUpFolder(std::initializer_list<const char*> names) {
        ModelTest::SetUp();
        trash = std::make_unique<FakeTrash>(dir.file(QStringLiteral("bin")));
        services.trash = [this]() -> Trash& { return *trash; };
        services.isWritableFolder = [this](const QString& path) { return path != readOnly; };
        services.setClipboard = [this](QMimeData* data) { clipboard.reset(data); };
        folder = dir.mkdir(QStringLiteral("photos"));
        for (const char* name : names) files.append(dir.write(QStringLiteral("photos/") + name, "x"));
        model = makeModel();
        ViewerModelTestAccess::setFolder(*model, folder);
        ViewerModelTestAccess::setListQuietly(*model, files, 0);
        ViewerModelTestAccess::setListState(*model, ViewerModel::ListState::complete);
    }
    void TearDown() override {
        model.reset();
        ModelTest::TearDown();
    }

    TempDir dir;
    std::unique_ptr<FakeTrash> trash;
    std::unique_ptr<QMimeData> clipboard;
    QString folder;
    QString readOnly;
    QStringList files;
    std::unique_ptr<ViewerModel> model;
};

}  // namespace glimra::test
