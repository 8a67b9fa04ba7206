/*
 * Writes a small text table, picks a language and checks the texts EraseTexts::of returns, which
 * fall back to a default-constructed EraseConfirm::Texts when the table has no erase rows.
 */
#include "app/EraseTexts.h"

#include "localization/LocalizationManager.h"
#include "platform/storage/SqlitePreferences.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// The erase question's texts come from the text table in the saved language.
class EraseTextsTest : public EngineFixture {
  protected:
    void SetUp() override { attachStores(); }
};

TEST_F(EraseTextsTest, TheQuestionIsAskedInThePlayersLanguageWithItsLineBreaks) {
    // Each row is key=Chinese=English, with @@ marking a line break: 第一行@@第二行 must come back as
    // two lines.
    write("My/lang.txt",
          "erase.title=清除所有进度？=Erase all progress?\n"
          "erase.message=第一行@@第二行=Line one@@line two\n"
          "erase.erase=清除=Erase\n"
          "erase.keep=保留进度=Keep progress\n");
    struct Case {
        const char* lang;
        EraseConfirm::Texts want;
    };
    const Case cases[] = {
        {"zh", {"清除所有进度？", "第一行\n第二行", "清除", "保留进度"}},
        {"en", {"Erase all progress?", "Line one\nline two", "Erase", "Keep progress"}},
    };
    // Both cases share one engine and table, so texts kept from the zh pass would fail the en one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        LocalizationManager::GetInstance(engine()).setLang(c.lang);
        EraseConfirm::Texts got = EraseTexts::of(engine());
        EXPECT_EQ(got.title, c.want.title);
        EXPECT_EQ(got.message, c.want.message);
        EXPECT_EQ(got.erase, c.want.erase);
        EXPECT_EQ(got.keep, c.want.keep);
    }
}

TEST_F(EraseTextsTest, ATableWithoutTheQuestionAsksInEnglish) {
    write("My/lang.txt", "other=别的=Other\n");
    // With Chinese saved, English texts below come from the missing rows, not from the language
    // chosen.
    prefs_->plain().setString("lang", "zh");
    // Left at its defaults, english follows any rewording of them.
    EraseConfirm::Texts got = EraseTexts::of(engine()), english;
    EXPECT_EQ(got.title, english.title);
    EXPECT_EQ(got.message, english.message);
    EXPECT_EQ(got.keep, english.keep);
}

}  // namespace
}  // namespace curbside::test
