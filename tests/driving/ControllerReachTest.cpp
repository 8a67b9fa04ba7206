#include <functional>
#include <string>

#include "behaviours/CarControl.h"
#include "driving/Career.h"
#include "driving/GameController.h"
#include "driving/Judge_Win.h"
#include "menu/MenuController.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// What ends a run from outside the controller: the Career finish (the player's car), the
/// drift finish (a "drift" body) and, in Parking, the car hitting a parked rival. A Parking
/// run here, with its finish triggers, and a scene of the same pieces without a controller.
class ControllerReachTest : public EngineFixture {
  protected:
    void SetUp() override {
        MenuController::modeSec = "Parking";
        buildList({"Parking", "Road"});
        const std::string pieces = R"(
          {"name": "Car", "tag": "Player", "components": [{"type": "BoxCollider"}, {"type": "CarControl"}]},
          {"name": "Slider", "tag": "drift", "components": [{"type": "BoxCollider"}]},
          {"name": "Rival", "tag": "rakip"},
          {"name": "CareerFinish", "components": [{"type": "Career"}]},
          {"name": "DriftFinish", "components": [{"type": "Judge_Win"}]})";
        scene("Parking", R"({"objects": [
          {"name": "GameController", "tag": "GameController", "components": [{"type": "GameController"}]},)" +
                             pieces + "]}");
        scene("Road", "{\"objects\": [" + pieces + "]}");
    }

    struct Reacher {
        const char* what;
        const char* line;  ///< the log line of the end it causes
        std::function<void(Engine&)> act;
    };
    static std::vector<Reacher> reachers() {
        auto collider = [](Engine& e, const char* name) {
            return e.find(name)->getComponent<BoxCollider>();
        };
        return {
            {"the Career finish", "胜利",
             [collider](Engine& e) {
                 e.find("CareerFinish")
                     ->getComponent<Career>()
                     ->onTriggerEnter(*collider(e, "Car"));
             }},
            {"the drift finish", "胜利",
             [collider](Engine& e) {
                 e.find("DriftFinish")
                     ->getComponent<Judge_Win>()
                     ->onTriggerEnter(*collider(e, "Slider"));
             }},
            {"a parked rival", "停止录制",
             [](Engine& e) {
                 Collision hit;
                 hit.other = e.find("Rival");
                 e.find("Car")->getComponent<CarControl>()->onCollisionEnter(hit);
             }},
        };
    }
};

TEST_F(ControllerReachTest, EachEndReachesTheControllerOfTheSceneItIsIn) {
    for (const Reacher& r : reachers()) {
        enter("Parking");
        GameController* first = GameController::instance.get();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->oyunBiter);
        r.act(engine());
        EXPECT_FALSE(first->oyunBiter) << r.what;
        EXPECT_NE(log_.find(r.line), Log::npos) << r.what;

        // The level again: the run is live anew and the end reaches the new controller.
        Ref<GameController> old(first);
        enter("Parking");
        GameController* second = GameController::instance.get();
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(old) << "the old controller went with its scene";
        ASSERT_TRUE(second->oyunBiter);
        r.act(engine());
        EXPECT_FALSE(second->oyunBiter) << r.what << " after the reload";

        // No controller in the scene: the end has nothing to end (the last one is only kept
        // for its values).
        enter("Road");
        EXPECT_EQ(GameController::instance.get(), nullptr);
        EXPECT_EQ(GameController::instance.liveOrKept(), second);
        log_.clear();
        r.act(engine());
        EXPECT_EQ(log_.find(r.line), Log::npos) << r.what << " without a controller";
    }
}

}  // namespace
}  // namespace curbside::test
