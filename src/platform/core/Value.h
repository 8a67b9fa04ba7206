#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/Math.h"

namespace curbside {

class GameObject;
class Component;

/// A reference held in a field, as scripts and the registry see it.
struct ObjectValue {
    GameObject* object = nullptr;    ///< the object referred to (or the component's object)
    Component* component = nullptr;  ///< set when the field refers to a component
    bool operator==(const ObjectValue&) const = default;
};

/// A resource held in a field (material, picture, clip, template), by its content path.
struct AssetValue {
    std::string path;
    bool operator==(const AssetValue&) const = default;
};

/// A dynamically typed value: message arguments, field reads and writes by name, script
/// literals. Integers and floats are kept wide and narrowed when they reach a field.
class Value {
  public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Color,
                                 Vec3, ObjectValue, AssetValue>;

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(std::int64_t i) : v_(i) {}
    Value(float f) : v_(double{f}) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(Color c) : v_(c) {}
    Value(Vec3 v) : v_(v) {}
    Value(ObjectValue o) : v_(o) {}
    Value(AssetValue a) : v_(std::move(a)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isFloat() const { return std::holds_alternative<double>(v_); }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isObject() const { return std::holds_alternative<ObjectValue>(v_); }

    bool asBool() const { return std::get<bool>(v_); }
    std::int64_t asInt() const { return std::get<std::int64_t>(v_); }
    /// The number as a double, for an int or a float value.
    double asNumber() const { return isInt() ? double(asInt()) : std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    Color asColor() const { return std::get<Color>(v_); }
    Vec3 asVec3() const { return std::get<Vec3>(v_); }
    const ObjectValue& asObject() const { return std::get<ObjectValue>(v_); }
    const AssetValue& asAsset() const { return std::get<AssetValue>(v_); }

    const Storage& storage() const { return v_; }
    /// Name of the held kind ("null", "bool", "int", "float", "text", ...), for messages.
    std::string_view kindName() const;
    /// Text form used by logs and scripts: floats in general format with up to seven
    /// significant digits, booleans as True/False, objects by name.
    std::string toString() const;

  private:
    Storage v_;
};

/// A float in general format with at most seven significant digits and no trailing ".0"
/// (12000, 250.5, 0.25). Independent of the locale.
std::string formatFloat(double value);
/// "True" or "False", as log lines write booleans.
inline std::string_view formatBool(bool b) {
    return b ? "True" : "False";
}

}  // namespace curbside
