/*
 * Shows or hides a service button once, when it starts, and passes its clicks to the host bridge,
 * Constant. The visibility rests on the bridge's channel, reward and age answers, so a channel
 * that changes later is not followed. Clicks arrive two ways: through the listener added in start,
 * which looks the kind up in a table, and through the methods bound by name for the scene to call.
 * The bridge is looked up afresh at each use, and without one a click does nothing.
 */
#include "services/ButtonMgr.h"

#include "localization/LocalizationManager.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/content/Sprite.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "services/Constant.h"

namespace curbside {

namespace {

/// The kinds whose click is one call of the host bridge. The others are bound to clickReward
/// or changeLang in the scene, and the age badge does nothing.
struct HostClick {
    BTN kind;
    void (Constant::*call)();
};
// A kind missing from this table gets nothing from onClick. Adding one that the scene already
// binds to a method would make a click act twice.
constexpr HostClick kHostClicks[] = {{BTN::MOREGAME, &Constant::moreGame},
                                     {BTN::YINSI, &Constant::clickYS},
                                     {BTN::KEFU, &Constant::clickKF},
                                     {BTN::EXIT, &Constant::exit}};

void forward(Engine& engine, void (Constant::*call)()) {
    if (Constant* bridge = Constant::get(engine)) (bridge->*call)();
}

}  // namespace

// Hides the object first, so that each early return below leaves it hidden. On "vivo", for
// example, YINSI, KEFU, EXIT and AGE are shown, while MOREGAME and LANG stay hidden.
void ButtonMgr::start() {
    gameObject().setActive(false);
    btn = Ref<Button>(getComponent<Button>());
    if (Button* b = btn.get()) b->onClick.addListener([this] { onClick(); });

    Constant* bridge = Constant::get(engine());
    if (!bridge) return;
    bool shown = false;
    switch (name) {
        case BTN::REWARD:
            shown = bridge->getReward();
            break;
        case BTN::MOREGAME:
            shown = bridge->getChannel() == "oppo";
            break;
        case BTN::YINSI:
            shown = bridge->getChannel() != "none" && bridge->getChannel() != "overseas";
            break;
        case BTN::KEFU:
            shown = bridge->getChannel() == "oppo" || bridge->getChannel() == "vivo" ||
                    bridge->getChannel() == "hwedu";
            break;
        case BTN::EXIT:
            shown = true;
            break;
        case BTN::AGE:
            shown = bridge->getChannel() == "vivo";
            break;
        case BTN::LANG:
            shown = bridge->getChannel() == "hw";
            break;
    }
    if (!shown) return;
    gameObject().setActive(true);
    if (name == BTN::AGE) setUpAgeBadge();
}

// Leaves one of the badge's two children showing: at 18 or more "img" is hidden and "Text" stays,
// while at 8 "Text" is hidden and "img" gets the sprite "My/Textrues/8".
void ButtonMgr::setUpAgeBadge() {
    Constant* bridge = Constant::get(engine());
    GameObject* img = gameObject().findChild("img");
    GameObject* text = gameObject().findChild("Text");
    if (!bridge) return;
    if (bridge->getAge() > 17) {
        if (img) img->setActive(false);
        return;
    }
    if (text) text->setActive(false);
    int age = bridge->getAge();
    Image* image = img ? img->getComponent<Image>() : nullptr;
    if (!image) return;
    // The badge is looked up by a path of its own, not by the scene: one that does not load is
    // said here, as a scene names a picture it cannot load, not shown empty without a word.
    std::string error;
    // The folder's spelling is part of the lookup path, so it has to change together with the
    // content.
    image->overrideSprite = engine().content().sprite("My/Textrues/" + std::to_string(age), error);
    if (!image->overrideSprite) engine().log().error("age badge: " + error);
}

void ButtonMgr::onClick() {
    Constant* bridge = Constant::get(engine());
    if (!bridge) return;
    for (const HostClick& click : kHostClicks)
        if (click.kind == name) (bridge->*click.call)();
}

void ButtonMgr::exit() {
    forward(engine(), &Constant::exit);
}

void ButtonMgr::clickYS() {
    forward(engine(), &Constant::clickYS);
}

void ButtonMgr::more() {
    forward(engine(), &Constant::moreGame);
}

// The callback is built on the first click and reused. It captures the log and not this component,
// so it can still run if the button is gone when the video ends.
void ButtonMgr::clickReward() {
    if (!rewardCallback_) {
        Log* log = &engine().log();
        rewardCallback_ = [log] { log->info("激励回调成功"); };
    }
    if (Constant* bridge = Constant::get(engine())) bridge->openVideo(rewardCallback_);
}

// Switches between two languages; anything stored other than "zh", also nothing at all, leads to
// "zh", and the next click to "en".
void ButtonMgr::changeLang() {
    PlainPreferenceStore* prefs = engine().plainPrefs();
    if (!prefs) return;
    std::string stored = prefs->getString("lang", "");
    std::string next = stored == "zh" ? "en" : "zh";
    prefs->setString("lang", next);
    LocalizationManager::GetInstance(engine()).setLang(next);
}

void ButtonMgr::bind(Registry& registry) {
    ClassBuilder<ButtonMgr>(registry, "ButtonMgr")
        .base<Component>()
        .field("name", &ButtonMgr::name)
        .field("btn", &ButtonMgr::btn)
        .method("exit", &ButtonMgr::exit)
        .method("clickYS", &ButtonMgr::clickYS)
        .method("more", &ButtonMgr::more)
        .method("clickReward", &ButtonMgr::clickReward)
        .method("changeLang", &ButtonMgr::changeLang);
}

}  // namespace curbside
