#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace curbside {

class Content;
class Engine;
class GameObject;
class Template;

/// Objects built from a content file but not yet part of a running scene: no lifecycle call
/// has run on them. Owned here until the engine attaches them.
struct SceneBuild {
    std::vector<std::unique_ptr<GameObject>> objects;  ///< every object, creation order
    std::vector<GameObject*> roots;
};

/// Builds objects from the JSON of a scene ({"objects": [...]}) or a template
/// ({"object": {...}}) and checks everything on the way: unknown keys, components and
/// fields, wrong value types, references that point nowhere, bindings to missing operations.
/// The first fault is returned as one message naming the file, the object and the field, and
/// nothing of the file is kept.
///
/// An object: {"name", "tag", "active", "position" [x,y,z], "rotation" [x,y,z] (Euler
/// degrees), "scale" [x,y,z], "components": [{"type": "Text", "enabled": true, field: value,
/// ...}], "children": [objects]}; or {"template": "templates/Car0", ...} for an instance of a
/// template, whose own name, tag, active flag and pose the other keys then override.
/// A reference to another object of the same file is its path of names: "Canvas/Garage/Buy".
class SceneBuilder {
  public:
    /// How deep objects may nest through "children" (and template instances inside them). The
    /// shipped scenes reach 6; a file past the limit is refused before the builder's recursion
    /// could exhaust the stack.
    static constexpr int kMaxObjectDepth = 64;

    explicit SceneBuilder(Engine& engine);

    /// `file` is the content-relative file name, for messages ("scenes/Free.json").
    std::string buildScene(const nlohmann::json& document, const std::string& file,
                           SceneBuild& out);
    std::string buildTemplate(const Template& tmpl, SceneBuild& out);

  private:
    std::string buildSceneUnguarded(const nlohmann::json& document, const std::string& file,
                                    SceneBuild& out);
    std::string buildTemplateUnguarded(const Template& tmpl, SceneBuild& out);

    Engine& engine_;
    int depth_ = 0;
};

}  // namespace curbside
