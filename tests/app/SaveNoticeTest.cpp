// Another program holding the save locked (a database browser's transaction): the game's frames
// never wait on it, the session keeps what it saved, the player is told, and the save catches
// up once the lock goes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/HostWording.h"
#include "menu/MenuController.h"
#include "platform/storage/SqlitePreferences.h"

namespace curbside {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "curbside-notice-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        options_.contentDir = CURBSIDE_CONTENT_DIR;
        options_.dataDir = dir_ / "data";
        options_.channel = "overseas";  // the player reads English
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The tips the host was asked to show since `from`.
    std::vector<std::string> tips(Application& app, std::size_t from = 0) {
        std::vector<std::string> found;
        const auto& calls = app.host().calls();
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].starts_with("showTip ")) found.push_back(calls[i].substr(8));
        return found;
    }

    fs::path dir_;
    Log log_;
    AppOptions options_;
};

TEST_F(SaveNoticeTest, ALockedSaveNeverHoldsAFrameKeepsThePurchaseAndTellsThePlayer) {
    {
        SqlitePreferences save(options_.dataDir, log_,
                               std::string(SqlitePreferences::kDefaultObscuringKey));
        save.obscured().setFloat("ToplamPara", 72000);
    }
    Application app(options_, log_);
    ASSERT_TRUE(app.start(1.0 / 60));
    for (int i = 0; i < 1200 && !MenuController::instance.get(); ++i)
        app.tick(1.0 / 60);
    ASSERT_NE(MenuController::instance.get(), nullptr) << "the menu";

    sqlite3* browser = nullptr;
    ASSERT_EQ(sqlite3_open((options_.dataDir / "prefs.sqlite").c_str(), &browser), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(browser, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const std::size_t before = app.host().calls().size();
    const auto pressed = std::chrono::steady_clock::now();
    MenuController::carNumber = 8;
    MenuController::instance.get()->DriveMenu();  // buys car 8 for 60,000
    app.tick(1.0 / 60);
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(100))
        << "the press and its frame never wait for the lock";
    const std::string waits = "进度暂时无法保存，游戏会继续尝试";
    EXPECT_EQ(tips(app, before), std::vector<std::string>{waits});
    EXPECT_EQ(HostWording::of(app.engine(), waits),
              "Progress can't be saved right now; the game keeps trying")
        << "the text table words it in the player's language";
    EXPECT_EQ(app.preferences()->obscured().getInt("CarAcikKapali8"), 1);
    EXPECT_FLOAT_EQ(app.preferences()->obscured().getFloat("ToplamPara"), 12000);

    // Seconds pass with the lock held: tries, and nothing more said; a later save of the
    // player's is told of again, but not every one.
    for (int i = 0; i < 180; ++i)
        app.tick(1.0 / 60);
    EXPECT_EQ(tips(app, before).size(), 1u);
    MenuController::instance.get()->addCoinBtn();  // 10,000 coins
    EXPECT_EQ(tips(app, before).size(), 1u) << "three seconds after the last";
    for (int i = 0; i < 480; ++i)
        app.tick(1.0 / 60);
    MenuController::instance.get()->addCoinBtn();
    EXPECT_EQ(tips(app, before), (std::vector<std::string>{waits, waits}));
    EXPECT_TRUE(app.preferences()->unsaved());

    sqlite3_exec(browser, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(browser);
    for (int i = 0; i < 61; ++i)
        app.tick(1.0 / 60);
    EXPECT_FALSE(app.preferences()->unsaved());
    EXPECT_EQ(tips(app, before), (std::vector<std::string>{waits, waits, "进度已保存"}));
    EXPECT_EQ(HostWording::of(app.engine(), "进度已保存"), "Progress saved");

    // The next start has the car, bought with the coins.
    app.stop();
    const std::size_t restarted = app.host().calls().size();
    ASSERT_TRUE(app.start(1.0 / 60));
    EXPECT_EQ(app.preferences()->obscured().getInt("CarAcikKapali8"), 1);
    EXPECT_FLOAT_EQ(app.preferences()->obscured().getFloat("ToplamPara"), 32000);
    EXPECT_TRUE(tips(app, restarted).empty()) << "a save that works is not mentioned";
    app.stop();
}

TEST_F(SaveNoticeTest, ASessionWithoutAUsableSaveTellsThePlayerOnceAtTheStart) {
    fs::create_directories(options_.dataDir / "prefs.sqlite");  // a folder where the file goes
    Application app(options_, log_);
    ASSERT_TRUE(app.start(1.0 / 60));
    for (int i = 0; i < 60; ++i)
        app.tick(1.0 / 60);
    const std::string off = "本次游戏的进度无法保存";
    EXPECT_EQ(tips(app), std::vector<std::string>{off});
    EXPECT_EQ(HostWording::of(app.engine(), off), "Progress can't be saved this session");
    app.stop();
}

}  // namespace
}  // namespace curbside
