// A player action that saves several values saves them whole: a kill at any of the writes it
// makes leaves the save as it was before the action or as it is after it, never in between.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "menu/MenuController.h"
#include "platform/storage/SqlitePreferences.h"
#include "support/EngineFixture.h"
#include "support/KillAtWrite.h"

namespace curbside::test {
namespace {

namespace fs = std::filesystem;

/// A garage of ten cars, only the first owned, car 8 for 60,000 coins.
class ActionsSaveWholeTest : public EngineFixture {
  protected:
    void SetUp() override {
        buildList({"MainMenu"});
        scene("MainMenu", R"({"objects": [
          {"name": "MenuController", "components": [{"type": "MenuController",
             "carAcikKapali": [1, 0, 0, 0, 0, 0, 0, 0, 0, 0],
             "arabaFiyatlari": [0, 3000, 6000, 10000, 15000, 20000, 30000, 45000, 60000, 80000]}]}
        ]})");
    }

    struct Action {
        const char* name;
        std::function<void(SqlitePreferences&)> save;  // the save before the action
        std::function<void(MenuController&)> run;
        // What the save says after a kill: "before", "after", or what is torn.
        std::function<std::string(SqlitePreferences&)> state;
    };

    /// Runs the action in a child process that is killed at its k-th write to the save; true
    /// when the child was killed, false when the action made fewer than k writes.
    bool runKilledAt(const Action& action, const fs::path& data, int k) {
        const pid_t child = fork();
        if (child == 0) {
            KillAtWrite::install();
            attachStores();
            prefs_.reset();
            prefs_ = std::make_unique<SqlitePreferences>(
                data, log_, std::string(SqlitePreferences::kDefaultObscuringKey));
            engine().setPreferences(&prefs_->plain(), &prefs_->obscured());
            enter("MainMenu");
            KillAtWrite::arm(k);
            action.run(*MenuController::instance.get());
            KillAtWrite::arm(0);
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGKILL : WEXITSTATUS(status) == 0)
            << "the child failed, status " << status;
        return WIFSIGNALED(status);
    }
};

TEST_F(ActionsSaveWholeTest, AKillAtAnyWriteOfAnActionLeavesItWholeOrUndone) {
    const auto coinsAndCar = [](int car, float price) {
        return [car, price](SqlitePreferences& prefs) -> std::string {
            const float coins = prefs.obscured().getFloat("ToplamPara");
            const int owned = prefs.obscured().getInt("CarAcikKapali" + std::to_string(car));
            if (coins == 72000 && owned == 0) return "before";
            if (coins == 72000 - price && owned == 1) return "after";
            return "torn: " + std::to_string(coins) + " coins, car owned " + std::to_string(owned);
        };
    };
    const std::vector<Action> actions = {
        {"buying car 8 with coins",
         [](SqlitePreferences& prefs) { prefs.obscured().setFloat("ToplamPara", 72000); },
         [](MenuController& menu) {
             MenuController::carNumber = 8;
             menu.DriveMenu();
         },
         coinsAndCar(8, 60000)},
        {"unlocking car 4 by video",
         [](SqlitePreferences& prefs) { prefs.obscured().setFloat("ToplamPara", 72000); },
         [](MenuController& menu) {
             MenuController::carNumber = 4;
             menu.noLockCar();
         },
         [](SqlitePreferences& prefs) -> std::string {
             const bool flag = prefs.plain().getInt("UnlockedCar_4", 0) == 1;
             const bool listed = prefs.plain().getString("UnlockedCars", "") == "4";
             const bool owned = prefs.obscured().getInt("CarAcikKapali4") == 1;
             if (!flag && !listed && !owned) return "before";
             if (flag && listed && owned) return "after";
             return std::string("torn: flag ") + (flag ? "1" : "0") + ", listed " +
                    (listed ? "1" : "0") + ", owned " + (owned ? "1" : "0");
         }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        int k = 1;
        for (;; ++k) {
            SCOPED_TRACE("killed at write " + std::to_string(k));
            const fs::path data = root_ / (std::string(action.name) + " " + std::to_string(k));
            {
                SqlitePreferences prefs(data, log_,
                                        std::string(SqlitePreferences::kDefaultObscuringKey));
                action.save(prefs);
            }
            const bool killed = runKilledAt(action, data, k);
            SqlitePreferences after(data, log_,
                                    std::string(SqlitePreferences::kDefaultObscuringKey));
            const std::string state = action.state(after);
            if (!killed) {
                EXPECT_EQ(state, "after") << "the action ran to its end";
                break;
            }
            EXPECT_TRUE(state == "before" || state == "after") << state;
            ASSERT_LT(k, 100) << "the action never ended";
        }
        EXPECT_GT(k, 1) << "the action wrote to the save";
    }
}

}  // namespace
}  // namespace curbside::test
