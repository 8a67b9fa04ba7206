/*
 * Builds one JSON document from the registered classes and the engine's own field names, then
 * writes it to a stream. Classes are collected as borrowed pointers, sorted by name, and turned
 * into objects whose keys keep the order they are written in. The registry itself is only read.
 */
#include "app/RegistryDump.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/ValuePath.h"
#include "platform/core/Registry.h"

namespace curbside {

namespace {

std::string argumentName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::String:
            return "string";
    }
    // Outside the switch rather than under a default label, which lets a compiler warn when an
    // ArgKind has no case.
    return "?";
}

}  // namespace

void writeRegistryJson(const Registry& registry, std::ostream& out) {
    using Json = nlohmann::ordered_json;
    std::vector<const ClassInfo*> sorted;
    for (const auto& c : registry.classes())
        sorted.push_back(c.get());
    std::sort(sorted.begin(), sorted.end(),
              [](const ClassInfo* a, const ClassInfo* b) { return a->name < b->name; });

    Json classes = Json::array();
    for (const ClassInfo* c : sorted) {
        // Made an array from the start, so that a class without fields prints [] where a default
        // Json would print null.
        Json fields = Json::array();
        for (const FieldInfo& f : c->fields)
            fields.push_back({{"name", f.name},
                              {"type", f.type->name},
                              {"static", f.isStatic},
                              {"property", f.isProperty()}});
        Json operations = Json::array();
        for (const MethodInfo& m : c->methods)
            operations.push_back({{"name", m.name}, {"argument", argumentName(m.arg)}});
        // The base key is there for root classes too, holding null.
        classes.push_back({{"name", c->name},
                           {"base", c->base ? Json(c->base->name) : Json(nullptr)},
                           {"fields", std::move(fields)},
                           {"operations", std::move(operations)},
                           {"startOrder", c->startOrder},
                           {"staticInstance", static_cast<bool>(c->staticInstance)}});
    }
    // The engine's own values that scripts read as Engine.NAME (timeScale, frameCount, ...).
    Json engineFields = Json::array();
    for (std::string_view name : ValuePath::engineFieldNames())
        engineFields.push_back(std::string(name));
    out << Json{{"classes", std::move(classes)}, {"engineFields", std::move(engineFields)}}.dump(2)
        << "\n";
}

}  // namespace curbside
