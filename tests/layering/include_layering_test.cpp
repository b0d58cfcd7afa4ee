// The source folders depend on each other one way only.

#include "layering/include_layering.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace glimra {
namespace {

// Runs the include check twice over: on the project's real source tree, which must give no
// violations, and on small trees written to a temporary folder. The first test prints each
// violation as file, line, include and reason. The second plants one file per case, so a check
// that finds nothing at all would fail there.
TEST(IncludeLayering, TheSourcesIncludeOnlyTheirOwnFolderAndFoldersBelow) {
    const std::vector<layering::Violation> found = layering::violations(QStringLiteral(GLIMRA_SOURCE_DIR "/src"));
    QStringList lines;
    for (const auto& v : found) lines.append(v.text());
    EXPECT_TRUE(found.empty()) << lines.join(QLatin1Char('\n')).toStdString();
}

// A tree with one planted include shows that the check sees each way of
// breaking the layering, and lets the allowed ways pass.
TEST(IncludeLayering, APlantedIncludeUpOrSidewaysIsFound) {
    const struct Case {
        const char* name;
        QString file;
        QByteArray text;
        // Whether the tree must pass. "info/views" including "info/b.h" may, since rank 5 looks
        // down on rank 2; "video" including "settings/b.h" may not, both being rank 2.
        bool allowed;
    } cases[] = {
        {"own folder", "media/a.cpp", "#include \"media/b.h\"\n", true},
        {"a folder below", "model/a.cpp", "#include \"media/b.h\"\n#include \"platform/c.h\"\n", true},
        {"a core below its views", "info/views/a.cpp", "#include \"info/b.h\"\n#include \"ui/shared/c.h\"\n", true},
        {"library and generated headers", "platform/a.cpp", "#include <QString>\n#include \"gtest_like.h\"\n", true},
        {"a commented-out include", "platform/a.cpp", "// #include \"app/b.h\"\n", true},
        {"up from platform", "platform/a.cpp", "#include \"media/b.h\"\n", false},
        {"up from the model to a view", "model/a.h", "#include \"ui/viewer/b.h\"\n", false},
        {"up, spaced out", "media/a.cpp", "  #  include   \"app/b.h\"\n", false},
        {"sideways between cores", "video/a.cpp", "#include \"settings/b.h\"\n", false},
        {"sideways between views", "info/views/a.cpp", "#include \"ui/viewer/b.h\"\n", false},
        {"a folder outside the layering", "extras/a.cpp", "#include \"platform/b.h\"\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // Lies in the lowest folder and includes nothing, so it adds no violation and whatever is
        // found comes from the planted file.
        dir.write(QStringLiteral("platform/base.h"), "#pragma once\n");
        dir.write(c.file, c.text);
        const std::vector<layering::Violation> found = layering::violations(dir.path());
        EXPECT_EQ(found.empty(), c.allowed);
        // front() needs a non-empty list; an empty one has already failed the check above.
        if (!c.allowed && !found.empty()) {
            EXPECT_EQ(found.front().file, c.file);
        }
    }
}

}  // namespace
}  // namespace glimra
