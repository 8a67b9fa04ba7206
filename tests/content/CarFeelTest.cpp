// How the shipped cars drive: each garage car's template (templates/cars/CarN) and its drift
// version (templates/driftCars/DriftCarN) alone on a long flat road, the physics world attached
// as the game has it. Pulling away, top speed, coasting off the gas, braking, reversing and
// sliding, in the figures a driver notices. The figures are printed, for whoever tunes the
// cars (tools/car_templates.py; the table in docs/PHYSICS.md, "The cars").

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

constexpr int kCars = 10;
constexpr float kStep = Engine::kFixedStep;
constexpr float kStart = -5900;  // the car's z at the start: 11.8 km of road ahead

std::string garageCar(int i) {
    return "templates/cars/Car" + std::to_string(i);
}
std::string driftCar(int i) {
    return "templates/driftCars/DriftCar" + std::to_string(i);
}

class CarFeelTest : public EngineFixture {
  protected:
    CarFeelTest() {
        engine_.reset();
        content_ = std::make_unique<Content>(CURBSIDE_CONTENT_DIR, log_);
    }
    ~CarFeelTest() override {
        engine_.reset();  // before the world goes
    }

    /// A new engine and world, the road, and the car of template `path` at its start, settled.
    VehicleController& drive(const std::string& path) {
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        // The road in tiles of 100 m: Bullet's rays meet a box kilometres long imprecisely.
        for (int k = 0; k < 120; ++k) {
            GameObject& road = engine().createObject("Road" + std::to_string(k));
            road.transform().setPosition({0, -0.5f, kStart - 50 + 100.0f * float(k)});
            road.addComponent<BoxCollider>().size = {60, 1, 100};
        }
        std::string error;
        auto tmpl = content_->templ(path, error);
        EXPECT_NE(tmpl, nullptr) << error;
        GameObject* car = tmpl ? engine().instantiate(*tmpl, {0, 0.1f, kStart}, Quat()) : nullptr;
        car_ = car ? car->getComponent<VehicleController>() : nullptr;
        // Without a car there is nothing to drive: the test ends here, failed.
        if (!car_) throw std::runtime_error(path + ": no car with a VehicleController");
        seconds(1);  // settle on the suspension
        return *car_;
    }
    /// Runs the physics for `s` seconds.
    void seconds(float s) { frames(int(std::lround(s / kStep)), kStep); }
    /// Seconds until the car's speed is past `kmh` (below it when `down`), at most `limit`.
    float secondsUntil(float kmh, float limit, bool down = false) {
        float t = 0;
        while ((down ? car_->speedKmh > kmh : car_->speedKmh < kmh) && t < limit) {
            frames(1, kStep);
            t += kStep;
        }
        return t;
    }
    /// The average deceleration over the next `s` seconds, m/s^2.
    float slowingOver(float s) {
        float before = car_->speedKmh;
        seconds(s);
        return (before - car_->speedKmh) / 3.6f / s;
    }
    float z() const { return car_->transform().position().z; }
    float reverseLamp() const {
        MeshRenderer* lamp = car_->reverseLight.get();
        EXPECT_NE(lamp, nullptr) << "the car names its reversing lamps";
        return lamp ? lamp->material().getFloat("_Intensity") : -1;
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
    VehicleController* car_ = nullptr;
};

struct Pull {
    float zeroTo100 = 0;  ///< seconds
    float top = 0;        ///< km/h, the most in 75 s of full gas
    bool inTopGear = false;
};

// The garage runs from a city car to a sports car: 0-100 km/h and top speed in their bands,
// every dearer car at least as quick and as fast as the one before it, each reaching its top
// speed in its top gear, and each drift car at least as quick as its garage car (its engine is
// tuned up).
TEST_F(CarFeelTest, TheDearerCarsAreQuickerFromTheCityCarToTheSportsCar) {
    auto pull = [&](const std::string& path) {
        VehicleController& car = drive(path);
        car.gasInput = 1;
        Pull p;
        p.zeroTo100 = secondsUntil(100, 30);
        for (float t = p.zeroTo100; t < 75; t += kStep) {
            frames(1, kStep);
            p.top = std::max(p.top, car.speedKmh);
        }
        p.inTopGear = car.gear + 1 == int(car.gearRatios.size());
        std::printf("%-30s 0-100 km/h %5.2f s, top speed %5.1f km/h in gear %d\n", path.c_str(),
                    p.zeroTo100, p.top, car.gear + 1);
        return p;
    };
    std::vector<Pull> garage, drift;
    for (int i = 0; i < kCars; ++i) {
        garage.push_back(pull(garageCar(i)));
        drift.push_back(pull(driftCar(i)));
    }
    // The starting car is a city car, the dearest a sports car.
    EXPECT_GE(garage[0].zeroTo100, 10.0f);
    EXPECT_LE(garage[0].zeroTo100, 12.0f);
    EXPECT_GE(garage[0].top, 150.0f);
    EXPECT_LE(garage[0].top, 160.0f);
    EXPECT_GE(garage[9].zeroTo100, 4.5f);
    EXPECT_LE(garage[9].zeroTo100, 5.5f);
    EXPECT_GE(garage[9].top, 238.0f);
    EXPECT_LE(garage[9].top, 252.0f);
    for (int i = 0; i < kCars; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        if (i > 0) {
            EXPECT_LT(garage[i].zeroTo100, garage[i - 1].zeroTo100) << "dearer, quicker";
            EXPECT_GT(garage[i].top, garage[i - 1].top) << "dearer, faster";
            EXPECT_LE(drift[i].zeroTo100, drift[i - 1].zeroTo100);
            EXPECT_GE(drift[i].top, drift[i - 1].top);
        }
        EXPECT_TRUE(garage[i].inTopGear && drift[i].inTopGear) << "top speed in top gear";
        EXPECT_LE(drift[i].zeroTo100, garage[i].zeroTo100);
        EXPECT_GE(drift[i].top, garage[i].top);
        EXPECT_LT(drift[i].top, 275.0f);
    }
}

// Let off at 100 km/h, every car slows at about 1.2 m/s^2 (the engine, the tyres and the air),
// at 50 by about half that, and comes to a stop from 50 in well under a minute, where it stays.
// The brake stops it from 100 at least five times as hard.
TEST_F(CarFeelTest, OffTheGasACarSlowsAsADriverExpectsAndTheBrakeFarHarder) {
    for (int i = 0; i < kCars; ++i) {
        std::string path = garageCar(i);
        SCOPED_TRACE(path);
        VehicleController& car = drive(path);
        car.gasInput = 1;
        secondsUntil(100, 30);
        car.gasInput = 0;
        float at100 = slowingOver(2);
        secondsUntil(50, 60, true);
        float at50 = slowingOver(2);
        float stop = 2 + secondsUntil(0.5f, 120, true);
        seconds(2);
        float stoodAt = z();
        seconds(3);
        float crept = std::fabs(z() - stoodAt);

        // A fresh run: the first car went with its engine.
        VehicleController& again = drive(path);
        again.gasInput = 1;
        secondsUntil(100, 30);
        again.gasInput = 0;
        again.brakeInput = 1;
        float braking = 100 / 3.6f / secondsUntil(0.5f, 30, true);
        std::printf(
            "%-22s off the gas: %.2f m/s^2 at 100 km/h, %.2f at 50, stops from 50 in "
            "%.1f s; braking %.1f m/s^2\n",
            path.c_str(), at100, at50, stop, braking);

        EXPECT_GE(at100, 0.9f);
        EXPECT_LE(at100, 1.6f);
        EXPECT_GE(at50, 0.35f);
        EXPECT_LT(at50, at100 * 0.7f) << "less at low speed";
        EXPECT_LE(stop, 35.0f);
        EXPECT_LT(crept, 0.001f) << "at rest it stays put";
        EXPECT_GE(braking, 5 * at100);
    }
}

// Brake held at a standstill backs the car away under its white reversing lamps, no faster
// than its reverse allows; gas ends it and the lamps go out. The starting car and the strongest
// engine (the dearest drift car) alike.
TEST_F(CarFeelTest, BrakeHeldAtAStandstillReversesUnderTheReversingLampsAtACappedSpeed) {
    for (const std::string& path : {garageCar(0), driftCar(9)}) {
        SCOPED_TRACE(path);
        VehicleController& car = drive(path);
        seconds(0.5f);
        EXPECT_EQ(reverseLamp(), 0.0f) << "dark at rest";
        float from = z();
        car.brakeInput = 1;
        seconds(1);
        EXPECT_TRUE(car.reversing);
        EXPECT_EQ(reverseLamp(), 1.0f);
        EXPECT_EQ(car.brakeLightIntensity, 0.0f);
        float most = 0;
        for (int k = 0; k < 8 * 50; ++k) {
            frames(1, kStep);
            most = std::max(most, car.speedKmh);
        }
        EXPECT_LT(z(), from - 20) << "it went backwards";
        EXPECT_GE(most, 18.0f);
        EXPECT_LE(most, 25.0f);
        EXPECT_LE(most, car.maxReverseSpeed + 0.5f);
        std::printf("%-30s reverses at up to %.1f km/h\n", path.c_str(), most);

        car.brakeInput = 0;
        car.gasInput = 1;
        seconds(0.1f);
        EXPECT_EQ(reverseLamp(), 0.0f) << "out of reverse, still rolling back";
        seconds(3);
        EXPECT_FALSE(car.reversing);
        EXPECT_GT(car.frontLeftWheelRpm, 0.0f) << "driving forwards again";
    }
}

// At 60 km/h, half gas and full lock: a drift car's rear steps out, its garage car holds.
TEST_F(CarFeelTest, EveryDriftCarSlidesWhereItsGarageCarHolds) {
    auto sideways = [&](const std::string& path) {
        VehicleController& car = drive(path);
        car.gasInput = 1;
        secondsUntil(60, 20);
        car.gasInput = 0.5f;
        car.steerInput = 1;
        float most = 0;
        for (int k = 0; k < 75; ++k) {
            frames(1, kStep);
            Rigidbody* body = car.getComponent<Rigidbody>();
            most = std::max(most, std::fabs(dot(body->velocity, car.transform().right())));
        }
        return most;
    };
    for (int i = 0; i < kCars; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        float drift = sideways(driftCar(i));
        float grip = sideways(garageCar(i));
        std::printf("car %d at full lock: %.1f m/s sideways as a drift car, %.1f in the garage\n",
                    i, drift, grip);
        EXPECT_GT(drift, 3.5f);
        EXPECT_LT(grip, drift * 0.5f);
    }
}

}  // namespace
}  // namespace curbside::test
