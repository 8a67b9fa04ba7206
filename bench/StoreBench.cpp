// Preference store benchmarks: a committed write, a read, and the reads the main menu makes
// when it starts.
//
// Every benchmark opens its own prefs.sqlite in a fresh temporary folder. Values are written in
// an earlier session and the store is opened again before reads are measured, so the reads see
// what a game launch sees: the copy loaded from the file. Keys are built before the clock runs.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/Log.h"
#include "platform/storage/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;
using namespace curbside;

// Enough different keys that a write or read is not always the same row.
constexpr int kKeys = 64;

/// A data folder below the system's temporary directory with a store open on it.
class BenchStore {
  public:
    BenchStore() {
        log_.setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "curbside-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            problem_ = std::string("cannot make a temporary folder: ") + std::strerror(errno);
            return;
        }
        folder_ = pattern;
        reopen();
    }
    ~BenchStore() {
        prefs_.reset();
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    /// Closes the store and opens the same file again, as the next launch of the game would.
    void reopen() {
        if (folder_.empty()) return;
        prefs_.reset();
        prefs_ = std::make_unique<SqlitePreferences>(
            folder_, log_, std::string(SqlitePreferences::kDefaultObscuringKey));
        if (!prefs_->persistent()) problem_ = "the store is not using a file";
    }

    PlainPreferenceStore& plain() { return prefs_->plain(); }
    ObscuredPreferenceStore& obscured() { return prefs_->obscured(); }

    /// Ends the benchmark with an error if the store could not be used or logged an error.
    bool usable(benchmark::State& state) {
        if (problem_.empty()) {
            for (const Log::Line& line : log_.lines()) {
                if (line.level == Log::Level::Error) {
                    problem_ = line.text;
                    break;
                }
            }
        }
        if (problem_.empty()) return true;
        state.SkipWithError(problem_.c_str());
        return false;
    }

  private:
    Log log_;
    fs::path folder_;
    std::unique_ptr<SqlitePreferences> prefs_;
    std::string problem_;
};

std::vector<std::string> numberedKeys(const std::string& prefix, int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(prefix + std::to_string(i));
    return keys;
}

// A colour as the garage stores it.
std::string colourValue(int i) {
    return "0." + std::to_string(i % 10) + ",0.25,0.75,1";
}

// ---------------------------------------------------------------------------------------------
// One committed write

void BM_StoreWrite_PlainInt(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const auto keys = numberedKeys("Coins", kKeys);
    std::int32_t value = 0;
    for (auto _ : state) {
        store.plain().setInt(keys[static_cast<std::size_t>(value % kKeys)], value);
        ++value;
    }
    if (store.plain().getInt(keys[static_cast<std::size_t>((value - 1) % kKeys)], -1) != value - 1)
        state.SkipWithError("the last write does not read back");
    store.usable(state);
}

void BM_StoreWrite_PlainString(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const auto keys = numberedKeys("CarColor_", kKeys);
    std::vector<std::string> values;
    for (int i = 0; i < 10; ++i)
        values.push_back(colourValue(i));
    // Each pass over the keys writes the next colour: SQLite skips rewriting a row whose value
    // has not changed, which no player's write would be.
    auto valueFor = [&](std::size_t i) -> const std::string& {
        return values[(i / kKeys) % values.size()];
    };
    std::size_t i = 0;
    for (auto _ : state) {
        store.plain().setString(keys[i % kKeys], valueFor(i));
        ++i;
    }
    if (store.plain().getString(keys[(i - 1) % kKeys], "") != valueFor(i - 1))
        state.SkipWithError("the last write does not read back");
    store.usable(state);
}

void BM_StoreWrite_ObscuredFloat(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const auto keys = numberedKeys("BestTime", kKeys);
    std::size_t i = 0;
    for (auto _ : state) {
        store.obscured().setFloat(keys[i % kKeys], static_cast<float>(i) * 0.25f);
        ++i;
    }
    if (store.obscured().getFloat(keys[(i - 1) % kKeys]) != static_cast<float>(i - 1) * 0.25f)
        state.SkipWithError("the last write does not read back");
    store.usable(state);
}

BENCHMARK(BM_StoreWrite_PlainInt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreWrite_PlainString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreWrite_ObscuredFloat)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// One read of a value saved in an earlier session

void BM_StoreRead_PlainInt(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const auto keys = numberedKeys("Coins", kKeys);
    for (int i = 0; i < kKeys; ++i)
        store.plain().setInt(keys[static_cast<std::size_t>(i)], i * 100);
    store.reopen();
    for (int i = 0; i < kKeys; ++i) {
        if (store.plain().getInt(keys[static_cast<std::size_t>(i)], -1) != i * 100) {
            state.SkipWithError("a saved value does not read back");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.plain().getInt(keys[i % kKeys], -1));
        ++i;
    }
    store.usable(state);
}

void BM_StoreRead_PlainString(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const auto keys = numberedKeys("CarColor_", kKeys);
    for (int i = 0; i < kKeys; ++i)
        store.plain().setString(keys[static_cast<std::size_t>(i)], colourValue(i));
    store.reopen();
    for (int i = 0; i < kKeys; ++i) {
        if (store.plain().getString(keys[static_cast<std::size_t>(i)], "") != colourValue(i)) {
            state.SkipWithError("a saved value does not read back");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string value = store.plain().getString(keys[i % kKeys], "");
        benchmark::DoNotOptimize(value.data());
        ++i;
    }
    store.usable(state);
}

void BM_StoreRead_ObscuredFloat(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const auto keys = numberedKeys("BestTime", kKeys);
    auto saved = [](int i) { return 60.0f + 0.5f * static_cast<float>(i); };
    for (int i = 0; i < kKeys; ++i)
        store.obscured().setFloat(keys[static_cast<std::size_t>(i)], saved(i));
    store.reopen();
    for (int i = 0; i < kKeys; ++i) {
        if (store.obscured().getFloat(keys[static_cast<std::size_t>(i)]) != saved(i)) {
            state.SkipWithError("a saved value does not read back");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.obscured().getFloat(keys[i % kKeys]));
        ++i;
    }
    store.usable(state);
}

BENCHMARK(BM_StoreRead_PlainInt);
BENCHMARK(BM_StoreRead_PlainString);
BENCHMARK(BM_StoreRead_ObscuredFloat);

// ---------------------------------------------------------------------------------------------
// The main menu starting: the star counts of both modes' levels and the garage's cars

constexpr int kLevelsPerMode = 24;
constexpr int kCars = 10;
constexpr int kColourSlots = 5;

struct MenuKeys {
    std::vector<std::string> stars;             // obscured ints
    std::vector<std::string> carUnlocked;       // obscured ints
    std::vector<std::string> carColour;         // plain strings
    std::vector<std::string> carSlotColour;     // plain strings, kColourSlots per car
    std::vector<std::string> carChosenSlot;     // plain ints
    std::string unlockedCars = "UnlockedCars";  // plain string

    MenuKeys() {
        for (const char* mode : {"ParkingYildiz", "CareerYildiz"}) {
            for (int level = 1; level <= kLevelsPerMode; ++level)
                stars.push_back(mode + std::to_string(level));
        }
        for (int car = 0; car < kCars; ++car) {
            const std::string n = std::to_string(car);
            carUnlocked.push_back("CarAcikKapali" + n);
            carColour.push_back("CarColor_" + n);
            for (int slot = 0; slot < kColourSlots; ++slot)
                carSlotColour.push_back("CarColor_" + n + "_" + std::to_string(slot));
            carChosenSlot.push_back("CarColorSlot_" + n);
        }
    }

    std::size_t reads() const {
        return stars.size() + carUnlocked.size() + carColour.size() + carSlotColour.size() +
               carChosenSlot.size() + 1;
    }

    void save(BenchStore& store) const {
        for (std::size_t i = 0; i < stars.size(); ++i)
            store.obscured().setInt(stars[i], static_cast<std::int32_t>(i % 4));
        for (int car = 0; car < kCars; ++car) {
            const auto c = static_cast<std::size_t>(car);
            store.obscured().setInt(carUnlocked[c], car < 4 ? 1 : 0);
            store.plain().setString(carColour[c], colourValue(car));
            store.plain().setInt(carChosenSlot[c], car % kColourSlots);
        }
        for (std::size_t i = 0; i < carSlotColour.size(); ++i)
            store.plain().setString(carSlotColour[i], colourValue(static_cast<int>(i)));
        store.plain().setString(unlockedCars, "0,1,2,3");
    }
};

// Everything the menu reads, once; the sizes add up so that no read can be dropped.
std::int64_t readMenu(BenchStore& store, const MenuKeys& keys) {
    std::int64_t total = 0;
    for (const std::string& key : keys.stars)
        total += store.obscured().getInt(key);
    for (int car = 0; car < kCars; ++car) {
        const auto c = static_cast<std::size_t>(car);
        total += store.obscured().getInt(keys.carUnlocked[c]);
        total += static_cast<std::int64_t>(store.plain().getString(keys.carColour[c], "").size());
        total += store.plain().getInt(keys.carChosenSlot[c], 0);
    }
    for (const std::string& key : keys.carSlotColour)
        total += static_cast<std::int64_t>(store.plain().getString(key, "").size());
    total += static_cast<std::int64_t>(store.plain().getString(keys.unlockedCars, "").size());
    return total;
}

void BM_StoreMenuStartupReads(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const MenuKeys keys;
    keys.save(store);
    store.reopen();
    if (!store.usable(state)) return;
    const std::int64_t expected = readMenu(store, keys);
    std::int64_t total = 0;
    for (auto _ : state) {
        total = readMenu(store, keys);
        benchmark::DoNotOptimize(total);
    }
    if (total != expected || expected == 0) state.SkipWithError("the menu reads changed");
    state.counters["reads"] = static_cast<double>(keys.reads());
    store.usable(state);
}

// What the reads above rest on: opening the file and loading both tables, with the menu's
// values saved in it (closing included).
void BM_StoreOpenWithMenuData(benchmark::State& state) {
    BenchStore store;
    if (!store.usable(state)) return;
    const MenuKeys keys;
    keys.save(store);
    store.plain().flush();
    if (!store.usable(state)) return;
    for (auto _ : state)
        store.reopen();
    store.usable(state);
}

BENCHMARK(BM_StoreMenuStartupReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreOpenWithMenuData)->Unit(benchmark::kMicrosecond);

}  // namespace
