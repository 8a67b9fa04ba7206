#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/content/Mesh.h"

namespace curbside {

/// Low-poly models from glTF 2.0 binary files (`.glb`) below the content folder, decoded into
/// meshes on the processor when content loads (Content::model); the renderer puts them on the
/// graphics card as they are.
///
/// A mesh renderer draws one part of a model, named after the file and a material of it:
///   "models/Car3"        content/models/Car3.glb, the primitives of its material "Paint" (the
///                        body: the renderer's own material colours it, so the garage paints it);
///   "models/Car3#Glass"  the primitives of its material "Glass" (drawn with the renderer's
///                        material too: each part of a car is an object of the car's template).
/// The file's axes are glTF's (right-handed, +y up, +z the model's front, +x its left); the
/// meshes come out in the game's left-handed ones (+x right), faces still turned outwards.
class ModelLoader {
  public:
    /// Where model names start: the folder below the content folder.
    static constexpr std::string_view kFolder = "models/";
    /// The material whose primitives the model's bare name draws.
    static constexpr std::string_view kPaint = "Paint";
    /// Files larger than this are refused unread: the game's models are 10 to 100 KB.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    /// One glTF primitive, carried into the game's axes by its node's transform.
    struct Primitive {
        std::string material;  ///< the material's name; empty when it has none or no name
        Color baseColor;       ///< linear, as glTF keeps it; white without a material
        Mesh mesh;
    };
    struct Model {
        std::vector<Primitive> primitives;  ///< in the order of the file's scene walk
    };
    /// A model name taken apart: file "models/Car3" (content path, no extension), part "Glass".
    struct Name {
        std::string file;
        std::string part;
    };

    /// Whether the mesh name is a model's (starts with "models/"), well formed or not.
    static bool isModelName(std::string_view mesh);
    /// The file and part a model name gives, or nothing with `error` saying what is wrong
    /// (a path segment that is not letters, digits, '_' or '-', an empty part, "#Paint").
    static std::optional<Name> parseName(std::string_view mesh, std::string& error);
    /// The mesh name that draws `part` of `file` ("models/Car3" for the paint).
    static std::string meshName(std::string_view file, std::string_view part);

    /// A model from the bytes of a .glb file, or nothing with `error` saying what is wrong
    /// with it (truncated, not glTF, data out of its buffers, not triangles ...).
    static std::optional<Model> read(std::span<const std::uint8_t> bytes, std::string& error);
    /// read() of a file; a missing or unreadable one is refused the same way.
    static std::optional<Model> load(const std::filesystem::path& file, std::string& error);

    /// The distinct material names of the model's primitives, in first-use order.
    static std::vector<std::string> parts(const Model& model);
    /// Whether a primitive of the model has the material `part`; false with `error` naming
    /// the parts there are.
    static bool hasPart(const Model& model, std::string_view part, std::string& error);
    /// Every primitive of the material `part`, as one mesh; nothing (and `error` naming the
    /// parts there are) when no primitive has it.
    static std::optional<Mesh> part(const Model& model, std::string_view part, std::string& error);
    /// Every part of the model of `file` ("models/Car3"), each keyed by the mesh name that
    /// draws it: what the renderer puts on the graphics card in one go. A primitive without a
    /// material is no part (no mesh name draws it).
    static std::vector<std::pair<std::string, Mesh>> meshesOf(const Model& model,
                                                              std::string_view file);
};

}  // namespace curbside
