/*
 * Checks a store of values by name: reading a name that was not set gives the caller's fallback,
 * setting a name twice keeps the later value, and clearing brings the fallbacks back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/NamedValues.h"

namespace curbside {
namespace {

TEST(NamedValuesTest, UnsetNamesGiveTheFallback) {
    NamedValues<float> controls;
    EXPECT_EQ(controls.get("gas", 0.0f), 0.0f);
    // A second fallback for the same name shows that get() does not store the first: had 0 been
    // kept, this would read 0 instead of -1.5.
    EXPECT_EQ(controls.get("gas", -1.5f), -1.5f);
    EXPECT_FALSE(controls.contains("gas"));
}

TEST(NamedValuesTest, TheLastSetWinsAndNamesStayApart) {
    NamedValues<float> controls;
    controls.set("gas", 0.25f);
    controls.set("brake", 1.0f);
    controls.set("gas", 0.75f);
    EXPECT_EQ(controls.get("gas", 0.0f), 0.75f);
    EXPECT_EQ(controls.get("brake", 0.0f), 1.0f);
    EXPECT_TRUE(controls.contains("brake"));
    // Names are compared whole: a prefix is another name.
    EXPECT_FALSE(controls.contains("ga"));
    controls.clear();
    EXPECT_FALSE(controls.contains("gas"));
    EXPECT_EQ(controls.get("gas", 2.0f), 2.0f);
}

TEST(NamedValuesTest, KeepsItsOwnCopyOfTheName) {
    NamedValues<std::string> values;
    {
        std::string name = "Horizontal";
        values.set(name, "left");
        name = "Vertical__";  // the caller's buffer is reused; the stored name must not follow
    }
    EXPECT_EQ(values.get("Horizontal", ""), "left");
    EXPECT_FALSE(values.contains("Vertical__"));
}

}  // namespace
}  // namespace curbside
