#pragma once
// Field type descriptions for every C++ type a registered field may have. Included by
// Registry.h; scalar types are described in FieldTypes.cpp, templates here.

#include <deque>
#include <typeinfo>

#include <memory>
#include <string>
#include <vector>
#include "platform/core/GameObject.h"

namespace curbside {

class Content;
class Material;
class Sprite;
class AudioClip;
class Template;
template <class T>
class LastRef;

namespace detail {
/// "Image" for curbside::Image: the class name as messages show it.
std::string readableTypeName(const std::type_info& type);

// JSON helpers implemented in FieldTypes.cpp, so that only one file parses JSON values.
std::string loadReferencePath(std::string& out, bool& isNull, const nlohmann::json& j);
bool jsonIsArray(const nlohmann::json& j, std::size_t& size);
const nlohmann::json& jsonElement(const nlohmann::json& j, std::size_t index);
std::string describeJson(const nlohmann::json& j);
std::string loadEnum(int& out, const nlohmann::json& j, const std::vector<std::string>& names);
std::string setEnum(int& out, const Value& v, const std::vector<std::string>& names);
std::string loadBindings(Event& event, const nlohmann::json& j, LoadContext& ctx,
                         const std::string& label);

/// Loads a shared resource by content path; returns null and sets `error` when missing.
template <class A>
std::shared_ptr<A> loadAsset(Content& content, const std::string& path, std::string& error);
std::string assetPathOf(const Material* a);
std::string assetPathOf(const Sprite* a);
std::string assetPathOf(const AudioClip* a);
std::string assetPathOf(const Template* a);
Content& contentOf(Engine& engine);
}  // namespace detail

#define CURBSIDE_SCALAR_FIELD(T)        \
    template <>                         \
    struct FieldTraits<T> {             \
        static const FieldType& type(); \
    };
CURBSIDE_SCALAR_FIELD(bool)
CURBSIDE_SCALAR_FIELD(int)
CURBSIDE_SCALAR_FIELD(float)
CURBSIDE_SCALAR_FIELD(std::string)
CURBSIDE_SCALAR_FIELD(Color)
CURBSIDE_SCALAR_FIELD(Vec3)
CURBSIDE_SCALAR_FIELD(Rect)
CURBSIDE_SCALAR_FIELD(Ref<GameObject>)
CURBSIDE_SCALAR_FIELD(Event)
#undef CURBSIDE_SCALAR_FIELD

/// Names of an enumeration's values, in value order; specialise for each enum used in a
/// field: `template <> struct EnumNames<BTN> { static std::vector<std::string> get(); };`
template <class E>
struct EnumNames;

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f{};
            f.kind = FieldKind::Enum;
            f.name = detail::readableTypeName(typeid(E));
            f.enumNames = EnumNames<E>::get();
            f.get = [](const void* s) {
                int i = static_cast<int>(*static_cast<const E*>(s));
                const auto& names = fieldTypeOf<E>().enumNames;
                if (i >= 0 && std::size_t(i) < names.size()) return Value(names[std::size_t(i)]);
                return Value(i);
            };
            f.set = [](void* s, const Value& v, Engine&) {
                int i = 0;
                std::string err = detail::setEnum(i, v, fieldTypeOf<E>().enumNames);
                if (err.empty()) *static_cast<E*>(s) = static_cast<E>(i);
                return err;
            };
            f.load = [](void* s, const nlohmann::json& j, LoadContext&, const std::string&) {
                int i = 0;
                std::string err = detail::loadEnum(i, j, fieldTypeOf<E>().enumNames);
                if (err.empty()) *static_cast<E*>(s) = static_cast<E>(i);
                return err;
            };
            return f;
        }();
        return t;
    }
};

namespace detail {
/// The field type of a handle H to a component C (a Ref, a LastRef): what scripts read and
/// write through it is the same for both; `Read` gives the component (or null) and `Write`
/// points the handle at a component (or at none).
template <class H, class C, C* (*Read)(const H&), void (*Write)(H&, C*)>
FieldType componentHandleType() {
    FieldType f{};
    f.kind = FieldKind::Component;
    f.name = readableTypeName(typeid(C));
    f.get = [](const void* s) {
        C* c = Read(*static_cast<const H*>(s));
        return c ? Value(ObjectValue{&c->gameObject(), c}) : Value();
    };
    f.target = [](const void* s) -> GameObject* {
        C* c = Read(*static_cast<const H*>(s));
        return c ? &c->gameObject() : nullptr;
    };
    f.bind = [](void* s, GameObject* object) -> std::string {
        C* c = object ? object->getComponent<C>() : nullptr;
        if (object && !c)
            return "object \"" + object->name() + "\" has no " + fieldTypeOf<H>().name +
                   " component";
        Write(*static_cast<H*>(s), c);
        return "";
    };
    f.set = [](void* s, const Value& v, Engine&) -> std::string {
        if (v.isNull()) return fieldTypeOf<H>().bind(s, nullptr);
        if (v.isObject()) return fieldTypeOf<H>().bind(s, v.asObject().object);
        return "expected a reference or null, got " + std::string(v.kindName());
    };
    return f;
}

template <class C>
C* readRef(const Ref<C>& r) {
    return r.get();
}
template <class C>
void writeRef(Ref<C>& r, C* c) {
    r = Ref<C>(c);
}
/// A kept component has no object: scripts see a static instance only while it lives.
template <class C>
C* readLastRef(const LastRef<C>& r) {
    return r.get();
}
template <class C>
void writeLastRef(LastRef<C>& r, C* c) {
    r = c;
}
}  // namespace detail

/// A checked reference to a component of type C on some object of the same file.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f =
                detail::componentHandleType<Ref<C>, C, &detail::readRef<C>, &detail::writeRef<C>>();
            f.load = [](void* s, const nlohmann::json& j, LoadContext& ctx,
                        const std::string& label) -> std::string {
                std::string path;
                bool isNull = false;
                std::string err = detail::loadReferencePath(path, isNull, j);
                if (!err.empty() || isNull) return err;
                ctx.deferReference(s, fieldTypeOf<Ref<C>>(), path, label);
                return "";
            };
            return f;
        }();
        return t;
    }
};

/// A static instance that keeps the last component published in it (LastRef): read like a
/// reference to that component while it lives (a kept one has no object and reads as null);
/// a script's `set` publishes the component of an object, or empties it with null.
template <class C>
struct FieldTraits<LastRef<C>> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f = detail::componentHandleType<LastRef<C>, C, &detail::readLastRef<C>,
                                                      &detail::writeLastRef<C>>();
            // Scenes set no statics; the scene builder refuses them before loading.
            f.load = [](void*, const nlohmann::json&, LoadContext&, const std::string&) {
                return std::string("a static instance is published by its component");
            };
            return f;
        }();
        return t;
    }
};

/// A shared resource (material, picture, clip, template) named by its content path.
template <class A>
struct FieldTraits<std::shared_ptr<A>> {
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f{};
            f.kind = FieldKind::Asset;
            f.name = detail::readableTypeName(typeid(A));
            f.get = [](const void* s) {
                auto& p = *static_cast<const std::shared_ptr<A>*>(s);
                return p ? Value(AssetValue{detail::assetPathOf(p.get())}) : Value();
            };
            f.set = [](void* s, const Value& v, Engine& engine) -> std::string {
                auto& p = *static_cast<std::shared_ptr<A>*>(s);
                if (v.isNull()) {
                    p.reset();
                    return "";
                }
                if (!v.isString()) return "expected a resource path, got " + v.toString();
                std::string err;
                auto loaded = detail::loadAsset<A>(detail::contentOf(engine), v.asString(), err);
                if (loaded) p = std::move(loaded);
                return err;
            };
            f.load = [](void* s, const nlohmann::json& j, LoadContext& ctx,
                        const std::string&) -> std::string {
                auto& p = *static_cast<std::shared_ptr<A>*>(s);
                std::string path;
                bool isNull = false;
                std::string err = detail::loadReferencePath(path, isNull, j);
                if (!err.empty()) return err;
                if (isNull) {
                    p.reset();
                    return "";
                }
                p = detail::loadAsset<A>(ctx.content(), path, err);
                return err;
            };
            return f;
        }();
        return t;
    }
};

/// A list (std::vector, or std::deque for bool lists whose entries must be addressable).
template <class Seq>
struct SequenceFieldTraits {
    using E = typename Seq::value_type;
    static const FieldType& type() {
        static const FieldType t = [] {
            FieldType f{};
            f.kind = FieldKind::List;
            f.element = &fieldTypeOf<E>();
            f.name = "list of " + f.element->name;
            f.get = [](const void* s) {
                auto& seq = *static_cast<const Seq*>(s);
                std::string out = "[";
                for (std::size_t i = 0; i < seq.size(); ++i) {
                    if (i) out += ", ";
                    out += fieldTypeOf<E>().get(&seq[i]).toString();
                }
                return Value(out + "]");
            };
            f.set = [](void*, const Value&, Engine&) -> std::string {
                return "a list is written entry by entry";
            };
            f.count = [](const void* s) { return static_cast<const Seq*>(s)->size(); };
            f.at = [](void* s, std::size_t i) -> void* { return &(*static_cast<Seq*>(s))[i]; };
            f.load = [](void* s, const nlohmann::json& j, LoadContext& ctx,
                        const std::string& label) -> std::string {
                std::size_t n = 0;
                if (!detail::jsonIsArray(j, n))
                    return "expected a list, got " + detail::describeJson(j);
                auto& seq = *static_cast<Seq*>(s);
                seq.clear();
                seq.resize(n);
                for (std::size_t i = 0; i < n; ++i) {
                    std::string at = label + "[" + std::to_string(i) + "]";
                    std::string err =
                        fieldTypeOf<E>().load(&seq[i], detail::jsonElement(j, i), ctx, at);
                    if (!err.empty()) return "entry " + std::to_string(i) + ": " + err;
                }
                return "";
            };
            return f;
        }();
        return t;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> : SequenceFieldTraits<std::vector<E>> {
    static_assert(!std::is_same_v<E, bool>, "use std::deque<bool> for a list of flags");
};
template <class E>
struct FieldTraits<std::deque<E>> : SequenceFieldTraits<std::deque<E>> {};

}  // namespace curbside
