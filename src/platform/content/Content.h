#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ModelLoader.h"

namespace curbside {

class AudioClip;
class Log;
class Material;
struct Picture;
class Sprite;
class Template;

/// The game's content folder: scenes, object templates, materials, pictures, models, sounds and
/// texts, all as data. Every resource is named by its path below the folder without extension
/// ("scenes/MainMenu", "materials/CarBody0", "My/lang"). Loaded resources are cached for the
/// whole run; materials are shared by every user, as a scene editor's shared materials are.
/// Pictures (PNG) and models (glTF) are decoded here, when the scene or template that names
/// them loads, and refused then with the file named; the renderer only uploads what they hold.
class Content {
  public:
    /// Deepest nesting of lists and objects a content file may have. The shipped files reach
    /// 17; the limit keeps a damaged or hostile file from exhausting the stack of anything that
    /// walks the parsed value (error messages print values).
    static constexpr int kMaxJsonDepth = 200;

    Content(std::filesystem::path root, Log& log);
    ~Content();

    const std::filesystem::path& root() const { return root_; }
    /// The file as messages name it: "content/scenes/Parking.json".
    std::string displayPath(std::string_view relativeFile) const;

    /// The scene names of content/build.json, in build-index order. An error is logged (and
    /// the list is empty) when the file is missing or malformed.
    const std::vector<std::string>& buildList();

    /// A parsed JSON file ("scenes/Free.json"), cached. Null with `error` set when the file
    /// is missing, not valid JSON (the message names the file, line and column), holds a
    /// number no double can hold, or nests deeper than kMaxJsonDepth.
    std::shared_ptr<const nlohmann::json> document(const std::string& relativeFile,
                                                   std::string& error);

    /// Pictures larger than this on a side are refused before they are decoded.
    static constexpr int kMaxPictureSide = 8192;

    std::shared_ptr<Material> material(const std::string& path, std::string& error);
    std::shared_ptr<Sprite> sprite(const std::string& path, std::string& error);
    std::shared_ptr<AudioClip> clip(const std::string& path, std::string& error);
    std::shared_ptr<Template> templ(const std::string& path, std::string& error);
    /// The model of a .glb file ("models/Car3" reads models/Car3.glb), decoded and cached; null
    /// with `error` naming the file and what is wrong with it ("content/models/Car3.glb: file
    /// not found").
    std::shared_ptr<const ModelLoader::Model> model(const std::string& file, std::string& error);
    /// A model decoded already by model(), or null: reads no file (the renderer's lookup).
    std::shared_ptr<const ModelLoader::Model> loadedModel(std::string_view file) const;
    /// A text resource ("My/lang" reads My/lang.txt), or nothing when it does not exist.
    std::optional<std::string> text(const std::string& path);

    /// Checks a template's objects before first use (set by the engine: a trial build).
    using TemplateValidator = std::function<std::string(const Template&)>;
    void setTemplateValidator(TemplateValidator v) { validator_ = std::move(v); }

    Log& log() const { return log_; }

  private:
    std::optional<std::filesystem::path> existing(
        const std::string& path, std::initializer_list<const char*> extensions) const;
    /// existing(), or nothing with `error` naming the missing resource by its kind:
    /// "picture \"pics/none\" not found".
    std::optional<std::filesystem::path> resourceFile(const std::string& path, const char* kind,
                                                      std::initializer_list<const char*> extensions,
                                                      std::string& error) const;
    /// The nine-slice border and pixels per unit of a PNG picture from the JSON beside it
    /// ("<path>.json"); false with `error` naming the file and field when it is malformed.
    bool readSlicing(const std::string& path, Sprite& sprite, std::string& error);
    /// The PNG picture of `file` (the resource `path`), decoded and cached; null with `error`
    /// naming the file when it is not a PNG, too large or damaged.
    std::shared_ptr<const Picture> picture(const std::string& path,
                                           const std::filesystem::path& file, std::string& error);
    /// document() of "<path>.json", refused unless it holds a JSON object.
    std::shared_ptr<const nlohmann::json> objectDocument(const std::string& path,
                                                         std::string& error);

    std::filesystem::path root_;
    Log& log_;
    std::vector<std::string> buildList_;
    bool buildListRead_ = false;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> documents_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::shared_ptr<const Picture>, std::less<>> pictures_;
    std::map<std::string, std::shared_ptr<const ModelLoader::Model>, std::less<>> models_;
    TemplateValidator validator_;
};

}  // namespace curbside
