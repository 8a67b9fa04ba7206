/*
 * Runs the menu scene against a recording ad service and SQLite-backed stores, to pin when an
 * interstitial appears and what the rating panel pays. Stores and service are connected before a
 * scene is loaded, so its components find them on entry. The tests then read the saved values, the
 * recorded requests and the scene's objects.
 */
#include <cstdint>
#include <limits>

#include "menu/MenuController.h"
#include "platform/host/RecordingAdsService.h"
#include "platform/storage/SqlitePreferences.h"
#include "services/RatingMenu.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

class AdsAndRatingTest : public EngineFixture {
  protected:
    void SetUp() override {
        attachStores();
        engine().setAds(&ads_);
        buildList({"Menu"});
    }
    RecordingAdsService ads_;
};

TEST_F(AdsAndRatingTest, TheMenuShowsAnInterstitialOnEverySecondStartFromTheThird) {
    scene(
        "Menu",
        R"({"objects": [{"name": "Ads", "components": [{"type": "AdmobAcMenu"}, {"type": "AdmobYukle"}]}]})");
    std::vector<int> counter;
    std::vector<int> shown;
    // Each pass loads the menu again over the same engine and store, so the count carries on: a
    // start that finds 2 saved shows the ad and leaves 1, which puts the first ad on start 3.
    for (int start = 1; start <= 6; ++start) {
        enter("Menu");
        counter.push_back(prefs_->plain().getInt("ReklamSayisiMenu", 0));
        shown.push_back(ads_.shownCount());
    }
    EXPECT_EQ(counter, (std::vector<int>{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    // The service is prepared once a run, an interstitial preloaded at every start, before
    // the counting component asks to show one.
    EXPECT_EQ(std::count(ads_.requests().begin(), ads_.requests().end(), "initialize"), 1);
    EXPECT_EQ(ads_.requests()[0], "initialize");
    EXPECT_EQ(ads_.requests()[1], "load");
    EXPECT_EQ(std::count(ads_.requests().begin(), ads_.requests().end(), "load"), 6);

    prefs_->plain().setInt("ReklamSayisiMenu", 3);  // past the cycle: it only grows
    enter("Menu");
    enter("Menu");
    EXPECT_EQ(prefs_->plain().getInt("ReklamSayisiMenu", 0), 5);
    EXPECT_EQ(ads_.shownCount(), 2);

    // The largest count a save can hold stays there: no overflow, no interstitial.
    for (std::int32_t huge :
         {std::numeric_limits<std::int32_t>::max() - 1, std::numeric_limits<std::int32_t>::max()}) {
        // The first value still has room for one step and ends at the limit; the second is there
        // already and must not move.
        prefs_->plain().setInt("ReklamSayisiMenu", huge);
        enter("Menu");
        EXPECT_EQ(prefs_->plain().getInt("ReklamSayisiMenu", 0),
                  std::numeric_limits<std::int32_t>::max());
    }
    EXPECT_EQ(ads_.shownCount(), 2);
}

TEST_F(AdsAndRatingTest, RatingPaysTenThousandEachTimeAndEveryAnswerCloses) {
    scene("Menu", R"({"objects": [
      {"name": "MenuController", "components": [{"type": "MenuController", "toplamParaText": "Coins"}]},
      {"name": "Coins", "components": [{"type": "Text"}]},
      {"name": "Rating", "components": [{"type": "RatingMenu", "ratingMenu": "Rating/Panel"}], "children": [{"name": "Panel"}]}]})");
    prefs_->obscured().setFloat("ToplamPara", 250.5f);
    enter("Menu");
    GameObject& panel = *engine().findAnyByName("Panel");
    auto* rating = engine().find("Rating")->getComponent<RatingMenu>();
    // The controller's own copy of the balance, taken before the payment: the check further down
    // shows that RateUs changes the store and the label but not this field.
    float cached = engine().find("MenuController")->getComponent<MenuController>()->toplamPara;
    rating->RateUs();
    EXPECT_FLOAT_EQ(prefs_->obscured().getFloat("ToplamPara"), 10250.5f);
    EXPECT_EQ(engine().find("Coins")->getComponent<Text>()->text, "10250");
    EXPECT_EQ(prefs_->obscured().getInt("RatingMenu"), 1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(engine().find("MenuController")->getComponent<MenuController>()->toplamPara, cached);
    panel.setActive(true);
    // Paid again although the answer 1 is already saved: 10250.5 + 10000 = 20250.5.
    rating->RateUs();
    EXPECT_FLOAT_EQ(prefs_->obscured().getFloat("ToplamPara"), 20250.5f);
    struct Case {
        void (RatingMenu::*button)();
        int answer;
    };
    // RateUs left 1 behind, so the 0 of AfterRating comes first and the 1 of NeverRate second; in
    // this order each write changes the stored value and can be seen.
    for (Case c : {Case{&RatingMenu::AfterRating, 0}, Case{&RatingMenu::NeverRate, 1}}) {
        panel.setActive(true);
        (rating->*c.button)();
        EXPECT_EQ(prefs_->obscured().getInt("RatingMenu"), c.answer);
        EXPECT_FALSE(panel.activeSelf());
    }
    EXPECT_FLOAT_EQ(prefs_->obscured().getFloat("ToplamPara"), 20250.5f);
}

}  // namespace
}  // namespace curbside::test
