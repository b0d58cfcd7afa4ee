/*
 * Checks reading and in-place editing of desktop-style key files at the level of bytes. A
 * DesktopEntryFile is built from raw content, queried with value() and keys() or changed with
 * putFirstInList() and removeFromList(), and then compared through bytes(). Edits may alter only
 * the lines they concern: comments, unknown groups, odd spacing and invalid UTF-8 elsewhere must
 * come out as they went in. The edits select lines with a predicate on the key, so one call can
 * reach several names of the same type.
 */
#include <gtest/gtest.h>

#include "platform/desktop_entry_file.h"

namespace glimra {
namespace {

const QByteArray kDefaults = "Default Applications";
const QByteArray kRemoved = "Removed Associations";

// The key is captured by value because callers pass temporaries, which are gone by the time the
// returned predicate runs.
auto exactly(const QByteArray& key) {
    return [key](const QByteArray& k) { return k == key; };
}

TEST(DesktopEntryFile, ReadsWhatDesktopReadersRead) {
    const DesktopEntryFile file(
        "# comment = not a key\n"
        "[Default Applications]\n"
        "  image/png =  a.desktop ; b.desktop ;;  \n"
        "image/gif=x.desktop\n"
        "[Other]\n"
        "image/gif=other.desktop\n"
        "[Default Applications]\r\n"
        "image/gif=y.desktop;\r\n"
        "garbage line without equals\n"
        "image/x-\xff\xfe=z.desktop");
    // value() trims the ends of the value but leaves the spaces and empty items inside it.
    // Splitting, trimming each item and dropping empty ones is left to desktopListItems().
    EXPECT_EQ(file.value(kDefaults, "image/png"), QByteArray("a.desktop ; b.desktop ;;"));
    EXPECT_EQ(desktopListItems(*file.value(kDefaults, "image/png")), (QByteArrayList{"a.desktop", "b.desktop"}));
    // A group or key given twice counts once, with its last value.
    EXPECT_EQ(file.value(kDefaults, "image/gif"), QByteArray("y.desktop;"));
    // Keys come in order of first appearance, so image/gif keeps its place although its value
    // comes from the later group. The last key shows that bytes which are not UTF-8 survive, as
    // does a final line without a newline.
    EXPECT_EQ(file.keys(kDefaults), (QByteArrayList{"image/png", "image/gif", "image/x-\xff\xfe"}));
    EXPECT_EQ(file.value(kDefaults, "comment"), std::nullopt);
    EXPECT_EQ(file.value("Missing", "image/gif"), std::nullopt);
}

TEST(DesktopEntryFile, PuttingAnAppFirstTouchesOnlyItsLine) {
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    // The stray 0xff bytes make this invalid UTF-8. Decoding the file to a string and encoding it
    // again would change them, and the comparison would fail.
    const QByteArray messy =
        "# Written by hand\xff\n"
        "[Added Associations]\n"
        "image/png=viewer.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "image/jpeg = other.desktop ;ours.desktop;  third.desktop\n"
        "x-scheme-handler/http=firefox.desktop;\n"
        "# a comment in the group\n"
        "\n"
        "[Unknown Group]\n"
        "Key[de]=Wert \xc3\xa4\xff\n";
    // In the first case ours.desktop moves from second to first place without being repeated, and
    // the rewritten list is trimmed and closed with a semicolon. An added line goes after the
    // group's last entry, ahead of trailing comments, and a last line without a newline gets one
    // first. In the mixed file the new line ends in "\n" although its neighbours end in "\r\n"; in
    // the all-Windows file it ends in "\r\n". With a duplicated key both lines are edited, so a
    // reader finds ours.desktop first whichever line it takes.
    const Case cases[] = {
        {"the type's line is rewritten, all else kept", messy,
         "# Written by hand\xff\n"
         "[Added Associations]\n"
         "image/png=viewer.desktop;\n"
         "\n"
         "[Default Applications]\n"
         "image/jpeg = ours.desktop;other.desktop;third.desktop;\n"
         "x-scheme-handler/http=firefox.desktop;\n"
         "# a comment in the group\n"
         "\n"
         "[Unknown Group]\n"
         "Key[de]=Wert \xc3\xa4\xff\n"},
        {"a missing line joins the group's last appearance after its last entry",
         "[Default Applications]\nimage/gif=a.desktop;\n\n[X]\nk=v\n[Default Applications]\r\nimage/png=b;\r\n#c\r\n",
         "[Default Applications]\nimage/gif=a.desktop;\n\n[X]\nk=v\n[Default Applications]\r\nimage/png=b;\r\n"
         "image/jpeg=ours.desktop;\n#c\r\n"},
        {"a group without entries gets the line after its header", "[Default Applications]\n[Next]\n",
         "[Default Applications]\nimage/jpeg=ours.desktop;\n[Next]\n"},
        {"a header on the last line without a newline", "[Default Applications]",
         "[Default Applications]\nimage/jpeg=ours.desktop;\n"},
        {"no group: one is added at the end, after a blank line", "[Added Associations]\nimage/jpeg=a;",
         "[Added Associations]\nimage/jpeg=a;\n\n[Default Applications]\n"
         "image/jpeg=ours.desktop;\n"},
        {"windows line ends are followed", "[Other]\r\nk=v\r\n",
         "[Other]\r\nk=v\r\n\r\n[Default Applications]\r\nimage/jpeg=ours.desktop;\r\n"},
        {"an empty file", "", "[Default Applications]\nimage/jpeg=ours.desktop;\n"},
        {"every line of a duplicated key", "[Default Applications]\nimage/jpeg=a;\nimage/jpeg=b;ours.desktop\n",
         "[Default Applications]\nimage/jpeg=ours.desktop;a;\nimage/jpeg=ours.desktop;b;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit changes the object itself, so each case needs a new one.
        DesktopEntryFile file(c.before);
        file.putFirstInList(kDefaults, "image/jpeg", exactly("image/jpeg"), "ours.desktop");
        EXPECT_EQ(file.bytes(), c.after);
    }
}

TEST(DesktopEntryFile, LinesOfOtherNamesOfTheTypeFollowToo) {
    DesktopEntryFile file("[Default Applications]\nimage/heic=other.desktop;\n");
    // The predicate chooses the lines to edit, and the key names the line that must exist
    // afterwards. Here the image/heic line matches and is edited, yet image/heif is still added
    // because no line has that exact name.
    file.putFirstInList(
        kDefaults, "image/heif", [](const QByteArray& k) { return k == "image/heif" || k == "image/heic"; },
        "ours.desktop");
    EXPECT_EQ(file.bytes(),
              "[Default Applications]\nimage/heic=ours.desktop;other.desktop;\nimage/heif=ours.desktop;\n");
}

TEST(DesktopEntryFile, RemovingFromAListDropsALineLeftEmpty) {
    DesktopEntryFile file(
        "[Removed Associations]\nimage/jpeg=ours.desktop;\nimage/png=a;ours.desktop;b\n"
        "image/gif=a;\n[Default Applications]\nimage/png=ours.desktop;\n");
    // The image/jpeg line held nothing else and disappears whole, while image/png keeps "a;b;".
    // The image/png line under Default Applications also matches the predicate but stays, since
    // the edit is limited to the named group.
    file.removeFromList(
        kRemoved, [](const QByteArray& k) { return k != "image/gif"; }, "ours.desktop");
    EXPECT_EQ(file.bytes(),
              "[Removed Associations]\nimage/png=a;b;\nimage/gif=a;\n[Default Applications]\n"
              "image/png=ours.desktop;\n");
}

}  // namespace
}  // namespace glimra
