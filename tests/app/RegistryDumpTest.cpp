// `curbside --dump-registry`: the list of classes the scene generators and the documentation
// check read. Run through the real binary, as they do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/Registry.h"
#include "support/EngineFixture.h"

namespace curbside {
namespace {

using nlohmann::json;

// What one run of the binary gave. A status of -1 stands for a run that could not be started or
// did not exit by itself, so it cannot be mistaken for an exit code, which is 0 to 255.
struct Output {
    int status = -1;
    std::string out;
};

Output runBinary(const std::string& arguments) {
    Output r;
    // The shell splits this line: the quotes keep a binary path with spaces in one piece, while
    // the arguments go in as they are, so a caller must quote its own. Stderr is dropped to leave
    // only the dump in the result.
    std::string command = std::string("'") + CURBSIDE_BINARY + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n;
    // Exactly n bytes are appended, since fread does not end the buffer with a zero and the last
    // piece is usually short.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    // pclose waits for the process and returns a wait status, not an exit code, so it has to be
    // unpacked. A process ended by a signal has no exit code and keeps -1.
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

/// The dump, read once for the whole file: class name to its entry.
const std::map<std::string, json>& dumpedClasses() {
    // The initialiser runs the binary on the first call only. A failed run or unreadable JSON
    // leaves the map empty for good, which is why tests that loop over it first assert that it
    // holds something.
    static const std::map<std::string, json> classes = [] {
        std::map<std::string, json> out;
        Output r = runBinary("--dump-registry");
        if (r.status != 0) return out;
        // With the last argument false, a parse error gives a discarded value in place of an
        // exception.
        json doc = json::parse(r.out, nullptr, false);
        if (doc.is_discarded() || !doc.contains("classes")) return out;
        for (const json& c : doc["classes"])
            out[c.at("name").get<std::string>()] = c;
        return out;
    }();
    return classes;
}

/// The engine's own values that scripts read as Engine.NAME.
const std::set<std::string>& dumpedEngineFields() {
    static const std::set<std::string> fields = [] {
        std::set<std::string> out;
        json doc = json::parse(runBinary("--dump-registry").out, nullptr, false);
        if (doc.is_discarded()) return out;
        // A dump without the list counts as having no engine fields. value() returns a copy, which
        // the loop keeps alive until it ends.
        for (const json& name : doc.value("engineFields", json::array()))
            out.insert(name.get<std::string>());
        return out;
    }();
    return fields;
}

// Looks in the class's own list only, not in its bases; reachable() does the climbing. The pointer
// leads into the static map, so it stays good for the rest of the run. Null means that the class
// or the entry is absent.
const json* findEntry(const std::string& cls, const char* list, const std::string& name) {
    auto it = dumpedClasses().find(cls);
    if (it == dumpedClasses().end()) return nullptr;
    for (const json& entry : it->second.at(list))
        if (entry.at("name") == name) return &entry;
    return nullptr;
}

/// A field or operation of `cls` or of one of its bases, as a script or scene reaches it.
bool reachable(std::string cls, const std::string& name) {
    // Climbs one base at a time: for BoxCollider it asks BoxCollider, then Collider, and so on
    // until the name is found, a base is null or a class is not in the dump.
    while (dumpedClasses().count(cls)) {
        if (findEntry(cls, "fields", name) || findEntry(cls, "operations", name)) return true;
        const json& base = dumpedClasses().at(cls).at("base");
        if (base.is_null()) return false;
        cls = base.get<std::string>();
    }
    return false;
}

TEST(RegistryDumpTest, PrintsJsonSortedByNameAndExitsZero) {
    // Runs the binary again because dumpedClasses() is a map: it would sort the names and merge
    // duplicates, hiding both things tested here.
    Output r = runBinary("--dump-registry");
    ASSERT_EQ(r.status, 0);
    json doc = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << r.out.substr(0, 200);
    ASSERT_TRUE(doc.contains("classes"));
    std::vector<std::string> names;
    for (const json& c : doc["classes"])
        names.push_back(c.at("name").get<std::string>());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // is_sorted accepts equal neighbours, so duplicates need their own check: a set drops them and
    // comes out smaller.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(RegistryDumpTest, HoldsEveryRegisteredClassWithItsFieldsAndOperationsInOrder) {
    Registry registry;
    test::registerTestedClasses(registry);
    // Equal sizes, with each registered name found below, also rule out extra classes in the dump.
    ASSERT_EQ(dumpedClasses().size(), registry.classes().size());
    for (const auto& info : registry.classes()) {
        SCOPED_TRACE(info->name);
        auto it = dumpedClasses().find(info->name);
        ASSERT_NE(it, dumpedClasses().end());
        const json& c = it->second;
        // Stops the test on a mismatch, so that the index below stays inside both lists.
        ASSERT_EQ(c.at("fields").size(), info->fields.size());
        for (std::size_t i = 0; i < info->fields.size(); ++i) {
            EXPECT_EQ(c["fields"][i].at("name"), info->fields[i].name);
            EXPECT_EQ(c["fields"][i].at("type"), info->fields[i].type->name);
        }
        ASSERT_EQ(c.at("operations").size(), info->methods.size());
        for (std::size_t i = 0; i < info->methods.size(); ++i)
            EXPECT_EQ(c["operations"][i].at("name"), info->methods[i].name);
        EXPECT_EQ(c.at("startOrder"), info->startOrder);
    }
}

TEST(RegistryDumpTest, EveryBaseIsItselfInTheDumpAndOnlyComponentHasNone) {
    // The loop below would pass without checking anything on an empty dump.
    ASSERT_FALSE(dumpedClasses().empty());
    for (const auto& [name, c] : dumpedClasses()) {
        SCOPED_TRACE(name);
        if (name == "Component") {
            EXPECT_TRUE(c.at("base").is_null());
            continue;
        }
        ASSERT_TRUE(c.at("base").is_string());
        EXPECT_EQ(dumpedClasses().count(c["base"].get<std::string>()), 1u);
    }
    // One known pair, since the loop would also accept a wrong base as long as it is some dumped
    // class.
    EXPECT_EQ(dumpedClasses().at("BoxCollider").at("base"), "Collider");
}

TEST(RegistryDumpTest, KnownFieldsCarryTheirTypeAndKind) {
    struct Case {
        const char* cls;
        const char* field;
        const char* type;
        bool isStatic;
        bool property;
    };
    // Each row names the class that registers the field, as findEntry ignores bases: enabled is
    // listed under Component, not under a class derived from it.
    const Case cases[] = {
        {"MenuController", "carNumber", "int", true, false},
        {"MenuController", "instance", "MenuController", true, false},
        {"MenuController", "cars", "list of GameObject", false, false},
        {"Button", "onClick", "event", false, false},
        {"Component", "enabled", "bool", false, true},
        {"VehicleController", "mass", "float", false, true},
        {"VehicleController", "lastCreated", "VehicleController", true, false},
        {"ButtonMgr", "name", "BTN", false, false},
        {"GameController", "cars", "list of Template", false, false},
        {"Text", "text", "text", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.field);
        const json* f = findEntry(c.cls, "fields", c.field);
        // Ends the whole test, not just this row, because the next lines dereference the pointer.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->at("type"), c.type);
        EXPECT_EQ(f->at("static"), c.isStatic);
        EXPECT_EQ(f->at("property"), c.property);
    }
}

TEST(RegistryDumpTest, KnownOperationsCarryTheirArgument) {
    struct Case {
        const char* cls;
        const char* operation;
        const char* argument;
    };
    const Case cases[] = {
        {"GameController", "PauseMenu", "none"}, {"GameController", "RepairNowButon", "none"},
        {"GameController", "shareGame", "none"}, {"MenuController", "ParkingGit", "int"},
        {"MenuController", "LevelAc", "string"}, {"TouchSteeringWheel", "Drag", "float"},
        {"PanelSwitch", "Toggle", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.operation);
        const json* op = findEntry(c.cls, "operations", c.operation);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->at("argument"), c.argument);
    }
    // An operation must not turn up among the fields as well.
    EXPECT_EQ(findEntry("GameController", "fields", "PauseMenu"), nullptr);
}

/// Every `Class.field` the automation guide names (in code spans and in its indented script
/// examples) is a field or operation the game registers, or one of the engine's own values
/// (`Engine.timeScale`). Placeholders (`Type.field`) and file names (`build.json`) are not
/// class paths.
TEST(RegistryDumpTest, EveryClassFieldTheAutomationGuideNamesExists) {
    ASSERT_FALSE(dumpedClasses().empty());
    std::ifstream in(std::filesystem::path(CURBSIDE_TEST_DIR) / ".." / "docs" / "AUTOMATION.md");
    ASSERT_TRUE(in) << "docs/AUTOMATION.md";
    std::vector<std::string> pieces;
    const std::regex span("`([^`]+)`");
    std::string line;
    while (std::getline(in, line)) {
        // In an indented example each word is a candidate. The line still goes through the span
        // search below, so a path in backticks is looked for there too.
        if (line.rfind("    ", 0) == 0) {
            std::istringstream words(line);
            for (std::string w; words >> w;)
                pieces.push_back(w);
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), span);
             it != std::sregex_iterator(); ++it)
            pieces.push_back((*it)[1]);
    }
    // [TARGET/...]Class.field[i][j]...[.count]
    const std::regex path(
        R"(^(?:\[?[^\s.\[\]]+/\]?)*([A-Za-z_]\w*)\.([A-Za-z_]\w*)(?:\[[^\]]*\])*(?:\.count)?$)");
    const std::set<std::string> notClasses = {"Type"};
    const std::set<std::string> fileExtensions = {"cpp", "h",   "py",  "md",     "json",
                                                  "png", "wav", "txt", "script", "sqlite"};
    int checked = 0;
    for (const std::string& p : pieces) {
        std::smatch m;
        // The whole piece must match, so plain words and numbers drop out.
        // Menu/MenuController.cars[0].count gives the class MenuController and the field cars; the
        // target, index and count are only matched.
        if (!std::regex_match(p, m, path)) continue;
        std::string cls = m[1], field = m[2];
        // build.json has the shape of a class path too, with json as its field, so the second part
        // decides that it is a file.
        if (notClasses.count(cls) || fileExtensions.count(field)) continue;
        ++checked;
        // Engine's values come from a list of their own in the dump, so the class lookup below
        // does not apply.
        if (cls == "Engine") {
            EXPECT_TRUE(dumpedEngineFields().count(field))
                << "docs/AUTOMATION.md names Engine." << field << ", which scripts cannot read";
            continue;
        }
        EXPECT_TRUE(dumpedClasses().count(cls)) << "docs/AUTOMATION.md names class " << cls
                                                << " in " << p << ", which is not registered";
        EXPECT_TRUE(reachable(cls, field)) << "docs/AUTOMATION.md names " << cls << "." << field
                                           << " in " << p << ": no such field or operation";
    }
    // Counts only the paths that got past the filters. If the guide's layout changed and the
    // patterns matched nothing, the loop would pass unnoticed; at least six are required.
    EXPECT_GT(checked, 5) << "the guide's own examples were not found";
}

}  // namespace
}  // namespace curbside
