// The text table is a file of the content folder; a damaged one must be refused or read,
// never crash the game.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzEngine.h"
#include "localization/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view table(reinterpret_cast<const char*>(data), size);
    if (!curbside::LocalizationManager::tableFault(table).empty()) return 0;
    curbside::fuzz::FuzzEngine world;
    auto& manager =
        world.engine().createObject("Table").addComponent<curbside::LocalizationManager>();
    manager.loadTable(table);
    for (const char* key : {"play", "", "=", "\r"})
        manager.GetValue(key);
    return 0;
}
