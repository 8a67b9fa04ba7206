// The keys' steering: a ramp out to a lock that lessens with speed, a faster way back, and a
// stick that steers as it stands.
#include "platform/input/KeyboardSteering.h"

#include <gtest/gtest.h>

namespace curbside {
namespace {

TEST(KeyboardSteeringTest, TheLockLessensWithSpeedDownToAFloor) {
    struct Case {
        float kmh, lock;
    };
    // The lock depends on the size of the speed and not its sign: -40 km/h gives the same 0.5 as
    // 40.
    const Case cases[] = {{0, 1.0f}, {-40, 0.5f}, {40, 0.5f}, {80, 0.2f}, {200, 0.15f}};
    for (const Case& c : cases)
        EXPECT_NEAR(KeyboardSteering::lockAt(c.kmh), c.lock, 1e-6) << c.kmh << " km/h";
    // Starts above the largest lock, 1.0, so the first comparison passes.
    float last = 2;
    for (float kmh = 0; kmh <= 250; kmh += 5) {
        float lock = KeyboardSteering::lockAt(kmh);
        EXPECT_LE(lock, last) << kmh;
        EXPECT_GE(lock, KeyboardSteering::kMinLock) << kmh;
        last = lock;
    }
}

// The numbers follow from two rates. Moving out gains 2 per second (0.1 s gives 0.2), while coming
// back loses 5 per second (0.1 s takes 1.0 to 0.5).
TEST(KeyboardSteeringTest, KeysRampOutToTheLockAndComeBackFaster) {
    KeyboardSteering s;
    s.advance(1, 0.1f);
    EXPECT_NEAR(s.value(), 0.2f, 1e-6) << "a tap is a nudge";
    s.advance(1, 0.3f);
    EXPECT_NEAR(s.value(), 0.8f, 1e-6);
    s.advance(1, 0.3f);
    EXPECT_EQ(s.value(), 1.0f) << "held: up to the lock, no further";
    s.advance(0, 0.1f);
    EXPECT_NEAR(s.value(), 0.5f, 1e-6) << "let go: back at the return rate";
    EXPECT_TRUE(s.steering()) << "on its way back";
    s.advance(0, 0.2f);
    EXPECT_EQ(s.value(), 0.0f);
    EXPECT_FALSE(s.steering());
    // Over to the other side: back through the centre fast, then out at the rise rate.
    s.advance(1, 1);
    // At the return rate, 0.2 s covers exactly the 1.0 back to centre. The next 0.1 s goes out at
    // the rise rate, to -0.2.
    s.advance(-1, 0.2f);
    EXPECT_NEAR(s.value(), 0.0f, 1e-6);
    s.advance(-1, 0.1f);
    EXPECT_NEAR(s.value(), -0.2f, 1e-6);
    s.advance(0, 0);
    EXPECT_NEAR(s.value(), -0.2f, 1e-6) << "no time: no change";
}

TEST(KeyboardSteeringTest, SpeedingUpUnderAHeldKeyTakesTheLockDown) {
    KeyboardSteering s;
    s.advance(1, 1);
    // A new speed does not make the value jump. The lock falls to 0.2, and advance brings the
    // value there at 5 per second: 1.0, then 0.5 after 0.1 s.
    s.setSpeed(80);
    s.advance(1, 0.1f);
    EXPECT_NEAR(s.value(), 0.5f, 1e-6) << "down toward the smaller lock at the return rate";
    s.advance(1, 1);
    EXPECT_NEAR(s.value(), 0.2f, 1e-6);
    s.advance(-1, 1);
    EXPECT_NEAR(s.value(), -0.2f, 1e-6) << "the other way, the same lock";
}

TEST(KeyboardSteeringTest, AStickSteersAsItStandsAtAnySpeed) {
    KeyboardSteering s;
    s.setSpeed(120);
    s.setStick(-0.6f);
    EXPECT_EQ(s.value(), -0.6f);
    EXPECT_TRUE(s.steering());
    // The key's own ramp keeps running beneath the stick, so keys() is already above zero when the
    // stick returns to centre.
    s.advance(1, 0.5f);
    EXPECT_EQ(s.value(), -0.6f) << "the stick, off centre, wins over a key";
    s.setStick(0);
    EXPECT_NEAR(s.value(), s.keys(), 0) << "at rest the keys steer again";
    EXPECT_GT(s.keys(), 0.0f);
    s.setStick(3);
    EXPECT_EQ(s.value(), 1.0f) << "clamped";
    s.clear();
    EXPECT_FALSE(s.steering());
}

}  // namespace
}  // namespace curbside
