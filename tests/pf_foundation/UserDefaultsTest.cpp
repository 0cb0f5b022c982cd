/*
 * Checks the preference store: converting reads, persistence in a property-list file, and updates
 * from several threads. Each test works inside a TemporarySandbox, either through the shared
 * standard() instance or through a store opened on a path of its own. Set values reach the file,
 * while registered defaults only answer reads of the instance that registered them. What was
 * stored is proved by opening the same path again or by parsing the file directly. The sandbox is
 * declared ahead of what uses it, so it is torn down last.
 */
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <thread>

using pf::UserDefaults;
using pf::Value;

TEST(UserDefaults, TypedGettersConvertLikeThePlatform) {
    pf::TemporarySandbox sandbox;
    UserDefaults& defaults = UserDefaults::standard();
    // The value comes first and the key second, in all the setters.
    defaults.setString("YES", "flagText");
    defaults.setString("1", "one");
    defaults.setString("12abc", "count");
    defaults.setInteger(7, "seven");
    defaults.setBool(true, "on");
    defaults.setDouble(2.5, "ratio");

    EXPECT_TRUE(defaults.boolForKey("flagText"));
    EXPECT_TRUE(defaults.boolForKey("one"));
    // Conversion happens on reading: the text "12abc" gives its leading number, the integer 7
    // reads as "7" and true as 1.
    EXPECT_EQ(defaults.integerForKey("count"), 12);
    EXPECT_EQ(defaults.stringForKey("seven"), "7");
    EXPECT_EQ(defaults.integerForKey("on"), 1);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("ratio"), 2.5);
    // Missing keys read as nothing.
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.stringForKey("missing").has_value());
    EXPECT_TRUE(defaults.objectForKey("missing").isNull());
}

TEST(UserDefaults, PersistsChangesButNotRegisteredDefaults) {
    pf::TemporarySandbox sandbox;
    std::string path = pf::FileUtil::join(sandbox.path(), "Library/Preferences/test.plist");
    {
        // The inner scope ends this instance before the file is examined, so the checks below see
        // only what is on disk.
        UserDefaults defaults(path);
        defaults.registerDefaults({{"server", Value("example.test")}, {"port", Value(80)}});
        defaults.setObject(Value::dictionary({{"a", Value::array({1, "b"})}}), "nested");
        // A set value hides the registered 80 for the same key.
        defaults.setInteger(8080, "port");
        EXPECT_EQ(defaults.integerForKey("port"), 8080);
        EXPECT_EQ(defaults.stringForKey("server"), "example.test");
        defaults.setString("gone", "temporary");
        defaults.removeObjectForKey("temporary");
        ASSERT_TRUE(defaults.synchronize());
    }
    auto stored = pf::PropertyList::readFile(path);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains("server"));
    EXPECT_FALSE(stored->contains("temporary"));

    UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.integerForKey("port"), 8080);
    EXPECT_EQ(reloaded.dictionaryForKey("nested").at("a").at(1).toString(), "b");
    // The new instance registered nothing, and the file must not have supplied the old default.
    EXPECT_FALSE(reloaded.stringForKey("server").has_value());

    // A damaged file reads as empty and is replaced at the next change.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(path, std::string("not a plist")));
    // The instance already holds the earlier contents, so it has to be told to read the file
    // again.
    reloaded.reload();
    EXPECT_TRUE(reloaded.dictionaryRepresentation().empty());
    reloaded.setBool(true, "fresh");
    // A second instance sees the change although synchronize was not called, so setting a value
    // must already have written the file.
    EXPECT_TRUE(UserDefaults(path).boolForKey("fresh"));
}

TEST(UserDefaults, StandardFollowsTheSandbox) {
    {
        pf::TemporarySandbox first;
        UserDefaults::standard().setString("first", "who");
        // rfind with position 0 tests for a prefix: the file must lie inside the current sandbox.
        EXPECT_EQ(UserDefaults::standard().filePath().rfind(first.path(), 0), 0u);
    }
    pf::TemporarySandbox second;
    // The shared instance has to drop what it held for the first sandbox, not just change its
    // path.
    EXPECT_FALSE(UserDefaults::standard().stringForKey("who").has_value());
}

TEST(UserDefaults, ConcurrentWritersLoseNothing) {
    pf::TemporarySandbox sandbox;
    std::string path = pf::FileUtil::join(sandbox.path(), "concurrent.plist");
    {
        UserDefaults defaults(path);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            // The thread number is captured by value because the loop goes on changing it. Each
            // key is used once, so four threads of 25 writes must leave exactly 100 entries.
            writers.emplace_back([&defaults, t] {
                for (int i = 0; i < 25; ++i) defaults.setInteger(i, "k" + std::to_string(t) + "_" + std::to_string(i));
            });
        }
        for (auto& writer : writers) writer.join();
    }
    EXPECT_EQ(UserDefaults(path).dictionaryRepresentation().size(), 100u);
}

TEST(UserDefaults, AReplaceTakesOnlyWhatItRead) {
    pf::TemporarySandbox sandbox;
    std::string path = pf::FileUtil::join(sandbox.path(), "replace.plist");
    {
        UserDefaults defaults(path);
        defaults.registerDefaults({{"registered", Value("r")}});
        // The second argument is what the caller last read and the third is the new value; the
        // store changes only if the key still reads as the former. A null Value stands for an
        // absent key, and as the new value it removes the key.
        EXPECT_TRUE(defaults.replaceObject("fresh", Value(), Value("one")));
        EXPECT_FALSE(defaults.replaceObject("fresh", Value(), Value("two"))) << "set since it was read";
        EXPECT_FALSE(defaults.replaceObject("fresh", Value("two"), Value("three")));
        EXPECT_EQ(defaults.stringForKey("fresh"), "one");
        EXPECT_FALSE(defaults.replaceObject("registered", Value(), Value("x"))) << "reads as registered";
        EXPECT_TRUE(defaults.replaceObject("registered", Value("r"), Value("x")));
        EXPECT_TRUE(defaults.replaceObject("fresh", Value("one"), Value()));
        EXPECT_TRUE(defaults.objectForKey("fresh").isNull());

        // Read-change-store of one key on several threads, looping on the replace: nothing lost.
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([&defaults, t] {
                for (int i = 0; i < 25; ++i) {
                    while (true) {
                        // The map is rebuilt from a fresh read on every try. When another thread
                        // stored first, held no longer matches, the replace is refused and the
                        // loop starts over, so that thread's entries are kept.
                        const Value held = defaults.objectForKey("map");
                        auto map = held.isDictionary() ? *held.asDictionary() : Value::Dictionary{};
                        map[std::to_string(t) + "_" + std::to_string(i)] = Value(i);
                        if (defaults.replaceObject("map", held, Value(std::move(map)))) break;
                    }
                }
            });
        }
        for (auto& writer : writers) writer.join();
    }
    UserDefaults reread(path);
    EXPECT_EQ(reread.dictionaryForKey("map").size(), 100U);
    EXPECT_EQ(reread.stringForKey("registered"), "x");
}
