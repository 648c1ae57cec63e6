// The layer rule's reader and checker on small fixtures; the real tree is
// checked by the build itself and by the LayerRuleHolds test.
#include <gtest/gtest.h>

#include <stdexcept>

#include "layers/layer_rule.h"

namespace clutch::layers {
namespace {

// Parses one short document into a layer table and runs single include lines against it, so the
// reader and the checker are tested on the same rule. The document surrounds the table with
// decoys: a backticked folder before the start marker and a well-formed row after the end marker.
// Other tests feed malformed tables and compare the whole error text, or check how a break is
// reported.
const char* const kDoc = R"(# Architecture
Some text with `core/` in it, outside the table.

<!-- layer rule -->
| Folder | May include |
|---|---|
| `platform/` | (no game folder) |
| `core/` | `platform/` |
| `team/` | `platform/` `core/` |
<!-- end of the layer rule -->

| `ui/` | `team/` |
)";

TEST(LayerRule, TheTableBetweenTheMarkersIsTheRule) {
    const LayerTable table = parseLayerTable(kDoc);
    // The words "(no game folder)" give platform an empty list rather than an entry. The ui row is
    // absent because it follows the end marker.
    EXPECT_EQ(table, (LayerTable{{"platform", {}}, {"core", {"platform"}}, {"team", {"platform", "core"}}}));
}

TEST(LayerRule, ATableItCannotReadIsAnErrorNamingTheLine) {
    const struct {
        const char* doc;
        const char* message;
    } cases[] = {
        {"no table", "no \"<!-- layer rule -->\" marker"},
        {"<!-- layer rule -->\n| `a/` | |\n", "no \"<!-- end of the layer rule -->\" marker"},
        {"<!-- layer rule -->\n| `a/` `b/` | `c/` |\n<!-- end of the layer rule -->",
         "line 2: a row is | `folder/` | `allowed/` ... |"},
        {"<!-- layer rule -->\n| `a/` | |\n| `a/` | `b/` |\n<!-- end of the layer rule -->", "line 3: a/ has two rows"},
        {"<!-- layer rule -->\n<!-- end of the layer rule -->", "the layer table has no rows"},
    };
    for (const auto& c : cases) {
        try {
            parseLayerTable(c.doc);
            // Reached only when the parser accepts the bad table; without it a missing exception
            // would pass unnoticed.
            ADD_FAILURE() << c.doc;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.doc;
        }
    }
}

TEST(LayerRule, OnlyAnIncludeOfAFolderNotInTheRowBreaksIt) {
    const LayerTable table = parseLayerTable(kDoc);
    // A folder may include itself without its row saying so. Being absent from the table frees a
    // folder as the includer only: scene is not checked, yet core including ui still breaks the
    // rule.
    const struct {
        const char* folder;
        const char* line;
        bool breaks;
    } cases[] = {
        {"core", "#include \"platform/scene.h\"", false},
        {"core", "#include \"core/save_keys.h\"", false},
        {"core", "#include <fmt/format.h>", false},
        {"core", "#include \"local.h\"", false},
        {"core", "// #include \"team/team.h\" in a comment", false},
        {"core", "#include \"team/team.h\"", true},
        {"core", "  #  include \"ui/popups_control.h\"  // indented", true},
        {"platform", "#include \"core/save_keys.h\"", true},
        {"team", "#include \"core/game_manager.h\"", false},
        {"scene", "#include \"team/team.h\"", false},  // not in the table: not checked
    };
    for (const auto& c : cases) {
        const auto found = checkSource(table, c.folder, std::string(c.folder) + "/x.cpp", c.line);
        EXPECT_EQ(found.size(), c.breaks ? 1u : 0u) << c.folder << ": " << c.line;
    }
}

TEST(LayerRule, ABreakNamesTheFileTheLineAndWhatTheFolderMayInclude) {
    const LayerTable table = parseLayerTable(kDoc);
    const auto found = checkSource(table, "core", "core/game_manager.cpp",
                                   "#include \"core/game_manager.h\"\n\n#include \"team/team.h\"\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].text(), "core/game_manager.cpp:3: includes team/team.h; core/ may include platform/");
    const auto from_platform = checkSource(table, "platform", "platform/scene.cpp", "#include \"core/x.h\"");
    ASSERT_EQ(from_platform.size(), 1u);
    EXPECT_EQ(from_platform[0].allowed, "platform/ may include no other folder");
}

}  // namespace
}  // namespace clutch::layers
