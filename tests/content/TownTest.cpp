// The shipped town as a driver meets it: full gas from any spawn point runs 200 m down a
// clear street, and every Career level's way along the streets is open and short enough to
// drive in the level's time at a pace a player holds through town.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/content/ModelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/render/MeshBounds.h"
#include "platform/vehicle/CarCamera.h"
#include "support/EngineFixture.h"
#include "support/Footprint.h"

namespace curbside::test {
namespace {

namespace fs = std::filesystem;

constexpr float kCarWidth = 2.0f;     // every car of the game, metres
constexpr float kFreeStraight = 200;  // metres of street ahead of a spawn point
constexpr float kTownPace = 15;       // metres per second a player holds through the turns
constexpr int kLevels = 24;

/// The ground a car of kCarWidth sweeps driving straight from `from` to `to`.
Footprint sweep(Vec3 from, Vec3 to) {
    Vec3 along = to - from;
    along.y = 0;
    Vec3 dir = along * (1.0f / along.length());
    Vec3 side = Vec3{dir.z, 0, -dir.x} * (kCarWidth / 2);
    return {from - side, from + side, to + side, to - side};
}

/// A solid that stands on the ground, named for the messages.
struct Solid {
    std::string name;
    Footprint footprint;
};

class TownTest : public EngineFixture {
  protected:
    TownTest() {
        engine_.reset();
        content_ = std::make_unique<Content>(CURBSIDE_CONTENT_DIR, log_);
    }
    ~TownTest() override { engine_.reset(); }

    void play(const std::string& mode, int level = 1) {
        engine_.reset();
        world_ = std::make_unique<BulletPhysicsWorld>();
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine().setPhysics(world_.get());
        MenuController::modeSec = mode;
        MenuController::carNumber = 0;
        MenuController::careerLevel = level;
        enter("Free");
    }

    GameController& game() {
        return *engine().findAnyByTag("GameController")->getComponent<GameController>();
    }

    /// Every solid box of the scene that stands above the road and does not move (houses,
    /// trunks, posts, walls, the trial car's plate), as footprints on the ground.
    std::vector<Solid> solids() {
        std::vector<Solid> out;
        for (auto& o : engine().objects()) {
            if (!o->activeInHierarchy()) continue;
            // Cars are bodies (the player's, the traffic): they move out of the way.
            bool body = false;
            for (const GameObject* p = o.get(); p && !body; p = p->parent())
                body = p->getComponent<Rigidbody>() != nullptr;
            if (body) continue;
            const Transform& t = o->transform();
            for (const BoxCollider* box : o->getComponents<BoxCollider>()) {
                if (box->isTrigger || box->cameraOnly) continue;  // leaves: cars pass under
                Vec3 s = Vec3::one();
                for (const GameObject* p = o.get(); p; p = p->parent()) {
                    Vec3 l = p->transform().localScale();
                    s = {s.x * l.x, s.y * l.y, s.z * l.z};
                }
                Vec3 half{box->size.x * s.x / 2, box->size.y * s.y / 2, box->size.z * s.z / 2};
                Vec3 c =
                    t.position() + t.rotation() * Vec3{box->center.x * s.x, box->center.y * s.y,
                                                       box->center.z * s.z};
                if (c.y + half.y < 0.2f) continue;  // the ground and what is painted on it
                Vec3 x = t.rotation() * Vec3{half.x, 0, 0}, z = t.rotation() * Vec3{0, 0, half.z};
                out.push_back({o->name(), {c - x - z, c + x - z, c + x + z, c - x + z}});
            }
        }
        return out;
    }

    /// The first solid the footprint touches, or "".
    static std::string hit(const std::vector<Solid>& solids, const Footprint& way) {
        for (const Solid& s : solids)
            if (overlap(way, s.footprint)) return s.name;
        return "";
    }

    std::unique_ptr<BulletPhysicsWorld> world_;
};

TEST_F(TownTest, FullGasFromEverySpawnPointHasTwoHundredMetresOfClearStreetAhead) {
    for (const char* mode : {"Free", "Drift"}) {
        SCOPED_TRACE(mode);
        play(mode);
        GameController& g = game();
        std::vector<Solid> town = solids();
        ASSERT_GT(town.size(), 100u) << "the houses, trees and posts are solid";
        ASSERT_EQ(g.arabaUretmeNoktasi.size(), 8u);
        for (std::size_t k = 0; k < g.arabaUretmeNoktasi.size(); ++k) {
            SCOPED_TRACE("spawn " + std::to_string(k));
            const Transform& spawn = g.arabaUretmeNoktasi[k].get()->transform();
            Vec3 from = spawn.position();
            Vec3 to = from + spawn.forward() * kFreeStraight;
            // The trial car paired with the spawn stands there too: a car of 2 x 4.5 m across
            // the street (its offer box lies off the way: DrivingScenesTest).
            const Transform& trial = g.openvideoCarArr[k].get()->transform();
            Vec3 half = trial.rotation() * Vec3{1.0f, 0, 0}, len = trial.forward() * 2.25f;
            Vec3 t = trial.position();
            std::vector<Solid> with = town;
            with.push_back({"the trial car",
                            {t - half - len, t + half - len, t + half + len, t - half + len}});
            EXPECT_EQ(hit(with, sweep(from, to)), "");
        }
        // The sweep itself: from the first spawn point across its street, it meets a house.
        const Transform& first = g.arabaUretmeNoktasi[0].get()->transform();
        Vec3 across = first.rotation() * Vec3{1, 0, 0};
        EXPECT_NE(hit(town, sweep(first.position(), first.position() + across * 60)), "");
    }
}

TEST_F(TownTest, EveryCareerLevelsWayAlongTheStreetsIsOpenAndDrivableInItsTime) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("Career level " + std::to_string(n));
        play("Career", n);
        std::vector<Solid> town = solids();
        GameObject* start = engine().find("CareerBaslangic");
        GameObject* finish = engine().find("CareerFinishNokta");
        GameObject* route = engine().find("Route");
        ASSERT_NE(start, nullptr);
        ASSERT_NE(finish, nullptr);
        ASSERT_NE(route, nullptr);
        // The way: from the start through the crossings of the route to the finish.
        std::vector<Vec3> way{start->transform().position()};
        for (GameObject* point : route->children())
            way.push_back(point->transform().position());
        way.push_back(finish->transform().position());
        float length = 0;
        for (std::size_t i = 1; i < way.size(); ++i) {
            float leg = distance(way[i - 1], way[i]);
            length += leg;
            if (leg > 0.1f) {
                EXPECT_EQ(hit(town, sweep(way[i - 1], way[i])), "") << "leg " << i;
            }
        }
        float seconds = GameController::careerTimeFor(n, 0);
        EXPECT_LT(length / kTownPace, seconds) << length << " m";
        EXPECT_GT(length, 100.0f) << "a drive, not a hop";
        // The start faces its first leg: the player sets off along the street, not into a house.
        Vec3 first = way[1] - way[0];
        EXPECT_GT(dot(first * (1.0f / first.length()), start->transform().forward()), 0.9f);
    }
}

// The town's look is cut into chunks so that the view and the shadow map leave out what they
// cannot see: a chunk that ran across the town (a ring road's pavement in one piece) would be
// drawn from everywhere. Every chunk, and its plain twin for far away, stays near its own
// square of the grid.
TEST_F(TownTest, TheTownsLookIsCutIntoChunksThatStayInTheirSquares) {
    std::string error;
    auto model =
        ModelLoader::load(fs::path(CURBSIDE_CONTENT_DIR) / "models/scenery/Town.glb", error);
    ASSERT_TRUE(model) << error;
    // Metres: a square of 150 m (265 m at the edge, out to where the grass ends) and the houses
    // standing over its sides; the town is 830 m across.
    constexpr float kMostAcross = 320;
    int chunks = 0, plain = 0;
    for (const std::string& part : ModelLoader::parts(*model)) {
        auto mesh = ModelLoader::part(*model, part, error);
        ASSERT_TRUE(mesh) << error;
        if (part.rfind("Chunk", 0) == 0)
            ++chunks;
        else if (part.rfind("Far", 0) == 0)
            ++plain;
        else
            continue;
        MeshBounds b = MeshBounds::of(*mesh);
        EXPECT_LT(2 * b.half.x, kMostAcross) << part;
        EXPECT_LT(2 * b.half.z, kMostAcross) << part;
    }
    EXPECT_EQ(chunks, 16);
    EXPECT_EQ(plain, 16);  // each chunk's twin without its details, drawn far away
}

// Traffic driven hard for 45 s, weaving three seconds each way (it swings the view over the
// pavements, into houses and through the trees' leaves): every frame the
// chase view stands outside every house, trunk, post, wall and tree's leaves, with a clear
// line to the car, and the drive did make it come in in front of some.
TEST_F(TownTest, TheChaseViewIsNeverInsideTheSceneryNorHiddenByIt) {
    play("Traffic");
    struct Box {
        Vec3 lo, hi;
    };
    std::vector<Box> scenery;
    for (auto& o : engine().objects()) {
        if (!o->activeInHierarchy() || o->parent() == nullptr) continue;
        if (o->parent()->name() != "Solids") continue;
        const Vec3 at = o->transform().position();
        for (const BoxCollider* b : o->getComponents<BoxCollider>()) {
            Vec3 c = at + b->center, h = b->size * 0.5f;
            scenery.push_back({c - h, c + h});
        }
    }
    ASSERT_GT(scenery.size(), 500u) << "houses, trunks, posts, walls and leaves";
    GameObject* camera = engine().findWithTag("MainCamera");
    CarCamera* chase = camera->getComponent<CarCamera>();
    GameObject* car = engine().findWithTag("Player");
    Input& in = engine().input();
    in.setControl("gas", 1);
    int pulledIn = 0;
    for (int frame = 0; frame < 60 * 45; ++frame) {
        const bool left = (frame / 180) % 2 == 0;  // three seconds each way
        in.setControl("left", left ? 1.0f : 0.0f);
        in.setControl("right", left ? 0.0f : 1.0f);
        frames(1);
        const Vec3 eye = camera->transform().position();
        const Vec3 look = car->transform().position() + Vec3::up() * chase->lookHeight;
        for (const Box& b : scenery) {
            const float deep = 0.1f;  // the view keeps 0.3 m off: 0.1 inside is well in
            ASSERT_FALSE(eye.x > b.lo.x + deep && eye.x < b.hi.x - deep && eye.y > b.lo.y + deep &&
                         eye.y < b.hi.y - deep && eye.z > b.lo.z + deep && eye.z < b.hi.z - deep)
                << "frame " << frame << ": the camera at " << eye.x << ", " << eye.y << ", "
                << eye.z << " is inside scenery";
        }
        ASSERT_GT(world_->sweepStatics(eye, look, 0.02f), 0.97f)
            << "frame " << frame << ": scenery between the camera and the car";
        Vec3 gap = eye - car->transform().position();
        if (std::sqrt(gap.x * gap.x + gap.z * gap.z) < chase->distance - 1) ++pulledIn;
    }
    EXPECT_GT(pulledIn, 10) << "the drive met scenery behind the car";
}

}  // namespace
}  // namespace curbside::test
