/*
 * Looks up registered classes by name or C++ type, finds their fields and methods along the chain
 * of base classes, and converts an operation's argument to the kind it takes. Each ClassInfo sits
 * behind its own unique_ptr, so the pointers in both indexes, and those handed out, stay valid as
 * more classes are added.
 */
#include "platform/core/Registry.h"

#include <cmath>
#include <limits>

namespace curbside {

std::string_view argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a text";
    }
    return "?";
}

// Returns "" and sets `out` on success; otherwise returns the reason and leaves `out` untouched.
std::string convertArgument(ArgKind kind, const Value& v, Value& out) {
    switch (kind) {
        case ArgKind::None:
            // Like a click handler, an operation without parameters ignores a passed value.
            out = Value();
            return "";
        case ArgKind::Int:
            if (v.isInt()) {
                if (v.asInt() < std::numeric_limits<int>::min() ||
                    v.asInt() > std::numeric_limits<int>::max())
                    return "integer argument out of range: " + v.toString();
                out = v;
                return "";
            }
            // A whole float counts as an integer: 3.0 becomes 3, while 3.5 falls through to the
            // refusal. The bound also turns away infinity, which equals its own floor, before the
            // cast.
            if (v.isFloat() && std::floor(v.asNumber()) == v.asNumber() &&
                std::fabs(v.asNumber()) < 2147483648.0) {
                out = Value(static_cast<std::int64_t>(v.asNumber()));
                return "";
            }
            break;
        case ArgKind::Float:
            if (v.isNumber()) {
                out = Value(v.asNumber());
                return "";
            }
            break;
        case ArgKind::String:
            if (v.isString()) {
                out = v;
                return "";
            }
            break;
    }
    return "takes " + std::string(argKindName(kind)) + ", got " +
           (v.isNull() ? std::string("none") : std::string(v.kindName()) + " " + v.toString());
}

// The nearest class wins: a field of a derived class hides one of the same name in its base.
const FieldInfo* ClassInfo::findField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->fieldIndex.find(n);
        if (it != c->fieldIndex.end()) return &c->fields[it->second];
    }
    return nullptr;
}

const MethodInfo* ClassInfo::findMethod(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->methodIndex.find(n);
        if (it != c->methodIndex.end()) return &c->methods[it->second];
    }
    return nullptr;
}

bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

Registry::Registry() = default;

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

ClassInfo& Registry::add(std::string name, std::type_index type) {
    // A type is registered once: a second call returns the existing entry and ignores the new
    // name.
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = type;
    ClassInfo& ref = *info;
    // Two types under one name both stay registered, but a lookup by name finds the later one.
    byName_[ref.name] = &ref;
    byType_[type] = &ref;
    classes_.push_back(std::move(info));
    return ref;
}

void Registry::resetStatics() {
    for (auto& c : classes_)
        for (auto& reset : c->staticResets)
            reset();
}

}  // namespace curbside
