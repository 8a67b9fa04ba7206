#include <cxxabi.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/content/AudioClip.h"
#include "platform/content/Content.h"
#include "platform/content/Material.h"
#include "platform/content/Sprite.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace curbside {

using nlohmann::json;

namespace detail {

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

std::string describeJson(const json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

std::string loadReferencePath(std::string& out, bool& isNull, const json& j) {
    isNull = j.is_null();
    if (isNull) return "";
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        return "expected a path, got " + describeJson(j);
    out = j.get<std::string>();
    return "";
}

bool jsonIsArray(const json& j, std::size_t& size) {
    if (!j.is_array()) return false;
    size = j.size();
    return true;
}

const json& jsonElement(const json& j, std::size_t index) {
    return j[index];
}

std::string loadEnum(int& out, const json& j, const std::vector<std::string>& names) {
    if (j.is_string()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get_ref<const std::string&>()) {
                out = int(i);
                return "";
            }
    } else if (j.is_number_integer()) {
        auto i = j.get<long long>();
        if (i >= 0 && std::size_t(i) < names.size()) {
            out = int(i);
            return "";
        }
    }
    std::string all;
    for (auto& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return "expected one of " + all + ", got " + describeJson(j);
}

std::string setEnum(int& out, const Value& v, const std::vector<std::string>& names) {
    if (v.isString()) return loadEnum(out, json(v.asString()), names);
    if (v.isInt()) return loadEnum(out, json(v.asInt()), names);
    return "expected an enumeration name, got " + v.toString();
}

std::string loadBindings(Event& event, const json& j, LoadContext& ctx, const std::string& label) {
    if (!j.is_array()) return "expected a list of bindings, got " + describeJson(j);
    event.bindings().clear();
    event.bindings().reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& b = j[i];
        const std::string at = "binding " + std::to_string(i);
        if (!b.is_object()) return at + ": expected {\"target\", \"method\", \"arg\"}";
        for (auto& [key, value] : b.items()) {
            (void)value;
            if (key != "target" && key != "method" && key != "arg")
                return at + ": unknown field \"" + key + "\"";
        }
        auto t = b.find("target");
        auto m = b.find("method");
        if (t == b.end() || !t->is_string()) return at + ": field \"target\": expected a path";
        if (m == b.end() || !m->is_string()) return at + ": field \"method\": expected a name";
        EventBinding binding;
        binding.method = m->get<std::string>();
        if (auto a = b.find("arg"); a != b.end()) {
            if (a->is_number_integer())
                binding.arg = Value(a->get<std::int64_t>());
            else if (a->is_number())
                binding.arg = Value(a->get<double>());
            else if (a->is_string())
                binding.arg = Value(a->get<std::string>());
            else if (a->is_boolean())
                binding.arg = Value(a->get<bool>());
            else if (!a->is_null())
                return at + ": field \"arg\": expected a number or a text";
        }
        event.bindings().push_back(std::move(binding));
    }
    // Deferred after the list is complete: the bindings no longer move.
    for (std::size_t i = 0; i < j.size(); ++i)
        ctx.deferBinding(event.bindings()[i], j[i]["target"].get<std::string>(),
                         label + "[" + std::to_string(i) + "]");
    return "";
}

template <>
std::shared_ptr<Material> loadAsset<Material>(Content& c, const std::string& p, std::string& e) {
    return c.material(p, e);
}
template <>
std::shared_ptr<Sprite> loadAsset<Sprite>(Content& c, const std::string& p, std::string& e) {
    return c.sprite(p, e);
}
template <>
std::shared_ptr<AudioClip> loadAsset<AudioClip>(Content& c, const std::string& p, std::string& e) {
    return c.clip(p, e);
}
template <>
std::shared_ptr<Template> loadAsset<Template>(Content& c, const std::string& p, std::string& e) {
    return c.templ(p, e);
}
std::string assetPathOf(const Material* a) {
    return a->path();
}
std::string assetPathOf(const Sprite* a) {
    return a->path();
}
std::string assetPathOf(const AudioClip* a) {
    return a->path();
}
std::string assetPathOf(const Template* a) {
    return a->path();
}
Content& contentOf(Engine& engine) {
    return engine.content();
}

}  // namespace detail

namespace {

using detail::describeJson;

template <class T>
FieldType scalar(FieldKind kind, std::string name) {
    FieldType f{};
    f.kind = kind;
    f.name = std::move(name);
    return f;
}

bool readFloats(const json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

const FieldType& FieldTraits<bool>::type() {
    static const FieldType t = [] {
        auto f = scalar<bool>(FieldKind::Bool, "bool");
        f.get = [](const void* s) { return Value(*static_cast<const bool*>(s)); };
        f.set = [](void* s, const Value& v, Engine&) -> std::string {
            if (!v.isBool()) return "expected true or false, got " + v.toString();
            *static_cast<bool*>(s) = v.asBool();
            return "";
        };
        f.load = [](void* s, const json& j, LoadContext&, const std::string&) -> std::string {
            if (!j.is_boolean()) return "expected true or false, got " + describeJson(j);
            *static_cast<bool*>(s) = j.get<bool>();
            return "";
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<int>::type() {
    static const FieldType t = [] {
        auto f = scalar<int>(FieldKind::Int, "int");
        f.get = [](const void* s) { return Value(*static_cast<const int*>(s)); };
        f.set = [](void* s, const Value& v, Engine&) -> std::string {
            Value out;
            std::string err = convertArgument(ArgKind::Int, v, out);
            if (!err.empty()) return "expected an integer, got " + v.toString();
            *static_cast<int*>(s) = static_cast<int>(out.asInt());
            return "";
        };
        f.load = [](void* s, const json& j, LoadContext&, const std::string&) -> std::string {
            if (!j.is_number_integer()) return "expected an integer, got " + describeJson(j);
            auto v = j.get<long long>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return "integer out of range: " + describeJson(j);
            *static_cast<int*>(s) = static_cast<int>(v);
            return "";
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<float>::type() {
    static const FieldType t = [] {
        auto f = scalar<float>(FieldKind::Float, "float");
        f.get = [](const void* s) { return Value(*static_cast<const float*>(s)); };
        f.set = [](void* s, const Value& v, Engine&) -> std::string {
            if (!v.isNumber()) return "expected a number, got " + v.toString();
            *static_cast<float*>(s) = static_cast<float>(v.asNumber());
            return "";
        };
        f.load = [](void* s, const json& j, LoadContext&, const std::string&) -> std::string {
            if (!j.is_number()) return "expected a number, got " + describeJson(j);
            *static_cast<float*>(s) = j.get<float>();
            return "";
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<std::string>::type() {
    static const FieldType t = [] {
        auto f = scalar<std::string>(FieldKind::String, "text");
        f.get = [](const void* s) { return Value(*static_cast<const std::string*>(s)); };
        f.set = [](void* s, const Value& v, Engine&) -> std::string {
            if (v.isNull()) {
                static_cast<std::string*>(s)->clear();
                return "";
            }
            if (!v.isString()) return "expected a text, got " + v.toString();
            *static_cast<std::string*>(s) = v.asString();
            return "";
        };
        f.load = [](void* s, const json& j, LoadContext&, const std::string&) -> std::string {
            if (j.is_null()) {
                static_cast<std::string*>(s)->clear();
                return "";
            }
            if (!j.is_string()) return "expected a text, got " + describeJson(j);
            *static_cast<std::string*>(s) = j.get<std::string>();
            return "";
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<Color>::type() {
    static const FieldType t = [] {
        auto f = scalar<Color>(FieldKind::Color, "colour");
        f.get = [](const void* s) { return Value(*static_cast<const Color*>(s)); };
        f.set = [](void* s, const Value& v, Engine&) -> std::string {
            if (!std::holds_alternative<Color>(v.storage()))
                return "expected a colour, got " + v.toString();
            *static_cast<Color*>(s) = v.asColor();
            return "";
        };
        f.load = [](void* s, const json& j, LoadContext&, const std::string&) -> std::string {
            float c[4] = {1, 1, 1, 1};
            if (!(readFloats(j, c, 3) || readFloats(j, c, 4)))
                return "expected 3 or 4 numbers from 0 to 1, got " + describeJson(j);
            *static_cast<Color*>(s) = {c[0], c[1], c[2], c[3]};
            return "";
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<Vec3>::type() {
    static const FieldType t = [] {
        auto f = scalar<Vec3>(FieldKind::Vec3, "vector");
        f.get = [](const void* s) { return Value(*static_cast<const Vec3*>(s)); };
        f.set = [](void* s, const Value& v, Engine&) -> std::string {
            if (!std::holds_alternative<Vec3>(v.storage()))
                return "expected a vector, got " + v.toString();
            *static_cast<Vec3*>(s) = v.asVec3();
            return "";
        };
        f.load = [](void* s, const json& j, LoadContext&, const std::string&) -> std::string {
            float c[3];
            if (!readFloats(j, c, 3)) return "expected 3 numbers, got " + describeJson(j);
            *static_cast<Vec3*>(s) = {c[0], c[1], c[2]};
            return "";
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<Rect>::type() {
    static const FieldType t = [] {
        auto f = scalar<Rect>(FieldKind::Rect, "rectangle");
        f.get = [](const void* s) {
            auto r = *static_cast<const Rect*>(s);
            return Value(formatFloat(r.x) + " " + formatFloat(r.y) + " " + formatFloat(r.width) +
                         " " + formatFloat(r.height));
        };
        f.set = [](void*, const Value&, Engine&) -> std::string {
            return "a rectangle is set by the scene";
        };
        f.load = [](void* s, const json& j, LoadContext&, const std::string&) -> std::string {
            float c[4];
            if (!readFloats(j, c, 4))
                return "expected 4 numbers (x, y, width, height), got " + describeJson(j);
            *static_cast<Rect*>(s) = {c[0], c[1], c[2], c[3]};
            return "";
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<Ref<GameObject>>::type() {
    static const FieldType t = [] {
        auto f = scalar<Ref<GameObject>>(FieldKind::Object, "GameObject");
        f.get = [](const void* s) {
            GameObject* o = static_cast<const Ref<GameObject>*>(s)->get();
            return o ? Value(ObjectValue{o, nullptr}) : Value();
        };
        f.target = [](const void* s) { return static_cast<const Ref<GameObject>*>(s)->get(); };
        f.bind = [](void* s, GameObject* o) -> std::string {
            *static_cast<Ref<GameObject>*>(s) = Ref<GameObject>(o);
            return "";
        };
        f.set = [](void* s, const Value& v, Engine&) -> std::string {
            if (v.isNull()) {
                static_cast<Ref<GameObject>*>(s)->reset();
                return "";
            }
            if (!v.isObject()) return "expected an object or null, got " + v.toString();
            *static_cast<Ref<GameObject>*>(s) = Ref<GameObject>(v.asObject().object);
            return "";
        };
        f.load = [](void* s, const json& j, LoadContext& ctx, const std::string& label) {
            std::string path;
            bool isNull = false;
            std::string err = detail::loadReferencePath(path, isNull, j);
            if (!err.empty() || isNull) return err;
            ctx.deferReference(s, fieldTypeOf<Ref<GameObject>>(), path, label);
            return std::string();
        };
        return f;
    }();
    return t;
}

const FieldType& FieldTraits<Event>::type() {
    static const FieldType t = [] {
        auto f = scalar<Event>(FieldKind::Event, "event");
        f.get = [](const void* s) {
            auto& e = *static_cast<const Event*>(s);
            return Value(static_cast<std::int64_t>(e.bindings().size() + e.listenerCount()));
        };
        f.set = [](void*, const Value&, Engine&) -> std::string {
            return "an event is bound by the scene";
        };
        f.load = [](void* s, const json& j, LoadContext& ctx, const std::string& label) {
            return detail::loadBindings(*static_cast<Event*>(s), j, ctx, label);
        };
        return f;
    }();
    return t;
}

}  // namespace curbside
