#include "app/ContentCheck.h"

#include <algorithm>
#include <set>

#include "app/GameClasses.h"
#include "app/ModelCheck.h"
#include "core/Health.h"
#include "core/SceneNames.h"
#include "localization/LocalizationManager.h"
#include "platform/PlatformClasses.h"
#include "platform/audio/ClipDecoder.h"
#include "platform/base/Log.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneBuilder.h"
#include "platform/ui/Button.h"

namespace curbside {

namespace fs = std::filesystem;

namespace {

/// Content paths ("pictures/Coin") of the files below `folder` with one of `extensions`, sorted.
std::vector<std::string> resources(const fs::path& root, const char* folder,
                                   std::initializer_list<const char*> extensions) {
    // A folder that does not exist gives an empty list, so content without, say, sounds is no
    // fault by itself.
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(root / folder, ec)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        fs::path rel = fs::relative(e.path(), root, ec);
        // The extension is dropped, so pictures/Coin.json and pictures/Coin.png both become
        // "pictures/Coin".
        out.push_back((rel.parent_path() / rel.stem()).generic_string());
    }
    // Directory iteration has no set order; sorting keeps the faults stable and puts equal names
    // side by side, which std::unique needs to reduce them to one.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

/// The object's path of names from its root ("Canvas/Modes/Free"), as messages name objects.
std::string objectPath(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* up = object.parent(); up; up = up->parent())
        path = up->name() + "/" + path;
    return path;
}

/// Faults of the scene names the objects of `file` load: a Health's NextScene, and the mode a
/// level menu button asks for (`LevelAc`), must name a scene of the build list.
void checkLoadedNames(const std::string& file, const SceneBuild& build,
                      const std::set<std::string>& listed, std::vector<std::string>& faults) {
    auto where = [&](const GameObject& o, const char* component, const char* field) {
        return file + ": object \"" + objectPath(o) + "\": component \"" + component +
               "\": field \"" + field + "\": ";
    };
    for (const auto& object : build.objects) {
        if (const Health* h = object->getComponent<Health>(); h && !listed.count(h->NextScene))
            faults.push_back(where(*object, "Health", "NextScene") + "no scene \"" + h->NextScene +
                             "\" in the build list");
        for (const Button* button : object->getComponents<Button>())
            for (const EventBinding& b : button->onClick.bindings()) {
                if (b.method != "LevelAc" || !b.arg.isString()) continue;
                const std::string scene = SceneNames::forMode(b.arg.asString());
                if (!listed.count(scene))
                    faults.push_back(where(*object, "Button", "onClick") + "LevelAc \"" +
                                     b.arg.asString() + "\" loads the scene \"" + scene +
                                     "\", not in the build list");
            }
    }
}

/// Content paths of the files below `folder` with one of `extensions`, extension and all
/// ("sounds/Engine.wav"), sorted.
std::vector<std::string> files(const fs::path& root, const char* folder,
                               std::initializer_list<const char*> extensions) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) return out;
    for (auto& e : fs::recursive_directory_iterator(root / folder, ec)) {
        std::string ext = e.path().extension().string();
        if (e.is_regular_file() &&
            std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            out.push_back(fs::relative(e.path(), root, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

ContentCheck::ContentCheck(fs::path contentDir) : dir_(std::move(contentDir)) {}

std::vector<std::string> ContentCheck::run() {
    files_ = 0;
    Log log;
    log.setEcho(false);
    Registry registry;
    registerPlatformClasses(registry);
    registerGameClasses(registry);
    Content content(dir_, log);
    Engine engine(registry, content, log);
    std::vector<std::string> faults;
    // Faults the loaders log themselves (a malformed build list) count too.
    auto takeLoggedErrors = [&] {
        for (const auto& line : log.lines())
            if (line.level == Log::Level::Error) faults.push_back(line.text);
        log.clear();
    };

    ++files_;
    const auto& scenes = engine.buildList();
    takeLoggedErrors();
    if (scenes.empty() && faults.empty())
        faults.push_back(content.displayPath("build.json") + ": the build list names no scene");
    std::set<std::string> listed(scenes.begin(), scenes.end());
    // The scenes the code loads by name: without one, the game stops where it would go there.
    if (!scenes.empty())
        for (const char* name : SceneNames::kLoadedByName)
            if (!listed.count(name))
                faults.push_back(content.displayPath("build.json") +
                                 ": the build list has no scene " + name +
                                 ", which the game loads by name");
    for (int i = 0; i < static_cast<int>(scenes.size()); ++i) {
        ++files_;
        if (std::string err = engine.checkScene(i); !err.empty())
            faults.push_back("build list: scene " + scenes[std::size_t(i)] + ": " + err);
    }
    // Scene files outside the build list cannot be loaded by the game, but a designer may be
    // about to list them: they must build all the same.
    for (const std::string& path : resources(dir_, "scenes", {".json"})) {
        std::string name = fs::path(path).filename().string();
        if (listed.count(name)) continue;
        ++files_;
        std::string err;
        if (auto doc = content.document(path + ".json", err)) {
            SceneBuild build;
            err = SceneBuilder(engine).buildScene(*doc, path + ".json", build);
        }
        if (!err.empty()) faults.push_back(err);
    }
    for (const std::string& path : resources(dir_, "templates", {".json"})) {
        ++files_;
        if (std::string err; !content.templ(path, err)) faults.push_back(err);
    }
    for (const std::string& path : resources(dir_, "materials", {".json"})) {
        ++files_;
        if (std::string err; !content.material(path, err)) faults.push_back(err);
    }
    // Every picture decodes: those of pictures/, the materials' and those the code looks up by
    // a path of its own (the age badges below My/).
    std::set<std::string> pictures;
    for (const std::string& path : resources(dir_, "pictures", {".json", ".png"}))
        pictures.insert(path);
    for (const std::string& path : resources(dir_, ".", {".png"}))
        pictures.insert(path);
    for (const std::string& path : pictures) {
        ++files_;
        if (std::string err; !content.sprite(path, err)) faults.push_back(err);
    }
    for (const std::string& path : resources(dir_, "sounds", {".json", ".wav"})) {
        ++files_;
        if (std::string err; !content.clip(path, err)) faults.push_back(err);
    }
    // Every sample file decodes to its end, as the mixer decodes it when a scene loads.
    for (const std::string& file : files(dir_, "sounds", {".wav", ".ogg"})) {
        if (!file.ends_with(".wav")) ++files_;  // a WAV file is a sound of its own, counted above
        std::string err;
        if (auto bytes = ClipDecoder::read(dir_ / file, err))
            ClipDecoder::decode(*bytes, content.displayPath(file), err);
        if (!err.empty()) faults.push_back(err);
    }
    // Models: the builds above refused a model that does not read or lacks the part named;
    // here every solid box must fit the models it carries, and every file below models/ read.
    ModelCheck models(content);
    for (const std::string& path : resources(dir_, "scenes", {".json"})) {
        std::string err;
        SceneBuild build;
        if (auto doc = content.document(path + ".json", err))
            if (SceneBuilder(engine).buildScene(*doc, path + ".json", build).empty()) {
                models.check(path + ".json", build.roots, faults);
                checkLoadedNames(content.displayPath(path + ".json"), build, listed, faults);
            }
    }
    for (const std::string& path : resources(dir_, "templates", {".json"})) {
        std::string err;
        SceneBuild build;
        if (auto tmpl = content.templ(path, err))
            if (SceneBuilder(engine).buildTemplate(*tmpl, build).empty())
                models.check(path + ".json", build.roots, faults);
    }
    for (const std::string& path : resources(dir_, "models", {".glb"})) {
        ++files_;
        if (std::string err; !content.model(path, err)) faults.push_back(err);
    }
    ++files_;
    const std::string table = content.displayPath("My/lang.txt");
    if (auto text = content.text("My/lang")) {
        if (std::string fault = LocalizationManager::tableFault(*text); !fault.empty())
            faults.push_back("the text table " + table + " " + fault);
    } else {
        faults.push_back("the text table " + table + " is missing");
    }
    takeLoggedErrors();
    return faults;
}

}  // namespace curbside
