/*
 * Runs the settings screen: clicks, captured keys and slider moves become changes to the player's
 * settings, and the widgets are redrawn from the result. Changes are made on a copy of the current
 * settings and handed to SettingsControl, so a refused one is simply dropped. Handlers only mark
 * the screen dirty; update then takes captured input, follows the sliders and redraws at most once
 * a frame, also when the control's revision shows a change from elsewhere. At most one key cell
 * waits for input at a time, and leaving the page or the screen ends that wait.
 */
#include "services/SettingsScreen.h"

#include <cmath>
#include <cstdlib>

#include "localization/LocalizationManager.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/settings/SettingsControl.h"
#include "platform/settings/SettingsFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/SettingsChoice.h"
#include "services/SettingsKey.h"

namespace curbside {

namespace {

// Rounds to the nearest whole percent, so 0.756 gives 76 and not 75.
std::string percent(float fraction) {
    return std::to_string(int(std::lround(fraction * 100)));
}

/// A whole number from `value`, or -1.
int whole(std::string_view value) {
    // strtol needs a terminated string, which a string_view does not promise.
    std::string v(value);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // Text left over after the digits refuses the whole value: "75" gives 75, while "75x", "-5"
    // and an empty text give -1.
    return v.empty() || *end || n < 0 ? -1 : int(n);
}

// Where each action's name is in the text table (the driving scenes' own captions).
constexpr std::string_view kActionTexts[kInputActions] = {
    "drive.gas",   "drive.brake",  "drive.handbrake", "drive.left",
    "drive.right", "drive.camera", "drive.pause",
};

}  // namespace

// The cells are gathered once, so one added below the screen later is not tinted or captioned.
void SettingsScreen::awake() {
    // Every choice and key cell below the screen, shown or not.
    std::vector<GameObject*> walk{&gameObject()};
    while (!walk.empty()) {
        GameObject* o = walk.back();
        walk.pop_back();
        if (auto* c = o->getComponent<SettingsChoice>()) choices_.emplace_back(c);
        if (auto* k = o->getComponent<SettingsKey>()) keys_.emplace_back(k);
        for (GameObject* child : o->children())
            walk.push_back(child);
    }
    // followVolumes indexes this by slider, so it must be as long as `volumes`.
    dragged_.assign(volumes.size(), false);
}

void SettingsScreen::Open() {
    gameObject().setActive(true);
    // ShowPage keeps a message when the page does not change, so an old one is cleared here.
    message_ = Message::None;
    ShowPage(0);
}

void SettingsScreen::Close() {
    endCapture();
    gameObject().setActive(false);
}

// Covers the screen being hidden by something other than Close, so the input is not left
// capturing. After Close there is nothing left to end.
void SettingsScreen::onDisable() {
    endCapture();
}

// An index outside the pages is ignored and the present page stays. Choosing the same page again
// keeps a "taken" message but still ends a capture.
void SettingsScreen::ShowPage(int index) {
    if (index < 0 || index >= int(pages.size())) return;
    if (index != page) message_ = Message::None;
    endCapture();
    page = index;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (GameObject* p = pages[i].get()) p->setActive(int(i) == page);
    dirty_ = true;
}

void SettingsScreen::ResetControls() {
    endCapture();
    SettingsControl* control = SettingsControl::of(engine());
    if (!control) return;
    PlayerSettings next = control->current();
    next.controls = KeyBindings();
    // Only the bindings return to their defaults. The `true` asks for the change to be kept, where
    // followVolumes passes false during a drag.
    control->change(next, true);
    message_ = Message::None;
    dirty_ = true;
}

// Edits a copy and hands it over only if the value fits, so fields already written for a refused
// value never reach the settings.
void SettingsScreen::choose(std::string_view setting, std::string_view value) {
    SettingsControl* control = SettingsControl::of(engine());
    if (!control) return;
    PlayerSettings next = control->current();
    GraphicsSettings& g = *next.graphics;
    bool fits = true;
    // Stays -1 for values that are not numbers, which the numeric branches below all refuse.
    int n = whole(value);
    if (setting == "display.mode") {
        fits = value == "windowed" || value == "fullscreen";
        next.display.fullscreen = value == "fullscreen";
    } else if (setting == "display.size") {
        // "1280x720" is split into 1280 and 720. Without an "x" both sides are -1 and the size is
        // refused.
        std::size_t x = value.find('x');
        int w = x == value.npos ? -1 : whole(value.substr(0, x));
        int h = x == value.npos ? -1 : whole(value.substr(x + 1));
        fits = w >= DisplaySettings::kMinSide && h >= DisplaySettings::kMinSide &&
               w <= DisplaySettings::kMaxSide && h <= DisplaySettings::kMaxSide;
        if (fits) next.display.width = w, next.display.height = h;
    } else if (setting == "display.vsync") {
        next.display.vsync = value == "on";
    } else if (setting == "graphics.quality") {
        auto q = GraphicsSettings::qualityFromName(value);
        fits = q.has_value();
        // A preset replaces the whole graphics group, including a render scale or shadows chosen
        // one by one before.
        if (q) g = GraphicsSettings::preset(*q);
    } else if (setting == "graphics.render_scale") {
        // Percent in the choice, a fraction in the settings: "75" is stored as 0.75, while 24 and
        // 101 are refused.
        fits = n >= 25 && n <= 100;
        g.renderScale = float(n) / 100;
    } else if (setting == "graphics.shadows") {
        g.shadows = value == "on";
    } else if (setting == "graphics.multisampling") {
        fits = n == 0 || n == 2 || n == 4 || n == 8;
        g.samples = n;
    } else if (setting == "graphics.draw_distance") {
        fits = n >= 25 && n <= 100;
        g.drawDistance = float(n) / 100;
    } else if (setting == "language") {
        fits = value == LocalizationManager::chinese || value == LocalizationManager::english;
        next.language = std::string(value);
    } else {
        fits = false;
    }
    if (!fits) {
        engine().log().error("settings screen: no choice " + std::string(value) + " of " +
                             std::string(setting));
        return;
    }
    control->change(next, true);
    // The interface speaks the new language from the next frame, as the language button
    // makes it (and keeps it for the game).
    if (setting == "language") LocalizationManager::GetInstance(engine()).setLang(next.language);
    dirty_ = true;
}

// Ends an earlier wait first, so that clicking a second cell moves the capture there.
void SettingsScreen::capture(SettingsKey& cell) {
    endCapture();
    capturing_ = Ref<SettingsKey>(&cell);
    engine().input().beginCapture();
    message_ = cell.slot == SettingsKey::kPadSlot ? Message::PressPad : Message::PressKey;
    dirty_ = true;
}

// Does nothing when no cell waits, so callers need not check. Only the two prompts are cleared; a
// "taken" message survives.
void SettingsScreen::endCapture() {
    if (!capturing_.get()) return;
    capturing_ = {};
    engine().input().endCapture();
    if (message_ == Message::PressKey || message_ == Message::PressPad) message_ = Message::None;
    dirty_ = true;
}

void SettingsScreen::takeCaptured(SettingsControl& control) {
    SettingsKey* cell = capturing_.get();
    if (!cell) return;
    Input& input = engine().input();
    auto action = KeyBindings::actionFromName(cell->action);
    if (!action) {
        endCapture();
        return;
    }
    const bool pad = cell->slot == SettingsKey::kPadSlot;
    // The key is taken for a pad cell too, because Escape must be able to cancel that wait.
    auto key = input.takeCapturedKey();
    auto padInput = pad ? input.takeCapturedPad() : std::nullopt;
    if (!key && !padInput) return;  // still waiting: nothing to copy
    PlayerSettings next = control.current();
    // Escape cancels and so cannot be bound from this screen.
    if (key && *key == KeyCode::Escape) {
        endCapture();
        return;
    }
    // Waiting for a pad input, other keys do nothing.
    if (key && !pad) {
        // Backspace and Delete clear the cell, so neither can be bound here.
        KeyCode bound =
            *key == KeyCode::Backspace || *key == KeyCode::Delete ? KeyCode::None : *key;
        endCapture();
        // A returned holder means that another binding has the key. The copy is then dropped,
        // leaving the controls as they were, and the message names the holder's action.
        if (auto holder = next.controls.setKey(*action, cell->slot, bound)) {
            message_ = Message::KeyTaken;
            takenKey_ = bound;
            takenBy_ = holder->action;
        } else {
            control.change(next, true);
        }
        return;
    }
    if (padInput) {
        endCapture();
        if (auto holder = next.controls.setPad(*action, *padInput)) {
            message_ = Message::PadTaken;
            takenPad_ = *padInput;
            takenBy_ = *holder;
        } else {
            control.change(next, true);
        }
    }
}

void SettingsScreen::followVolumes(SettingsControl& control) {
    // The sliders are master, music and effects, in that order; refresh relies on the same order,
    // and a fourth slider would be ignored.
    for (std::size_t i = 0; i < volumes.size() && i < 3; ++i) {
        Slider* s = volumes[i].get();
        if (!s) continue;
        const SoundSettings& now = control.current().sound;
        float have = i == 0 ? now.master : i == 1 ? now.music : now.effects;
        bool dragging = s->dragging();
        // True for the one update after a drag ends. By then the setting already equals the
        // slider, so without this the last value would be heard but not kept: a drag from 0.5 to
        // 0.8 sends 0.8 unkept, then once more to keep it.
        bool letGo = dragged_[i] && !dragging;
        dragged_[i] = dragging;
        if (s->value == have && !letGo) continue;
        // Heard at once while dragged; kept when let go.
        PlayerSettings next = control.current();
        float& v = i == 0 ? next.sound.master : i == 1 ? next.sound.music : next.sound.effects;
        v = s->value;
        control.change(next, !dragging);
        dirty_ = true;
    }
}

// Input is taken before the redraw, so a new binding or volume shows in the same frame.
void SettingsScreen::update() {
    SettingsControl* control = SettingsControl::of(engine());
    if (!control) return;
    const std::string& language = LocalizationManager::GetInstance(engine()).language;
    if (language != shownLanguage_) {
        shownLanguage_ = language;
        dirty_ = true;
    }
    takeCaptured(*control);
    followVolumes(*control);
    // Changed elsewhere too (F11 switched full screen).
    if (control->revision() != shownRevision_) dirty_ = true;
    if (dirty_) refresh(*control);
}

// The text is compared with a choice's `value`, so the scene must spell values as the settings
// file does.
std::string SettingsScreen::shown(const PlayerSettings& s, std::string_view setting) const {
    // The language in effect is the interface's, also while the settings leave it to the
    // desktop.
    if (setting == "language") return shownLanguage_;
    return SettingsFile::value(s, setting).value_or("");
}

std::string SettingsScreen::text(std::string_view key, std::string_view fallback) const {
    const std::string* t = LocalizationManager::GetInstance(engine()).GetValue(key);
    return t ? *t : std::string(fallback);
}

// Looks for a translated name under "key." and falls back to the key's own name.
std::string SettingsScreen::keyCaption(KeyCode key) const {
    if (key == KeyCode::None) return "—";
    std::string name = Input::keyName(key);
    return text("key." + name, name);
}

std::string SettingsScreen::padCaption(PadInput input) const {
    if (input == PadInput::None) return "—";
    std::string name(KeyBindings::padName(input));
    return text("pad." + name, name);
}

std::string SettingsScreen::messageText() const {
    auto fill = [](std::string t, std::string_view what, std::string_view who) {
        // Each marker is found by its name, so a translation may put them in either order. With W
        // and gas the English text reads "W is already used for gas".
        if (auto at = t.find("%1"); at != t.npos) t.replace(at, 2, what);
        if (auto at = t.find("%2"); at != t.npos) t.replace(at, 2, who);
        return t;
    };
    // The table is indexed by the action's number, so its order must follow the enum.
    std::string who = text(kActionTexts[int(takenBy_)], KeyBindings::actionName(takenBy_));
    switch (message_) {
        case Message::PressKey:
            return text("settings.pressKey", "Press a key (Esc cancels, Backspace clears)");
        case Message::PressPad:
            return text("settings.pressPad", "Press a pad button (Esc cancels)");
        case Message::KeyTaken:
            return fill(text("settings.keyTaken", "%1 is already used for %2"),
                        keyCaption(takenKey_), who);
        case Message::PadTaken:
            return fill(text("settings.keyTaken", "%1 is already used for %2"),
                        padCaption(takenPad_), who);
        case Message::None:
            break;
    }
    return "";
}

void SettingsScreen::refresh(const SettingsControl& control) {
    dirty_ = false;
    // Remembering the revision keeps update from redrawing again until the next change.
    shownRevision_ = control.revision();
    const PlayerSettings& s = control.current();
    for (const Ref<SettingsChoice>& ref : choices_) {
        SettingsChoice* c = ref.get();
        Image* image = c ? c->getComponent<Image>() : nullptr;
        if (image) image->color = shown(s, c->setting) == c->value ? chosenColor : otherColor;
    }
    for (const Ref<SettingsKey>& ref : keys_) {
        SettingsKey* k = ref.get();
        Text* label = k ? k->label.get() : nullptr;
        auto action = k ? KeyBindings::actionFromName(k->action) : std::nullopt;
        // A cell without a label or a known action is skipped whole, tint included.
        if (!label || !action) continue;
        if (k == capturing_.get())
            label->text = "…";
        else if (k->slot == SettingsKey::kPadSlot)
            label->text = padCaption(s.controls.pad(*action));
        else
            label->text = keyCaption(s.controls.key(*action, k->slot));
        if (Image* image = k->getComponent<Image>())
            image->color = k == capturing_.get() ? chosenColor : otherColor;
    }
    const float levels[3] = {s.sound.master, s.sound.music, s.sound.effects};
    for (std::size_t i = 0; i < volumes.size() && i < 3; ++i) {
        // A slider in the player's hand is left alone, while its percent text below still follows
        // the drag.
        if (Slider* slider = volumes[i].get(); slider && !slider->dragging())
            slider->setValue(levels[i]);
        if (i < volumeTexts.size())
            if (Text* t = volumeTexts[i].get()) t->text = percent(levels[i]) + "%";
    }
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (Image* tab = tabs[i].get()) tab->color = int(i) == page ? pageColor : otherPageColor;
    // Shown only while the graphics settings match no named quality.
    if (GameObject* custom = customLabel.get())
        custom->setActive(s.graphics && !s.graphics->quality());
    if (Text* line = message.get()) line->text = messageText();
}

// Setting "page" goes through ShowPage, so a capture ends and the tabs are redrawn as after a
// click.
void SettingsScreen::bind(Registry& registry) {
    ClassBuilder<SettingsScreen>(registry, "SettingsScreen")
        .base<Component>()
        .field("pages", &SettingsScreen::pages)
        .field("tabs", &SettingsScreen::tabs)
        .field("message", &SettingsScreen::message)
        .field("volumes", &SettingsScreen::volumes)
        .field("volumeTexts", &SettingsScreen::volumeTexts)
        .field("customLabel", &SettingsScreen::customLabel)
        .field("chosenColor", &SettingsScreen::chosenColor)
        .field("otherColor", &SettingsScreen::otherColor)
        .field("pageColor", &SettingsScreen::pageColor)
        .field("otherPageColor", &SettingsScreen::otherPageColor)
        .property<int>(
            "page", [](SettingsScreen& s) { return s.page; },
            [](SettingsScreen& s, int p) { s.ShowPage(p); })
        .property<bool>(
            "capturing", [](SettingsScreen& s) { return s.capturing(); },
            [](SettingsScreen& s, bool on) {
                // A capture can be stopped this way but not started, since starting needs a cell.
                if (!on) s.endCapture();
            })
        .method("Open", &SettingsScreen::Open)
        .method("Close", &SettingsScreen::Close)
        .method("ShowPage", &SettingsScreen::ShowPage)
        .method("ResetControls", &SettingsScreen::ResetControls);
}

}  // namespace curbside
