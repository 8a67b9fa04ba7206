/*
 * Checks translations all the way from the saved table to what a scene shows. SetUp writes a table
 * and a scene; tests put a language code in the plain store, enter the scene and read its Text and
 * Image components, or ask the manager directly. A press of the language button stores the new
 * code, and the components follow when a frame runs. A code meant for the opening therefore goes
 * in before the scene is entered, and a frame must pass before a switch is read back.
 */
#include "localization/Lang_Change.h"
#include "localization/LocalizationManager.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Image.h"
#include "services/ButtonMgr.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A scene of translated labels and a picture over a small table, with the saved stores.
class LocalizationTest : public EngineFixture {
  protected:
    void SetUp() override {
        attachStores();
        // A line needs three fields: key, Chinese, English. The line of two stops after the
        // Chinese, the blank line is one empty field, and the last line feed leaves another empty
        // piece; these are the three skipped lines counted below.
        write("My/lang.txt",
              "play=开始=Play\n"
              "two=只有两段\n"
              "four=四=Four=dropped\n"
              "\n"
              "lines=第一@@第二=First@@Second\n"
              "cr=回车=Return\r\n"
              "zhonly=中文=\n");
        write("pictures/TitleZh.json", R"({"size": [10, 10]})");
        write("pictures/TitleEn.json", R"({"size": [10, 10]})");
        buildList({"Menu"});
        scene("Menu", R"({"objects": [
          {"name": "Play", "components": [{"type": "Text", "text": "scene"}, {"type": "LocalizationText", "key": "play"}]},
          {"name": "Lines", "components": [{"type": "Text"}, {"type": "LocalizationText", "key": "lines"}]},
          {"name": "Missing", "components": [{"type": "Text", "text": "own"}, {"type": "LocalizationText", "key": "nosuch"}]},
          {"name": "Title", "components": [{"type": "Image"},
             {"type": "LocalizationImage", "zh": "pictures/TitleZh", "en": "pictures/TitleEn"}]},
          {"name": "LangBtn", "components": [{"type": "ButtonMgr"}]}]})");
    }
    std::string text(const char* name) { return engine().find(name)->getComponent<Text>()->text; }
    std::string picture() {
        const Sprite* s = engine().find("Title")->getComponent<Image>()->shownSprite();
        return s ? s->path() : "none";
    }
    LocalizationManager& manager() { return LocalizationManager::GetInstance(engine()); }
};

TEST_F(LocalizationTest, TheTableGivesFieldTwoInChineseAndThreeInEnglish) {
    prefs_->plain().setString("lang", "zh");
    LocalizationManager& m = manager();
    struct Case {
        const char* key;
        const char* zh;
        const char* en;  ///< nullptr: no text
    };
    // Lines end at the line feed alone, so cr keeps its carriage return on the English field. The
    // English field of zhonly is there but empty and gives an empty string, whereas two and nosuch
    // give a null pointer.
    for (const Case& c : {Case{"play", "开始", "Play"}, Case{"four", "四", "Four"},
                          Case{"cr", "回车", "Return\r"}, Case{"zhonly", "中文", ""},
                          Case{"two", nullptr, nullptr}, Case{"nosuch", nullptr, nullptr}}) {
        m.language = "zh";
        const std::string* zh = m.GetValue(c.key);
        m.language = "fr";  // any other code reads English
        const std::string* en = m.GetValue(c.key);
        // "(none)" takes the place of null, so a missing text can't pass for the empty one of
        // zhonly.
        EXPECT_EQ(zh ? *zh : "(none)", c.zh ? c.zh : "(none)") << c.key;
        EXPECT_EQ(en ? *en : "(none)", c.en ? c.en : "(none)") << c.key;
    }
    // The two-field line, the empty line and the empty piece after the final line feed.
    std::size_t skipped = 0;
    // Twelve lookups come before this count, yet it must be three: the table is parsed once and
    // kept, not once per lookup.
    for (std::size_t i = log_.find("keyAndValue.Length 小于3"); i != Log::npos;
         i = log_.find("keyAndValue.Length 小于3", i + 1))
        ++skipped;
    EXPECT_EQ(skipped, 3u);
}

// A table the game cannot read is refused with one error naming the file; the menu still
// comes up, each label keeping the text its scene gives it.
TEST_F(LocalizationTest, AnUnreadableTableIsRefusedAndLabelsKeepTheirSceneText) {
    struct Case {
        const char* what;
        std::string table;
        const char* fault;
    };
    // Bytes count from zero: "play=" fills 0 to 4, so the first bad one is 5. The UTF-16 text
    // needs its length given, because a std::string built from the bare literal would stop at the
    // first zero byte.
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"garbage", std::string("play=\xff\xfe\x80=Play\n", 15), "is not UTF-8 text (byte 5)"},
        {"UTF-16", std::string("\xff\xfep\0l\0a\0y\0=\0", 12), "is not UTF-8 text (byte 0)"},
        {"no valid line", "just words\nmore words\n",
         "has no line of the form key=Chinese=English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("My/lang.txt", c.table);
        // The engine refers to the content it was built with, so it goes first and both are
        // rebuilt. The new engine also needs the stores attached again.
        engine_.reset();  // a relaunch: the manager and its table go with the engine
        content_ = std::make_unique<Content>(dir_, log_);
        engine_ = std::make_unique<Engine>(registry_, *content_, log_);
        engine_->setPreferences(&prefs_->plain(), &prefs_->obscured());
        // Errors logged before this entry must not count towards the single one expected below.
        log_.clear();
        enter("Menu");
        std::vector<std::string> table;  // the scene has no host bridge: leave its errors out
        for (const auto& e : errors())
            if (e.starts_with("localization:")) table.push_back(e);
        ASSERT_EQ(table.size(), 1u) << ::testing::PrintToString(errors());
        EXPECT_EQ(table[0], std::string("localization: the text table content/My/lang.txt ") +
                                c.fault + "; labels keep the text their scene gives them");
        EXPECT_EQ(text("Play"), "scene");
    }
}

TEST_F(LocalizationTest, LabelsAndPicturesFollowTheLanguageButtonInTheNextFrame) {
    prefs_->plain().setString("lang", "zh");
    enter("Menu");
    EXPECT_EQ(text("Play"), "开始");
    EXPECT_EQ(text("Lines"), "第一\n第二");
    EXPECT_EQ(text("Missing"), "own");
    EXPECT_EQ(picture(), "pictures/TitleZh");
    engine().findAnyByName("LangBtn")->getComponent<ButtonMgr>()->changeLang();
    EXPECT_EQ(prefs_->plain().getString("lang", ""), "en");
    frames(1);
    EXPECT_EQ(text("Play"), "Play");
    EXPECT_EQ(text("Lines"), "First\nSecond");
    EXPECT_EQ(text("Missing"), "own");
    EXPECT_EQ(picture(), "pictures/TitleEn");
    engine().find("Play")->getComponent<Text>()->text = "overwritten";
    frames(1);
    EXPECT_EQ(text("Play"), "Play") << "a label always shows its translation";
    engine().findAnyByName("LangBtn")->getComponent<ButtonMgr>()->changeLang();
    frames(1);
    EXPECT_EQ(picture(), "pictures/TitleZh");
}

TEST_F(LocalizationTest, TheLanguageButtonSwapsZhAndEnAndTurnsAnythingElseToZh) {
    struct Case {
        const char* stored;  ///< nullptr: none stored
        const char* after;
    };
    // Only a stored zh leads to en. An unknown code such as fr, or none at all, goes to zh just as
    // en does.
    for (const Case& c :
         {Case{"en", "zh"}, Case{"zh", "en"}, Case{"fr", "zh"}, Case{nullptr, "zh"}}) {
        // Clears the code stored by the round before; otherwise the nullptr case would start from
        // the zh that the fr case left.
        prefs_->plain().deleteAll();
        if (c.stored) prefs_->plain().setString("lang", c.stored);
        enter("Menu");
        engine().findAnyByName("LangBtn")->getComponent<ButtonMgr>()->changeLang();
        EXPECT_EQ(prefs_->plain().getString("lang", ""), c.after) << (c.stored ? c.stored : "none");
        EXPECT_EQ(manager().language, c.after);
    }
}

TEST_F(LocalizationTest, TheLanguagePanelLeavesThePlayersChoiceStoredWhenItQuits) {
    struct Case {
        bool china, english;
        const char* stays;
    };
    // With China set the code that stays is en; with English set, or neither, it is zh.
    for (const Case& c :
         {Case{true, false, "en"}, Case{false, true, "zh"}, Case{false, false, "zh"}}) {
        scene("Menu",
              R"({"objects": [{"name": "Panel", "components": [{"type": "Lang_Change"}]}]})");
        enter("Menu");
        auto* panel = engine().find("Panel")->getComponent<Lang_Change>();
        // Entering with the panel puts zh in the store, even in the second round, which begins
        // with the en left by the first.
        EXPECT_EQ(prefs_->plain().getString("lang", ""), "zh");
        panel->China = c.china;
        panel->English = c.english;
        panel->LangChange();
        std::vector<std::string> seen;
        for (int f = 0; f < 40; ++f) {  // 0.67 s: past the 0.5 s to the quit
            frames(1);
            seen.push_back(prefs_->plain().getString("lang", ""));
        }
        EXPECT_TRUE(engine().quitRequested());
        EXPECT_EQ(prefs_->plain().getString("lang", ""), c.stays);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c.stays), static_cast<long>(seen.size()))
            << "the stored code never flips while the panel waits";
    }
}

}  // namespace
}  // namespace curbside::test
