/*
 * Checks four small parts of the platform: text for numbers, argument conversion, the random
 * generator and quaternion angles. The first two run a table of inputs against expected results,
 * and the other two compare draws and angles directly. Each test builds its own values, so none
 * depends on another having run.
 */
#include <gtest/gtest.h>

#include "platform/base/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace curbside {
namespace {

TEST(FormatFloat, GeneralFormatWithSevenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Seven digits are kept and trailing zeros dropped: 1234567.8 rounds to 1234568, while
    // 12345678 has eight digits before the point and turns to an exponent. Minus zero loses its
    // sign.
    const Case cases[] = {{12000, "12000"},
                          {250.5, "250.5"},
                          {0.25, "0.25"},
                          {-3, "-3"},
                          {0, "0"},
                          {-0.0, "0"},
                          {1.0f / 3, "0.3333333"},
                          {1234567.8, "1234568"},
                          {12345678, "1.234568e+07"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(c.value), c.text) << c.value;
    EXPECT_EQ(Value(true).toString(), "True");
    EXPECT_EQ(Value(false).toString(), "False");
}

TEST(ConvertArgument, NumbersNarrowOnlyWhenNothingIsLost) {
    struct Case {
        ArgKind kind;
        Value in;
        bool ok;
    };
    const Case cases[] = {
        {ArgKind::Int, Value(3), true},
        {ArgKind::Int, Value(4.0), true},
        {ArgKind::Int, Value(4.5), false},
        {ArgKind::Int, Value("4"), false},
        {ArgKind::Int, Value(std::int64_t{1} << 40), false},
        {ArgKind::Float, Value(3), true},
        {ArgKind::Float, Value(2.5), true},
        {ArgKind::Float, Value(), false},
        {ArgKind::String, Value("Free"), true},
        {ArgKind::String, Value(1), false},
        {ArgKind::None, Value(7), true},
    };
    for (const auto& c : cases) {
        Value out;
        // An empty result means success; the converted value in out is not compared.
        EXPECT_EQ(convertArgument(c.kind, c.in, out).empty(), c.ok)
            << argKindName(c.kind) << " from " << c.in.toString();
    }
}

TEST(Random, SameSeedSameSequenceAndRangeStaysInBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 6);
        EXPECT_EQ(x, b.range(0, 6));
        // The || stops early, so c is drawn from only until its first difference, while a and b
        // draw once per pass and stay in step.
        differs = differs || x != c.range(0, 6);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 6);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.range(5, 5), 5) << "an empty range gives its lower end";
    int seen[6] = {};
    for (int i = 0; i < 6000; ++i)
        ++seen[a.range(0, 6)];
    // 6000 draws over six values average 1000 each, so 800 leaves room for chance.
    for (int n : seen)
        EXPECT_GT(n, 800) << "every value comes up";
}

TEST(QuatMath, EulerAnglesGiveTheUsualAxes) {
    Quat yaw = Quat::euler({0, 90, 0});
    Vec3 f = yaw * Vec3::forward();
    EXPECT_NEAR(f.x, 1, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
    // 200 must come back as 200, not as the equal angle -160.
    Vec3 e = Quat::euler({10, 200, 30}).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 200, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

}  // namespace
}  // namespace curbside
