#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Registry.h"

namespace curbside {

class Component;
class Engine;
class GameObject;

/// Resolves the TARGETs and VALUE paths of automation scripts against the loaded scenes,
/// through the classes the registry knows (the forms are listed in docs/AUTOMATION.md):
/// `@Name/Child`, `tag:Tag`, `Type`, `[TARGET/]Type.field[i][j]...[.count]`, statics, and the
/// engine's own fields `Engine.timeScale` and so on. A path that does not resolve throws a
/// ScriptError. Cheap to make: it holds two references, so the runner makes one per use
/// (a relaunch replaces the engine).
class ValuePath {
  public:
    /// One of the engine's own script fields (defined with its table in ValuePath.cpp).
    struct EngineField;

    /// Where a value path leads: a field's storage (an instance field, a static or a list
    /// entry), a property read and written through functions, a list's length, or an
    /// engine field.
    struct Slot {
        const FieldType* type = nullptr;
        void* storage = nullptr;
        const FieldInfo* property = nullptr;
        Component* owner = nullptr;
        std::optional<std::size_t> count;  ///< `.count` of a list
        const EngineField* engineField = nullptr;
    };

    ValuePath(const Registry& registry, Engine& engine) : registry_(registry), engine_(engine) {}

    /// The fields a script reaches as `Engine.NAME`, in the order they are documented.
    static std::vector<std::string_view> engineFieldNames();

    /// The object TARGET names; throws "no object TARGET" when there is none.
    GameObject* target(const std::string& spec) const;
    /// The same, null when the named object does not exist (an unknown class still throws).
    GameObject* targetOrNull(const std::string& spec) const;
    /// The first component of `object` that is a `type` (or derives from it), or null.
    Component* componentByClass(GameObject& object, const std::string& type) const;

    Slot slot(const std::string& path) const;
    /// The slot when `path` has the form of a value path (a '.' in its last part and not a
    /// bare `@Name` or `tag:Tag`), none when it is a TARGET.
    std::optional<Slot> trySlot(const std::string& path) const;
    Value read(const Slot& s) const;
    /// Writes a script literal; a reference field also takes `@Name`.
    void write(const Slot& s, const Value& v) const;

  private:
    /// The object of `@Name`, `tag:Tag` or `Type`, then down its `/Child` parts; null when
    /// there is none.
    GameObject* objectPath(std::string_view spec) const;
    /// The slot of `part` (`Type.field[i]...`) on `on`, or without an object (statics, the first
    /// live component, the engine's own fields); `wholePath` names the path in messages.
    Slot slotOn(GameObject* on, std::string_view wholePath, std::string_view part) const;

    const Registry& registry_;
    Engine& engine_;
};

}  // namespace curbside
