/*
 * Turns a glTF binary file into the game's own meshes and works with the names by which scenes ask
 * for them. Loading goes from file to bytes, through a check of the container's header, to
 * tinygltf's parse, and then the Reader walks the node tree and turns each primitive into game
 * axes with its transform baked in. Later calls pick primitives by material name and merge them
 * into one mesh per part. Failures come back as a false or empty result with the reason in the
 * caller's error string, and no half-read model is handed out.
 */
#include "platform/content/ModelLoader.h"

// tinygltf's code lives in this one file. Models carry no pictures (their colours are
// materials), so its image loading is left out, and it may read no file besides the one given.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace curbside {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
// The file header is three 32-bit words (magic, version, total length); a chunk header is two (the
// chunk's length, then its type). The first chunk's data therefore begins at byte 20.
constexpr std::size_t kHeaderBytes = 12, kChunkHeaderBytes = 8;

// Puts a little-endian word together byte by byte, so neither the machine's byte order nor
// alignment matters: 67 6C 54 46 gives 0x46546C67. Each byte is widened before its shift, since a
// promoted int could not hold a high byte moved by 24. The caller must make sure that at + 3 lies
// inside the bytes.
std::uint32_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// The container's own faults, told in words before tinygltf sees the bytes (its messages for
// them are terse, and it does not check the version).
std::string headerFault(std::span<const std::uint8_t> bytes) {
    // The size test has to come first: it is what lets the three header words at 0, 4 and 8 be
    // read at all.
    if (bytes.size() < kHeaderBytes || word(bytes, 0) != kGlbMagic)
        return "not a glTF binary file (it does not begin with \"glTF\")";
    if (std::uint32_t version = word(bytes, 4); version != 2)
        return "glTF binary version " + std::to_string(version) + ", only 2 is read";
    std::uint32_t length = word(bytes, 8);
    if (length > bytes.size())
        return "truncated: its header gives " + std::to_string(length) + " bytes, the file has " +
               std::to_string(bytes.size());
    // As length is already known not to exceed the real size, passing this test also means that
    // the chunk header at bytes 12 to 19 is present for the two reads below.
    if (length < kHeaderBytes + kChunkHeaderBytes) return "truncated: no room for its JSON chunk";
    std::uint32_t jsonLength = word(bytes, kHeaderBytes);
    if (word(bytes, kHeaderBytes + 4) != kJsonChunk) return "its first chunk is not JSON";
    // Added up in 64 bits because the chunk's length comes from the file: with 32 bits a length of
    // 0xFFFFFFFF plus 20 would wrap to 19 and seem to fit.
    if (std::uint64_t(kHeaderBytes) + kChunkHeaderBytes + jsonLength > length)
        return "truncated: its JSON chunk of " + std::to_string(jsonLength) +
               " bytes runs past the end";
    return "";
}

// No file besides the .glb: a buffer or picture named by a URI is refused, not looked up.
bool noFileExists(const std::string&, void*) {
    return false;
}
// Gives the path back unexpanded, so the message from readNoFile quotes the name as it was passed
// in.
std::string samePath(const std::string& path, void*) {
    return path;
}
// Adds its reason to tinygltf's own error text, which read() then passes on behind "not a glTF
// model: ".
bool readNoFile(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "it names another file (\"" + path + "\"); a model keeps its data inside";
    return false;
}
bool writeNoFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Reports success without decoding, so a picture embedded in the file does not make the whole load
// fail; its pixels are simply not kept.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    return true;
}

/// A node's transform in glTF's own axes, column-major (m[column * 4 + row]), in doubles.
using Matrix = std::array<double, 16>;

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The product a * b for column vectors: b acts first, then a. Column c of the result is a applied
// to column c of b, which is why walkNode passes the parent on the left.
Matrix times(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[std::size_t(k * 4 + r)] * b[std::size_t(c * 4 + k)];
            out[std::size_t(c * 4 + r)] = sum;
        }
    return out;
}

// A node gives its transform either as a whole matrix, which wins when present, or as translation,
// rotation and scale, where an absent one stays the identity. Both forms are column-major like
// Matrix, so the sixteen numbers are copied without transposing.
Matrix localMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Matrix m{};
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    Matrix t = kIdentity, r = kIdentity, s = kIdentity;
    // Elements 12, 13 and 14 are the first three rows of the fourth column, the translation.
    if (node.translation.size() == 3)
        for (int i = 0; i < 3; ++i)
            t[std::size_t(12 + i)] = node.translation[std::size_t(i)];
    if (node.rotation.size() == 4) {
        // The rotation matrix of a unit quaternion stored x, y, z, w, written column by column.
        // For a quarter turn about y (0, 0.7071, 0, 0.7071) the first column comes to 0, 0, -1: +x
        // turns to -z.
        double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2],
               w = node.rotation[3];
        r = {1 - 2 * (y * y + z * z),
             2 * (x * y + z * w),
             2 * (x * z - y * w),
             0,
             2 * (x * y - z * w),
             1 - 2 * (x * x + z * z),
             2 * (y * z + x * w),
             0,
             2 * (x * z + y * w),
             2 * (y * z - x * w),
             1 - 2 * (x * x + y * y),
             0,
             0,
             0,
             0,
             1};
    }
    if (node.scale.size() == 3)
        for (int i = 0; i < 3; ++i)
            s[std::size_t(i * 5)] = node.scale[std::size_t(i)];
    // Scale acts first, then rotation, then translation, the order glTF lays down; any other would
    // skew a turned node or scale its offset.
    return times(t, times(r, s));
}

/// glTF's axes to the game's: the model's left (+x) becomes the game's -x.
Vec3 toGame(double x, double y, double z) {
    return {float(-x), float(y), float(z)};
}

// Walks one parsed model and fills a ModelLoader::Model from it. It holds references to the parsed
// model and to the caller's error string, so both must outlive it. The first fault stops the walk:
// each method returns false at once and its callers pass that up. The output may by then hold some
// primitives, so the caller has to drop it on false.
class Reader {
  public:
    Reader(const tinygltf::Model& gltf, std::string& error) : gltf_(gltf), error_(error) {}

    bool walkScene(ModelLoader::Model& out) {
        if (gltf_.scenes.empty()) return fail("it holds no scene");
        // A negative default scene means that the file names none; the first scene is drawn then.
        int scene = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
        if (std::size_t(scene) >= gltf_.scenes.size())
            return fail("its default scene " + std::to_string(scene) + " does not exist");
        // One flag per node, set before any node is walked, because walkNode indexes this list
        // without growing it.
        visited_.assign(gltf_.nodes.size(), false);
        for (int node : gltf_.scenes[std::size_t(scene)].nodes)
            if (!walkNode(node, kIdentity, out)) return false;
        if (out.primitives.empty()) return fail("its scene draws no triangles");
        return true;
    }

  private:
    // Returns false so that a check can record its message and leave in one statement.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool walkNode(int index, const Matrix& parent, ModelLoader::Model& out) {
        if (index < 0 || std::size_t(index) >= gltf_.nodes.size())
            return fail("node " + std::to_string(index) + " does not exist");
        // A node in two places (or inside itself) would be walked for ever.
        if (visited_[std::size_t(index)])
            return fail("node " + std::to_string(index) + " is reached twice");
        // Marked before the children are walked, so that a node listed among its own descendants
        // is caught on the way down.
        visited_[std::size_t(index)] = true;
        const tinygltf::Node& node = gltf_.nodes[std::size_t(index)];
        // World transforms are built up in doubles from the root, so a long chain of nodes gathers
        // little rounding before the final step to float.
        Matrix world = times(parent, localMatrix(node));
        if (node.mesh >= 0) {
            if (std::size_t(node.mesh) >= gltf_.meshes.size())
                return fail("node " + std::to_string(index) + ": mesh " +
                            std::to_string(node.mesh) + " does not exist");
            const tinygltf::Mesh& mesh = gltf_.meshes[std::size_t(node.mesh)];
            for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
                // The prefix of the messages for this primitive, such as "mesh 0 primitive 2"; it
                // must be set before addPrimitive, as the accessor checks below it start their
                // messages with it.
                where_ = "mesh " + std::to_string(node.mesh) + " primitive " + std::to_string(p);
                if (!addPrimitive(mesh.primitives[p], world, out)) return false;
            }
        }
        for (int child : node.children)
            if (!walkNode(child, world, out)) return false;
        return true;
    }

    /// The accessor's elements as bytes checked to lie inside its buffer: `count` elements of
    /// `size` bytes, `stride` apart, from `data`.
    struct View {
        const std::uint8_t* data = nullptr;
        std::size_t count = 0, stride = 0;
        int componentType = 0;
    };

    // Follows an accessor to its buffer view and its buffer, checking each index before it is
    // used, and gives back a window that the callers read without further range checks. The shape
    // must equal `type`, while the component type is only passed on: floats() and indices() decide
    // which ones they accept.
    bool view(int index, int type, const char* what, View& out) {
        const std::string at = where_ + ": " + what;
        if (index < 0 || std::size_t(index) >= gltf_.accessors.size())
            return fail(at + ": accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = gltf_.accessors[std::size_t(index)];
        if (a.sparse.isSparse) return fail(at + ": sparse accessors are not read");
        if (a.type != type) return fail(at + ": accessor of the wrong shape");
        int componentBytes = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
        int components = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
        if (componentBytes <= 0 || components <= 0)
            return fail(at + ": accessor of an unknown component type");
        if (a.bufferView < 0 || std::size_t(a.bufferView) >= gltf_.bufferViews.size())
            return fail(at + ": accessor without data");
        const tinygltf::BufferView& v = gltf_.bufferViews[std::size_t(a.bufferView)];
        if (v.buffer < 0 || std::size_t(v.buffer) >= gltf_.buffers.size())
            return fail(at + ": buffer view " + std::to_string(a.bufferView) + " has no buffer");
        const std::vector<unsigned char>& buffer = gltf_.buffers[std::size_t(v.buffer)].data;
        std::size_t element = std::size_t(componentBytes) * std::size_t(components);
        // A stride of 0 means tightly packed. A larger one is interleaved data, for example 24
        // when 12-byte positions alternate with 12-byte normals.
        std::size_t stride = v.byteStride ? v.byteStride : element;
        if (stride < element) return fail(at + ": elements overlap (stride below their size)");
        // Written as a subtraction, after the offset is known to fit, because offset plus length
        // could wrap for large values from the file.
        if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
            return fail(at + ": buffer view " + std::to_string(a.bufferView) +
                        " runs past its buffer");
        // Only the last element's own bytes must fit, not a full stride after it. With a 36-byte
        // view and 12-byte elements, a count of 3 leaves exactly 12 bytes for the last; a count of
        // 4 passes the division (3 is not above 3) but leaves 0 bytes and is refused. The division
        // also keeps the products that follow it from overflowing.
        if (a.count > 0) {
            // The last element must end inside the view; counted so that nothing overflows.
            if (a.byteOffset > v.byteLength ||
                (a.count - 1) > (v.byteLength - a.byteOffset) / stride ||
                element > v.byteLength - a.byteOffset - (a.count - 1) * stride)
                return fail(at + ": " + std::to_string(a.count) +
                            " elements run past their buffer view");
        }
        out = {buffer.data() + v.byteOffset + a.byteOffset, a.count, stride, a.componentType};
        return true;
    }

    /// The float vectors of `n` components (2 or 3; a colour's fourth, alpha, is dropped)
    /// of an accessor, every one a finite number.
    template <std::size_t N>
    bool floats(int index, const char* what, std::vector<std::array<double, N>>& out,
                bool alphaToo = false) {
        // Three kept values and a possible alpha are the most that the four-float buffer below can
        // hold.
        static_assert(N == 2 || N == 3);
        View v;
        int shape = N == 2 ? TINYGLTF_TYPE_VEC2 : TINYGLTF_TYPE_VEC3;
        int read = int(N);
        // The accessor's type is looked at before view() has checked the index, hence the range
        // test here; a bad index falls through, and view() reports it.
        if (alphaToo && index >= 0 && std::size_t(index) < gltf_.accessors.size() &&
            gltf_.accessors[std::size_t(index)].type == TINYGLTF_TYPE_VEC4) {
            shape = TINYGLTF_TYPE_VEC4;
            read = 4;
        }
        if (!view(index, shape, what, v)) return false;
        if (v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
            return fail(where_ + ": " + what + ": not floats");
        out.resize(v.count);
        for (std::size_t i = 0; i < v.count; ++i) {
            float xyz[4];
            // Copied rather than cast, since the file's offsets and stride need not suit a float's
            // alignment. Alpha is read and checked too when there is one, but only the first N
            // values are kept.
            std::memcpy(xyz, v.data + i * v.stride, sizeof(float) * std::size_t(read));
            for (int k = 0; k < read; ++k)
                if (!std::isfinite(xyz[k]))
                    return fail(where_ + ": " + what + " " + std::to_string(i) +
                                " is not a number");
            for (std::size_t k = 0; k < N; ++k)
                out[i][k] = xyz[k];
        }
        return true;
    }
    bool vectors(int index, const char* what, std::vector<std::array<double, 3>>& out) {
        return floats<3>(index, what, out);
    }
    /// An optional per-vertex attribute: absent leaves `out` empty; present, one per position.
    template <std::size_t N>
    bool perVertex(const tinygltf::Primitive& p, const char* name, std::size_t positions,
                   std::vector<std::array<double, N>>& out) {
        auto it = p.attributes.find(name);
        if (it == p.attributes.end()) return true;
        // Only the vertex colour may come with a fourth component; the other attributes must match
        // N exactly.
        if (!floats<N>(it->second, name, out, std::string_view(name) == "COLOR_0")) return false;
        // One value per position is what lets addPrimitive use a single vertex index for
        // positions, normals, texture places and colours alike.
        if (out.size() != positions)
            return fail(where_ + ": " + std::to_string(out.size()) + " " + name + " for " +
                        std::to_string(positions) + " positions");
        return true;
    }

    bool indices(int index, std::size_t vertexCount, std::vector<std::uint32_t>& out) {
        if (index < 0) {  // no index list: the vertices in order
            out.resize(vertexCount);
            for (std::size_t i = 0; i < vertexCount; ++i)
                out[i] = std::uint32_t(i);
            return true;
        }
        View v;
        if (!view(index, TINYGLTF_TYPE_SCALAR, "indices", v)) return false;
        out.resize(v.count);
        // Indices may be stored in one, two or four bytes; each is widened to 32 bits here, so the
        // rest of the code knows a single kind.
        for (std::size_t i = 0; i < v.count; ++i) {
            const std::uint8_t* at = v.data + i * v.stride;
            std::uint32_t value = 0;
            if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                value = *at;
            } else if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                std::uint16_t s;
                std::memcpy(&s, at, sizeof s);
                value = s;
            } else if (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                std::memcpy(&value, at, sizeof value);
            } else {
                return fail(where_ + ": indices: not unsigned integers");
            }
            // The one range check on indices: addPrimitive reads points, uvs and colors through
            // this list without testing again.
            if (value >= vertexCount)
                return fail(where_ + ": index " + std::to_string(value) + " past its " +
                            std::to_string(vertexCount) + " vertices");
            out[i] = value;
        }
        return true;
    }

    bool addPrimitive(const tinygltf::Primitive& p, const Matrix& world, ModelLoader::Model& out) {
        // A mode of -1 is one that the file left out, and glTF's default is triangles.
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES)
            return fail(where_ + ": mode " + std::to_string(p.mode) + ", only triangles are drawn");
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) return fail(where_ + ": no POSITION");
        std::vector<std::array<double, 3>> points, normals;
        if (!vectors(position->second, "POSITION", points)) return false;
        if (!perVertex<3>(p, "NORMAL", points.size(), normals)) return false;
        std::vector<std::array<double, 2>> uvs;
        std::vector<std::array<double, 3>> colors;
        if (!perVertex<2>(p, "TEXCOORD_0", points.size(), uvs)) return false;
        if (!perVertex<3>(p, "COLOR_0", points.size(), colors)) return false;
        std::vector<std::uint32_t> list;
        // Read after the positions, whose count is both the limit for each index and the length of
        // the list made up when the primitive has none.
        if (!indices(p.indices, points.size(), list)) return false;
        if (list.size() % 3 != 0)
            return fail(where_ + ": " + std::to_string(list.size()) +
                        " indices, not a whole number of triangles");

        ModelLoader::Primitive prim;
        // Without a material the primitive keeps its default name and colour. The name matters
        // later: parts are told apart by it, so two glTF materials of the same name end up in one
        // part.
        if (p.material >= 0) {
            if (std::size_t(p.material) >= gltf_.materials.size())
                return fail(where_ + ": material " + std::to_string(p.material) +
                            " does not exist");
            const tinygltf::Material& m = gltf_.materials[std::size_t(p.material)];
            prim.material = m.name;
            const std::vector<double>& c = m.pbrMetallicRoughness.baseColorFactor;
            if (c.size() == 4)
                prim.baseColor = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
        }
        // The node's transform first, in glTF's axes, and toGame last; the world matrix is meant
        // for the file's axes, so the two cannot change places.
        auto point = [&](const std::array<double, 3>& q) {
            const Matrix& m = world;
            return toGame(m[0] * q[0] + m[4] * q[1] + m[8] * q[2] + m[12],
                          m[1] * q[0] + m[5] * q[1] + m[9] * q[2] + m[13],
                          m[2] * q[0] + m[6] * q[1] + m[10] * q[2] + m[14]);
        };
        // Normals go through the cofactors of the node's 3 x 3 (the inverse transpose up to
        // scale); a node that mirrors turns faces inside out, so their order turns back.
        auto column = [&](int c) {
            return std::array<double, 3>{world[std::size_t(c * 4)], world[std::size_t(c * 4 + 1)],
                                         world[std::size_t(c * 4 + 2)]};
        };
        auto crossOf = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                         a[0] * b[1] - a[1] * b[0]};
        };
        std::array<double, 3> c0 = column(0), c1 = column(1), c2 = column(2);
        // For a node stretched to twice its length along x, the cofactors are 1, 2, 2 on the
        // diagonal: a normal (1, 1, 0) becomes (1, 2, 0) and leans away from the stretch, as the
        // surface does. The matrix itself would give (2, 1, 0), which is no longer perpendicular.
        // No division is needed, so a flattened node does not divide by zero.
        std::array<std::array<double, 3>, 3> cof = {crossOf(c1, c2), crossOf(c2, c0),
                                                    crossOf(c0, c1)};
        double det = c0[0] * cof[0][0] + c0[1] * cof[0][1] + c0[2] * cof[0][2];
        bool mirrored = det < 0;
        auto normal = [&](const std::array<double, 3>& n) {
            double x = cof[0][0] * n[0] + cof[1][0] * n[1] + cof[2][0] * n[2];
            double y = cof[0][1] * n[0] + cof[1][1] * n[1] + cof[2][1] * n[2];
            double z = cof[0][2] * n[0] + cof[1][2] * n[1] + cof[2][2] * n[2];
            // Cofactors are the inverse transpose times the determinant, so a negative determinant
            // points the normals inward. With x scaled by -1, a normal (1, 0, 0) comes out as (1,
            // 0, 0) and has to be negated to (-1, 0, 0).
            if (mirrored) x = -x, y = -y, z = -z;
            return normalized(toGame(x, y, z));
        };

        Mesh& mesh = prim.mesh;
        // The game's x is glTF's turned round, which turns every face inside out: each
        // triangle's order is turned back (a, c, b), with the node's own mirroring on top.
        bool swap = !mirrored;
        // A vertex as the game keeps it; without normals each triangle gets its face's.
        auto vertex = [&](std::uint32_t i, Vec3 n) {
            Mesh::Vertex out{point(points[i]), n};
            // Texture places are taken over as they are: glTF, like Mesh, counts them from the
            // picture's top left.
            if (!uvs.empty()) out.u = float(uvs[i][0]), out.v = float(uvs[i][1]);
            if (!colors.empty())
                out.color = {float(colors[i][0]), float(colors[i][1]), float(colors[i][2])};
            return out;
        };
        if (normals.empty()) {
            mesh.vertices.reserve(list.size());
            mesh.indices.reserve(list.size());
            // Corners are not shared here, as each face needs its own normal: two triangles over 4
            // points become 6 vertices.
            for (std::size_t i = 0; i < list.size(); i += 3) {
                std::uint32_t a = list[i], b = list[i + (swap ? 2 : 1)],
                              c = list[i + (swap ? 1 : 2)];
                Vec3 pa = point(points[a]), pb = point(points[b]), pc = point(points[c]);
                // Taken from the converted points in their final order, so the normal agrees with
                // the winding that is stored, whether or not the node mirrors.
                Vec3 n = normalized(cross(pb - pa, pc - pa));
                auto first = std::uint32_t(mesh.vertices.size());
                for (std::uint32_t k : {a, b, c})
                    mesh.vertices.push_back(vertex(k, n));
                mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2});
            }
        } else {
            mesh.vertices.reserve(points.size());
            // Vertices are copied one for one and in the file's order, so the file's index values
            // stay valid; only the order within each triangle changes, 0, 1, 2 becoming 0, 2, 1
            // for a node that does not mirror.
            for (std::size_t i = 0; i < points.size(); ++i)
                mesh.vertices.push_back(vertex(std::uint32_t(i), normal(normals[i])));
            mesh.indices.reserve(list.size());
            for (std::size_t i = 0; i < list.size(); i += 3) {
                mesh.indices.push_back(list[i]);
                mesh.indices.push_back(list[i + (swap ? 2 : 1)]);
                mesh.indices.push_back(list[i + (swap ? 1 : 2)]);
            }
        }
        // The last step, as `mesh` refers into prim and must not be used once prim is moved. A
        // primitive that failed a check never gets this far.
        out.primitives.push_back(std::move(prim));
        return true;
    }

    const tinygltf::Model& gltf_;
    std::string& error_;
    std::vector<bool> visited_;
    std::string where_;
};

// Spelled out as ASCII ranges, so the answer does not depend on the locale. Dots are not among
// them, which rules out ".." and file extensions in a model's path.
bool segmentOk(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

bool ModelLoader::isModelName(std::string_view mesh) {
    return mesh.starts_with(kFolder);
}

// Splits "models/Car3#Glass" into the file "models/Car3" and the part "Glass"; without a '#' the
// part is kPaint. It looks at the text alone, so a name it accepts may still have no file or no
// such material.
std::optional<ModelLoader::Name> ModelLoader::parseName(std::string_view mesh, std::string& error) {
    if (!isModelName(mesh)) {
        error = "a model's name begins with \"models/\"";
        return std::nullopt;
    }
    Name name;
    std::string_view file = mesh, part = kPaint;
    if (std::size_t hash = mesh.find('#'); hash != std::string_view::npos) {
        file = mesh.substr(0, hash);
        part = mesh.substr(hash + 1);
        // Writing the paint out is refused so that each mesh has just one name, the one meshName()
        // builds.
        if (part == kPaint) {
            error = "the paint is the model's own name: \"" + std::string(file) + "\"";
            return std::nullopt;
        }
        if (!segmentOk(part)) {
            error = "the part after '#' is a material's name: letters, digits, '_' or '-'";
            return std::nullopt;
        }
    }
    // Checks one segment per turn; when no slash is left, substr takes the whole rest. Empty
    // segments fail, so "models/", "models//Car3" and "models/Car3/" are all refused.
    for (std::string_view rest = file.substr(kFolder.size());;) {
        std::size_t slash = rest.find('/');
        if (!segmentOk(rest.substr(0, slash))) {
            error = "a model's path is made of names of letters, digits, '_' or '-' between '/'";
            return std::nullopt;
        }
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    name.file = std::string(file);
    name.part = std::string(part);
    return name;
}

// The reverse of parseName(): the paint gives the bare file name, any other part is added after a
// '#'.
std::string ModelLoader::meshName(std::string_view file, std::string_view part) {
    std::string out(file);
    if (part != kPaint) out += "#" + std::string(part);
    return out;
}

std::optional<ModelLoader::Model> ModelLoader::read(std::span<const std::uint8_t> bytes,
                                                    std::string& error) {
    if (std::string fault = headerFault(bytes); !fault.empty()) {
        error = fault;
        return std::nullopt;
    }
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the
    // cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "larger than a glTF binary file can be";
        return std::nullopt;
    }
    tinygltf::TinyGLTF parser;
    // Has to be set before the load: these callbacks are what tinygltf goes through when a buffer
    // names a file of its own.
    parser.SetFsCallbacks({&noFileExists, &samePath, &readNoFile, &writeNoFile, nullptr});
    parser.SetImageLoader(&skipImage, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    bool ok = false;
    try {
        ok = parser.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()));
    } catch (const std::exception& e) {
        // Its JSON library throws on some malformed values instead of reporting them.
        err = e.what();
    }
    if (!ok) {
        // Trailing line breaks and spaces are trimmed so that the message fits on one line's end,
        // and an empty one still gets a word.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        error = "not a glTF model: " + (err.empty() ? std::string("unreadable") : err);
        return std::nullopt;
    }
    Model model;
    Reader reader(gltf, error);
    // The reader has already put its reason into `error`; the partly filled model is dropped here.
    if (!reader.walkScene(model)) return std::nullopt;
    return model;
}

std::optional<ModelLoader::Model> ModelLoader::load(const fs::path& file, std::string& error) {
    // The error_code forms report a failure instead of throwing, so an unreadable path ends as a
    // message like the other faults.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "file not found";
        return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(file, ec);
    // Tested before the buffer is allocated, so an oversized file costs no memory. The shift turns
    // bytes into megabytes: 67108864 would read as 64.
    if (ec || size > kMaxFileBytes) {
        error = ec ? "cannot be read"
                   : "larger than a model may be (" + std::to_string(kMaxFileBytes >> 20) + " MB)";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // A read that comes up short also fails, so a file that shrank after its size was taken is not
    // parsed with zeros at its end.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        error = "cannot be read";
        return std::nullopt;
    }
    return read(bytes, error);
}

// Each material name once, in the order in which the primitives first use it. Primitives without a
// name add an empty entry, which hasPart() shows as "(unnamed)" and meshesOf() passes over.
std::vector<std::string> ModelLoader::parts(const Model& model) {
    std::vector<std::string> out;
    for (const Primitive& p : model.primitives)
        if (std::find(out.begin(), out.end(), p.material) == out.end()) out.push_back(p.material);
    return out;
}

bool ModelLoader::hasPart(const Model& model, std::string_view part, std::string& error) {
    for (const Primitive& p : model.primitives)
        if (p.material == part) return true;
    // Lists the names that would have worked, for example: no material "Glas" (it has: Body,
    // Glass).
    std::string known;
    for (const std::string& name : parts(model))
        known += (known.empty() ? "" : ", ") + (name.empty() ? "(unnamed)" : name);
    error = "no material \"" + std::string(part) + "\" (it has: " + known + ")";
    return false;
}

std::optional<Mesh> ModelLoader::part(const Model& model, std::string_view part,
                                      std::string& error) {
    if (!hasPart(model, part, error)) return std::nullopt;
    Mesh mesh;
    for (const Primitive& p : model.primitives) {
        if (p.material != part) continue;
        // Each primitive counts its indices from 0, so they are moved up by the vertices already
        // merged: after a first primitive of 4 vertices, the second one's index 0 becomes 4. Only
        // the geometry is merged; baseColor stays with the primitives.
        auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), p.mesh.vertices.begin(), p.mesh.vertices.end());
        for (std::uint32_t i : p.mesh.indices)
            mesh.indices.push_back(first + i);
    }
    return mesh;
}

std::vector<std::pair<std::string, Mesh>> ModelLoader::meshesOf(const Model& model,
                                                                std::string_view file) {
    std::vector<std::pair<std::string, Mesh>> out;
    for (const std::string& material : parts(model)) {
        if (material.empty()) continue;  // no mesh name draws a primitive without a material
        std::string unused;
        // The names come from parts() of the same model, so the lookup finds each of them and the
        // error text is not needed.
        if (std::optional<Mesh> mesh = part(model, material, unused))
            out.emplace_back(meshName(file, material), std::move(*mesh));
    }
    return out;
}

}  // namespace curbside
