/*
 * Exercises a settings store backed by a JSON file, mostly by writing through one DefaultsStore
 * and checking what it or a second store on the same path reads back. Values are set in memory and
 * signalled through valueChanged, and synchronize() puts them on disk, so a test that reopens the
 * file must synchronize first. Other tests hand-write the file to see how damaged content is
 * treated. Each test uses its own temporary folder, except the last, which looks at the
 * process-wide shared store.
 */
#include "platform/defaults_store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

#include "support/temp_dir.h"

namespace glimra {
namespace {

// The inner scope ends the writing store before the second one opens the path, so the values
// checked below can only come from the file. The "sub" folder is not created here, which leaves
// that to the store.
TEST(DefaultsStore, ValuesKeepTheirTypesAcrossASave) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("sub/settings.json"));
    {
        DefaultsStore store(path);
        store.setBool(QStringLiteral("b"), true);
        store.setInt(QStringLiteral("i"), 4);
        // 2^60 + 3 needs more bits than the 53 a double holds. Neighbouring doubles are 256 apart
        // at that size, so a detour through a JSON double would come back as 2^60 and lose the 3.
        store.setInt(QStringLiteral("big"), (qint64(1) << 60) + 3);
        store.setDouble(QStringLiteral("d"), 0.25);
        store.setString(QStringLiteral("s"), QStringLiteral("dateModified:desc"));
        // The length is given because the bytes start with a NUL. Without it QByteArray would stop
        // there and hold nothing. The 0xff byte is not valid UTF-8, so the data cannot be stored
        // as plain text either.
        store.setData(QStringLiteral("data"), QByteArray("\0\x01\xff", 3));
        store.setValue(QStringLiteral("a"), QVariantList{1, QStringLiteral("x"), false});
        store.setValue(QStringLiteral("m"), QVariantMap{{QStringLiteral("path"), QStringLiteral("/p")},
                                                        {QStringLiteral("n"), 2.5}});
        ASSERT_TRUE(store.synchronize());
    }
    // Settings must not be readable by the group or by other users; the mask keeps just those two
    // bits.
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    DefaultsStore store(path);
    EXPECT_EQ(store.boolValue(QStringLiteral("b")), true);
    EXPECT_EQ(store.intValue(QStringLiteral("i")), 4);
    EXPECT_EQ(store.intValue(QStringLiteral("big")), (qint64(1) << 60) + 3);
    EXPECT_EQ(store.doubleValue(QStringLiteral("d")), 0.25);
    EXPECT_EQ(store.stringValue(QStringLiteral("s")), QStringLiteral("dateModified:desc"));
    EXPECT_EQ(store.dataValue(QStringLiteral("data")), QByteArray("\0\x01\xff", 3));
    const auto array = store.arrayValue(QStringLiteral("a"));
    ASSERT_TRUE(array);
    ASSERT_EQ(array->size(), 3);
    // The list went in with a plain int and comes back with a 64-bit one. Code that compares type
    // ids must expect LongLong after a reload.
    EXPECT_EQ(array->at(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(array->at(1).toString(), QStringLiteral("x"));
    EXPECT_EQ(array->at(2).typeId(), QMetaType::Bool);
    const auto map = store.dictionaryValue(QStringLiteral("m"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->value(QStringLiteral("n")).toDouble(), 2.5);
}

TEST(DefaultsStore, WrongTypeReadsAsAbsent) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("s.json")));
    store.setString(QStringLiteral("videoAutoplay"), QStringLiteral("yes"));
    store.setInt(QStringLiteral("slideshowInterval"), 3);
    // The getter's result is tested for presence, not for truth: "yes" is not converted to a bool.
    // The plain getter below falls back to false instead.
    EXPECT_FALSE(store.boolValue(QStringLiteral("videoAutoplay")));
    EXPECT_FALSE(store.boolean(QStringLiteral("videoAutoplay")));
    EXPECT_FALSE(store.stringValue(QStringLiteral("slideshowInterval")));
    // Reading an integer as a double is the one conversion allowed here: 3 reads as 3.0, while the
    // same 3 is absent as a string.
    EXPECT_EQ(store.doubleValue(QStringLiteral("slideshowInterval")), 3.0);
    EXPECT_EQ(store.integer(QStringLiteral("missing")), 0);
    EXPECT_FALSE(store.object(QStringLiteral("missing")).isValid());
}

TEST(DefaultsStore, ChangeSignalOncePerChangedKey) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("s.json")));
    QSignalSpy spy(&store, &DefaultsStore::valueChanged);
    store.setInt(QStringLiteral("k"), 1);
    store.setInt(QStringLiteral("k"), 1);  // unchanged: no signal
    store.setDouble(QStringLiteral("k"), 1.0);  // same number, other type: a change
    store.remove(QStringLiteral("k"));
    store.remove(QStringLiteral("k"));  // already gone: no signal
    store.setValue(QStringLiteral("other"), QVariant());  // invalid removes; absent: no signal
    // The three are the first set, the change from int 1 to double 1.0, and the first remove.
    ASSERT_EQ(spy.count(), 3);
    for (const auto& args : spy) EXPECT_EQ(args.at(0).toString(), QStringLiteral("k"));
    EXPECT_FALSE(store.contains(QStringLiteral("k")));
}

TEST(DefaultsStore, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
    const struct Case {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"garbage", QByteArray("{not json")},
        {"wrong shape", QByteArray("[1,2,3]")},
        {"unknown format", QByteArray(R"({"format":99,"values":{}})")},
    };
    // A new folder for each case keeps the count of set-aside files at one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const QString path = dir.write(QStringLiteral("settings.json"), c.content);
        DefaultsStore store(path);
        EXPECT_TRUE(store.keys().isEmpty());
        // The suffix after "corrupt-" is left open, so the test depends only on the prefix.
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("settings.json.corrupt-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(dir.file(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.content);
        store.setBool(QStringLiteral("x"), true);
        EXPECT_TRUE(store.synchronize());
        // After setting the bad file aside the store must still be able to save under the original
        // name, which a fresh store confirms.
        EXPECT_EQ(DefaultsStore(path).boolValue(QStringLiteral("x")), true);
    }
}

TEST(DefaultsStore, MalformedEntryIsSkippedOthersKept) {
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("settings.json"),
                                   R"({"format":1,"values":{"good":["bool",true],"bad":["bool","x"],"worse":7}})");
    // An entry is a pair of type name and value. "bad" has the pair but a string where a bool
    // belongs, and "worse" is a bare number; neither may cost the file its "good" entry.
    DefaultsStore store(path);
    EXPECT_EQ(store.boolValue(QStringLiteral("good")), true);
    EXPECT_FALSE(store.contains(QStringLiteral("bad")));
    EXPECT_FALSE(store.contains(QStringLiteral("worse")));
}

// Converting an out-of-range double to qint64 is undefined in C++, so the range has to be checked
// first. 1e300 and -1e19 fall outside, while "edge" is exactly -2^63, the lowest value that fits,
// and must be kept.
TEST(DefaultsStore, IntegerBeyondSixtyFourBitsIsSkippedOthersKept) {
    test::TempDir dir;
    const QString path = dir.write(
        QStringLiteral("settings.json"),
        R"({"format":1,"values":{"huge":["int",1e300],"low":["int",-1e19],"edge":["int",-9223372036854775808],"n":["int",4]}})");
    DefaultsStore store(path);
    EXPECT_FALSE(store.contains(QStringLiteral("huge")));
    EXPECT_FALSE(store.contains(QStringLiteral("low")));
    EXPECT_EQ(store.intValue(QStringLiteral("edge")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(store.intValue(QStringLiteral("n")), 4);
}

TEST(DefaultsStore, WritesFromAnotherThreadAreSeenAndSignalledOnOwnThread) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("s.json")));
    QSignalSpy spy(&store, &DefaultsStore::valueChanged);
    std::thread writer([&] { store.setString(QStringLiteral("k"), QStringLiteral("v")); });
    writer.join();
    // The value is readable as soon as the writer has finished, before this thread's event loop
    // has run.
    EXPECT_EQ(store.stringValue(QStringLiteral("k")), QStringLiteral("v"));
    // wait() runs the event loop and succeeds only if a signal arrives during the wait. A signal
    // emitted directly on the writer thread would already have been counted and would make this
    // fail.
    ASSERT_TRUE(spy.wait(1000));
    EXPECT_EQ(spy.count(), 1);
}

TEST(DefaultsStore, SharedStoreLivesUnderXdgConfigHome) {
    // The expected path is built from the environment, so XDG_CONFIG_HOME must be set before the
    // shared store is first used.
    EXPECT_EQ(sharedDefaults().filePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Glimra/settings.json"));
    EXPECT_EQ(&sharedDefaults(), &sharedDefaults());
}

}  // namespace
}  // namespace glimra
