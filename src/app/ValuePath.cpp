#include "app/ValuePath.h"

#include "app/ScriptError.h"
#include "app/ScriptLexer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace curbside {

// A row of the table slot() matches names against. Its functions are plain pointers, so the
// lambdas filling them must capture nothing.
struct ValuePath::EngineField {
    const char* name;
    Value (*get)(const Engine& engine);
    void (*set)(Engine& engine, float value);  ///< null: scripts may only read it
};

namespace {

// Times are in seconds: `time` is scaled game time, `realtime` the frames' real time.
const ValuePath::EngineField kEngineFields[] = {
    {"timeScale", [](const Engine& e) { return Value(e.timeScale()); },
     [](Engine& e, float v) { e.setTimeScale(v); }},
    {"listenerVolume", [](const Engine& e) { return Value(e.listenerVolume()); },
     [](Engine& e, float v) { e.setListenerVolume(v); }},
    {"frameCount", [](const Engine& e) { return Value(static_cast<std::int64_t>(e.frameCount())); },
     nullptr},
    {"time", [](const Engine& e) { return Value(e.time()); }, nullptr},
    {"realtime", [](const Engine& e) { return Value(e.realtime()); }, nullptr},
};

}  // namespace

// The views point at the table's string literals, so they stay valid after the call.
std::vector<std::string_view> ValuePath::engineFieldNames() {
    std::vector<std::string_view> names;
    for (const EngineField& f : kEngineFields)
        names.emplace_back(f.name);
    return names;
}

namespace {

// Whether the last part of a TARGET reads a reference field (`Type.field`, `.../Type.field`)
// rather than naming an object: a '.' in it, and as the whole TARGET not `@Name` or `tag:Tag`.
bool isFieldPart(std::string_view part, bool wholeTarget) {
    if (part.find('.') == std::string_view::npos) return false;
    return !wholeTarget || (part[0] != '@' && !part.starts_with("tag:"));
}

}  // namespace

GameObject* ValuePath::objectPath(std::string_view spec) const {
    if (spec.empty()) return nullptr;
    std::size_t slash = spec.find('/');
    std::string_view head = spec.substr(0, slash);
    GameObject* o = nullptr;
    if (head.starts_with('@')) {
        o = engine_.findAnyByName(head.substr(1));
    } else if (head.starts_with("tag:")) {
        o = engine_.findAnyByTag(head.substr(4));
    } else {
        const ClassInfo* cls = registry_.find(head);
        if (!cls) throw ScriptError{"unknown class \"" + std::string(head) + "\""};
        Component* c = engine_.findComponent(*cls, true);
        if (!c && cls->staticInstance) c = cls->staticInstance();
        // A static instance kept after its scene went has no object.
        o = c && c->alive() ? &c->gameObject() : nullptr;
    }
    // "@Name/Child/Grandchild" walks down from the object found.
    while (o && slash != std::string_view::npos) {
        std::size_t next = spec.find('/', slash + 1);
        o = o->findChild(
            spec.substr(slash + 1, next == std::string_view::npos ? next : next - slash - 1));
        slash = next;
    }
    return o;
}

GameObject* ValuePath::targetOrNull(const std::string& spec) const {
    // A TARGET is an object path (`@Name/Child`, `tag:Tag`, `Type/Child`) followed by any number
    // of `/Type.field` parts, each reading a reference on the object reached so far. Resolved
    // from the left in one pass: a path of a hundred thousand parts needs no deeper stack than
    // one of two, and its prefixes are only made into strings for a message.
    std::string_view s = spec;
    std::size_t baseEnd = s.size();  // the object path is s[0, baseEnd); the field parts follow
    while (baseEnd > 0) {
        std::size_t slash = s.rfind('/', baseEnd - 1);
        std::size_t from = slash == std::string_view::npos ? 0 : slash + 1;
        if (!isFieldPart(s.substr(from, baseEnd - from), from == 0)) break;
        baseEnd = slash == std::string_view::npos ? 0 : slash;
        if (from == 0) {
            baseEnd = std::string_view::npos;  // every part reads a field: no object path
            break;
        }
    }
    GameObject* o = nullptr;
    std::size_t at = 0;  // where the next field part starts
    if (baseEnd != std::string_view::npos) {
        o = objectPath(s.substr(0, baseEnd));
        if (baseEnd == s.size()) return o;
        at = baseEnd + 1;
    }
    while (at <= s.size()) {
        std::size_t end = s.find('/', at);
        if (end == std::string_view::npos) end = s.size();
        if (at > 0 && !o) throw ScriptError{"no object " + std::string(s.substr(0, at - 1))};
        Slot slot = slotOn(at > 0 ? o : nullptr, s.substr(0, end), s.substr(at, end - at));
        if (slot.property || slot.count || !slot.type || !slot.type->target)
            throw ScriptError{std::string(s.substr(0, end)) + " does not refer to an object"};
        o = slot.type->target(slot.storage);
        at = end + 1;
    }
    return o;
}

GameObject* ValuePath::target(const std::string& spec) const {
    GameObject* o = targetOrNull(spec);
    if (!o) throw ScriptError{"no object " + spec};
    return o;
}

// Takes the first component that is of the class or derives from it. An unknown class throws; an
// object without such a component gives null.
Component* ValuePath::componentByClass(GameObject& object, const std::string& type) const {
    const ClassInfo* cls = registry_.find(type);
    if (!cls) throw ScriptError{"unknown class \"" + type + "\""};
    for (auto& c : object.components())
        if (c->classInfo() && c->classInfo()->isA(*cls)) return c.get();
    return nullptr;
}

// Returns nothing only when the text is not shaped like a field path. One that has the shape but
// does not resolve still throws from slot().
std::optional<ValuePath::Slot> ValuePath::trySlot(const std::string& path) const {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos && (path.empty() || path[0] == '@' || path.starts_with("tag:")))
        return std::nullopt;
    std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
    if (rest.find('.') == std::string::npos) return std::nullopt;
    return slot(path);
}

ValuePath::Slot ValuePath::slot(const std::string& path) const {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return slotOn(nullptr, path, path);
    return slotOn(target(path.substr(0, slash)), path, std::string_view(path).substr(slash + 1));
}

ValuePath::Slot ValuePath::slotOn(GameObject* on, std::string_view wholePath,
                                  std::string_view part) const {
    // The whole path goes into a message only: a long chain is not copied at every part.
    auto path = [wholePath] { return std::string(wholePath); };
    const std::string rest(part);
    std::size_t dot = rest.find('.');
    if (dot == std::string::npos)
        throw ScriptError{"\"" + path() + "\" is not a value path (Type.field)"};
    std::string type = rest.substr(0, dot);
    std::string tail = rest.substr(dot + 1);
    std::size_t nameEnd = tail.find_first_of(".[");
    std::string fieldName = tail.substr(0, nameEnd);
    tail = nameEnd == std::string::npos ? "" : tail.substr(nameEnd);

    Slot s;
    if (type == "Engine" && !on) {
        for (const EngineField& f : kEngineFields)
            if (fieldName == f.name && tail.empty()) {
                s.engineField = &f;
                return s;
            }
        throw ScriptError{"unknown field Engine." + fieldName};
    }
    const ClassInfo* cls = registry_.find(type);
    if (!cls) throw ScriptError{"unknown class \"" + type + "\""};
    const FieldInfo* field = cls->findField(fieldName);
    if (!field) throw ScriptError{"class " + type + " has no field \"" + fieldName + "\""};

    Component* owner = nullptr;
    if (!field->isStatic) {
        if (on) {
            owner = componentByClass(*on, type);
            if (!owner) throw ScriptError{"object " + on->name() + " has no " + type};
        } else {
            // The static instance while it lives, else the first live component, else the
            // static instance kept after its scene went (the last menu controller's flags,
            // read in a driving scene).
            Component* instance = cls->staticInstance ? cls->staticInstance() : nullptr;
            owner = instance && instance->alive() ? instance : engine_.findComponent(*cls, true);
            if (!owner) owner = instance;
            if (!owner) throw ScriptError{"no live " + type + " for " + path()};
        }
    }
    s.owner = owner;
    if (field->isProperty()) {
        if (!tail.empty()) throw ScriptError{type + "." + fieldName + " has no parts"};
        s.property = field;
        s.type = field->type;
        return s;
    }
    s.type = field->type;
    s.storage = field->slot(owner);
    // Indexes and .count.
    while (!tail.empty()) {
        if (tail == ".count") {
            if (s.type->kind != FieldKind::List)
                throw ScriptError{path() + ": .count of a value that is not a list"};
            s.count = s.type->count(s.storage);
            return s;
        }
        if (tail[0] != '[') throw ScriptError{path() + ": unexpected \"" + tail + "\""};
        std::size_t close = tail.find(']');
        if (close == std::string::npos) throw ScriptError{path() + ": missing ]"};
        auto index = ScriptLexer::parseInt(tail.substr(1, close - 1));
        if (!index || *index < 0) throw ScriptError{path() + ": bad index"};
        if (s.type->kind != FieldKind::List) throw ScriptError{path() + ": not a list"};
        std::size_t n = s.type->count(s.storage);
        if (static_cast<std::size_t>(*index) >= n)
            throw ScriptError{path() + ": index " + std::to_string(*index) +
                              " outside the list of " + std::to_string(n)};
        s.storage = s.type->at(s.storage, static_cast<std::size_t>(*index));
        s.type = s.type->element;
        tail = tail.substr(close + 1);
    }
    return s;
}

// The order matters: an Engine slot has no type, a count slot still has its list's type and
// storage, and a property has no storage, so all three must be handled before the last line.
Value ValuePath::read(const Slot& s) const {
    if (s.engineField) return s.engineField->get(engine_);
    if (s.count) return Value(static_cast<std::int64_t>(*s.count));
    if (s.property) return s.property->getter(s.owner);
    return s.type->get(s.storage);
}

void ValuePath::write(const Slot& s, const Value& v) const {
    if (const EngineField* f = s.engineField) {
        if (!v.isNumber()) throw ScriptError{std::string("Engine.") + f->name + " takes a number"};
        if (!f->set) throw ScriptError{std::string("Engine.") + f->name + " cannot be set"};
        // Engine setters take a float, so a script's number is rounded to the nearest one.
        f->set(engine_, static_cast<float>(v.asNumber()));
        return;
    }
    if (s.count) throw ScriptError{"a list's count cannot be set"};
    std::string err;
    if (s.property)
        err = s.property->setter(s.owner, v);
    else {
        // Only stored fields get this conversion; a property's setter receives the string itself.
        // target() throws when the object is not found, so a mistyped name leaves the field as it
        // was.
        Value value = v;
        // `set X @Name` points a reference field at an object.
        if ((s.type->kind == FieldKind::Object || s.type->kind == FieldKind::Component) &&
            v.isString() && !v.asString().empty() && v.asString()[0] == '@')
            value = Value(ObjectValue{target(v.asString()), nullptr});
        err = s.type->set(s.storage, value, engine_);
    }
    // Setters report a refusal as text, and an empty string means the value was accepted.
    if (!err.empty()) throw ScriptError{"set: " + err};
}

}  // namespace curbside
