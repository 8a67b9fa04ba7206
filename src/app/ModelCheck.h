#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace curbside {

class Content;
class GameObject;

/// The content check's look at the models built objects draw (the builder has refused a model
/// that does not read or lacks the part named): every solid box collider holds the models
/// drawn by its object and the objects below it (down to the next solid box) to within
/// kTolerance on each side but the bottom: a car's box rides above the road on its wheels, a
/// parked car's nearly touches it.
class ModelCheck {
  public:
    /// Metres a collider's side may lie from its model's: mirrors and bumpers are a few
    /// centimetres, a wrong body style half a metre.
    static constexpr float kTolerance = 0.1f;

    explicit ModelCheck(Content& content);

    /// Adds a line to `faults` for each collider of the objects built from `file` (the content
    /// file, "templates/cars/Car3.json") that does not fit, naming file, object and collider.
    void check(const std::string& file, const std::vector<GameObject*>& roots,
               std::vector<std::string>& faults);

  private:
    struct Box {
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        bool empty() const { return lo.x > hi.x; }
        void add(Vec3 p);
    };
    /// The box round the part a mesh name draws, in its model's frame; nothing when the
    /// model does not read or lacks the part.
    std::optional<Box> partBox(const std::string& mesh);
    /// Collider faults of the object and everything below it.
    void checkColliders(const std::string& file, const GameObject& object, const std::string& path,
                        std::vector<std::string>& faults);
    /// The models drawn by `object` and below it (not below a solid box of their own), carried
    /// into the frame of the object whose collider holds them by `toHolder`; `complete` turns
    /// false when one of them does not read (its own fault says so).
    void gather(const GameObject& object, const Mat4& toHolder, bool top, Box& box, bool& complete);

    Content& content_;
};

}  // namespace curbside
