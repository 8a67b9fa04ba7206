// Content files as a designer's tool or a damaged disk may leave them. The first byte picks
// what the rest is: a scene, a template, a material or a picture card; the game must refuse a
// bad one with a message, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzEngine.h"
#include "platform/content/Template.h"

namespace {

void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace curbside;
    const auto& root = fuzz::fuzzContentRoot();
    const int kind = data[0] % 4;
    ++data;
    --size;
    { std::ofstream(root / "build.json") << R"({"scenes": ["Fuzz"]})"; }
    fuzz::FuzzEngine world;
    std::string error;
    switch (kind) {
        case 0:
            writeFile(root / "scenes/Fuzz.json", data, size);
            world.engine().loadScene("Fuzz");
            break;
        case 1:
            writeFile(root / "fuzz/Template.json", data, size);
            if (auto t = world.content().templ("fuzz/Template", error))
                world.engine().instantiate(*t);
            break;
        case 2:
            writeFile(root / "fuzz/Material.json", data, size);
            world.content().material("fuzz/Material", error);
            break;
        default:
            writeFile(root / "fuzz/Picture.json", data, size);
            world.content().sprite("fuzz/Picture", error);
            break;
    }
    return 0;
}
