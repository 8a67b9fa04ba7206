// Saved int lists and colour strings come back from a save file a player may have edited.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/SavedFormats.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    curbside::Log log;
    log.setEcho(false);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto list = curbside::parseIntList(text, "fuzz", log);
    // What the game writes back must read back the same.
    auto again = curbside::parseIntList(curbside::joinIntList(list), "fuzz", log);
    if (again != list) __builtin_trap();
    curbside::parseColorString(text, log);
    return 0;
}
