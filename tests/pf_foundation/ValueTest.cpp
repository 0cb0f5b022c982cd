/*
 * Checks how Value converts between kinds, how its containers are read and changed, and how Date
 * follows a replaceable clock. Text converts by its leading number, kinds without a conversion
 * return the caller's fallback, and out-of-range numbers stop at the limits of the type. Lookups
 * that find nothing give a null Value, so they can be chained.
 */
#include "platform/foundation/NumberText.h"
#include "platform/foundation/Value.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <limits>

using pf::Value;

TEST(Value, StringConversionsFollowPlatformRules) {
    struct Case {
        const char* text;
        bool asBool;
        int64_t asInteger;
        double asReal;
    };
    // Truth and number are judged separately: "YES" is true but counts 0, and "0.5" is false
    // although its real value is 0.5. In " \t\n3.25e2x" the integer stops at the point, giving 3,
    // while the real takes the exponent, giving 325.
    const Case cases[] = {
        {"1", true, 1, 1},           {"YES", true, 0, 0},        {"yes", true, 0, 0},
        {"true", true, 0, 0},        {"T", true, 0, 0},          {"NO", false, 0, 0},
        {"false", false, 0, 0},      {"0", false, 0, 0},         {"", false, 0, 0},
        {"  42abc", true, 42, 42},   {"-7", true, -7, -7},       {"+0009", true, 9, 9},
        {"00", false, 0, 0},         {"0.5", false, 0, 0.5},     {" \t\n3.25e2x", true, 3, 325},
        {"abc", false, 0, 0},        {"- 5", false, 0, 0},       {"inf", false, 0, 0},
    };
    for (const Case& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.toBool(), c.asBool) << c.text;
        // The 99 must not show up: text without a number gives 0, not the fallback.
        EXPECT_EQ(v.toInteger(99), c.asInteger) << c.text;
        EXPECT_DOUBLE_EQ(v.toReal(99), c.asReal) << c.text;
    }
}

TEST(Value, IntegerTextSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(pf::integerValue("99999999999999999999"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(pf::integerValue("-99999999999999999999"), std::numeric_limits<int64_t>::min());
    // The smallest integer is reached exactly, though its magnitude does not fit a positive
    // int64_t.
    EXPECT_EQ(pf::integerValue("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Value(1e300).toInteger(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(pf::doubleValue("1e-400"), 0.0);
}

TEST(Value, NonStringConversionsAndFallbacks) {
    EXPECT_EQ(Value(true).toString(), "1");
    EXPECT_EQ(Value(int64_t{-12}).toString(), "-12");
    EXPECT_EQ(Value(0.1).toString(), "0.1");
    EXPECT_EQ(Value(2.0).toString(), "2");
    EXPECT_EQ(Value(3.9).toInteger(), 3);
    EXPECT_TRUE(Value(0.25).toBool());
    // Containers, bytes and null give the caller's fallback.
    EXPECT_EQ(Value().toInteger(5), 5);
    EXPECT_TRUE(Value::array().toBool(true));
    EXPECT_EQ(Value(pf::Bytes{1}).toString("x"), "x");
}

TEST(Value, DictionaryAndArrayAccess) {
    Value v;
    // A null Value becomes a dictionary on its first set, and below an array on its first append.
    v.set("a", 1);
    v.set("b", "two");
    EXPECT_TRUE(v.isDictionary());
    EXPECT_EQ(v.get("a").toInteger(), 1);
    EXPECT_TRUE(v.get("missing").isNull());
    EXPECT_TRUE(Value(5).get("a").isNull());
    v.remove("a");
    EXPECT_FALSE(v.contains("a"));

    Value list;
    list.append("x");
    list.append(Value::dictionary({{"k", "v"}}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1).get("k").toString(), "v");
    EXPECT_TRUE(list.at(7).isNull());

    // Setting a key on a non-dictionary leaves it untouched.
    Value text("keep");
    text.set("k", 1);
    EXPECT_EQ(text, Value("keep"));

    pf::StringMap map{{"x", "1"}, {"y", "z"}};
    EXPECT_EQ(Value(map).toStringMap(), map);
}

TEST(Date, NowReadsTheInjectableClock) {
    // The test keeps its own pointer to the clock so it can advance the time after handing it
    // over.
    auto clock = std::make_shared<pf::VirtualClock>(1000.0);
    pf::ScopedClockOverride override(clock);
    EXPECT_EQ(pf::Date::now(), pf::Date(1000.0));
    clock->advance(30);
    EXPECT_EQ(pf::Date::now().secondsSince(pf::Date(1000.0)), 30);
}
