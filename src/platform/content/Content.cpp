/*
 * Turns resource paths into shared materials, sprites, pictures, models, clips and templates read
 * from one root folder, and keeps each finished object by its path, so a later request gets the
 * same one. A request tries its cache, finds the file through existing(), reads it through
 * document() or a decoder, checks the fields and stores the result last; only templates are stored
 * before their check. A refusal returns null with the reason in `error` and is not remembered, but
 * a parsed JSON document stays cached, so asking again judges the same text. The build list
 * differs: it is read once and logs its own errors. Plain text is not cached at all.
 */
#include "platform/content/Content.h"

#include <stb_image.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/content/AudioClip.h"
#include "platform/content/Material.h"
#include "platform/content/Picture.h"
#include "platform/content/PngFile.h"
#include "platform/content/Sprite.h"
#include "platform/content/Template.h"

namespace curbside {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Binary mode keeps the bytes as they are on disk, which the PNG checks need. An empty file gives
// an empty string; nullopt means that the file could not be opened.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Accepts 3 or 4 numbers; with 3 the alpha stays 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). `out`
// is written only after each channel has passed, so a refused value leaves the caller's colour as
// it was.
bool readColor(const json& j, Color& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

/// The deepest nesting of lists and objects in JSON text, counted without recursion, or -1
/// once it passes `limit` (the rest of the text is not read).
int jsonNesting(const std::string& text, int limit) {
    // Brackets inside strings are text and must not count: {"a": [1, "]"]} gives 2. A stray
    // closing bracket can take `depth` below zero, but the parser refuses the text at that same
    // bracket, so the low count does no harm.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) return -1;
            if (depth > deepest) deepest = depth;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Content::Content(fs::path root, Log& log) : root_(std::move(root)), log_(log) {}
Content::~Content() = default;

// The name used in messages: the root's last folder plus the relative file, with forward slashes
// on each platform, such as "content/build.json".
std::string Content::displayPath(std::string_view relativeFile) const {
    fs::path name = root_.filename();
    // A root written with a trailing slash has an empty filename; its parent path then ends in the
    // folder's name, so "data/content/" still gives "content".
    if (name.empty()) name = root_.parent_path().filename();
    return (name / fs::path(relativeFile)).generic_string();
}

// Tries the extensions in the order given and returns the first regular file, so the caller's list
// sets which format wins when several exist.
std::optional<fs::path> Content::existing(const std::string& path,
                                          std::initializer_list<const char*> extensions) const {
    // Resource paths never climb out of the content folder.
    fs::path rel(path);
    // Joining an absolute path to the root would replace the root, so it is refused before any
    // join.
    if (path.empty() || rel.is_absolute()) return std::nullopt;
    // Whole path parts are compared, so "a/../b" is refused while a name such as "a..b" passes.
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    for (const char* ext : extensions) {
        // The extension is appended to the text, not swapped in, so a dot in the name survives:
        // "car.v2" with ".png" looks for "car.v2.png".
        fs::path file = root_ / (path + ext);
        // With an error code the test answers false for a path that cannot be examined, where the
        // other overload would throw.
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

// Adds to existing() a message naming the kind and the path as the caller wrote it. `error` is
// left alone when the file is found.
std::optional<fs::path> Content::resourceFile(const std::string& path, const char* kind,
                                              std::initializer_list<const char*> extensions,
                                              std::string& error) const {
    auto file = existing(path, extensions);
    if (!file) error = std::string(kind) + " \"" + path + "\" not found";
    return file;
}

// The object check comes after document() has cached the text, so a valid list or number stays
// cached there and is refused again on each request.
std::shared_ptr<const json> Content::objectDocument(const std::string& path, std::string& error) {
    auto doc = document(path + ".json", error);
    if (doc && !doc->is_object()) {
        error = displayPath(path + ".json") + ": expected an object";
        return nullptr;
    }
    return doc;
}

// Gives either the whole list or an empty one. The reference is to the member, so callers see the
// same list each time.
const std::vector<std::string>& Content::buildList() {
    if (buildListRead_) return buildList_;
    // Set before reading, so a missing or faulty build.json is logged once and later calls return
    // the empty list without another attempt.
    buildListRead_ = true;
    std::string error;
    auto doc = document("build.json", error);
    if (!doc) {
        log_.error(error);
        return buildList_;
    }
    // contains() is false for a document that is not an object, so that case and a missing field
    // both become null here and fail the list check below. The conditional yields a temporary,
    // which the reference keeps alive to the end of the function.
    const json& scenes = doc->contains("scenes") ? (*doc)["scenes"] : json();
    if (!scenes.is_array()) {
        log_.error(displayPath("build.json") +
                   ": field \"scenes\": expected a list of scene names");
        return buildList_;
    }
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].is_string()) {
            log_.error(displayPath("build.json") + ": field \"scenes\": entry " +
                       std::to_string(i) + " is not a scene name");
            // Drops the names already taken, so a partly valid list is never used: ["Town", 3]
            // leaves nothing.
            buildList_.clear();
            return buildList_;
        }
        buildList_.push_back(scenes[i].get<std::string>());
    }
    return buildList_;
}

// Parses a file once and shares it from then on as const, since several callers may hold the same
// document. The key is the relative file as given, extension included. Failures are not stored, so
// a file that was missing is looked for again.
std::shared_ptr<const json> Content::document(const std::string& relativeFile, std::string& error) {
    if (auto it = documents_.find(relativeFile); it != documents_.end()) return it->second;
    fs::path rel(relativeFile);
    for (auto& part : rel)
        if (part == "..") {
            error = displayPath(relativeFile) + ": path leaves the content folder";
            return nullptr;
        }
    auto bytes = readFile(root_ / rel);
    if (!bytes) {
        error = displayPath(relativeFile) + ": file not found";
        return nullptr;
    }
    // Checked on the raw text before parsing, so text nested past the limit is never built into a
    // document. A depth of exactly kMaxJsonDepth is still accepted.
    if (jsonNesting(*bytes, kMaxJsonDepth) < 0) {
        error = displayPath(relativeFile) + ": lists and objects nested deeper than " +
                std::to_string(kMaxJsonDepth) + " levels";
        return nullptr;
    }
    // parse_error derives from json::exception, so its handler has to come first or the general
    // one would take its cases.
    try {
        auto doc = std::make_shared<const json>(json::parse(*bytes));
        documents_.emplace(relativeFile, doc);
        return doc;
    } catch (const json::parse_error& e) {
        error = displayPath(relativeFile) + ": not valid JSON: " + e.what();
    } catch (const json::exception& e) {
        // A number too large for a double ("1e999") is refused by the parser this way.
        error = displayPath(relativeFile) + ": not usable JSON: " + e.what();
    }
    return nullptr;
}

// All four fields are optional, and other fields are ignored. The material is cached only at the
// end, so a fault in any field leaves nothing half-filled behind.
std::shared_ptr<Material> Content::material(const std::string& path, std::string& error) {
    if (auto it = materials_.find(path); it != materials_.end()) return it->second;
    // Looked up first so that a missing file is reported as a material not found, by its resource
    // path; objectDocument() would name only the JSON file.
    if (!resourceFile(path, "material", {".json"}, error)) return nullptr;
    auto doc = objectDocument(path, error);
    if (!doc) return nullptr;
    const std::string file = displayPath(path + ".json");
    auto mat = std::make_shared<Material>(path);
    if (auto it = doc->find("shader"); it != doc->end()) {
        if (!it->is_string()) {
            error = file + ": field \"shader\": expected a text";
            return nullptr;
        }
        mat->setShader(it->get<std::string>());
    }
    if (auto it = doc->find("colors"); it != doc->end()) {
        if (!it->is_object()) {
            error = file + ": field \"colors\": expected an object of colours";
            return nullptr;
        }
        for (auto& [name, value] : it->items()) {
            Color c;
            if (!readColor(value, c)) {
                error = file + ": field \"colors\": \"" + name +
                        "\": expected 3 or 4 numbers, got " + value.dump();
                return nullptr;
            }
            mat->setColor(name, c);
        }
    }
    if (auto it = doc->find("floats"); it != doc->end()) {
        if (!it->is_object()) {
            error = file + ": field \"floats\": expected an object of numbers";
            return nullptr;
        }
        for (auto& [name, value] : it->items()) {
            if (!value.is_number()) {
                error = file + ": field \"floats\": \"" + name + "\": expected a number, got " +
                        value.dump();
                return nullptr;
            }
            mat->setFloat(name, value.get<float>());
        }
    }
    if (auto it = doc->find("textures"); it != doc->end()) {
        if (!it->is_object()) {
            error = file + ": field \"textures\": expected an object of picture paths";
            return nullptr;
        }
        for (auto& [name, value] : it->items()) {
            // kMainTexture is the one accepted key; another name is an error, not skipped, so that
            // a misspelt key shows up.
            if (name != Material::kMainTexture) {
                error = file + ": field \"textures\": \"" + name +
                        "\": not a texture (known: " + std::string(Material::kMainTexture) + ")";
                return nullptr;
            }
            if (!value.is_string()) {
                error = file + ": field \"textures\": \"" + name +
                        "\": expected a picture's path, got " + value.dump();
                return nullptr;
            }
            // This `path` is the texture's and hides the material's, which is needed again below
            // as the cache key. It is moved away only after the picture has been found and
            // decoded.
            std::string path = value.get<std::string>();
            // Receives the reason from whichever step fails, the lookup or the decoding, and is
            // then put behind the field's name in `error`.
            std::string why;
            std::shared_ptr<const Picture> pixels;
            if (auto png = resourceFile(path, "texture", {".png"}, why))
                pixels = picture(path, *png, why);
            if (!pixels) {
                error = file + ": field \"textures\": \"" + name + "\": " + why;
                return nullptr;
            }
            mat->setTexture(std::move(path), std::move(pixels));
        }
    }
    materials_.emplace(path, mat);
    return mat;
}

// A sprite comes from a PNG, with optional slicing in a JSON of the same name, or from a JSON
// alone that describes a plain coloured card. The PNG is listed first, so it wins when both exist.
std::shared_ptr<Sprite> Content::sprite(const std::string& path, std::string& error) {
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    auto file = resourceFile(path, "picture", {".png", ".json"}, error);
    if (!file) return nullptr;
    std::shared_ptr<Sprite> sprite;
    if (file->extension() == ".png") {
        std::shared_ptr<const Picture> pixels = picture(path, *file, error);
        if (!pixels) return nullptr;
        // The size is read from `pixels` here because the next statement moves the pointer into
        // the sprite.
        sprite = std::make_shared<Sprite>(path, pixels->width, pixels->height, Color::white(), "");
        sprite->setPicture(std::move(pixels));
        // The companion JSON may be absent, but one that is present must be valid or the whole
        // sprite is refused. The decoded picture stays in its own cache even then.
        if (existing(path, {".json"}) && !readSlicing(path, *sprite, error)) return nullptr;
    } else {
        auto doc = objectDocument(path, error);
        if (!doc) return nullptr;
        const std::string where = displayPath(path + ".json");
        // The slicing of a PNG is a PNG's companion: without the PNG there is nothing to
        // slice, and a card in its place would hide that the picture is gone.
        if (doc->contains("border") || doc->contains("pixelsPerUnit")) {
            error = where + ": gives the slicing of a PNG picture, but " +
                    displayPath(path + ".png") + " is missing";
            return nullptr;
        }
        // What a card gets for fields it leaves out: 64 x 64 pixels, white, no caption.
        int w = 64, h = 64;
        Color c = Color::white();
        std::string caption;
        if (auto it = doc->find("size"); it != doc->end()) {
            if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
                !(*it)[1].is_number_integer()) {
                error = where + ": field \"size\": expected 2 whole numbers, got " + it->dump();
                return nullptr;
            }
            // Compared as 64-bit numbers before narrowing: 4294967360 would otherwise shrink to 64
            // in an int and pass. An unsigned value too large for long long turns negative and
            // fails the lower bound.
            const long long cw = (*it)[0].get<long long>(), ch = (*it)[1].get<long long>();
            if (cw < 1 || ch < 1 || cw > kMaxPictureSide || ch > kMaxPictureSide) {
                error = where + ": field \"size\": " + it->dump() + ": a picture has 1 to " +
                        std::to_string(kMaxPictureSide) + " pixels a side";
                return nullptr;
            }
            w = int(cw);
            h = int(ch);
        }
        if (auto it = doc->find("color"); it != doc->end() && !readColor(*it, c)) {
            error = where + ": field \"color\": expected 3 or 4 numbers, got " + it->dump();
            return nullptr;
        }
        if (auto it = doc->find("caption"); it != doc->end()) {
            if (!it->is_string()) {
                error = where + ": field \"caption\": expected a text";
                return nullptr;
            }
            caption = it->get<std::string>();
        }
        sprite = std::make_shared<Sprite>(path, w, h, c, caption);
    }
    sprites_.emplace(path, sprite);
    return sprite;
}

// Keyed by the resource path without its extension, so a sprite and a material texture naming the
// same path share one set of pixels. The cheaper checks run first, and the decoder sees only data
// that passed them.
std::shared_ptr<const Picture> Content::picture(const std::string& path, const fs::path& file,
                                                std::string& error) {
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    const std::string where = displayPath(path + ".png");
    auto bytes = readFile(file);
    // A file that cannot be read and one without a usable PNG header both end as no size, and so
    // share one message.
    std::optional<PngFile::Size> size = bytes ? PngFile::size(*bytes) : std::nullopt;
    if (!size) {
        error = where + ": not a PNG picture";
        return nullptr;
    }
    // The header's sizes are 32-bit unsigned: compared as they are, before anything is sized
    // by them.
    if (size->width < 1 || size->height < 1 || size->width > kMaxPictureSide ||
        size->height > kMaxPictureSide) {
        error = where + ": " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                " pixels, a picture has 1 to " + std::to_string(kMaxPictureSide) + " a side";
        return nullptr;
    }
    if (std::string fault = PngFile::chunkFault(*bytes); !fault.empty()) {
        error = where + ": a damaged PNG picture: " + fault;
        return nullptr;
    }
    // The decoder takes the length as an int, so a larger file would be cut or turned negative by
    // the cast in the call.
    if (bytes->size() > std::size_t(std::numeric_limits<int>::max())) {
        error = where + ": a PNG file of more than 2 GB";
        return nullptr;
    }
    int w = 0, h = 0;
    int channels = 0;
    // The last argument asks for 4 channels whatever the file holds, so the result is RGBA;
    // `channels` gets the file's own count and is not used further.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                          int(bytes->size()), &w, &h, &channels, 4);
    if (!data) {
        // stb's own reasons are terse codes when it keeps them at all: the file is what counts.
        error = where + ": a damaged PNG picture";
        return nullptr;
    }
    auto out = std::make_shared<Picture>();
    out->width = w;
    out->height = h;
    // The factors are widened before multiplying so that the byte count is not computed in int. A
    // 2 x 3 picture copies 24 bytes.
    out->rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    // The decoder owns its buffer, so it is released with the decoder's own function once the
    // pixels are copied.
    stbi_image_free(data);
    pictures_.emplace(path, out);
    return out;
}

// `file` is given without ".glb", and that form is also the cache key, which loadedModel() has to
// be given too.
std::shared_ptr<const ModelLoader::Model> Content::model(const std::string& file,
                                                         std::string& error) {
    if (auto it = models_.find(file); it != models_.end()) return it->second;
    const std::string where = displayPath(file + ".glb");
    auto glb = existing(file, {".glb"});
    if (!glb) {
        error = where + ": file not found";
        return nullptr;
    }
    std::optional<ModelLoader::Model> read = ModelLoader::load(*glb, error);
    if (!read) {
        // The loader's reason is already in `error`; the file's name is put in front of it.
        error = where + ": " + error;
        return nullptr;
    }
    auto out = std::make_shared<const ModelLoader::Model>(std::move(*read));
    models_.emplace(file, out);
    return out;
}

// Looks only in the cache and never touches the disk: null means that no model() call has
// succeeded for this file yet.
std::shared_ptr<const ModelLoader::Model> Content::loadedModel(std::string_view file) const {
    auto it = models_.find(file);
    return it == models_.end() ? nullptr : it->second;
}

// Reads the JSON beside a PNG. The sprite is changed only by the last call, after all fields have
// passed, so a refusal leaves its slicing untouched.
bool Content::readSlicing(const std::string& path, Sprite& sprite, std::string& error) {
    auto doc = objectDocument(path, error);
    if (!doc) return false;
    const std::string where = displayPath(path + ".json");
    Sprite::Border border;
    float pixelsPerUnit = 1;
    for (auto& [key, value] : doc->items()) {
        if (key == "border") {
            int edge[4] = {};
            bool whole = value.is_array() && value.size() == 4;
            // Each edge is capped at width plus height before it becomes an int, which keeps the
            // sums below from overflowing. For a 64 x 32 picture an edge of 90 passes here and is
            // refused by the fit test; the loop stops at the first bad entry.
            for (std::size_t i = 0; whole && i < 4; ++i) {
                whole = value[i].is_number_integer() && value[i].get<long long>() >= 0 &&
                        value[i].get<long long>() <=
                            static_cast<long long>(sprite.width()) + sprite.height();
                if (whole) edge[i] = value[i].get<int>();
            }
            if (!whole) {
                error = where + ": field \"border\": expected 4 whole numbers of pixels (left, " +
                        "top, right, bottom), got " + value.dump();
                return false;
            }
            border = {edge[0], edge[1], edge[2], edge[3]};
            // Opposite edges may meet but not overlap: on a picture 64 wide, 32 and 32 fit, while
            // 40 and 30 make 70 and are refused.
            if (border.left + border.right > sprite.width() ||
                border.top + border.bottom > sprite.height()) {
                error = where + ": field \"border\": " + value.dump() + " does not fit the " +
                        std::to_string(sprite.width()) + " x " + std::to_string(sprite.height()) +
                        " picture";
                return false;
            }
        } else if (key == "pixelsPerUnit") {
            if (!value.is_number() || !(value.get<double>() > 0) || value.get<double>() > 64) {
                error = where + ": field \"pixelsPerUnit\": expected a number above 0 (at most " +
                        "64), got " + value.dump();
                return false;
            }
            pixelsPerUnit = value.get<float>();
        } else {
            // Stricter than a material: an unknown field is an error here, so card fields such as
            // "size" or "caption" beside a PNG are reported and not silently ignored.
            error = where + ": unknown field \"" + key + "\" (a PNG picture's JSON gives only " +
                    "\"border\" and \"pixelsPerUnit\")";
            return false;
        }
    }
    sprite.setSlicing(border, pixelsPerUnit);
    return true;
}

// A .wav of this name wins over a description; its JSON is then not read and the length stays 0.
std::shared_ptr<AudioClip> Content::clip(const std::string& path, std::string& error) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto file = resourceFile(path, "sound", {".wav", ".json"}, error);
    if (!file) return nullptr;
    float length = 0;
    fs::path samples = *file;
    if (file->extension() == ".json") {
        // The file found so far is the description itself, not samples. Emptied here, the path
        // stays empty unless "file" is given, and that makes the clip a silent one.
        samples.clear();
        auto doc = document(path + ".json", error);
        if (!doc) return nullptr;
        if (auto it = doc->find("length"); doc->is_object() && it != doc->end()) {
            if (!it->is_number()) {
                error = displayPath(path + ".json") + ": field \"length\": expected seconds";
                return nullptr;
            }
            length = it->get<float>();
        }
        // "file": the sample file, beside the description ("Engine.wav", "MenuMusic.ogg").
        if (auto it = doc->find("file"); doc->is_object() && it != doc->end()) {
            // A value that is not a text becomes an empty name, so it meets the same refusal as a
            // wrong extension.
            std::string name = it->is_string() ? it->get<std::string>() : std::string();
            // Resolved against the description's folder: "sounds/Car" with "Engine.wav" gives
            // "sounds/Engine.wav".
            fs::path rel = fs::path(path).parent_path() / name;
            std::string ext = fs::path(name).extension().string();
            // The name already carries its extension, hence the single empty one. Going through
            // existing() also refuses an absolute name or one with "..". The comparison is
            // case-sensitive, so ".WAV" does not pass.
            auto found = name.empty() || (ext != ".wav" && ext != ".ogg")
                             ? std::nullopt
                             : existing(rel.generic_string(), {""});
            if (!found) {
                error = displayPath(path + ".json") + ": field \"file\": expected a .wav or " +
                        ".ogg file beside it, got " + it->dump();
                return nullptr;
            }
            samples = *found;
        }
    }
    auto clip = std::make_shared<AudioClip>(path, length, samples);
    clips_.emplace(path, clip);
    return clip;
}

// The template shares the cached document and does not copy it. Only the outer shape is checked
// here; what the object holds is left to the validator.
std::shared_ptr<Template> Content::templ(const std::string& path, std::string& error) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    if (!resourceFile(path, "template", {".json"}, error)) return nullptr;
    auto doc = document(path + ".json", error);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("object") || !(*doc)["object"].is_object()) {
        error = displayPath(path + ".json") + ": a template holds one \"object\"";
        return nullptr;
    }
    auto t = std::make_shared<Template>(path, doc);
    // Cache before validating, so that a template naming itself does not recurse forever.
    templates_.emplace(path, t);
    // Without a validator the template is accepted on its shape alone.
    if (validator_) {
        // An empty reply means accepted, so a success also clears whatever `error` held before.
        error = validator_(*t);
        if (!error.empty()) {
            // Erased by key, which stays correct even if the validator has loaded further
            // templates into the map in the meantime.
            templates_.erase(path);
            return nullptr;
        }
    }
    return t;
}

// Tries "name.txt" before the exact name, so a path may be given with or without the extension.
// The file is read anew on each call, and a missing and an unreadable file both give nullopt, with
// no reason.
std::optional<std::string> Content::text(const std::string& path) {
    auto file = existing(path, {".txt", ""});
    if (!file) return std::nullopt;
    return readFile(*file);
}

}  // namespace curbside
