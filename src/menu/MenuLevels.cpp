// Menu controller: the Parking and Career level menus, their pages, unlocks by video, and
// launching a mode.
#include "core/PrefKeys.h"
#include "core/SavedFormats.h"
#include "core/SceneNames.h"
#include "menu/MenuController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"

namespace curbside {

namespace {

// Searches depth first, root included, and returns the first exact match. Active state is ignored,
// so pieces still switched off are found too.
GameObject* findBelow(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (GameObject* child : root->children())
        if (GameObject* found = findBelow(child, name)) return found;
    return nullptr;
}

}  // namespace

// While the menu object exists the search stays inside it; only without one is the whole engine
// asked. A missing piece is logged and comes back null, so callers test the result before using
// it.
GameObject* MenuController::cellPiece(bool parking, const std::string& name) const {
    GameObject* menu = parking ? parkingModeMenu.get() : carierModeMenu.get();
    GameObject* piece = menu ? findBelow(menu, name) : engine().findAnyByName(name);
    if (!piece) engine().log().error("level menu: no object named " + name);
    return piece;
}

// Opens one level's cell with no stars lit. Calling it again for an open level puts its stars out,
// so earned stars must be lit after this call.
void MenuController::openCell(bool parking, int n) {
    const std::string num = std::to_string(n);
    if (GameObject* caption = cellPiece(parking, (parking ? "PText" : "CText") + num)) {
        caption->setActive(true);
        if (Text* text = caption->getComponent<Text>()) text->setEnabled(true);
    }
    if (GameObject* button = cellPiece(parking, (parking ? "Level" : "CareerLevel") + num))
        if (Button* b = button->getComponent<Button>()) b->interactable = true;
    if (GameObject* lock = cellPiece(parking, (parking ? "YildizKilit" : "CareerKilit") + num))
        lock->setActive(false);
    // Letter, level and star number are run together: star 3 of parking level 12 is "P123".
    for (int star = 1; star <= 3; ++star)
        if (GameObject* s = cellPiece(parking, (parking ? "P" : "C") + num + std::to_string(star)))
            s->setActive(false);
}

// Cells open in two passes: the video list first, then levels 1 up to the open count with their
// stars. In the other order, openCell would put out the stars just lit for a level that is in
// both.
void MenuController::openLevelMenu(bool parking) {
    show(parking ? parkingModeMenu : carierModeMenu, true);
    show(parking ? carierModeMenu : parkingModeMenu, false);

    // A saved list replaces the one in memory, and its levels open (without stars).
    bool replaced = parking ? LoadOpenvideoParkingList() : LoadOpenvideoCareerList();
    if (replaced)
        for (int n : parking ? OpenvideoParkingList : OpenvideoCareerList) {
            if (n >= 1 && n <= 24)
                openCell(parking, n);
            else
                engine().log().error("level menu: video-opened level " + std::to_string(n) +
                                     " does not exist");
        }

    int open = parking ? parkingAc : careerAc;
    const std::vector<int>& stars = parking ? parkingYildizSayisi : careerYildizSayisi;
    // Levels count from 1, so entry 0 of the star list is not read. A short list ends the loop
    // early: with 5 levels open and 4 entries, levels 1 to 3 open here.
    for (int n = 1; n <= open && n < static_cast<int>(stars.size()); ++n) {
        openCell(parking, n);
        int s = stars[static_cast<std::size_t>(n)];
        if (s < 1 || s > 3) continue;
        const std::string prefix = (parking ? "P" : "C") + std::to_string(n);
        for (int star = 1; star <= s; ++star)
            if (GameObject* picture = cellPiece(parking, prefix + std::to_string(star)))
                picture->setActive(true);
    }

    const std::vector<Ref<GameObject>>& pages = parking ? parkingLevellar : careerLevellar;
    if (pages.size() < 3) return;
    int chosen = parking ? parkingLevel : careerLevel;
    // Eight levels to a page: level 8 falls on page 0, level 9 on page 1, level 17 on page 2.
    int page = chosen <= 8 ? 0 : chosen <= 16 ? 1 : chosen <= 24 ? 2 : -1;
    if (page < 0) return;  // beyond the last level: every page stays shown
    for (int i = 0; i < 3; ++i)
        show(pages[static_cast<std::size_t>(i)], i == page);
}

void MenuController::ParkingModeAc() {
    openLevelMenu(true);
}
void MenuController::CareerModeAc() {
    openLevelMenu(false);
}

void MenuController::turnPage(bool parking, bool next) {
    const std::vector<Ref<GameObject>>& pages = parking ? parkingLevellar : careerLevellar;
    if (pages.size() < 3) return;
    int shown = -1;
    for (int i = 0; i < 3 && shown < 0; ++i)
        if (GameObject* page = pages[static_cast<std::size_t>(i)].get(); page && page->activeSelf())
            shown = i;
    if (shown < 0) return;
    // Pages wrap round. Going back adds 2 instead of subtracting 1, which keeps the remainder from
    // turning negative: from page 0, (0 + 2) % 3 gives page 2.
    int target = next ? (shown + 1) % 3 : (shown + 2) % 3;
    for (int i = 0; i < 3; ++i)
        show(pages[static_cast<std::size_t>(i)], i == target);
}

void MenuController::ParkingLevellarIleri() {
    turnPage(true, true);
}
void MenuController::ParkingLevellarGeri() {
    turnPage(true, false);
}
void MenuController::CareerLevellarIleri() {
    turnPage(false, true);
}
void MenuController::CareerLevellarGeri() {
    turnPage(false, false);
}

// Keeps the number in plevel, from which noLockParking later opens the cell, and saves the longer
// list at once.
void MenuController::ParkingLock(int num) {
    show(islockParkingPanel, true);
    plevel = num;
    OpenvideoParkingList.push_back(num);
    SaveOpenvideoParkingList();
}

void MenuController::careerLock(int num) {
    show(islockCareerPanel, true);
    level = num;
    OpenvideoCareerList.push_back(num);
    SaveOpenvideoCareerList();
}

// Time scale returns to 1 even when plevel is outside 1 to 24 and no cell is opened.
void MenuController::noLockParking() {
    if (plevel >= 1 && plevel <= 24) openCell(true, plevel);
    engine().setTimeScale(1);
}

void MenuController::noLockCareer() {
    if (level >= 1 && level <= 24) openCell(false, level);
    engine().setTimeScale(1);
}

void MenuController::ParkingGit(int n) {
    parkingLevel = n;
}
void MenuController::KariyerGit(int n) {
    careerLevel = n;
}

void MenuController::LevelAc(const std::string& modeAdi) {
    modeSec = modeAdi;
    show(levelSelectMenu, false);
    show(ustPanel, false);
    show(backButton, false);
    show(carierModeMenu, false);
    show(parkingModeMenu, false);
    show(loadingMenu, true);
    show(reklamPanel, false);
    startRoutine(LoadingLevel(engine().loadSceneAsync(SceneNames::forMode(modeSec))));
}

// The operation is taken by value so that the coroutine shares ownership of it across its waits;
// LevelAc passes a temporary that is gone after the call.
Routine MenuController::LoadingLevel(std::shared_ptr<AsyncOperation> operation) {
    while (!operation->isDone()) {
        if (Image* bar = loadingImage.get()) bar->fillAmount = operation->progress();
        co_await NextFrame();
    }
}

// The result tells openLevelMenu whether to run its pass over the video-opened levels.
bool MenuController::LoadOpenvideoParkingList() {
    return readIntList(plain(), keys::kVideoParkingLevels, OpenvideoParkingList, engine().log());
}

void MenuController::SaveOpenvideoParkingList() {
    writeIntList(plain(), keys::kVideoParkingLevels, OpenvideoParkingList);
}

bool MenuController::LoadOpenvideoCareerList() {
    return readIntList(plain(), keys::kVideoCareerLevels, OpenvideoCareerList, engine().log());
}

void MenuController::SaveOpenvideoCareerList() {
    writeIntList(plain(), keys::kVideoCareerLevels, OpenvideoCareerList);
}

}  // namespace curbside
