#include "app/HostWording.h"

#include "localization/LocalizationManager.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// The host's tips, sent by the game in Chinese, are shown in the player's language.
class HostWordingTest : public EngineFixture {
  protected:
    void SetUp() override {
        attachStores();
        write("My/lang.txt",
              "tip.carLocked=该车辆未解锁！=This car is locked!\n"
              "tip.two=第一行@@第二行=Line one@@line two\n");
    }
};

TEST_F(HostWordingTest, ATipTheTableHoldsIsShownInThePlayersLanguage) {
    struct Case {
        const char* lang;
        const char* sent;
        const char* shown;
    };
    const Case cases[] = {
        {"zh", "该车辆未解锁！", "该车辆未解锁！"},
        {"en", "该车辆未解锁！", "This car is locked!"},
        {"en", "第一行@@第二行", "Line one line two"},
        {"en", "表里没有的话", "表里没有的话"},                    // not in the table: as it came
        {"en", "Hold brake to reverse", "Hold brake to reverse"},  // already English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.sent);
        LocalizationManager::GetInstance(engine()).setLang(c.lang);
        EXPECT_EQ(HostWording::of(engine(), c.sent), c.shown);
    }
}

}  // namespace
}  // namespace curbside::test
