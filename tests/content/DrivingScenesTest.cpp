// The shipped driving scenes and car templates: they load, the driving controller finds what it
// needs in them, and the places cars stand and park work the way the game relies on.
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "behaviours/CarControl.h"
#include "driving/GameController.h"
#include "driving/Parking.h"
#include "menu/MenuController.h"
#include "platform/content/Template.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/Traffic.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"
#include "support/Footprint.h"

namespace curbside::test {
namespace {

// The playable levels are 1 to 24. The controller's levelAc list has 25 entries because index 0 is
// an empty layout.
constexpr int kLevels = 24;

/// The game's own content folder, with the physics world attached as the app does.
class DrivingScenesTest : public EngineFixture {
  protected:
    // The base class has already built an engine on its own content. That engine must go before
    // content_ is replaced, since it was created with a reference to the old one.
    DrivingScenesTest() {
        engine_.reset();
        content_ = std::make_unique<Content>(CURBSIDE_CONTENT_DIR, log_);
        fresh();
    }
    // world_ belongs to this class and would be destroyed before the base's engine_, which still
    // points to it.
    ~DrivingScenesTest() override {
        engine_.reset();  // before the world goes
    }

    /// A new engine and physics world, as a new run of the game.
    void fresh() {
        // The old engine goes first because it holds a raw pointer to the old world, which the
        // next line destroys. Pointers and references into the earlier scene are invalid from here
        // on.
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        log_.clear();
    }

    /// Enters `scene` as the menu would launch `mode` at `level`.
    void play(const std::string& scene, const std::string& mode, int level = 1) {
        // The menu's choices are statics that outlive an engine, so every run sets them all again
        // before the scene reads them. Both level numbers get the same value, so the caller need
        // not know which one the mode uses.
        fresh();
        MenuController::modeSec = mode;
        MenuController::carNumber = 0;
        MenuController::careerLevel = level;
        MenuController::parkingLevel = level;
        enter(scene);
    }

    // The reference belongs to the current engine and must not be kept across another call of
    // play().
    GameController& game() {
        GameObject* holder = engine().findAnyByTag("GameController");
        EXPECT_NE(holder, nullptr);
        return *holder->getComponent<GameController>();
    }

    /// The object at a path of names below the root object `root`, or null.
    GameObject* at(const std::string& root, const std::string& path = "") {
        // Walks one name at a time. For "Level3/Slot" the first slash is at 6, giving "Level3",
        // and from becomes 7; the rest is "Slot", and from becomes 12, past the length of 11,
        // which ends the loop. An empty path returns the root itself, and a missing name ends the
        // walk with null.
        GameObject* o = engine().findAnyByName(root);
        std::size_t from = 0;
        while (o && from < path.size()) {
            std::size_t slash = path.find('/', from);
            if (slash == std::string::npos) slash = path.size();
            o = o->findChild(path.substr(from, slash - from));
            from = slash + 1;
        }
        return o;
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
};

/// How many entries a field of the controller holds, and how many of them name something
/// (objects, components, resources); a single field counts as a list of one.
struct Binding {
    std::size_t entries = 0, bound = 0;
};

// Reads the field through the class registry by its name, as scene files spell it, so one function
// serves lists and single references of different types.
Binding binding(GameController& game, const std::string& name) {
    const ClassInfo* cls = sharedRegistry().find("GameController");
    const FieldInfo* field = cls ? cls->findField(name) : nullptr;
    // An unknown name yields 0 entries, which fails against the expected count of 1 or more
    // instead of passing unnoticed.
    if (!field) return {};
    void* slot = field->slot(&game);
    const FieldType& type = *field->type;
    Binding b;
    // For a list each element is read through its element type, and a null value counts as an
    // entry that is not bound. A list of 10 with one gap gives entries 10, bound 9.
    if (type.kind == FieldKind::List) {
        b.entries = type.count(slot);
        for (std::size_t i = 0; i < b.entries; ++i)
            if (!type.element->get(type.at(slot, i)).isNull()) ++b.bound;
    } else {
        b.entries = 1;
        b.bound = type.get(slot).isNull() ? 0 : 1;
    }
    return b;
}

TEST_F(DrivingScenesTest, EveryModeEntersItsSceneWithoutAFaultAndPutsTheCarOnItsStart) {
    struct Case {
        const char* scene;
        const char* mode;
        int level;
        std::string start;  ///< root object / path of the player's start ("" : a spawn point)
    };
    // For the modes with levels the first and the last one stand for the range. An empty start
    // means the car may be on whichever spawn point was chosen.
    const Case cases[] = {
        {"Free", "Traffic", 1, ""},
        {"Free", "Free", 1, ""},
        {"Free", "Drift", 1, ""},
        {"Free", "Career", 1, "Levels/Level1/CareerBaslangic"},
        {"Free", "Career", 24, "Levels/Level24/CareerBaslangic"},
        {"Parking", "Parking", 1, "Levels/Level1/UretmeNoktasi"},
        {"Parking", "Parking", 24, "Levels/Level24/UretmeNoktasi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.mode + " " + std::to_string(c.level));
        play(c.scene, c.mode, c.level);
        EXPECT_EQ(engine().activeSceneName(), c.scene);
        EXPECT_TRUE(errors().empty()) << errors().front();
        GameObject* car = engine().findWithTag("Player");
        ASSERT_NE(car, nullptr);
        if (c.start.empty()) {
            // Which spawn point is used is not fixed, so the test takes the distance to the
            // closest one and requires it to be under half a unit.
            float nearest = 1e9f;
            for (GameObject* spawn : at("SpawnPoints")->children())
                nearest = std::min(
                    nearest, distance(spawn->transform().position(), car->transform().position()));
            EXPECT_LT(nearest, 0.5f);
        } else {
            // "Levels/Level1/CareerBaslangic" splits into the root "Levels" and, from position 7,
            // the path "Level1/CareerBaslangic" that at() walks.
            std::string root = c.start.substr(0, c.start.find('/'));
            GameObject* start = at(root, c.start.substr(root.size() + 1));
            ASSERT_NE(start, nullptr);
            EXPECT_LT(distance(start->transform().position(), car->transform().position()), 0.5f);
        }
    }
}

TEST_F(DrivingScenesTest, TheControllerFieldsOfEachSceneAreBound) {
    // field, entries (1: a single reference or resource)
    const std::vector<std::pair<std::string, std::size_t>> both = {
        {"cars", 10},
        {"driftCars", 10},
        {"levelAc", 25},
        {"button", 1},
        {"tilt", 1},
        {"steer", 1},
        {"direksiyon", 1},
        {"reklamGosterText", 1},
        {"driftScoreText", 1},
        {"ucIkiBirGo", 1},
        {"notimeBtn", 1},
        {"parkingYesil", 3},
        {"pauseMenu", 1},
        {"freeMoneyButton", 1},
        {"musicChechImage", 1},
        {"effectChechImage", 1},
        {"absAcikKapali", 1},
        {"asrAcikKapali", 1},
        {"buttonImage", 1},
        {"tiltImage", 1},
        {"steerImage", 1},
        {"gameSound", 1},
        {"gameOverMenu", 1},
        {"notimePanel", 1},
        {"CoinX2Panel", 1},
        {"nextPanel", 1},
        {"repairPanel", 1},
        {"isCarLockPanel", 1},
        {"geriSayim", 1},
        {"yolGosterici", 1},
        {"yildiz", 3},
        {"carpiMoneyButton", 1},
        {"coinx2Btn", 2},
    };
    // Fields checked only in the Free scene. The two lists of 8 belong together: the same index
    // names a spawn point and the place of its trial car.
    const std::vector<std::pair<std::string, std::size_t>> free = {
        {"arabaUretmeNoktasi", 8}, {"openvideoCarArr", 8}, {"trafficAcilis", 1},
        {"careerMenu", 1},         {"careerTimeKalan", 1}, {"careerKazanilanPara", 1},
    };
    const std::vector<std::pair<std::string, std::size_t>> parking = {
        {"parkFinishMenu", 1}, {"parkKalanZaman", 1}, {"parkKazanilanPara", 1}};
    for (const char* scene : {"Free", "Parking"}) {
        SCOPED_TRACE(scene);
        play(scene, scene == std::string("Free") ? "Career" : "Parking");
        GameController& g = game();
        // A copy, so the fields added for Free are not also demanded of Parking in the next round.
        auto fields = both;
        for (auto& f : scene == std::string("Free") ? free : parking)
            fields.push_back(f);
        for (auto& [name, entries] : fields) {
            Binding b = binding(g, name);
            // The two checks catch different mistakes: the first a list that is too short or too
            // long, the second a list of the right length with an empty reference in it.
            EXPECT_EQ(b.entries, entries) << name;
            EXPECT_EQ(b.bound, b.entries) << name;
        }
        // Level n of the list is the layout "Level<n>"; level 0 is the empty stand-in.
        for (std::size_t n = 0; n < g.levelAc.size(); ++n)
            EXPECT_EQ(g.levelAc[n].get()->name(), "Level" + std::to_string(n));
        EXPECT_TRUE(g.levelAc[0].get()->children().empty());
        EXPECT_FALSE(g.levelAc[0].get()->activeSelf());
    }
}

TEST_F(DrivingScenesTest, EveryLevelLayoutHoldsTheNamedPointsOfItsMode) {
    // The Free mode runs no career level, so all the career layouts can be inspected in their
    // switched-off state in a single run.
    play("Free", "Free");
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("Career level " + std::to_string(n));
        GameObject* level = at("Levels", "Level" + std::to_string(n));
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(level->activeSelf()) << "switched on only by its run";
        EXPECT_NE(level->findChild("CareerBaslangic"), nullptr);
        GameObject* finish = level->findChild("CareerFinishNokta");
        ASSERT_NE(finish, nullptr);
        auto* volume = finish->getComponent<BoxCollider>();
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->isTrigger);
        // The smaller of the two ground sizes is tested, so the volume is wide enough whichever of
        // its axes lies across the road.
        EXPECT_GE(std::min(volume->size.x, volume->size.z), 5.0f) << "wider than a lane";
    }

    play("Parking", "Parking");
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("Parking level " + std::to_string(n));
        GameObject* level = at("Levels", "Level" + std::to_string(n));
        ASSERT_NE(level, nullptr);
        EXPECT_NE(level->findChild("UretmeNoktasi"), nullptr);
        GameObject* slot = level->findChild("Slot");
        ASSERT_NE(slot, nullptr);
        // A multiset keeps duplicates: checkpoints numbered 0, 1, 2, 2, 3 would look complete in a
        // plain set but fail here.
        std::multiset<int> numbers;
        for (GameObject* part : slot->children())
            if (auto* checkpoint = part->getComponent<Parking>()) {
                numbers.insert(checkpoint->noktaSayisi);
                auto* volume = part->getComponent<BoxCollider>();
                ASSERT_NE(volume, nullptr);
                EXPECT_TRUE(volume->isTrigger);
            }
        EXPECT_EQ(numbers, (std::multiset<int>{0, 1, 2, 3}));
        // Only direct children of the level are examined. A rival needs a solid collider on the
        // tagged object itself, not a trigger and not one on a part below it.
        for (GameObject* part : level->children())
            if (part->compareTag("rakip")) {
                auto* body = part->getComponent<BoxCollider>();
                ASSERT_NE(body, nullptr) << part->name() << ": a rival is hit on itself";
                EXPECT_FALSE(body->isTrigger);
            }
    }
}

TEST_F(DrivingScenesTest, EveryCarTemplateMakesADrivablePlayerCar) {
    play("Parking", "Parking");
    GameController& g = game();
    for (const auto* kind : {&g.cars, &g.driftCars}) {
        for (std::size_t i = 0; i < kind->size(); ++i) {
            const Template& tmpl = *(*kind)[i];
            SCOPED_TRACE(tmpl.path());
            // The cars are placed 100 units apart so that their bodies do not touch one another;
            // the first list's cars stay in the scene while the second list is made.
            GameObject* car = engine().instantiate(tmpl, {100.0f * float(i), 0, 60}, Quat());
            ASSERT_NE(car, nullptr);
            EXPECT_EQ(car->tag(), "Player");
            // Parts are reached by position, not by name: the first child is the chassis and the
            // chassis's first child carries the paint. Reordering children in a template breaks
            // this even if no part is missing.
            GameObject* chassis = car->child(0);
            ASSERT_NE(chassis, nullptr);
            ASSERT_NE(chassis->child(0), nullptr);
            EXPECT_NE(chassis->child(0)->getComponent<MeshRenderer>(), nullptr) << "the paint";
            auto* body = car->getComponent<Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_GE(body->mass, 1100.0f);
            EXPECT_LE(body->mass, 1600.0f);
            auto* shell = car->getComponent<BoxCollider>();
            ASSERT_NE(shell, nullptr) << "touches report the car itself";
            EXPECT_FALSE(shell->isTrigger);
            EXPECT_NE(car->getComponent<VehicleController>(), nullptr);
            auto* bridge = car->getComponent<CarControl>();
            ASSERT_NE(bridge, nullptr);
            EXPECT_TRUE(bridge->player);
            ASSERT_NE(bridge->frenIsik.get(), nullptr);
            // Checks that the reference leads to this car's own brake light, not merely that it is
            // set.
            EXPECT_EQ(&bridge->frenIsik.get()->gameObject(), car->findChild("BrakeLight"));
            GameObject* sensor = car->findChild("ParkingSensor");
            ASSERT_NE(sensor, nullptr);
            EXPECT_EQ(sensor->tag(), "Parking");
        }
    }
    // A drift car lets its rear go where the same car in the garage holds.
    for (std::size_t i = 0; i < g.cars.size(); ++i) {
        // Index i must mean the same car in both lists, or the grip comparison would set two
        // different cars against each other.
        GameObject* grip = engine().instantiate(*g.cars[i]);
        GameObject* drift = engine().instantiate(*g.driftCars[i]);
        EXPECT_LT(drift->getComponent<VehicleController>()->rearGrip,
                  grip->getComponent<VehicleController>()->rearGrip);
    }
}

/// Corners (x, z) of a w x l rectangle centred on `pose`'s position, in its frame.
std::array<Vec3, 4> footprint(const Transform& pose, float w, float l) {
    // The sign of b is flipped for the second pair so the corners run round the outline instead of
    // crossing it. For 2 x 4.5 they are (-1, -2.25), (-1, 2.25), (1, 2.25), (1, -2.25) before the
    // pose is applied.
    std::array<Vec3, 4> out;
    int k = 0;
    for (float a : {-0.5f, 0.5f})
        for (float b : {-0.5f, 0.5f})
            out[k++] = pose.position() + pose.rotation() * Vec3{a * w, 0, (a < 0 ? b : -b) * l};
    return out;
}

TEST_F(DrivingScenesTest, TheFreeTrialCarsBoxLeavesItsSpawnPointClear) {
    play("Free", "Free");
    GameController& g = game();
    ASSERT_EQ(g.arabaUretmeNoktasi.size(), g.openvideoCarArr.size());
    for (std::size_t c = 0; c < g.arabaUretmeNoktasi.size(); ++c) {
        SCOPED_TRACE("spawn " + std::to_string(c));
        const Transform& spawn = g.arabaUretmeNoktasi[c].get()->transform();
        const Transform& trial = g.openvideoCarArr[c].get()->transform();
        // The trial car's box: 5 x 2 x 8 around the trial place, in its frame.
        Vec3 local = trial.rotation().inverse() * (spawn.position() - trial.position());
        // Half of each box size, 5, 2 and 8, is the limit on either side of the centre. This works
        // on plain axes because the spawn point was first turned into the trial place's frame.
        bool contains =
            std::fabs(local.x) <= 2.5f && std::fabs(local.y) <= 1.0f && std::fabs(local.z) <= 4.0f;
        EXPECT_FALSE(contains);
        // The centre test alone is not enough. A spawn point 6 units straight ahead lies outside
        // the limit of 4, yet a car 4.5 long standing there reaches back to 3.75, inside the box.
        EXPECT_FALSE(overlap(footprint(trial, 5, 8), footprint(spawn, 2, 4.5f)));
    }
    // The check itself: a trial place on the spawn point is caught.
    const Transform& first = g.arabaUretmeNoktasi[0].get()->transform();
    EXPECT_TRUE(overlap(footprint(first, 5, 8), footprint(first, 2, 4.5f)));
}

/// The ground a car `w` metres wide sweeps driving `length` metres straight on from `pose`.
Footprint straightOn(const Transform& pose, float w, float length) {
    Vec3 right = pose.rotation() * Vec3{0.5f * w, 0, 0}, far = pose.forward() * length;
    Vec3 p = pose.position();
    return {p - right, p + right, p + right + far, p - right + far};
}

TEST_F(DrivingScenesTest, TheTrialCarStandsAcrossTheStreetAheadOffTheWayStraightOnFromItsSpawn) {
    // Free and Drift share the places; a car going straight on from its spawn (2 m wide, a
    // metre to spare each side) never meets the trial car's offer box (5 x 8 m), which a
    // player reaches only by steering over to it: the car stands on the same street (14 m
    // wide, the spawn's lane 3.5 m right of its middle), in view ahead.
    play("Free", "Free");
    GameController& g = game();
    ASSERT_EQ(g.arabaUretmeNoktasi.size(), g.openvideoCarArr.size());
    for (std::size_t c = 0; c < g.arabaUretmeNoktasi.size(); ++c) {
        SCOPED_TRACE("spawn " + std::to_string(c));
        const Transform& spawn = g.arabaUretmeNoktasi[c].get()->transform();
        const Transform& trial = g.openvideoCarArr[c].get()->transform();
        EXPECT_FALSE(overlap(footprint(trial, 5, 8), straightOn(spawn, 4, 200)));
        Vec3 at = spawn.rotation().inverse() * (trial.position() - spawn.position());
        EXPECT_GE(at.z, 10.0f) << "ahead, in view";
        EXPECT_LE(at.z, 60.0f);
        EXPECT_GE(at.x, -10.5f + 1.0f) << "on the street, not on the far pavement";
        EXPECT_LE(at.x, 3.5f - 1.0f);
    }
    // The check itself: a box straight ahead, and the old place at the near kerb, 2.9 m right
    // of the lane, whose box reached into it, are caught.
    const Transform& first = g.arabaUretmeNoktasi[0].get()->transform();
    EXPECT_TRUE(overlap(footprint(first, 5, 8), straightOn(first, 4, 200)));
    Vec3 nearKerb = first.position() + first.rotation() * Vec3{2.9f, 0, 22};
    Vec3 right = first.rotation() * Vec3{2.5f, 0, 0}, along = first.forward() * 4.0f;
    Footprint oldBox{nearKerb - right - along, nearKerb + right - along, nearKerb + right + along,
                     nearKerb - right + along};
    EXPECT_TRUE(overlap(oldBox, straightOn(first, 4, 200)));
}

TEST_F(DrivingScenesTest, ACarStandingInTheSlotTouchesAllFourCheckpointsAndOneOffItDoesNot) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("Parking level " + std::to_string(n));
        // Each level gets a new engine and world, so the flags and contacts of one slot cannot
        // carry over through the scene into the next.
        play("Parking", "Parking", n);
        GameObject* car = engine().findWithTag("Player");
        ASSERT_NE(car, nullptr);
        ASSERT_EQ(car->name(), "Car0");
        const Transform& slot = at("Levels", "Level" + std::to_string(n) + "/Slot")->transform();
        // The car is turned to the slot's heading and its motion stopped, so it neither rolls out
        // nor stands across the slot while the physics runs. The flags are returned as a copy,
        // which the next call cannot change.
        auto standAt = [&](Vec3 where) {
            car->transform().setPosition(where);
            car->transform().setRotation(slot.rotation());
            car->getComponent<Rigidbody>()->setAtRest();
            frames(50, Engine::kFixedStep);  // one second of physics
            return GameController::hepsineGirdi;
        };
        EXPECT_EQ(standAt(slot.position()), (std::vector<int>{1, 1, 1, 1}));
        // Runs after the car stood correctly in the slot, so it also proves that leaving clears a
        // flag. A mix of ones and zeros is enough; the test does not say which checkpoints must be
        // empty.
        EXPECT_NE(standAt(slot.position() + slot.forward() * 1.5f), (std::vector<int>{1, 1, 1, 1}));
    }
}

TEST_F(DrivingScenesTest, TrafficRunsInTrafficAndCareerAndStandsStillInFreeAndDrift) {
    struct Case {
        const char* mode;
        bool moves;
    };
    for (const Case& c :
         {Case{"Traffic", true}, Case{"Career", true}, Case{"Free", false}, Case{"Drift", false}}) {
        SCOPED_TRACE(c.mode);
        play("Free", c.mode);
        // Positions are stored before the frames run, because the transform afterwards only tells
        // where a car is now.
        std::vector<std::pair<GameObject*, Vec3>> cars;
        for (auto& o : engine().objects())
            if (o->getComponent<TrafficCar>())
                cars.emplace_back(o.get(), o->transform().position());
        EXPECT_GE(cars.size(), 10u);
        EXPECT_LE(cars.size(), 20u);
        frames(120);
        int moved = 0;
        // A shift of up to 1 unit does not count, so a standing car may settle a little. Inactive
        // cars are in the total but never count as moved.
        for (auto& [car, before] : cars)
            if (car->activeInHierarchy() && distance(car->transform().position(), before) > 1)
                ++moved;
        // Whole-number division: with 11 cars, 5 have to be moving. The others may be waiting, for
        // example behind another car.
        if (c.moves)
            EXPECT_GE(moved, int(cars.size()) / 2) << "most cars are under way";
        else
            EXPECT_EQ(moved, 0);
    }
}

}  // namespace
}  // namespace curbside::test
