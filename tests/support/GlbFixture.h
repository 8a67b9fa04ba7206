#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace curbside::test {

/// A small glTF binary model made by a test: a scene of one node with one mesh, a primitive
/// of triangles per entry, each with a material of its own. document() and pack() let a test
/// spoil the file on purpose before it is written.
struct GlbFixture {
    struct Primitive {
        std::string material;  ///< empty: the primitive has no material
        std::vector<std::array<float, 3>> positions;
        std::vector<std::array<float, 3>> normals;  ///< empty: none in the file
        std::vector<std::uint16_t> indices;         ///< empty: none in the file
        std::vector<std::array<float, 2>> uvs;      ///< TEXCOORD_0; empty: none in the file
        std::vector<std::array<float, 3>> colors;   ///< COLOR_0; empty: none in the file
        std::array<float, 4> color{1, 1, 1, 1};
    };
    std::vector<Primitive> primitives;
    nlohmann::json node = {{"mesh", 0}};

    /// The JSON chunk and the binary chunk the primitives make.
    nlohmann::json document(std::string& binary) const {
        nlohmann::json doc = {{"asset", {{"version", "2.0"}}},
                              {"scene", 0},
                              {"scenes", {{{"nodes", {0}}}}},
                              {"nodes", {node}}};
        nlohmann::json prims = nlohmann::json::array(), accessors = nlohmann::json::array(),
                       views = nlohmann::json::array(), materials = nlohmann::json::array();
        auto view = [&](const void* data, std::size_t size) {
            while (binary.size() % 4)
                binary.push_back('\0');
            views.push_back({{"buffer", 0}, {"byteOffset", binary.size()}, {"byteLength", size}});
            binary.append(static_cast<const char*>(data), size);
            return views.size() - 1;
        };
        // An accessor over a list of elements of one type; its index.
        auto accessor = [&](const auto& list, int componentType, const char* type) {
            using Element = typename std::decay_t<decltype(list)>::value_type;
            accessors.push_back({{"bufferView", view(list.data(), list.size() * sizeof(Element))},
                                 {"componentType", componentType},
                                 {"count", list.size()},
                                 {"type", type}});
            return accessors.size() - 1;
        };
        constexpr int kFloat = 5126, kUnsignedShort = 5123;
        for (const Primitive& p : primitives) {
            nlohmann::json prim = {{"mode", 4}};
            prim["attributes"]["POSITION"] = accessor(p.positions, kFloat, "VEC3");
            if (!p.normals.empty())
                prim["attributes"]["NORMAL"] = accessor(p.normals, kFloat, "VEC3");
            if (!p.uvs.empty()) prim["attributes"]["TEXCOORD_0"] = accessor(p.uvs, kFloat, "VEC2");
            if (!p.colors.empty())
                prim["attributes"]["COLOR_0"] = accessor(p.colors, kFloat, "VEC3");
            if (!p.indices.empty()) prim["indices"] = accessor(p.indices, kUnsignedShort, "SCALAR");
            if (!p.material.empty()) {
                materials.push_back(
                    {{"name", p.material},
                     {"pbrMetallicRoughness",
                      {{"baseColorFactor", {p.color[0], p.color[1], p.color[2], p.color[3]}}}}});
                prim["material"] = materials.size() - 1;
            }
            prims.push_back(prim);
        }
        while (binary.size() % 4)
            binary.push_back('\0');
        doc["meshes"] = {{{"primitives", prims}}};
        doc["accessors"] = accessors;
        doc["bufferViews"] = views;
        doc["buffers"] = {{{"byteLength", binary.size()}}};
        if (!materials.empty()) doc["materials"] = materials;
        return doc;
    }

    /// A .glb of that JSON and binary chunk.
    static std::string pack(const nlohmann::json& doc, std::string binary) {
        std::string text = doc.dump();
        while (text.size() % 4)
            text.push_back(' ');
        while (binary.size() % 4)
            binary.push_back('\0');
        std::string out;
        auto word = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(char((v >> (8 * i)) & 0xff));
        };
        word(0x46546C67);
        word(2);
        word(std::uint32_t(12 + 8 + text.size() + (binary.empty() ? 0 : 8 + binary.size())));
        word(std::uint32_t(text.size()));
        word(0x4E4F534A);
        out += text;
        if (!binary.empty()) {
            word(std::uint32_t(binary.size()));
            word(0x004E4942);
            out += binary;
        }
        return out;
    }

    std::string bytes() const {
        std::string binary;
        nlohmann::json doc = document(binary);
        return pack(doc, binary);
    }

    /// A primitive of two triangles: the unit square at z = 0 in the file's axes, facing the
    /// file's +z (counter-clockwise seen from there, as glTF winds its fronts).
    static Primitive square(std::string material, bool withNormals = true) {
        Primitive p;
        p.material = std::move(material);
        p.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        if (withNormals) p.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        p.indices = {0, 1, 2, 0, 2, 3};
        return p;
    }
};

}  // namespace curbside::test
