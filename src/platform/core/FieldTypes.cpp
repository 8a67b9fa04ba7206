/*
 * Describes C++ fields so that scripts can read and write them and content files can fill them
 * through untyped pointers. Scalar holds the typed read, write and load rules of a field type;
 * describe() wraps them once in a FieldType whose functions cast the pointer back, and the
 * FieldTraits functions at the end hand that out. Errors travel as returned texts, where an empty
 * text means accepted, and a refused scalar leaves its field as it was. Paths to game objects are
 * only handed to the LoadContext while loading, to be resolved later. The detail functions do the
 * JSON and Content work for enumerations, asset references and event bindings.
 */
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

// Keeps only what follows the last "::", so curbside::Material reads as Material. If demangling
// fails, the raw name from type_info goes through the same cut.
std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc, so it is released with free, after the text
    // has been copied into `name`. On failure the pointer is null, which free accepts.
    std::free(demangled);
    if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

// Keeps error messages short: a dump of up to 60 bytes is shown whole, while one of 61 becomes its
// first 57 bytes plus "...", 60 in all.
std::string describeJson(const json& j) {
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// Has three outcomes: null sets `isNull` and returns no error, a non-empty string goes to `out`,
// and anything else, the empty string included, is an error. Callers must look at `isNull` as well
// as the returned text, because `out` is not written for null.
std::string loadReferencePath(std::string& out, bool& isNull, const json& j) {
    isNull = j.is_null();
    if (isNull) return "";
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        return "expected a path, got " + describeJson(j);
    out = j.get<std::string>();
    return "";
}

// `size` is written only when the result is true.
bool jsonIsArray(const json& j, std::size_t& size) {
    if (!j.is_array()) return false;
    size = j.size();
    return true;
}

// The index must be below the size given by jsonIsArray: on a const array, operator[] does not
// check it and does not add elements.
const json& jsonElement(const json& j, std::size_t index) {
    return j[index];
}

// Accepts either a name, matched exactly including case, or an integer index into `names`. With
// three names, 2 selects the last one, while 3, -1 and 2.0 are refused. `out` is written only on
// success.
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
    // Reached by an unknown name, an index outside the list and a value of another kind alike, so
    // the message lists the accepted names for all of them.
    std::string all;
    for (auto& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return "expected one of " + all + ", got " + describeJson(j);
}

// Wraps the script value in JSON and passes it to loadEnum, so scripts and files share the same
// matching rules and the same message for a wrong name or index.
std::string setEnum(int& out, const Value& v, const std::vector<std::string>& names) {
    if (v.isString()) return loadEnum(out, json(v.asString()), names);
    if (v.isInt()) return loadEnum(out, json(v.asInt()), names);
    return "expected an enumeration name, got " + v.toString();
}

// Works in two passes: the first checks and stores every binding, the second defers the targets.
// An error in the first pass returns before anything is deferred, but the event has by then lost
// its old bindings and holds those read before the bad entry.
std::string loadBindings(Event& event, const json& j, LoadContext& ctx, const std::string& label) {
    if (!j.is_array()) return "expected a list of bindings, got " + describeJson(j);
    event.bindings().clear();
    event.bindings().reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& b = j[i];
        const std::string at = "binding " + std::to_string(i);
        if (!b.is_object()) return at + ": expected {\"target\", \"method\", \"arg\"}";
        // Refuses unknown keys, so a misspelt "arg" is reported instead of silently leaving the
        // binding without its argument.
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
            // Integers are tested first because is_number() is also true for them; in the other
            // order 5 would be stored as the double 5.0. A missing or null "arg" leaves the
            // default Value.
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

// These specialisations map each asset type to its Content call. The error text is passed through
// by reference, for Content to fill in.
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
// The assetPathOf overloads dereference their argument at once, so a caller must deal with an
// empty reference first.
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

/// The refusal of a value of the wrong kind, worded alike for scripts and content files:
/// `expected a number, got "full"`.
std::string expected(const char* what, const Value& got) {
    return std::string("expected ") + what + ", got " + got.toString();
}
std::string expected(const char* what, const json& got) {
    return std::string("expected ") + what + ", got " + describeJson(got);
}

/// Writes an accepted value into the field; "" for no error.
template <class T, class V>
std::string store(T& field, V&& value) {
    // Forwarding lets a temporary, such as a text just read from JSON, be moved into the field,
    // while a value still held by a script Value is copied.
    field = std::forward<V>(value);
    return "";
}

/// A script value of the field's own type is taken as it is; `what` names it otherwise.
template <class T>
std::string setExactly(T& field, const Value& v, const char* what) {
    // Looks at the alternative the variant holds and converts nothing: a bool field refuses the
    // integer 1 rather than reading it as true.
    const auto& held = v.storage();
    return std::holds_alternative<T>(held) ? store(field, std::get<T>(held)) : expected(what, v);
}

// The length is checked before anything is written, so a wrong length leaves `out` untouched. A
// non-number part way through leaves the earlier elements overwritten, which is why callers read
// into a local array and store it only on success.
bool readFloats(const json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

/// How one scalar field type is read and written, against the C++ type itself: `get` for
/// scripts and messages, `set` from a script value, `load` from a content file (both return
/// an error or ""); references add `bind` and `target`. describe() makes the FieldType.
template <class T>
struct Scalar;

// Scalar itself is only declared, so describing a type that has no specialisation fails to
// compile.
template <>
struct Scalar<bool> {
    static Value get(bool b) { return Value(b); }
    static std::string set(bool& out, const Value& v) {
        return setExactly(out, v, "true or false");
    }
    static std::string load(bool& out, const json& j, LoadContext&, const std::string&) {
        return j.is_boolean() ? store(out, j.get<bool>()) : expected("true or false", j);
    }
};

template <>
struct Scalar<int> {
    static Value get(int i) { return Value(i); }
    static std::string set(int& out, const Value& v) {
        Value converted;
        // Uses the conversion rules for integer arguments instead of an exact match. The text
        // convertArgument returns serves only as a yes or no; the message is worded here like
        // those of the other types.
        if (!convertArgument(ArgKind::Int, v, converted).empty()) return expected("an integer", v);
        return store(out, static_cast<int>(converted.asInt()));
    }
    static std::string load(int& out, const json& j, LoadContext&, const std::string&) {
        if (!j.is_number_integer()) return expected("an integer", j);
        auto v = j.get<long long>();
        // Checked in the wider type before narrowing: 2147483648 is reported as out of range,
        // where the cast alone would turn it into -2147483648. A number written as 3.0 has already
        // been refused as not an integer.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "integer out of range: " + describeJson(j);
        return store(out, static_cast<int>(v));
    }
};

template <>
struct Scalar<float> {
    static Value get(float f) { return Value(f); }
    static std::string set(float& out, const Value& v) {
        // Any numeric script value will do, integers included, and it is narrowed to float.
        return v.isNumber() ? store(out, static_cast<float>(v.asNumber()))
                            : expected("a number", v);
    }
    static std::string load(float& out, const json& j, LoadContext&, const std::string&) {
        return j.is_number() ? store(out, j.get<float>()) : expected("a number", j);
    }
};

/// Null empties a text, from a script as from a file.
template <>
struct Scalar<std::string> {
    static Value get(const std::string& s) { return Value(s); }
    static std::string set(std::string& out, const Value& v) {
        if (v.isNull()) return store(out, std::string());
        return setExactly(out, v, "a text");
    }
    static std::string load(std::string& out, const json& j, LoadContext&, const std::string&) {
        if (j.is_null()) return store(out, std::string());
        return j.is_string() ? store(out, j.get<std::string>()) : expected("a text", j);
    }
};

/// Three numbers in a file leave the colour opaque.
template <>
struct Scalar<Color> {
    static Value get(Color c) { return Value(c); }
    static std::string set(Color& out, const Value& v) { return setExactly(out, v, "a colour"); }
    static std::string load(Color& out, const json& j, LoadContext&, const std::string&) {
        // Alpha starts at 1 and survives the three-number form: [1, 0, 0] becomes {1, 0, 0, 1}.
        // Trying 3 first does no harm to a list of 4, because readFloats turns down the length
        // before writing.
        float c[4] = {1, 1, 1, 1};
        if (!(readFloats(j, c, 3) || readFloats(j, c, 4)))
            return expected("3 or 4 numbers from 0 to 1", j);
        return store(out, Color{c[0], c[1], c[2], c[3]});
    }
};

template <>
struct Scalar<Vec3> {
    static Value get(Vec3 v) { return Value(v); }
    static std::string set(Vec3& out, const Value& v) { return setExactly(out, v, "a vector"); }
    static std::string load(Vec3& out, const json& j, LoadContext&, const std::string&) {
        float c[3];
        if (!readFloats(j, c, 3)) return expected("3 numbers", j);
        return store(out, Vec3{c[0], c[1], c[2]});
    }
};

/// A screen rectangle comes from the scene file only; scripts read it as "x y width height".
template <>
struct Scalar<Rect> {
    static Value get(Rect r) {
        return Value(formatFloat(r.x) + " " + formatFloat(r.y) + " " + formatFloat(r.width) + " " +
                     formatFloat(r.height));
    }
    // Always refuses, so the text returned by get cannot be written back by a script.
    static std::string set(Rect&, const Value&) { return "a rectangle is set by the scene"; }
    static std::string load(Rect& out, const json& j, LoadContext&, const std::string&) {
        float c[4];
        if (!readFloats(j, c, 4)) return expected("4 numbers (x, y, width, height)", j);
        return store(out, Rect{c[0], c[1], c[2], c[3]});
    }
};

/// A file names the object by its path in the same file; the path is resolved once every
/// object of the file exists.
template <>
struct Scalar<Ref<GameObject>> {
    static Value get(const Ref<GameObject>& r) {
        GameObject* o = r.get();
        // A reference that yields no object reads as a null Value, so scripts need only the one
        // test.
        return o ? Value(ObjectValue{o, nullptr}) : Value();
    }
    static GameObject* target(const Ref<GameObject>& r) { return r.get(); }
    static std::string bind(Ref<GameObject>& out, GameObject* o) {
        return store(out, Ref<GameObject>(o));
    }
    static std::string set(Ref<GameObject>& out, const Value& v) {
        if (v.isNull()) return store(out, Ref<GameObject>());
        // Only the object part of the value is kept; whatever else the ObjectValue carries is
        // dropped.
        return v.isObject() ? store(out, Ref<GameObject>(v.asObject().object))
                            : expected("an object or null", v);
    }
    static std::string load(Ref<GameObject>& out, const json& j, LoadContext& ctx,
                            const std::string& label) {
        std::string path;
        bool isNull = false;
        std::string err = detail::loadReferencePath(path, isNull, j);
        // Null in a file succeeds and leaves the field as it was, whereas null from a script
        // empties it.
        if (!err.empty() || isNull) return err;
        // Hands over the field's address rather than a value, so the field must stay where it is
        // until the path has been resolved.
        ctx.deferReference(&out, fieldTypeOf<Ref<GameObject>>(), path, label);
        return "";
    }
};

/// Scripts see how many handlers an event has; its bindings come from the scene file.
template <>
struct Scalar<Event> {
    static Value get(const Event& e) {
        // Two scene bindings and one listener added at run time read as 3.
        return Value(static_cast<std::int64_t>(e.bindings().size() + e.listenerCount()));
    }
    static std::string set(Event&, const Value&) { return "an event is bound by the scene"; }
    static std::string load(Event& out, const json& j, LoadContext& ctx, const std::string& label) {
        return detail::loadBindings(out, j, ctx, label);
    }
};

/// The FieldType of Scalar<T>, built on first use: the untyped slots it holds cast back to T.
template <class T>
const FieldType& describe(FieldKind kind, const char* name) {
    using S = Scalar<T>;
    // There is one static FieldType for each T, so the reference stays valid and the same on later
    // calls. The kind and name of the first call stick; later arguments for the same T are
    // ignored.
    static const FieldType t = [&] {
        FieldType f{};
        f.kind = kind;
        f.name = name;
        // The casts are unchecked: the slot passed in must really point to a T, so a FieldType may
        // only be used with fields of its own type.
        f.get = [](const void* s) { return S::get(*static_cast<const T*>(s)); };
        f.set = [](void* s, const Value& v, Engine&) { return S::set(*static_cast<T*>(s), v); };
        f.load = [](void* s, const json& j, LoadContext& ctx, const std::string& label) {
            return S::load(*static_cast<T*>(s), j, ctx, label);
        };
        // Compiled in only where Scalar<T> has a bind, which here is Ref<GameObject>. For the
        // other types bind and target keep the value that the empty initialiser gave them.
        if constexpr (requires { &S::bind; }) {
            f.bind = [](void* s, GameObject* o) { return S::bind(*static_cast<T*>(s), o); };
            f.target = [](const void* s) { return S::target(*static_cast<const T*>(s)); };
        }
        return f;
    }();
    return t;
}

}  // namespace

// The type() functions are the way out of the unnamed namespace above. Each must pair its C++ type
// with the matching kind, since describe() takes the kind on trust and cannot check it against T.
const FieldType& FieldTraits<bool>::type() {
    return describe<bool>(FieldKind::Bool, "bool");
}
const FieldType& FieldTraits<int>::type() {
    return describe<int>(FieldKind::Int, "int");
}
const FieldType& FieldTraits<float>::type() {
    return describe<float>(FieldKind::Float, "float");
}
const FieldType& FieldTraits<std::string>::type() {
    return describe<std::string>(FieldKind::String, "text");
}
const FieldType& FieldTraits<Color>::type() {
    return describe<Color>(FieldKind::Color, "colour");
}
const FieldType& FieldTraits<Vec3>::type() {
    return describe<Vec3>(FieldKind::Vec3, "vector");
}
const FieldType& FieldTraits<Rect>::type() {
    return describe<Rect>(FieldKind::Rect, "rectangle");
}
const FieldType& FieldTraits<Ref<GameObject>>::type() {
    return describe<Ref<GameObject>>(FieldKind::Object, "GameObject");
}
const FieldType& FieldTraits<Event>::type() {
    return describe<Event>(FieldKind::Event, "event");
}

}  // namespace curbside
