#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/ModelLoader.h"

namespace curbside {

class Content;
class GameObject;

/// The content check's look at the models built objects draw: every mesh renderer that names
/// a model ("models/Car3#Glass") names a file that reads and a part it has, and every solid
/// box collider holds the models drawn by its object and the objects below it (down to the
/// next solid box) to within kTolerance on each side but the bottom: a car's box rides above
/// the road on its wheels, a parked car's nearly touches it.
class ModelCheck {
  public:
    /// Metres a collider's side may lie from its model's: mirrors and bumpers are a few
    /// centimetres, a wrong body style half a metre.
    static constexpr float kTolerance = 0.1f;

    explicit ModelCheck(const Content& content);

    /// The fault of one model file ("models/Car3"), or empty; read once per run.
    std::string fileFault(const std::string& file);
    /// Whether a checked object named the file (its faults are then told with the object).
    bool named(const std::string& file) const { return models_.count(file) > 0; }
    /// Adds a line to `faults` for each fault of the objects built from `file` (the content
    /// file, "templates/cars/Car3.json"), naming file, object and mesh or collider.
    void check(const std::string& file, const std::vector<GameObject*>& roots,
               std::vector<std::string>& faults);

  private:
    struct Box {
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        bool empty() const { return lo.x > hi.x; }
        void add(Vec3 p);
    };
    struct Loaded {
        std::optional<ModelLoader::Model> model;
        std::string error;
    };

    const Loaded& load(const std::string& file);
    /// The box round the part a mesh name draws, in its model's frame; nothing with `error`
    /// naming the file and what is wrong.
    std::optional<Box> partBox(const std::string& mesh, std::string& error);
    /// Mesh faults of the object and everything below it.
    void checkMeshes(const std::string& file, const GameObject& object, const std::string& path,
                     std::vector<std::string>& faults);
    /// Collider faults of the object and everything below it.
    void checkColliders(const std::string& file, const GameObject& object, const std::string& path,
                        std::vector<std::string>& faults);
    /// The models drawn by `object` and below it (not below a solid box of their own), carried
    /// into the frame of the object whose collider holds them by `toHolder`; `complete` turns
    /// false when one of them does not read (its own fault says so).
    void gather(const GameObject& object, const Mat4& toHolder, bool top, Box& box, bool& complete);

    const Content& content_;
    std::map<std::string, Loaded> models_;
};

}  // namespace curbside
