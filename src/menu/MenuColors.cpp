// Menu controller: paint colours, their unlocks per car, and the named paint buttons.
#include <utility>

#include "core/PrefKeys.h"
#include "core/SavedFormats.h"
#include "menu/MenuController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/PreferenceTransaction.h"
#include "services/Constant.h"

namespace curbside {

namespace {

// Pairs a button name with an index into colors; CarColor scans the pairs for an exact match.
struct NamedColour {
    std::string_view name;
    std::size_t entry;
};
/// The named paint buttons and the entry of `colors` each selects.
constexpr NamedColour kNamedColours[] = {
    {"Kirmizi", 0}, {"Turkuaz", 1}, {"Sari", 2},  {"Mavi", 3},       {"Beyaz", 4},
    {"Yesil", 5},   {"Penbe", 6},   {"Siyah", 7}, {"Kahverengi", 8},
};

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

/// The colour text saved under `key` (which exists). A value of another type (a number, put
/// there by hand or by a broken save) reads as the empty text, as the store gives it, and is
/// reported naming the key: the car is then painted black.
std::string savedColour(PlainPreferenceStore& p, const std::string& key, Log& log) {
    if (p.kindOf(key) != PrefKind::String) {
        log.error("saved colour " + key +
                  " holds no colour text (a value of another type); read as no colour, black");
        return {};
    }
    return p.getString(key, "");
}

}  // namespace

// Each step tolerates a missing object, so callers can hand the result straight to paint, which
// turns null into false.
GameObject* MenuController::garageBody(int car) const {
    if (!inRoster(car)) return nullptr;
    GameObject* model = cars[static_cast<std::size_t>(car)].get();
    GameObject* chassis = model ? model->child(0) : nullptr;
    return chassis ? chassis->child(0) : nullptr;
}

// The result tells changeColor and unlockColor whether the colour was really applied; on false
// they save nothing.
bool MenuController::paint(GameObject* body, Color color) {
    MeshRenderer* renderer = body ? body->getComponent<MeshRenderer>() : nullptr;
    if (!renderer) return false;
    renderer->material().setColor(color);
    return true;
}

void MenuController::loadAllSavedColors() {
    PlainPreferenceStore* p = plain();
    if (!p) return;
    for (int car = 0; car < static_cast<int>(cars.size()); ++car) {
        std::string key = keys::indexed(keys::kCarColorPrefix, car);
        // A car without a saved paint is skipped and keeps the colour its model came with.
        if (!p->hasKey(key)) continue;
        paint(garageBody(car),
              parseColorString(savedColour(*p, key, engine().log()), engine().log()));
    }
}

// Rebuilds unlockedColors from slots 0 to 4 of each car, so a list's index equals its car's index.
// Without a store each car still gets an empty list, which keeps later index checks valid.
void MenuController::loadCarColor() {
    unlockedColors.clear();
    PlainPreferenceStore* p = plain();
    for (int car = 0; car < static_cast<int>(cars.size()); ++car) {
        std::vector<std::string>& list = unlockedColors.emplace_back();
        for (int slot = 0; slot < 5 && p; ++slot) {
            std::string key = keys::carColorSlot(car, slot);
            if (p->hasKey(key)) list.push_back(savedColour(*p, key, engine().log()));
        }
        std::string joined;
        for (std::size_t i = 0; i < list.size(); ++i)
            joined += (i ? ", " : "") + list[i];
        engine().log().info("Car " + std::to_string(car) + " unlocked colors: " + joined);
    }
    UpdateUIColor(carNumber);
}

void MenuController::UpdateUIColor(int carIndex) {
    engine().log().info(std::to_string(carIndex));
    // A car outside the table leaves the lock markers as they were.
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= unlockedColors.size()) return;
    const std::vector<std::string>& list = unlockedColors[static_cast<std::size_t>(carIndex)];
    // The order here must match palette(): marker i is shown when palette entry i is absent from
    // the car's list.
    const Ref<GameObject>* markers[] = {&redImage, &yellowImage, &blueImage, &whiteImage,
                                        &blackImage};
    for (std::size_t i = 0; i < 5; ++i)
        show(*markers[i], !contains(list, palette()[i]));
}

// Paints and saves an unlocked colour at once; for a locked one it only starts the video, whose
// callback goes to unlockColor. Colours are matched as exact text, so the same colour written
// differently counts as locked.
void MenuController::changeColor(const std::string& rgb) {
    bool unlocked = carNumber >= 0 && static_cast<std::size_t>(carNumber) < unlockedColors.size() &&
                    contains(unlockedColors[static_cast<std::size_t>(carNumber)], rgb);
    if (unlocked) {
        Color color = parseColorString(rgb, engine().log());
        if (inRoster(carNumber)) {
            GameObject* body = garageBody(carNumber);
            engine().log().info(std::to_string(carNumber));
            // Saving depends on the paint succeeding, so a car without a paintable body stores no
            // new colour.
            if (paint(body, color))
                if (PlainPreferenceStore* p = plain()) {
                    p->setString(keys::indexed(keys::kCarColorPrefix, carNumber), rgb);
                    p->flush();
                }
        }
    } else if (Constant* bridge = Constant::get(engine())) {
        Ref<MenuController> self(this);
        // The text is captured by value because the caller's string may no longer exist when the
        // video ends.
        bridge->openVideo([self, rgb] {
            if (MenuController* menu = self.get()) menu->unlockColor(rgb);
        });
    }
    if (GameObject* gift = getBigBTN.get(); gift && gift->activeSelf()) {
        engine().log().info("dddd");
        checkGetBigBtnHasHave();
    }
    // Both panels close on either path, without waiting for the video's callback.
    show(changeColorPanel, false);
    show(isNolockColorPanel, false);
}

void MenuController::pickColor(const std::string& rgb) {
    // A negative carNumber wraps to a huge value here; the sign test below comes first, so it is
    // never used as an index.
    auto car = static_cast<std::size_t>(carNumber);
    bool unlocked =
        carNumber >= 0 && car < unlockedColors.size() && contains(unlockedColors[car], rgb);
    // With no lock panel there is nothing to ask with, so a locked colour goes directly to
    // changeColor, which starts the video.
    if (unlocked || !colorLockPanel.get()) {
        changeColor(rgb);
        return;
    }
    // Kept for confirmColor; picking another locked colour before the answer replaces it.
    askedColor_ = rgb;
    show(colorLockPanel, true);
}

void MenuController::confirmColor() {
    show(colorLockPanel, false);
    if (askedColor_.empty()) return;
    // Emptying the field before changeColor runs means a second yes finds nothing asked and starts
    // no second video.
    std::string rgb = std::exchange(askedColor_, {});
    changeColor(rgb);
}

// Reached from changeColor's video callback. The paint comes first, and a car outside the roster
// or without a paintable body returns before anything is saved.
void MenuController::unlockColor(const std::string& rgb) {
    Color color = parseColorString(rgb, engine().log());
    if (!inRoster(carNumber)) return;
    GameObject* body = garageBody(carNumber);
    engine().log().info(std::to_string(carNumber));
    if (!paint(body, color)) return;
    PlainPreferenceStore* p = plain();
    // The paint and the colour it unlocks are saved together.
    PreferenceTransaction together(p);
    if (p) p->setString(keys::indexed(keys::kCarColorPrefix, carNumber), rgb);
    if (static_cast<std::size_t>(carNumber) < unlockedColors.size()) {
        std::vector<std::string>& list = unlockedColors[static_cast<std::size_t>(carNumber)];
        // Five slots at most: a list of two grows to three and the text goes to slot 2, the new
        // size minus one.
        if (list.size() <= 4) {
            list.push_back(rgb);
            if (p)
                p->setString(keys::carColorSlot(carNumber, static_cast<int>(list.size()) - 1), rgb);
            // Reads the slots back from the store, so the new one must be written first. It also
            // clears unlockedColors, which leaves the reference list dangling: do not use it after
            // this call.
            loadCarColor();
        }
    }
    if (p) p->flush();
}

void MenuController::ShowisNolockColorPanel(const std::string& /*rgb*/) {
    show(changeColorPanel, true);
}

void MenuController::close() {
    if (inRoster(carNumber)) {
        // The try-on colours went on the car's shared body material: take them off, then show
        // the car as it is saved (a single colour for every car would repaint all but one).
        auto car = static_cast<std::size_t>(carNumber);
        if (car < modelPaint_.size() && modelPaint_[car]) {
            if (car < carMaterial.size() && carMaterial[car])
                carMaterial[car]->setColor(Material::kMainColor, *modelPaint_[car]);
            // Emptied so that the next try-on captures the material's colour afresh.
            modelPaint_[car].reset();
        }
        // Must follow the restore above: for a car with no saved paint, savedPaint reads the
        // shared material, which would still hold the try-on colour.
        paint(garageBody(carNumber), savedPaint(carNumber));
    }
    show(isNolockColorPanel, false);
}

// Falls back in order: the saved text, then the shared material's main colour, then originalColor
// when the car has no material.
Color MenuController::savedPaint(int car) const {
    std::string key = keys::indexed(keys::kCarColorPrefix, car);
    if (PlainPreferenceStore* p = engine().plainPrefs(); p && p->hasKey(key))
        return parseColorString(savedColour(*p, key, engine().log()), engine().log());
    auto index = static_cast<std::size_t>(car);
    if (index < carMaterial.size() && carMaterial[index])
        return carMaterial[index]->getColor(Material::kMainColor);
    return originalColor;
}

void MenuController::CarColor(const std::string& carColor) {
    for (const NamedColour& named : kNamedColours) {
        if (named.name != carColor) continue;
        if (carNumber < 0 || static_cast<std::size_t>(carNumber) >= carMaterial.size()) return;
        auto car = static_cast<std::size_t>(carNumber);
        Material* material = carMaterial[car].get();
        if (material && named.entry < colors.size()) {
            // Grows on demand: trying a colour on car 2 first makes three entries, with 0 and 1
            // left empty.
            if (modelPaint_.size() <= car) modelPaint_.resize(car + 1);
            // Only the first try-on records the colour. Recording again would capture the previous
            // try-on, and close would then restore that.
            if (!modelPaint_[car]) modelPaint_[car] = material->getColor(Material::kMainColor);
            // Changes the shared material only; nothing is written to the store, so close can undo
            // it.
            material->setColor(Material::kMainColor, colors[named.entry]);
        }
        return;
    }
}

void MenuController::loadAllSavedColorsGame() {
    paintSavedColor(engine());
}

void MenuController::paintSavedColor(Engine& engine) {
    Log& log = engine.log();
    PlainPreferenceStore* p = engine.plainPrefs();
    std::string key = keys::indexed(keys::kCarColorPrefix, carNumber);
    bool painted = p && p->hasKey(key);
    // With nothing saved the text stays empty and serves only the log line; the return on painted
    // keeps it from being parsed.
    std::string text = painted ? savedColour(*p, key, log) : "";
    log.info(text);
    GameObject* player = engine.findWithTag("Player");
    if (!player) {
        log.error("No car with 'Player' tag found in the game scene.");
        return;
    }
    log.info(player->name());
    // A car the player never painted keeps its model's paint, as the garage showed it; an empty
    // colour would read as black.
    if (!painted) return;
    Color color = parseColorString(text, log);
    // Takes the same path as garageBody, so the driving car needs its body at the same depth as
    // the garage model; a missing level paints nothing.
    GameObject* chassis = player->child(0);
    paint(chassis ? chassis->child(0) : nullptr, color);
}

}  // namespace curbside
