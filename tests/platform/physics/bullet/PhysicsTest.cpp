/*
 * Runs whole scenes through the engine with a Bullet world attached and checks what game code can
 * observe: poses, velocities, trigger and collision reactions, error lines and body counts. A test
 * writes its scene as JSON, loads it with play, hangs Probe components on the objects of interest
 * and advances time in whole fixed steps. The probes of a test share one journal, so its lines
 * record the order of reactions across objects as well as their number. Probes join after the
 * scene's first frame, which is too short for a physics step, so no reaction is missed.
 */
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

using Strings = std::vector<std::string>;

// There are 50 steps in a second, so steps(25) covers 0.5 s and steps(150) covers 3 s. The
// expected heights and speeds below are worked out from that.
constexpr double kStep = Engine::kFixedStep;  // frames of one fixed step each

/// A floor whose top is at y = 0.5.
const std::string kFloor =
    R"({"name": "Floor", "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";

/// Writes the physics reactions of its object into a journal: "Gate enter Box",
/// "Box hit Floor/Floor" (other object / the collider's object); "step" before each physics
/// step when asked to.
class Probe : public Component {
  public:
    // Not owned. It has to be set before the first step, since each reaction writes through it
    // unchecked; the fixture's probe() does so right after adding the component.
    Strings* journal = nullptr;
    // Set this on one probe per test at most. Two marking probes would write two "step" lines for
    // a step, and perStep would cut the journal in the wrong places.
    bool markSteps = false;
    GameObject* switchOffOnEnter = nullptr;  ///< deactivated by the first enter
    // Kept whole because a journal line holds names only, while some tests also compare the
    // contact point and the relative velocity.
    std::vector<Collision> hits;

    void fixedUpdate() override {
        if (markSteps) journal->push_back("step");
    }
    void onTriggerEnter(Collider& other) override {
        note("enter", other);
        // The pointer is cleared before setActive runs. Switching the object off can deliver exits
        // at once, from inside this call, and by then the switch is already spent. The enter line
        // is also in the journal by this time, so it comes before such an exit.
        if (switchOffOnEnter) std::exchange(switchOffOnEnter, nullptr)->setActive(false);
    }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        hits.push_back(c);
        // The two names differ when the collider sits on a child: a crate landing on a car's roof
        // part gives "Crate hit Car/Roof".
        journal->push_back(gameObject().name() + " hit " + c.other->name() + "/" +
                           c.otherCollider->gameObject().name());
    }

  private:
    void note(const char* what, Collider& other) {
        journal->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
};

/// Moves its object by a fixed velocity every fixed step (a scripted kinematic body).
class Mover : public Component {
  public:
    // In metres per second. Only the position is written here, so the velocity that a kinematic
    // Rigidbody reports must come from the physics world's own reckoning.
    Vec3 velocity;
    void fixedUpdate() override {
        transform().setPosition(transform().position() + velocity * Engine::kFixedStep);
    }
};

/// Pushes a body with the same impulse rate every step, and counts its calls.
class Thruster : public btActionInterface {
  public:
    Thruster(btRigidBody* body, btVector3 force) : body_(body), force_(force) {}
    void updateAction(btCollisionWorld*, btScalar dt) override {
        ++calls;
        // Bullet does not move a sleeping body, so an impulse on one would have no effect. Forcing
        // activation keeps the body awake for as long as the action runs.
        body_->activate(true);
        // Scaling by dt turns the force into one step's impulse: 10 over 0.02 s gives 0.2, which
        // adds 0.2 m/s to a body of 1 kg.
        body_->applyCentralImpulse(force_ * dt);
    }
    void debugDraw(btIDebugDraw*) override {}
    int calls = 0;

  private:
    btRigidBody* body_;
    btVector3 force_;
};

// Gives each test an engine with a Bullet world attached and a one-scene build list. The scene's
// text is supplied later, by play, so a test must call that before it looks up objects or steps.
class PhysicsTest : public EngineFixture {
  protected:
    PhysicsTest() {
        buildList({"Main"});
        engine().setPhysics(&world_);
    }
    // The engine outlives this world: detach it first.
    ~PhysicsTest() override { engine().setPhysics(nullptr); }

    /// Loads a scene of these objects and runs its first frame (too short for a fixed step).
    void play(const std::string& objects) {
        // The argument is the inside of a JSON array: objects separated by commas, without the
        // brackets. That is why tests can join kFloor and their own objects with a plain comma.
        scene("Main", R"({"objects": [)" + objects + "]}");
        enter("Main");
    }
    GameObject& object(const std::string& name) {
        // This lookup must also find objects that are switched off. Tests ask for a deactivated
        // Car to read its state, and for a deactivated Zone to switch it on again.
        GameObject* o = engine().findAnyByName(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    Rigidbody& body(const std::string& name) { return *object(name).getComponent<Rigidbody>(); }
    Vec3 position(const std::string& name) { return object(name).transform().position(); }
    Probe& probe(const std::string& name, bool markSteps = false) {
        Probe& p = object(name).addComponent<Probe>();
        p.journal = &journal_;
        p.markSteps = markSteps;
        return p;
    }
    /// Runs whole fixed steps: one per frame.
    void steps(int n) { frames(n, kStep); }
    // Matches whole lines, so "Sensor enter Post" does not count a line that merely contains it.
    int count(const std::string& line) const {
        return int(std::count(journal_.begin(), journal_.end(), line));
    }
    // Counts lines and not occurrences: an error line that holds the fragment twice still counts
    // once.
    int errorsMentioning(const std::string& fragment) const {
        auto e = errors();
        return int(std::count_if(e.begin(), e.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }
    /// The journal cut at each "step": what each physics step delivered.
    std::vector<Strings> perStep() const {
        // A step that delivered nothing still gets its own empty entry, so an index here is a step
        // number. Lines written before the first marker are dropped.
        std::vector<Strings> out;
        for (const auto& line : journal_) {
            if (line == "step")
                out.emplace_back();
            else if (!out.empty())
                out.back().push_back(line);
        }
        return out;
    }

    BulletPhysicsWorld world_;
};

// --- bodies and shapes ------------------------------------------------------------------------

TEST_F(PhysicsTest, FallingBodyFollowsGravityAndItsVelocityIsWrittenBack) {
    play(kFloor + R"(, {"name": "Box", "position": [0, 8, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    steps(25);  // 0.5 s of free fall
    // The formula gives 8 - 1.23 = 6.77. Bullet updates the velocity before the position, so the
    // box falls a little further, by about 0.5 * 9.81 * 0.5 * 0.02 = 0.05 m. The tolerance has to
    // leave room for that.
    EXPECT_NEAR(position("Box").y, 8 - 0.5 * 9.81 * 0.25, 0.1);
    EXPECT_NEAR(body("Box").velocity.y, -9.81 * 0.5, 0.05);
    EXPECT_FLOAT_EQ(position("Box").x, 0);
}

// One row of the landing tests. The object must be named "Box", because the shared test body looks
// it up by that name.
struct Landing {
    const char* name;
    std::string object;  ///< a body called "Box" dropped from y = 4
    float restY;         ///< where its root comes to rest on the floor
};

class PhysicsLanding : public PhysicsTest, public ::testing::WithParamInterface<Landing> {};

TEST_P(PhysicsLanding, BodyComesToRestOnTheStaticFloorAtItsShapesHeight) {
    play(kFloor + ", " + GetParam().object);
    steps(150);  // 3 s
    Vec3 p = position("Box");
    EXPECT_NEAR(p.y, GetParam().restY, 0.03);
    EXPECT_NEAR(p.x, 0, 0.01);
    EXPECT_NEAR(p.z, 0, 0.01);
    EXPECT_LT(body("Box").velocity.length(), 0.05f);
    Quat q = object("Box").transform().rotation();
    // The sign of w is ignored because a quaternion and its negative describe the same rotation. A
    // magnitude near 1 means almost no turn.
    EXPECT_GT(std::fabs(q.w), 0.999f) << "it landed flat and stayed so";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Each rest height is the floor's top, 0.5, plus the distance from the root down to the lowest
// face. In CentreOffset the box's bottom lies level with the root, which gives 0.5. In
// TwoPartsOneBody the leg reaches 0.75 + 0.5 = 1.25 below the root, which gives 1.75, so the
// child's shape has to count as part of the body.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsLanding,
    ::testing::Values(
        Landing{"UnitBox",
                R"({"name": "Box", "position": [0, 4, 0],
                    "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})",
                1.0f},
        Landing{"CentreOffset",
                R"({"name": "Box", "position": [0, 4, 0], "components": [{"type": "Rigidbody"},
                    {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]}]})",
                0.5f},
        Landing{"ScaledObject",
                R"({"name": "Box", "position": [0, 4, 0], "scale": [2, 2, 2],
                    "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})",
                1.5f},
        Landing{"ColliderOnAChildOnly",
                R"({"name": "Box", "position": [0, 4, 0], "components": [{"type": "Rigidbody"}],
                    "children": [{"name": "Part", "position": [0, -0.5, 0],
                                  "components": [{"type": "BoxCollider"}]}]})",
                1.5f},
        Landing{"TwoPartsOneBody",
                R"({"name": "Box", "position": [0, 4, 0], "components": [{"type": "Rigidbody"},
                    {"type": "BoxCollider", "size": [2, 0.5, 2]}],
                    "children": [{"name": "Leg", "position": [0, -0.75, 0],
                                  "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]}]})",
                1.75f}),
    [](const auto& info) { return info.param.name; });

// One row of faulty content. The object must be named "Odd", since both the position lookup and
// the error count rely on that name.
struct OddContent {
    const char* name;
    std::string object;  ///< "Odd", dropped from y = 3
    float restY;
    const char* error;  ///< what the one error line says
};

class PhysicsOddContent : public PhysicsTest, public ::testing::WithParamInterface<OddContent> {};

// The two counts work together: one line names the object and one line holds the expected words. A
// message repeated on every step would fail here, as 150 steps have run by then.
TEST_P(PhysicsOddContent, IsSimulatedAnywayWithOneErrorNamingTheObject) {
    play(kFloor + ", " + GetParam().object);
    steps(150);
    EXPECT_NEAR(position("Odd").y, GetParam().restY, 0.03);
    EXPECT_EQ(errorsMentioning("\"Odd\""), 1) << ::testing::PrintToString(errors());
    EXPECT_EQ(errorsMentioning(GetParam().error), 1) << ::testing::PrintToString(errors());
}

// The rest heights show what is simulated instead. A size of -1 acts as 1 and rests at 1.0, while
// a size of 0 leaves the root practically on the floor's top, at 0.5. The last row has no
// Rigidbody, so it is static and stays at 3.0.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsOddContent,
    ::testing::Values(
        OddContent{"MassZero",
                   R"({"name": "Odd", "position": [0, 3, 0],
                       "components": [{"type": "Rigidbody", "mass": 0}, {"type": "BoxCollider"}]})",
                   1.0f, "mass 0"},
        OddContent{"MassNegative",
                   R"({"name": "Odd", "position": [0, 3, 0],
                       "components": [{"type": "Rigidbody", "mass": -5}, {"type": "BoxCollider"}]})",
                   1.0f, "simulated as 1 kg"},
        OddContent{"NegativeSize",
                   R"({"name": "Odd", "position": [0, 3, 0], "components": [{"type": "Rigidbody"},
                       {"type": "BoxCollider", "size": [-1, -1, -1]}]})",
                   1.0f, "absolute value"},
        OddContent{"ZeroSize",
                   R"({"name": "Odd", "position": [0, 3, 0], "components": [{"type": "Rigidbody"},
                       {"type": "BoxCollider", "size": [0, 0, 0]}]})",
                   0.5f, "at least 1 mm"},
        OddContent{"FlatInTwoDirections",
                   R"({"name": "Odd", "position": [0, 3, 0],
                       "components": [{"type": "BoxCollider", "size": [2, 0, 0]}]})",
                   3.0f, "size (2, 0, 0)"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, AFlatBoxCollidesAsAThinOneWithoutAFault) {
    // A plate of no height (the drift trial car's detection box) holds up what lands on it and
    // reports nothing: it is a thin box, not a mistake.
    play(kFloor + R"(,
        {"name": "Plate", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [4, 0, 4]}]},
        {"name": "Box", "position": [0, 4, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    steps(150);
    // The plate has no thickness to speak of, so its top is at about y = 2, and half the box's
    // height on top of that gives 2.5.
    EXPECT_NEAR(position("Box").y, 2.5, 0.03) << "resting on the plate";
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    play(kFloor + R"(,
        {"name": "Plow", "position": [-3, 1, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true},
                        {"type": "BoxCollider", "size": [1, 1, 3]}]},
        {"name": "Crate", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    object("Plow").addComponent<Mover>().velocity = {3, 0, 0};
    steps(100);  // 2 s at 3 m/s
    EXPECT_NEAR(position("Plow").x, -3 + 6, 1e-3) << "physics does not move a kinematic body";
    EXPECT_FLOAT_EQ(position("Plow").y, 1);
    EXPECT_NEAR(body("Plow").velocity.x, 3, 0.01) << "its velocity is the one it moves with";
    // Plow and crate are each half a metre deep on the side where they meet, so touching centres
    // are 1.0 apart. The limit of 0.9 leaves a little room for overlap while pushing.
    EXPECT_GT(position("Crate").x, position("Plow").x + 0.9) << "pushed ahead of the plow";
    EXPECT_GT(position("Crate").x, 2.5);
}

// The heights chain together. The box rests at 3.25 + 0.5 = 3.75 while the shelf is static. Once
// the shelf has fallen to the floor its centre is at 0.5 + 0.25 = 0.75 and its top at 1.0, which
// puts the box at 1.5.
TEST_F(PhysicsTest, BodiesAndCollidersAddedWhileRunningTakePartFromTheNextStep) {
    play(kFloor);
    GameObject& shelf = engine().createObject("Shelf");
    shelf.transform().setPosition({0, 3, 0});
    shelf.addComponent<BoxCollider>().size = {4, 0.5, 4};  // static: top at 3.25
    GameObject& box = engine().createObject("Box");
    box.transform().setPosition({0, 6, 0});
    box.addComponent<BoxCollider>();
    box.addComponent<Rigidbody>();
    steps(100);
    EXPECT_NEAR(position("Box").y, 3.75, 0.03) << "landed on the new shelf";

    shelf.addComponent<Rigidbody>().mass = 5;  // the shelf becomes a body and falls
    steps(150);
    EXPECT_NEAR(position("Shelf").y, 0.75, 0.03);
    EXPECT_NEAR(position("Box").y, 1.5, 0.05) << "riding down on it";

    // An instanced template joins the same way.
    write("templates/Crate.json", R"({"object": {"name": "Crate",
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}})");
    std::string err;
    auto tmpl = content_->templ("templates/Crate", err);
    ASSERT_TRUE(tmpl) << err;
    // At x = 5 the crate falls clear of the shelf, which reaches only to x = 2, so it lands on the
    // floor itself.
    ASSERT_NE(engine().instantiate(*tmpl, Vec3{5, 4, 0}, Quat::identity()), nullptr);
    steps(150);
    EXPECT_NEAR(position("Crate").y, 1.0, 0.03);

    // Taking the Rigidbody away leaves a static collider where the body was.
    shelf.transform().setPosition({0, 0.75, 0});
    // Only the component is destroyed and the object stays. Its collider must change from a body's
    // shape to a static one without dropping the box that rests on it.
    engine().destroy(*shelf.getComponent<Rigidbody>());
    steps(50);
    EXPECT_FLOAT_EQ(position("Shelf").y, 0.75f);
    EXPECT_NEAR(position("Box").y, 1.5, 0.05);
    auto n = world_.counts();
    // The counts would expose a leftover: the shelf must have left the bodies when it joined the
    // statics.
    EXPECT_EQ(n.bodies, 2);   // Box, Crate
    EXPECT_EQ(n.statics, 2);  // Floor, Shelf
}

TEST_F(PhysicsTest, ReloadingTheSceneStartsFromItsContentAgain) {
    play(kFloor + R"(, {"name": "Box", "position": [0, 5, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Zone", "position": [8, 1, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})");
    steps(100);
    ASSERT_NEAR(position("Box").y, 1, 0.03);
    ASSERT_TRUE(engine().loadScene("Main"));
    frames(1, 1.0 / 60);  // the new scene goes in (and may take one step)
    // If a step did run in that frame, the box fell about 9.81 * 0.02 * 0.02 = 0.004 m, to 4.996,
    // which is still above the limit.
    EXPECT_GT(position("Box").y, 4.99);
    steps(10);
    EXPECT_LT(position("Box").y, 5) << "the new box falls";
    auto n = world_.counts();
    // One of each kind means that the first scene's box, floor and zone left the physics world
    // when the second set came in.
    EXPECT_EQ(n.bodies, 1);
    EXPECT_EQ(n.statics, 1);
    EXPECT_EQ(n.triggers, 1);
}

// --- what the game changes --------------------------------------------------------------------

struct Teleport {
    const char* name;
    bool atRest;     ///< setAtRest after moving it
    float minSpeed;  ///< speed along x one step later, at least
    float maxSpeed;  ///< and at most
};

class PhysicsTeleport : public PhysicsTest, public ::testing::WithParamInterface<Teleport> {};

// Writing the transform moves a dynamic body but does not touch its velocity; setAtRest is what
// clears that. Both rows make the same move and differ in that one call.
TEST_P(PhysicsTeleport, MovedBodyContinuesFromItsNewPose) {
    play(R"({"name": "Floor", "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
        {"name": "Puck", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody", "velocity": [6, 0, 0]}, {"type": "BoxCollider"}]})");
    steps(10);
    ASSERT_GT(position("Puck").x, 0.5) << "sliding";
    object("Puck").transform().setPosition({0, 1, -10});
    object("Puck").transform().setRotation(Quat::identity());
    if (GetParam().atRest) body("Puck").setAtRest();
    steps(1);
    Vec3 p = position("Puck");
    EXPECT_NEAR(p.z, -10, 1e-3);
    // A puck that keeps its speed travels at most 6 * 0.02 = 0.12 m in the one step after the
    // move, which fits within 0.15.
    EXPECT_NEAR(p.x, 0, 0.15);
    // The moving row allows for friction: the puck started at 6 m/s and has been sliding on the
    // floor, so it may have slowed, but not below 4.5.
    EXPECT_GE(body("Puck").velocity.x, GetParam().minSpeed);
    EXPECT_LE(body("Puck").velocity.x, GetParam().maxSpeed);
    steps(25);
    if (GetParam().atRest) {
        EXPECT_NEAR(position("Puck").x, 0, 1e-3) << "stays put";
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTeleport,
                         ::testing::Values(Teleport{"SetAtRestStopsIt", true, -0.01f, 0.01f},
                                           Teleport{"PoseOnlyKeepsItsSpeed", false, 4.5f, 6.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, TeleportedKinematicBodyCarriesSpeedOnlyWithoutSetAtRest) {
    // Without setAtRest a kinematic jump reads as 30 m in one step, and pushes like it.
    play(R"({"name": "Calm", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "Jumpy", "position": [0, 1, 10],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]})");
    steps(2);
    for (const char* name : {"Calm", "Jumpy"})
        object(name).transform().setPosition(position(name) + Vec3{30, 0, 0});
    body("Calm").setAtRest();
    steps(1);
    EXPECT_FLOAT_EQ(body("Calm").velocity.x, 0);
    // A kinematic body's velocity is its change of position over the step: 30 m in 0.02 s reads as
    // 1500 m/s. One step later the position has not changed, so the velocity is back to zero.
    EXPECT_NEAR(body("Jumpy").velocity.x, 30 / kStep, 1);
    steps(1);
    EXPECT_FLOAT_EQ(body("Jumpy").velocity.x, 0) << "standing still again";
}

TEST_F(PhysicsTest, VelocityWrittenByTheGameIsPickedUp) {
    play(kFloor + R"(, {"name": "Box", "position": [0, 1, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    steps(10);
    body("Box").velocity = {0, 8, 0};
    steps(10);  // 0.2 s up: 1.6 m less what gravity takes
    // Comes to 1 + 1.6 - 0.2 = 2.4. The factor 0.04 is the square of the 0.2 s that have passed.
    EXPECT_NEAR(position("Box").y, 1 + 8 * 0.2 - 0.5 * 9.81 * 0.04, 0.1);
    EXPECT_NEAR(body("Box").velocity.y, 8 - 9.81 * 0.2, 0.05);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodiesAndReactions) {
    play(kFloor + R"(, {"name": "Box", "position": [0, 6, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Column", "position": [0, 5, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 6, 3]}]})");
    // The column spans y = 2 to 8, so the box starts inside it and is still inside when time
    // stops. Running steps would therefore add a stay each, which is what makes the unchanged
    // journal length below a real check.
    probe("Column");
    steps(10);
    ASSERT_EQ(count("Column enter Box"), 1);
    Vec3 before = position("Box");
    Vec3 speed = body("Box").velocity;
    std::size_t lines = journal_.size();
    engine().setTimeScale(0);
    frames(60);
    EXPECT_EQ(position("Box"), before);
    EXPECT_EQ(body("Box").velocity, speed);
    EXPECT_EQ(journal_.size(), lines) << "no steps, so no stays either";
    engine().setTimeScale(1);
    steps(2);
    EXPECT_LT(position("Box").y, before.y);
}

// --- triggers ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodyFallingThroughATriggerGetsEnterThenAStayEveryStepThenExitOnBothSides) {
    play(kFloor + R"(,
        {"name": "Gate", "position": [0, 3, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 1, 3]}]},
        {"name": "Box", "position": [0, 6, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    // Only the gate's probe marks the steps, so that each step leaves exactly one marker.
    probe("Gate", true);
    probe("Box");
    steps(150);
    std::vector<Strings> trig;  // each step's trigger reactions, hits left out
    for (auto s : perStep()) {
        std::erase_if(s, [](const std::string& l) { return l.find(" hit ") != std::string::npos; });
        trig.push_back(s);
    }
    // The trigger's side is told first and the body's side second, both within the same step.
    auto enter = std::find(trig.begin(), trig.end(), Strings{"Gate enter Box", "Box enter Gate"});
    auto exit = std::find(trig.begin(), trig.end(), Strings{"Gate exit Box", "Box exit Gate"});
    ASSERT_NE(enter, trig.end()) << ::testing::PrintToString(journal_);
    ASSERT_NE(exit, trig.end()) << ::testing::PrintToString(journal_);
    ASSERT_LT(enter, exit);
    // The box touches the gate after falling 2 m and leaves it after 4 m, at about 0.64 s and 0.90
    // s. That is some 13 steps inside, so the limit of 3 is a loose one.
    EXPECT_GE(exit - enter, 3) << "the box spends a few steps inside";
    for (auto s = enter + 1; s != exit; ++s)
        EXPECT_EQ(*s, (Strings{"Gate stay Box", "Box stay Gate"})) << "step " << (s - trig.begin());
    for (auto s = trig.begin(); s != trig.end(); ++s)
        if (s < enter || s > exit) {
            // Covers the steps before the enter and after the exit, so a second enter or a late
            // stay anywhere in the run would fail here.
            EXPECT_TRUE(s->empty()) << ::testing::PrintToString(*s);
        }
    EXPECT_NEAR(position("Box").y, 1, 0.03) << "a trigger does not hold anything up";
}

TEST_F(PhysicsTest, OverlappingBoundsAloneAreNotInside) {
    // A thin slab turned 45 degrees: its bounds cover the probe, the slab itself does not.
    play(R"({"name": "Slab", "position": [0, 3, 0], "rotation": [0, 0, 45],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 0.2, 1]}]},
        {"name": "Marker", "position": [1.5, 1.5, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true},
                        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
    probe("Slab");
    steps(10);
    // The marker lies 1.5 right of and 1.5 below the slab's centre. The slab's bounds reach about
    // 2.2 each way and so contain it, but the slab runs along the other diagonal. A test of bounds
    // alone would report an enter.
    EXPECT_TRUE(journal_.empty()) << ::testing::PrintToString(journal_);
    object("Marker").transform().setPosition({1.5, 4.5, 0});  // on the slab's line
    steps(2);
    EXPECT_EQ(journal_, (Strings{"Slab enter Marker", "Slab stay Marker"}));
}

// One way for an overlap to end other than by moving apart. The rows vary which side goes, whether
// it is destroyed or switched off, and whether that happens inside a frame.
struct Leaving {
    const char* name;
    const char* victim;  ///< "Box" (inside) or "Zone" (the trigger)
    bool destroy;        ///< destroy, or deactivate
    bool duringFrame;    ///< from a component's update, or between frames
};

/// Destroys or deactivates an object from its update, once.
class Remover : public Component {
  public:
    // A Ref can be asked whether it still holds an object, and update does nothing once it is
    // empty.
    Ref<GameObject> victim;
    bool destroy = true;
    void update() override {
        if (!victim) return;
        if (destroy)
            engine().destroy(*victim);
        else
            victim->setActive(false);
        // Cleared after use, so that later frames do not remove the object again. In the
        // deactivating rows this matters, because the test switches the victim back on afterwards.
        victim.reset();
    }
};

class PhysicsLeaving : public PhysicsTest, public ::testing::WithParamInterface<Leaving> {};

TEST_P(PhysicsLeaving, SurvivorGetsOneExitWhenTheOtherSideGoesWhileInside) {
    const Leaving& row = GetParam();
    play(kFloor + R"(,
        {"name": "Zone", "position": [0, 2, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]},
        {"name": "Box", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    probe("Zone");
    probe("Box");
    steps(5);
    ASSERT_EQ(count("Zone enter Box"), 1);
    // Only the survivor should be told. The side that goes has a probe as well, so a wrongly
    // delivered exit to it would show up in the journal.
    std::string survivor = std::string(row.victim) == "Box" ? "Zone" : "Box";
    std::string gone = row.victim;
    journal_.clear();
    GameObject& victim = object(row.victim);
    if (row.duringFrame) {
        Remover& r = engine().createObject("Remover").addComponent<Remover>();
        r.victim = &victim;
        r.destroy = row.destroy;
        steps(2);  // it starts and acts in its first frame; a destroy goes at that frame's end
    } else if (row.destroy) {
        engine().destroy(victim);
    } else {
        victim.setActive(false);
    }
    // The steps of the in-frame rows can still deliver stays before the victim goes. Their number
    // is not the point here, so they are left out of the comparison.
    std::erase_if(journal_,
                  [](const std::string& l) { return l.find(" stay ") != std::string::npos; });
    EXPECT_EQ(journal_, (Strings{survivor + " exit " + gone})) << "delivered at once";
    journal_.clear();
    steps(10);
    EXPECT_TRUE(journal_.empty()) << ::testing::PrintToString(journal_);
    // A destroyed victim cannot come back. A deactivated one is still within the overlap, and
    // since its exit has been delivered, its return must read as a fresh enter and not as a stay.
    if (!row.destroy) {
        object(row.victim).setActive(true);
        steps(1);
        EXPECT_EQ(count(survivor + " enter " + gone), 1) << "back inside when it comes back";
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLeaving,
                         ::testing::Values(Leaving{"BoxDestroyed", "Box", true, false},
                                           Leaving{"BoxDestroyedInUpdate", "Box", true, true},
                                           Leaving{"BoxDeactivated", "Box", false, false},
                                           Leaving{"BoxDeactivatedInUpdate", "Box", false, true},
                                           Leaving{"TriggerDestroyed", "Zone", true, false},
                                           Leaving{"TriggerDeactivated", "Zone", false, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsTest, StaticCollidersFollowWhenTheGameMovesThemOrTheirParents) {
    play(kFloor + R"(,
        {"name": "Level", "children": [
          {"name": "Slot", "position": [10, 1, 0],
           "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3]}]},
          {"name": "Shelf", "position": [-10, 3, 0],
           "components": [{"type": "BoxCollider", "size": [2, 0.5, 2]}]}]},
        {"name": "Box", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    probe("Slot");
    steps(150);  // the box has long gone to sleep on the floor
    EXPECT_TRUE(journal_.empty());
    // Only the parent's transform is written. The slot's world position becomes 10 - 10 = 0,
    // around a box that is asleep, so the overlap has to be found although the box itself does not
    // move.
    object("Level").transform().setPosition({-10, 0, 0});  // the slot comes to the box
    steps(2);
    EXPECT_EQ(journal_, (Strings{"Slot enter Box", "Slot stay Box"}));
    // A local position of 20 under a parent at -10 puts the slot at x = 10, well away from the
    // box.
    object("Slot").transform().setLocalPosition({20, 1, 0});  // and goes away again
    steps(1);
    EXPECT_EQ(journal_.back(), "Slot exit Box");
    // The shelf went with its level, to x = -20: a crate dropped there lands on it.
    GameObject& crate = engine().createObject("Crate");
    crate.transform().setPosition({-20, 6, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    steps(100);
    // The shelf kept its height when the level moved sideways: its top is at 3 + 0.25 = 3.25, and
    // half a crate above that is 3.75.
    EXPECT_NEAR(position("Crate").y, 3.75, 0.03) << "landed on the moved shelf";
}

TEST_F(PhysicsTest, BodySwitchedOffByAnEnterHandlerLeavesTheOtherTriggersItWasEnteringAlone) {
    // Two checkpoints on one spot: the first one's handler takes the car away at once.
    const std::string zone = R"("position": [0, 2, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]})";
    // Both zones span y = 0 to 4, so the falling car reaches them in the same step and both enters
    // are due together. Its bottom has 2.5 m to fall, about 36 steps, which the 50 steps below
    // cover.
    play(R"({"name": "First", )" + zone + R"(, {"name": "Second", )" + zone + R"(,
        {"name": "Car", "position": [0, 7, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    probe("First").switchOffOnEnter = &object("Car");
    probe("Second");
    probe("Car");
    steps(50);
    // The car's probe is silent too. The trigger's side hears an enter first, and its handler has
    // switched the car off before the car's own turn comes.
    EXPECT_EQ(journal_, (Strings{"First enter Car", "First exit Car"}))
        << "the second checkpoint never had it, so owes no exit";
    EXPECT_FALSE(object("Car").activeSelf());
}

TEST_F(PhysicsTest, ChildColliderOfABodyReportsAsItselfWhileTheBodyCarriesItThrough) {
    // The car's root falls beside the checkpoint; only its wing, a child part, passes through.
    play(kFloor + R"(,
        {"name": "Checkpoint", "position": [3, 3, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2]}]},
        {"name": "Car", "position": [0, 6, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}],
         "children": [{"name": "Wing", "position": [3, 0, 0],
                       "components": [{"type": "BoxCollider"}]}]})");
    probe("Checkpoint");
    probe("Car");
    probe("Wing");
    steps(150);
    std::erase_if(journal_, [](const std::string& l) {
        return l.find(" stay ") != std::string::npos || l.find(" hit ") != std::string::npos;
    });
    // The probe on the car's root logs no trigger reaction: the events go to the object that
    // carries the collider, here the wing, and not to the owner of the body.
    EXPECT_EQ(journal_, (Strings{"Checkpoint enter Wing", "Wing enter Checkpoint",
                                 "Checkpoint exit Wing", "Wing exit Checkpoint"}));
    EXPECT_NEAR(position("Car").y, 1, 0.03);
    EXPECT_NEAR(position("Wing").y, position("Car").y, 1e-4) << "the wing moved with the body";
    EXPECT_NEAR(position("Wing").x, 3, 0.01);
}

TEST_F(PhysicsTest, TriggerOnABodyRidesAlongAndIgnoresItsOwnBody) {
    // The sensor is 0.8 high around y = 1, so it ends at 0.6, just above the floor's top at 0.5. A
    // full metre of height would reach the floor and put an enter in a journal that has to stay
    // empty.
    play(kFloor + R"(,
        {"name": "Post", "position": [0, 1.5, 4], "components": [{"type": "BoxCollider", "size": [1, 2, 1]}]},
        {"name": "Cart", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}],
         "children": [{"name": "Sensor", "position": [0, 0, 1.5],
                       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 0.8, 2]}]}]})");
    probe("Sensor");
    // The sensor starts at z = 0.5 to 2.5, right against the cart's front face at 0.5, so its own
    // cart is in contact range from the first step.
    object("Cart").addComponent<Mover>().velocity = {0, 0, 2};
    steps(20);  // 0.8 m: the sensor spans z = 1.3 .. 3.3, short of the post (3.5 .. 4.5)
    EXPECT_TRUE(journal_.empty()) << "touching its own cart counts for nothing: "
                                  << ::testing::PrintToString(journal_);
    steps(25);  // 1.8 m: the sensor spans z = 2.3 .. 4.3
    EXPECT_EQ(count("Sensor enter Post"), 1) << ::testing::PrintToString(journal_);
    EXPECT_EQ(count("Sensor enter Cart"), 0);
}

// --- contacts ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, SolidsStartingToTouchTellBothSidesOnceWithTheOtherBodyAndCollider) {
    play(kFloor + R"(,
        {"name": "Car", "position": [0, 1.2, 0],
         "components": [{"type": "Rigidbody", "mass": 1000}, {"type": "BoxCollider", "size": [2, 1, 4]}],
         "children": [{"name": "Roof", "position": [0, 0.75, 0],
                       "components": [{"type": "BoxCollider", "size": [1.5, 0.5, 2]}]}]},
        {"name": "Crate", "position": [0, 5, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    Probe& crate = probe("Crate");
    Probe& roof = probe("Roof");
    probe("Car");
    probe("Floor");
    steps(150);
    EXPECT_EQ(count("Car hit Floor/Floor"), 1);
    EXPECT_EQ(count("Floor hit Car/Car"), 1);
    EXPECT_EQ(count("Crate hit Car/Roof"), 1) << "other is the body, otherCollider the part";
    EXPECT_EQ(count("Roof hit Crate/Crate"), 1);
    // Four lines are the whole story. The car's root hears nothing of the crate, since that hit
    // belongs to the roof's collider, and resting contacts are not repeated over the 3 s.
    EXPECT_EQ(journal_.size(), 4u) << ::testing::PrintToString(journal_);
    ASSERT_EQ(crate.hits.size(), 1u);
    ASSERT_EQ(roof.hits.size(), 1u);
    EXPECT_EQ(crate.hits[0].otherCollider, object("Roof").getComponent<BoxCollider>());
    EXPECT_EQ(roof.hits[0].otherCollider, object("Crate").getComponent<BoxCollider>());
    // It fell about 2.5 m onto a car standing still: about 7 m/s, the other side coming up.
    EXPECT_NEAR(crate.hits[0].relativeVelocity.y, std::sqrt(2 * 9.81 * 2.5), 0.5);
    EXPECT_NEAR(roof.hits[0].relativeVelocity.y, -crate.hits[0].relativeVelocity.y, 0.5);
    EXPECT_NEAR(position("Crate").y, 2.5, 0.05) << "resting on the roof";
    // Both sides are told the same place: on the roof, under the crate's bottom face.
    Vec3 at = crate.hits[0].point;
    EXPECT_NEAR(at.y, 2.0, 0.1);
    // The crate is 1 m wide and lands centred, so a point under its bottom face lies within 0.5 of
    // the middle.
    EXPECT_LE(std::fabs(at.x), 0.5 + 1e-3);
    EXPECT_LE(std::fabs(at.z), 0.5 + 1e-3);
    EXPECT_EQ((roof.hits[0].point - at).length(), 0.0f);
}

TEST_F(PhysicsTest, RestingBodyTouchesOnceAndAgainOnlyAfterLeavingTheGround) {
    play(kFloor + R"(, {"name": "Box", "position": [0, 1.5, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    probe("Box");
    steps(200);  // 4 s: lands, rests, falls asleep
    EXPECT_EQ(journal_, (Strings{"Box hit Floor/Floor"}));
    // Lifts the box 0.5 m off the floor. That parting has to clear the old contact, also for a
    // body that had fallen asleep, or the second landing would go unreported.
    object("Box").transform().setPosition({0, 1.5, 0});
    steps(50);
    EXPECT_EQ(journal_, (Strings{"Box hit Floor/Floor", "Box hit Floor/Floor"}));
}

// --- determinism ------------------------------------------------------------------------------

TEST_F(PhysicsTest, TwoEnginesRunningTheSameSceneAgreeBitForBit) {
    std::string pile = kFloor;
    // The offsets and turns make the boxes tumble against each other, so small differences would
    // grow. For i = 4 the box stands at (0.3, 6.4, 0), turned by 28 and 44 degrees.
    for (int i = 0; i < 8; ++i)
        pile += R"(, {"name": "B)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(0.3 * (i % 3)) + ", " + std::to_string(2 + 1.1 * i) + ", " +
                std::to_string(0.2 * (i % 2)) + R"(], "rotation": [)" + std::to_string(7 * i) +
                ", " + std::to_string(11 * i) + R"(, 0],
            "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [1, 0.6, 1.4]}]})";
    play(pile);

    BulletPhysicsWorld otherWorld;  // outlives the engine below
    Log otherLog;
    otherLog.setEcho(false);
    Content otherContent(dir_, otherLog);
    Engine other(registry_, otherContent, otherLog);
    other.setPhysics(&otherWorld);
    ASSERT_TRUE(other.loadScene("Main"));
    // Matches the first frame that play already ran on the fixture's engine. Without it the two
    // engines would hold different amounts of leftover frame time and take their steps in
    // different frames.
    other.tick(1.0 / 60);

    bool moved = false;
    for (int frame = 0; frame < 240; ++frame) {
        // With steps of 1/50 s, a frame of 1/30 s runs one or two of them and a frame of 1/60 s
        // runs none or one, so the comparison also covers the carrying over of leftover time.
        double dt = (frame % 3 == 0) ? 1.0 / 30 : 1.0 / 60;  // uneven frames, same for both
        engine().tick(dt);
        other.tick(dt);
        for (int i = 0; i < 8; ++i) {
            std::string name = "B" + std::to_string(i);
            const Transform& a = object(name).transform();
            const Transform& b = other.findAnyByName(name)->transform();
            // Exact equality is intended. A tolerance would hide the first small drift, which a
            // pile of colliding boxes soon turns into a visible one.
            ASSERT_EQ(a.position(), b.position()) << name << " frame " << frame;
            ASSERT_EQ(a.rotation(), b.rotation()) << name << " frame " << frame;
        }
    }
    // The lowest box starts at y = 2, so one below 1.5 proves that the scene really ran. Two
    // frozen engines would agree bit for bit as well.
    for (int i = 0; i < 8; ++i)
        moved = moved || position("B" + std::to_string(i)).y < 1.5f;
    EXPECT_TRUE(moved) << "the pile fell";
    EXPECT_GE(world_.counts().touching, 8) << "and every box lies on something";
}

// --- for vehicle controllers ------------------------------------------------------------------

TEST_F(PhysicsTest, ActionsRunEveryStepSeeMassChangesAndGoWithTheirOwner) {
    play(R"({"name": "Light", "position": [0, 5, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
        {"name": "Heavy", "position": [0, 5, 5],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    world_.setGravity({0, 0, 0});
    btRigidBody* light = world_.bodyOf(body("Light"));
    btRigidBody* heavy = world_.bodyOf(body("Heavy"));
    ASSERT_NE(light, nullptr);
    ASSERT_NE(heavy, nullptr);
    EXPECT_EQ(light->getWorldTransform().getOrigin(), btVector3(0, 5, 0));
    EXPECT_EQ(world_.colliderOf(light), object("Light").getComponent<BoxCollider>());
    Thruster pushLight(light, {10, 0, 0});
    Thruster pushHeavy(heavy, {10, 0, 0});
    // The second argument ties the action to a Rigidbody. When that body goes, the world drops the
    // action with it, without a call to removeAction.
    world_.addAction(pushLight, &body("Light"));
    world_.addAction(pushHeavy, &body("Heavy"));
    body("Heavy").mass = 4;  // the game's change reaches Bullet before the next step
    steps(25);
    EXPECT_EQ(pushLight.calls, 25);
    // Over 25 steps of 0.02 s the impulse adds up to 10 * 0.5 = 5, giving 5 m/s at 1 kg and 1.25
    // m/s at 4 kg. The second figure holds only if the new mass was in place from the first step.
    EXPECT_NEAR(body("Light").velocity.x, 10 * 0.5, 0.01);
    EXPECT_NEAR(body("Heavy").velocity.x, 10 * 0.5 / 4, 0.01);

    engine().destroy(object("Light"));
    steps(5);  // a dangling action would touch a freed body here
    // Light's action stays at its 25 calls, while Heavy's goes on to 30: dropping one owner's
    // action must not disturb another's.
    EXPECT_EQ(pushLight.calls, 25);
    EXPECT_EQ(pushHeavy.calls, 30);
    world_.removeAction(pushHeavy);
    steps(1);
    EXPECT_EQ(pushHeavy.calls, 30);
}

TEST_F(PhysicsTest, VehicleRaycasterLooksThroughTriggersAndItsOwnChassis) {
    play(kFloor + R"(,
        {"name": "Checkpoint", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 0.5, 4]}]},
        {"name": "Car", "position": [0, 2, 0],
         "components": [{"type": "Rigidbody"}, {"type": "BoxCollider", "size": [2, 0.5, 4]}]})");
    std::unique_ptr<btVehicleRaycaster> wheels = world_.makeVehicleRaycaster(&body("Car"));
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    // The ray starts at y = 2, inside the car's own box (1.75 to 2.25), and crosses the checkpoint
    // (0.75 to 1.25) on its way down. Both have to be skipped to reach the floor, or the wheels
    // would find ground in their own chassis or in a trigger.
    void* ground = wheels->castRay({0.5, 2, 0.5}, {0.5, -1, 0.5}, hit);
    ASSERT_NE(ground, nullptr);
    EXPECT_NEAR(hit.m_hitPointInWorld.y(), 0.5, 1e-3) << "the floor's top";
    EXPECT_NEAR(hit.m_hitNormalInWorld.y(), 1, 1e-3);
    EXPECT_EQ(world_.colliderOf(static_cast<btCollisionObject*>(ground)),
              object("Floor").getComponent<BoxCollider>());

    // A plain ray stops at the chassis or the checkpoint.
    btCollisionWorld::ClosestRayResultCallback plain({0.5, 2, 0.5}, {0.5, -1, 0.5});
    // The same ray without the filter is the control: it shows that something really stands in the
    // way above y = 1, so the result above is the raycaster's doing and not an empty path.
    world_.dynamicsWorld().rayTest({0.5, 2, 0.5}, {0.5, -1, 0.5}, plain);
    ASSERT_TRUE(plain.hasHit());
    EXPECT_GT(plain.m_hitPointWorld.y(), 1.0);
}

}  // namespace
}  // namespace curbside::test
