#include "behaviours/carOpenvideoCollider.h"

#include "driving/GameController.h"
#include "menu/MenuController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/storage/SqlitePreferences.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A Free scene set up with one trial car (car 6) 20 m ahead of the player's spawn point,
/// with physics, so the player's car really drives into the trial car's volume.
class carOpenvideoColliderTest : public EngineFixture {
  protected:
    void SetUp() override {
        attachStores();
        engine().setPhysics(&world_);
        write("templates/Car.json", R"({"object": {"name": "Car", "tag": "Player",
          "components": [{"type": "Rigidbody", "mass": 1200}, {"type": "BoxCollider", "size": [2, 1.4, 4.5], "center": [0, 0.7, 0]},
                         {"type": "CarControl", "player": true}]}})");
        buildList({"Free"});
        // The garage the menu left behind: its controller goes with the first scene load and
        // stays readable through its static. Only car 6 to try.
        engine().createObject("Menu").addComponent<MenuController>().carAcikKapali = {
            1, 1, 1, 1, 1, 1, 0, 1, 1, 1};
    }
    ~carOpenvideoColliderTest() override { engine().setPhysics(nullptr); }

    void start(const char* mode) {
        MenuController::modeSec = mode;
        std::string cars = R"(["templates/Car")";
        for (int i = 1; i < 10; ++i)
            cars += R"(, "templates/Car")";
        cars += "]";
        scene("Free", R"({"objects": [
          {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController",
             "cars": )" + cars +
                          R"(, "driftCars": )" + cars +
                          R"(, "isCarLockPanel": "Offer",
             "arabaUretmeNoktasi": ["S", "S", "S", "S", "S", "S", "S", "S"],
             "openvideoCarArr": ["T", "T", "T", "T", "T", "T", "T", "T"]}]},
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
          {"name": "S", "position": [0, 0.05, 0]}, {"name": "T", "position": [0, 0.05, 20]},
          {"name": "Offer", "active": false}]})");
        enter("Free");
        game = GameController::instance.get();
        car = engine().findWithTag("Player");
        trial = game->openvideoCar.get();
    }
    /// Moves the player's car to z (at rest) and runs a few physics steps.
    void standAt(float z) {
        car->transform().setPosition({0, 0.05f, z});
        car->getComponent<Rigidbody>()->velocity = {};
        frames(3);
    }
    bool offerShown() { return engine().findAnyByName("Offer")->activeSelf(); }

    BulletPhysicsWorld world_;
    GameController* game = nullptr;
    GameObject* car = nullptr;
    GameObject* trial = nullptr;
};

TEST_F(carOpenvideoColliderTest, EnteringTheFreeVolumeOffersOnceThenRestsFiveSeconds) {
    start("Free");
    ASSERT_NE(trial, nullptr);
    EXPECT_EQ(MenuController::openvideoCarNumber, 6);
    frames(10);
    EXPECT_FALSE(offerShown()) << "the spawn point is outside the volume";
    standAt(17);  // the car's nose inside the 8 m long volume
    EXPECT_TRUE(offerShown());
    EXPECT_NE(log_.find("碰撞检测"), Log::npos);
    engine().findAnyByName("Offer")->setActive(false);
    frames(60);  // staying inside
    standAt(0);
    standAt(17);  // out and in again within 5 s
    EXPECT_FALSE(offerShown());
    standAt(0);
    frames(5 * 60);
    standAt(17);
    EXPECT_TRUE(offerShown()) << "offers again after 5 s of game time";
}

TEST_F(carOpenvideoColliderTest, BumpingTheDriftTrialCarOffers) {
    start("Drift");
    ASSERT_NE(trial, nullptr);
    frames(10);
    EXPECT_FALSE(offerShown());
    standAt(12);  // 1.75 m short of the trial car's plate
    car->getComponent<Rigidbody>()->velocity = {0, 0, 8};
    frames(60);
    EXPECT_TRUE(offerShown());
    EXPECT_NE(log_.find("pengzhuangdimian????"), Log::npos);
}

TEST_F(carOpenvideoColliderTest, AWinAppendsToTheSavedListEachTime) {
    struct Case {
        const char* saved;  ///< nullptr: no list saved
        std::vector<std::string> after;
    };
    for (const Case& c : {Case{"2", {"2,6", "2,6,6"}}, Case{nullptr, {"6", "6,6"}}}) {
        if (c.saved)
            prefs_->plain().setString("UnlockedCars", c.saved);
        else
            prefs_->plain().deleteAll();
        start("Free");
        standAt(17);
        auto* pickUp = trial->getComponent<carOpenvideoCollider>();
        EXPECT_EQ(carOpenvideoCollider::instance.get(), pickUp);
        for (const std::string& expected : c.after) {
            pickUp->noLockOpenvideoCar();
            EXPECT_EQ(prefs_->plain().getString("UnlockedCars", ""), expected);
        }
        EXPECT_TRUE(trial->alive()) << "the trial car stays in the scene";
    }
}

}  // namespace
}  // namespace curbside::test
