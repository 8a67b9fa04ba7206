/*
 * Turns the JSON of a scene or template into GameObjects held by a SceneBuild, going depth first.
 * A Builder creates each object, then its components, then its children, while a FileScope
 * collects references and event bindings as paths. These are resolved only once the file's whole
 * tree exists, since a path may name an object that is read later. A template instance is built in
 * a scope of its own, then renamed and posed by the instance's keys. Errors travel up as text,
 * with "" for success, and the first one ends the build.
 */
#include "platform/core/SceneBuilder.h"

#include <nlohmann/json.hpp>

#include "platform/content/Content.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"

namespace curbside {

using nlohmann::json;

namespace {

// Templates that may be under construction inside one another: the 16th is built, the 17th
// refused. A template holding itself as a child of its root adds two object levels per round, so
// it meets this limit before the 64 of kMaxObjectDepth.
constexpr int kMaxTemplateDepth = 16;

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Walks up the parents, putting each name in front. A template's root has no parent until its tree
// is finished, so paths in messages about a template's content start at that root, which fits the
// template file named in them.
std::string objectPath(const GameObject& o) {
    std::string path = o.name();
    for (auto* p = o.parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

/// The object as messages place things: its quoted path, or `none` for no object (the top
/// of the file).
std::string pathOr(const GameObject* o, const char* none) {
    return o ? quoted(objectPath(*o)) : std::string(none);
}

// Checks every entry before converting any, so `out` is written only when the whole array is
// valid.
bool readVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

/// The objects of one file and the references still to resolve in it.
class FileScope : public LoadContext {
  public:
    FileScope(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

    Content& content() override { return engine_.content(); }

    // Keeps `slot` and `type` as raw pointers until resolve, so the field being filled must stay
    // at its address until then. where_ is copied because it changes with the next field; it ends
    // in "field " and the label completes it, as in: component "Text": field "target".
    void deferReference(void* slot, const FieldType& type, std::string path,
                        std::string label) override {
        refs_.push_back(Deferred{slot, &type, nullptr, std::move(path), where_ + label});
    }
    void deferBinding(EventBinding& binding, std::string path, std::string label) override {
        refs_.push_back(Deferred{nullptr, nullptr, &binding, std::move(path), where_ + label});
    }

    /// Prefix of messages about the object and component being read.
    void setWhere(std::string where) { where_ = std::move(where); }
    std::string message(const std::string& detail) const {
        return engine_.content().displayPath(file_) + ": " + detail;
    }

    std::vector<GameObject*> roots;

    /// Resolves every deferred reference; returns the first fault or "".
    std::string resolve() {
        // Runs in the order the references were read, so the first fault in that order is the one
        // reported.
        for (auto& d : refs_) {
            GameObject* target = nullptr;
            std::string err = find(d.path, target);
            if (!err.empty()) return message(d.where + ": " + err);
            if (d.binding) {
                d.binding->target = Ref<GameObject>(target);
                // The operation can be checked only now: at the time the binding was read, its
                // target might not have had its components yet.
                err = checkBinding(*d.binding, *target);
            } else {
                err = d.type->bind(d.slot, target);
            }
            if (!err.empty()) return message(d.where + ": " + err);
        }
        refs_.clear();
        return "";
    }

  private:
    // One reference waiting for its target. Either `binding` is set, or `slot` and `type` are;
    // resolve tells the two apart by testing `binding`.
    struct Deferred {
        void* slot;
        const FieldType* type;
        EventBinding* binding;
        std::string path;
        std::string where;
    };

    // Follows the path one name per level: for "Canvas/Garage/Buy" it looks for Canvas among the
    // roots, Garage among the children of Canvas, and Buy among those of Garage. Children include
    // the roots of template instances, so a path can also lead into an instance, under its
    // overriding name.
    std::string find(const std::string& path, GameObject*& out) const {
        const std::vector<GameObject*>* level = &roots;
        std::size_t start = 0;
        GameObject* current = nullptr;
        // The <= lets a trailing slash count: "A/" has size 2 and start becomes 2, so one more
        // round looks for a child with an empty name instead of silently accepting A.
        while (start <= path.size()) {
            std::size_t slash = path.find('/', start);
            std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            GameObject* match = nullptr;
            int count = 0;
            for (auto* o : *level)
                if (o->name() == part) {
                    if (!match) match = o;
                    ++count;
                }
            if (!match) return "no object " + quoted(path) + " in this file";
            // Duplicates are refused at every level, not only the last. With two roots named Car,
            // "Car/Door" is ambiguous even if just one of them has a Door.
            if (count > 1) return "object path " + quoted(path) + " is ambiguous";
            current = match;
            level = &current->children();
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        out = current;
        return "";
    }

    // The first component that has the operation decides: if the argument does not suit it, later
    // components with an operation of the same name are not tried.
    static std::string checkBinding(const EventBinding& b, GameObject& target) {
        for (auto& c : target.components()) {
            const ClassInfo* cls = c->classInfo();
            if (!cls) continue;
            if (const MethodInfo* m = cls->findMethod(b.method)) {
                // The converted value is dropped. This only proves that the conversion works; the
                // binding keeps its argument as read.
                Value converted;
                std::string err = convertArgument(m->arg, b.arg, converted);
                if (!err.empty())
                    return "operation " + quoted(b.method) + " of " + cls->name + ": " + err;
                return "";
            }
        }
        return "no operation " + quoted(b.method) + " on object " + quoted(target.name());
    }

    Engine& engine_;
    std::string file_;
    std::string where_;
    std::vector<Deferred> refs_;
};

// One Builder serves a whole scene or template, including the template instances inside it. depth_
// refers to the SceneBuilder's counter of open templates, while objectDepth_ starts at 0 with each
// Builder.
class Builder {
  public:
    Builder(Engine& engine, SceneBuild& out, int& depth)
        : engine_(engine), out_(out), depth_(depth) {}

    std::string buildObject(const json& j, GameObject* parent, FileScope& scope) {
        // Tested before counting, so 64 levels can be open and the 65th is refused. A template
        // instance takes two levels, one for its entry and one for the root object of the
        // template.
        if (objectDepth_ >= SceneBuilder::kMaxObjectDepth)
            return scope.message("object " + pathOr(parent, "entry") +
                                 ": objects nested deeper than " +
                                 std::to_string(SceneBuilder::kMaxObjectDepth) + " levels");
        ++objectDepth_;
        std::string err = buildObjectBody(j, parent, scope);
        --objectDepth_;
        return err;
    }

    std::string buildObjectBody(const json& j, GameObject* parent, FileScope& scope) {
        if (!j.is_object())
            return scope.message("object entry under " + pathOr(parent, "the file") +
                                 ": expected an object, got " + j.dump());
        // An entry with a "template" key takes its objects from that template, so it needs no name
        // of its own.
        if (j.contains("template")) return buildInstance(j, parent, scope);
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string())
            return scope.message("object under " + pathOr(parent, "the file") +
                                 ": field \"name\": expected a text");
        auto owned = std::make_unique<GameObject>(engine_, nameIt->get<std::string>());
        GameObject& object = *owned;
        // The SceneBuild takes ownership before anything else can fail. `object` stays valid
        // because only the unique_ptr moves, and a parent always comes before its children in the
        // list.
        out_.objects.push_back(std::move(owned));
        // Only objects without a parent become roots of the scope, which is where the lookup of
        // reference paths begins.
        if (parent)
            object.setParent(parent, false);
        else
            scope.roots.push_back(&object);

        // Reading the object's own keys first means that an unknown key is refused before any
        // component or child is created.
        std::string err = applyObjectFields(j, object, scope, /*instance=*/false);
        if (!err.empty()) return err;

        err = forEachListed(j, "components", object, scope,
                            [&](const json& cj) { return buildComponent(cj, object, scope); });
        if (!err.empty()) return err;
        return forEachListed(j, "children", object, scope,
                             [&](const json& child) { return buildObject(child, &object, scope); });
    }

    /// Runs `each` on every entry of the object's list field `key`, when the entry has one;
    /// stops at the first fault.
    template <class Each>
    static std::string forEachListed(const json& j, const char* key, GameObject& object,
                                     FileScope& scope, Each&& each) {
        auto it = j.find(key);
        if (it == j.end()) return "";
        if (!it->is_array())
            return scope.message("object " + quoted(objectPath(object)) + ": field " + quoted(key) +
                                 ": expected a list");
        for (auto& entry : *it) {
            std::string err = each(entry);
            if (!err.empty()) return err;
        }
        return "";
    }

    std::string buildInstance(const json& j, GameObject* parent, FileScope& scope) {
        const std::string where = "template instance under " + pathOr(parent, "the file");
        auto& tj = j["template"];
        if (!tj.is_string()) return scope.message(where + ": field \"template\": expected a path");
        // An instance may override only these keys. "components" and "children" are refused here,
        // before the template is built.
        for (auto& [key, value] : j.items()) {
            (void)value;
            if (key != "template" && key != "name" && key != "tag" && key != "active" &&
                key != "position" && key != "rotation" && key != "scale")
                return scope.message(where + ": unknown field " + quoted(key));
        }
        std::string err;
        auto tmpl = engine_.content().templ(tj.get<std::string>(), err);
        if (!tmpl) return scope.message(where + ": " + err);
        GameObject* root = nullptr;
        err = buildTemplateRoot(*tmpl, parent, root);
        if (!err.empty()) return err;
        // The root was added to the template's own scope; it must also join this file's roots, or
        // paths in this file could not reach it.
        if (!parent) scope.roots.push_back(root);
        // Comes after the template's references are resolved, so paths inside the template use the
        // root name written there, even when the instance gives it another.
        return applyObjectFields(j, *root, scope, /*instance=*/true);
    }

    /// Builds a template's tree as a file of its own (its references resolve inside it).
    std::string buildTemplateRoot(const Template& tmpl, GameObject* parent, GameObject*& root) {
        if (++depth_ > kMaxTemplateDepth) {
            --depth_;
            return engine_.content().displayPath(tmpl.path() + ".json") +
                   ": templates nested too deep (does it contain itself?)";
        }
        FileScope scope(engine_, tmpl.path() + ".json");
        // Passing no parent puts the template's root into the new scope, so its paths start at
        // that root and cannot reach the surrounding file.
        std::string err = buildObject(tmpl.document()["object"], nullptr, scope);
        if (err.empty()) err = scope.resolve();
        --depth_;
        if (!err.empty()) return err;
        // A successful build without a parent leaves exactly one root in the scope, also when the
        // template's root is itself an instance.
        root = scope.roots.front();
        if (parent) root->setParent(parent, false);
        return "";
    }

    // Applies the keys that plain objects and instances share. For a plain object the name was
    // already given to the constructor, and `instance` false lets "components" and "children"
    // pass, since buildObjectBody reads them afterwards.
    std::string applyObjectFields(const json& j, GameObject& object, FileScope& scope,
                                  bool instance) {
        // Taken before a new name is applied, so messages about an instance show the root name
        // from the template.
        const std::string where = "object " + quoted(objectPath(object));
        for (auto& [key, value] : j.items()) {
            if (key == "name" || key == "template") {
                if (key == "name" && instance) {
                    if (!value.is_string())
                        return scope.message(where + ": field \"name\": expected a text");
                    object.setName(value.get<std::string>());
                }
            } else if (key == "tag") {
                if (!value.is_string())
                    return scope.message(where + ": field \"tag\": expected a text, got " +
                                         value.dump());
                object.setTag(value.get<std::string>());
            } else if (key == "active") {
                if (!value.is_boolean())
                    return scope.message(
                        where + ": field \"active\": expected true or false, got " + value.dump());
                object.setActive(value.get<bool>());
            } else if (key == "position" || key == "rotation" || key == "scale") {
                Vec3 v;
                if (!readVec3(value, v))
                    return scope.message(where + ": field " + quoted(key) +
                                         ": expected 3 numbers, got " + value.dump());
                if (key == "position")
                    object.transform().setLocalPosition(v);
                else if (key == "rotation")
                    object.transform().setLocalEulerAngles(v);
                else
                    object.transform().setLocalScale(v);
            } else if (!instance && (key == "components" || key == "children")) {
                // read by buildObject
            } else {
                return scope.message(where + ": unknown field " + quoted(key));
            }
        }
        return "";
    }

    std::string buildComponent(const json& cj, GameObject& object, FileScope& scope) {
        const std::string where = "object " + quoted(objectPath(object));
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return scope.message(where + ": component entry without a \"type\"");
        const std::string type = cj["type"].get<std::string>();
        const ClassInfo* cls = engine_.registry().find(type);
        if (!cls) return scope.message(where + ": unknown component " + quoted(type));
        if (!cls->create)
            return scope.message(where + ": component " + quoted(type) + " cannot be created");
        // Attached before its fields are read: loaders write straight into the component, and
        // deferred references hold addresses inside it until resolve.
        Component& comp = object.attachComponent(cls->create(), cls);
        const std::string compWhere = where + ": component " + quoted(type);
        // nlohmann::json keeps object keys sorted, so fields load in alphabetical order and not in
        // the order of the file; a loader cannot count on a field written above its own being set.
        for (auto& [key, value] : cj.items()) {
            if (key == "type") continue;
            const FieldInfo* field = cls->findField(key);
            if (!field) return scope.message(compWhere + ": unknown field " + quoted(key));
            // A static is shared by the whole class, so a single component entry may not change
            // it.
            if (field->isStatic)
                return scope.message(compWhere + ": field " + quoted(key) +
                                     " is static and cannot be set by a scene");
            // Must be set before the load, which may defer a reference and copy this text for a
            // later message.
            scope.setWhere(compWhere + ": field ");
            std::string err;
            // A property goes through its own loader, which receives the component; any other
            // field is written by its type directly at the field's address.
            if (field->isProperty()) {
                err = field->loader(&comp, value, scope);
            } else {
                err = field->type->load(field->slot(&comp), value, scope, quoted(key));
            }
            if (!err.empty())
                return scope.message(compWhere + ": field " + quoted(key) + ": " + err);
        }
        return "";
    }

  private:
    Engine& engine_;
    SceneBuild& out_;
    int& depth_;
    int objectDepth_ = 0;  ///< buildObject calls under way, template instances included
};

/// Runs one build step, turning anything the JSON library or a field loader throws into a
/// refusal of the file instead of an exception that would end the game.
template <class Step>
std::string guarded(const std::string& file, Step&& step) {
    // Faults found by the checks arrive as the step's return value and pass through unchanged;
    // only exceptions derived from std::exception are turned into text here.
    try {
        return step();
    } catch (const std::exception& e) {
        return file + ": cannot be built: " + e.what();
    }
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine) : engine_(engine) {}

std::string SceneBuilder::buildScene(const json& document, const std::string& file,
                                     SceneBuild& out) {
    return guarded(engine_.content().displayPath(file),
                   [&] { return buildSceneUnguarded(document, file, out); });
}

std::string SceneBuilder::buildSceneUnguarded(const json& document, const std::string& file,
                                              SceneBuild& out) {
    FileScope scope(engine_, file);
    if (!document.is_object()) return scope.message("expected an object with \"objects\"");
    for (auto& [key, value] : document.items()) {
        (void)value;
        if (key != "objects") return scope.message("unknown field " + quoted(key));
    }
    auto it = document.find("objects");
    if (it == document.end() || !it->is_array())
        return scope.message("field \"objects\": expected a list of objects");
    Builder builder(engine_, out, depth_);
    for (auto& oj : *it) {
        std::string err = builder.buildObject(oj, nullptr, scope);
        if (!err.empty()) return err;
    }
    // Waits for the last top-level object, so an object early in the list can refer to a later
    // one.
    std::string err = scope.resolve();
    if (!err.empty()) return err;
    // Set only on success. After a fault, out.objects may still own the objects built before it.
    out.roots = scope.roots;
    return "";
}

std::string SceneBuilder::buildTemplate(const Template& tmpl, SceneBuild& out) {
    // A template's path carries no extension, so "templates/Car0" is reported as the file
    // "templates/Car0.json".
    return guarded(engine_.content().displayPath(tmpl.path() + ".json"),
                   [&] { return buildTemplateUnguarded(tmpl, out); });
}

std::string SceneBuilder::buildTemplateUnguarded(const Template& tmpl, SceneBuild& out) {
    Builder builder(engine_, out, depth_);
    GameObject* root = nullptr;
    // References are already resolved inside this call, so no outer scope is needed here.
    std::string err = builder.buildTemplateRoot(tmpl, nullptr, root);
    if (!err.empty()) return err;
    out.roots = {root};
    return "";
}

}  // namespace curbside
