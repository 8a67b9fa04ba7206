// Every Career level of the shipped town driven as a player drives it, with the arrow keys
// alone: the game's first car from "GO!" along the level's way (the crossings under its Route, each
// facing the way on), through the traffic, at a sensible pace (60 km/h, 25 km/h through the turns,
// stopping at a red light and behind a car in its lane), reaches the finish with at least 5 seconds
// on the clock. And the finish catches a car at any speed it can reach: at 200 km/h straight
// through it, the level is finished.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/CarControl.h"
#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/vehicle/TrafficLight.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

constexpr int kLevels = 24;
constexpr float kLane = 3.5f;  // a lane's middle from the street's, metres
// The player's pace (tools/career.py measures every route by it).
constexpr float kCruise = 60 / 3.6f;  // metres per second
constexpr float kTurn = 25 / 3.6f;
constexpr float kBrake = 4;        // metres per second squared, slowing for a turn
constexpr float kMargin = 5;       // seconds left at the finish, at least
constexpr float kDt = 1.0f / 60;   // a frame
constexpr float kRunOut = 40;      // seconds of driving after which the run has surely ended
constexpr float kFeather = 0.05f;  // steering off what the bend asks that the driver lets pass

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}
Vec3 unit(Vec3 v) {
    float l = v.length();
    return l > 0 ? v * (1 / l) : v;
}
/// The right-hand side of a heading on the ground (yaw 0 faces +z, 90 faces +x).
Vec3 rightOf(Vec3 dir) {
    return {dir.z, 0, -dir.x};
}

/// A level's way as a line in the lanes a car keeps to, with where it turns.
struct Way {
    std::vector<Vec3> points;  ///< start, a point per crossing (where the lanes meet), finish
    std::vector<bool> turns;   ///< per point: the way turns there
    std::vector<float> along;  ///< metres along the line to each point

    /// Where on segment `i` the point nearest to `p` lies, 0 to 1.
    float share(std::size_t i, Vec3 p) const {
        Vec3 ab = flat(points[i + 1] - points[i]);
        return std::clamp(dot(flat(p - points[i]), ab) / dot(ab, ab), 0.0f, 1.0f);
    }
    /// Metres along the line of the point of segment `i` nearest to `p`.
    float project(std::size_t i, Vec3 p) const {
        return along[i] + share(i, p) * (along[i + 1] - along[i]);
    }
    /// Metres from `p` to segment `i`.
    float off(std::size_t i, Vec3 p) const {
        Vec3 a = points[i], b = points[i + 1];
        return distance(flat(p), flat(a + (b - a) * share(i, p)));
    }
    /// The point `s` metres along the line (past its end: on along the last leg).
    Vec3 at(float s) const {
        std::size_t i = 0;
        while (i + 2 < points.size() && along[i + 1] < s)
            ++i;
        Vec3 dir = unit(points[i + 1] - points[i]);
        return points[i] + dir * (s - along[i]);
    }
};

/// The way of the level that is switched on: from its start through the crossings of its
/// Route (each facing the way on) to its finish, in the lanes.
Way wayOf(Engine& engine) {
    const Transform& start = engine.find("CareerBaslangic")->transform();
    const Transform& finish = engine.find("CareerFinishNokta")->transform();
    Way w;
    w.points.push_back(start.position());
    w.turns.push_back(false);
    Vec3 in = unit(flat(start.forward()));
    for (GameObject* point : engine.find("Route")->children()) {
        const Transform& t = point->transform();
        Vec3 out = unit(flat(t.forward()));
        bool turn = std::fabs(dot(in, out)) < 0.5f;
        // Where the lane coming in meets the lane going on: for a turn, a lane's width off the
        // crossing's middle each way; straight on, the lane's middle.
        w.points.push_back(t.position() +
                           (turn ? rightOf(in) + rightOf(out) : rightOf(out)) * kLane);
        w.turns.push_back(turn);
        in = out;
    }
    w.points.push_back(finish.position());
    w.turns.push_back(false);
    w.along.push_back(0);
    for (std::size_t i = 1; i < w.points.size(); ++i)
        w.along.push_back(w.along.back() + distance(flat(w.points[i - 1]), flat(w.points[i])));
    return w;
}

/// The children of `parent`'s child named `name`.
const std::vector<GameObject*>& childOf(GameObject* parent, const std::string& name) {
    for (GameObject* child : parent->children())
        if (child->name() == name) return child->children();
    ADD_FAILURE() << "no " << name << " under " << parent->name();
    return parent->children();
}

class CareerRoutesTest : public EngineFixture {
  protected:
    CareerRoutesTest() {
        engine_.reset();
        content_ = std::make_unique<Content>(CURBSIDE_CONTENT_DIR, log_);
    }
    ~CareerRoutesTest() override { engine_.reset(); }

    /// Career level `level` in the town, its run released ("GO!").
    void play(int level) {
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        attachStores();
        MenuController::modeSec = "Career";
        MenuController::carNumber = 0;
        MenuController::careerLevel = level;
        enter("Free");
        car = engine().findWithTag("Player");
        game = GameController::instance.get();
        for (int f = 0; f < 600 && !car->getComponent<CarControl>()->oyunBaslar; ++f)
            frames(1);
    }
    bool finished() { return !game->oyunBiter && game->careerMenu.get()->activeInHierarchy(); }

    std::unique_ptr<BulletPhysicsWorld> world_;
    GameObject* car = nullptr;
    GameController* game = nullptr;
};

TEST_F(CareerRoutesTest, APlayerAtASensiblePaceFinishesEveryLevelWithFiveSecondsToSpare) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("Career level " + std::to_string(n));
        play(n);
        Way way = wayOf(engine());
        ASSERT_GE(way.points.size(), 3u) << "a way through a crossing at least";
        const VehicleController& vc = *car->getComponent<VehicleController>();
        Input& in = engine().input();
        const std::vector<GameObject*>& others =
            childOf(engine().find("TrafficCarsContainer"), "Cars");
        const std::vector<GameObject*>& lights =
            childOf(engine().find("TrafficCarsContainer"), "Lights");
        std::vector<int> held(others.size(), 0);  // frames each car has held this one up
        std::size_t leg = 0;
        float worst = 0;  // metres off the line, the most
        for (int f = 0; f < kRunOut / kDt && game->oyunBiter; ++f) {
            Vec3 pos = car->transform().position();
            // How far along the way the car has come (never back), and how far off it.
            while (leg + 2 < way.points.size() && way.off(leg + 1, pos) <= way.off(leg, pos))
                ++leg;
            float s = way.project(leg, pos);
            worst = std::max(worst, way.off(leg, pos));
            // Steering: at the point a little ahead on the line.
            float v = vc.speedKmh / 3.6f;
            Vec3 to = flat(way.at(s + std::max(6.0f, 0.8f * v)) - pos);
            Vec3 ahead = unit(flat(car->transform().forward()));
            float angle = std::atan2(dot(to, rightOf(ahead)), dot(to, ahead));
            // The arrow keys, as a player feathers them: a key held while the wheels are
            // turned less than the bend ahead asks, let go (back toward the centre) once
            // they are turned more.
            float wheel = std::clamp(angle * 2.5f, -1.0f, 1.0f);
            float now = in.keyboardSteering();
            in.setKeyHeld(KeyCode::RightArrow, now < wheel - kFeather);
            in.setKeyHeld(KeyCode::LeftArrow, now > wheel + kFeather);
            // Speed: down to the turn's pace in time for the next turn, else the cruise.
            float wanted = kCruise;
            for (std::size_t i = leg + 1; i < way.points.size(); ++i)
                if (way.turns[i]) {
                    float gap = std::max(0.0f, way.along[i] - s - 4);
                    wanted = std::min(wanted, std::sqrt(kTurn * kTurn + 2 * kBrake * gap));
                    break;
                }
            // A car in the lane ahead: stop well behind it. A light ahead on the way in, facing
            // it, not green: stop at its line (on amber only when there is room to).
            auto stopBefore = [&](Vec3 at, float gap) {
                Vec3 rel = flat(at - pos);
                float front = dot(rel, ahead);
                if (front > 0 && front < 45 && std::fabs(dot(rel, rightOf(ahead))) < 2.2f)
                    wanted = std::min(wanted, std::sqrt(2 * kBrake * std::max(0.0f, front - gap)));
                return front;
            };
            for (GameObject* light : lights) {
                const Transform& t = light->transform();
                TrafficLight::State state = light->getComponent<TrafficLight>()->state();
                if (state == TrafficLight::Green || dot(unit(flat(t.forward())), ahead) < 0.7f)
                    continue;
                float before = wanted;
                float front = stopBefore(t.position(), 3);
                if (state == TrafficLight::Amber && v * v > 2 * kBrake * std::max(0.0f, front - 3))
                    wanted = before;  // too close to stop: on through
            }
            // A car standing in the lane ahead with no red light before it, for more than 2
            // seconds, is waiting for this one (it means to turn where this car is): a
            // player goes round it.
            bool red = wanted < 1;
            for (std::size_t k = 0; k < others.size(); ++k) {
                GameObject* other = others[k];
                if (!other->activeInHierarchy() || held[k] > 2 / kDt) continue;
                float before = wanted;
                stopBefore(other->transform().position(), 8);
                held[k] = wanted < 1 && before >= 1 && !red && v < 0.5f ? held[k] + 1 : 0;
            }
            // Gas held below the pace wanted, brake held well above it (never at a standstill:
            // held there, the brake reverses).
            in.setKeyHeld(KeyCode::UpArrow, v < wanted - 0.3f);
            in.setKeyHeld(KeyCode::DownArrow, v > wanted + 1.0f && v > 0.5f);
            frames(1, kDt);
        }
        EXPECT_TRUE(finished()) << "the car ended "
                                << distance(car->transform().position(), way.points.back())
                                << " m from the finish";
        EXPECT_GE(game->careerTime, kMargin);
        std::printf("level %2d: %5.0f m, %4.1f s left, at most %.1f m off the way\n", n,
                    way.along.back(), game->careerTime, worst);
    }
}

TEST_F(CareerRoutesTest, ACarAtTwoHundredKilometresAnHourThroughTheFinishFinishes) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("Career level " + std::to_string(n));
        play(n);
        // The finish's trigger is what is tested here, not the traffic: the traffic switched
        // off, so that no car stands in the way.
        engine().find("TrafficCarsContainer")->setActive(false);
        const Transform& finish = engine().find("CareerFinishNokta")->transform();
        Vec3 dir = unit(flat(finish.forward()));
        // From 30 m before the finish, in the other lane on odd levels (a car overtaking).
        Vec3 from = finish.position() - dir * 30.0f - rightOf(dir) * (n % 2 ? 2 * kLane : 0.0f);
        car->transform().setPosition(from + Vec3{0, 0.05f, 0});
        car->transform().setRotation(finish.rotation());
        Rigidbody* body = car->getComponent<Rigidbody>();
        body->setAtRest();
        frames(1, kDt);
        body->velocity = dir * (200 / 3.6f);
        float passed = 0;
        for (int f = 0; f < 60 && !finished(); ++f) {
            frames(1, kDt);
            passed = dot(car->transform().position() - finish.position(), dir);
        }
        EXPECT_TRUE(finished()) << "the car went " << passed << " m past the finish";
    }
}

}  // namespace
}  // namespace curbside::test
