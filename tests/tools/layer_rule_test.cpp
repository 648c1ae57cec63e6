// The layer rule's reader and checker on small fixtures, and the real
// picture of docs/ARCHITECTURE.md against deliberate breaks; the real tree
// is checked by the build itself and by the LayerRuleHolds test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "layers/layer_rule.h"

namespace clutch::layers {
namespace {

// Exercises the layer rule from text to disk. parseLayerTable turns the marked table of a document
// into floors, checkSource holds one source text against them, and checkTree does it for a folder
// tree. The fixture document feeds most tests, so a change to its floors shifts the expected
// messages below and the folders the tree fixture creates. The last test parses the project's own
// document instead and feeds it includes that must be refused.
const char* const kDoc = R"(# Architecture
Some text with `core/` in it, outside the table.

<!-- layer rule -->
| Floor | Folders | Why |
|---|---|---|
| 3 | `team/` `store/` | side by side, each over `core/` |
| 2 | `core/` | |
| 1 | `platform/` | the engine |
<!-- end of the layer rule -->

| 4 | `ui/` | outside the markers |
)";

TEST(LayerRule, TheTableBetweenTheMarkersIsTheRule) {
    const LayerTable table = parseLayerTable(kDoc);
    // The floors come out ground first although the table lists the highest row first, so floor n
    // sits at index n - 1: platform, floor 1, is at index 0. Within a floor the folders keep the
    // order of their row.
    EXPECT_EQ(table.floors, (std::vector<std::vector<std::string>>{{"platform"}, {"core"}, {"team", "store"}}));
    EXPECT_EQ(table.floorOf("store"), 3);
    // Floor 0 means the folder stands on no floor. The ui row follows the end marker, so it must
    // not count, even though it is a well-formed row.
    EXPECT_EQ(table.floorOf("ui"), 0);
    // Lists the folders of every lower floor, ground first. Its neighbour store is left out
    // because it shares floor 3.
    EXPECT_EQ(table.below("team"), "platform/ core/");
    EXPECT_EQ(table.below("platform"), "");
}

TEST(LayerRule, ATableItCannotReadIsAnErrorNamingTheLine) {
    const struct {
        const char* doc;
        const char* message;
    } cases[] = {
        {"no table", "no \"<!-- layer rule -->\" marker"},
        {"<!-- layer rule -->\n| 1 | `a/` | |\n", "no \"<!-- end of the layer rule -->\" marker"},
        {"<!-- layer rule -->\n| `a/` | `c/` |\n<!-- end of the layer rule -->",
         "line 2: a row is | floor | `folder/` ... | why |"},
        {"<!-- layer rule -->\n| 1 | no folder `` here |\n<!-- end of the layer rule -->",
         "line 2: a row is | floor | `folder/` ... | why |"},
        {"<!-- layer rule -->\n| 1 | `a/` | |\n| 1 | `b/` | |\n<!-- end of the layer rule -->",
         "line 3: floor 1 has two rows"},
        {"<!-- layer rule -->\n| 2 | `a/` | |\n| 1 | `b/` `a/` | |\n<!-- end of the layer rule -->",
         "line 3: a/ stands on two floors"},
        {"<!-- layer rule -->\n| 3 | `a/` | |\n| 1 | `b/` | |\n<!-- end of the layer rule -->",
         "no floor 2: the floors are numbered from 1, the ground, up"},
        {"<!-- layer rule -->\n<!-- end of the layer rule -->", "the layer table has no rows"},
    };
    for (const auto& c : cases) {
        try {
            parseLayerTable(c.doc);
            ADD_FAILURE() << c.doc;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.doc;
        }
    }
}

// What counts is the first folder of a quoted include. Angle brackets, a name without a folder and
// a commented-out include pass, while spaces around the # do not hide a real one. A folder missing
// from the table is refused as a target but is not checked as a source.
TEST(LayerRule, OnlyAnIncludeOfItsOwnFolderOrOfAFloorUnderItPasses) {
    const LayerTable table = parseLayerTable(kDoc);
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
        {"core", "#include \"team/team.h\"", true},                          // up
        {"core", "  #  include \"team/roster.h\"  // indented", true},
        {"core", "#include \"ui/popups_control.h\"", true},                  // a folder no floor holds
        {"core", "#include \"../team/team.h\"", true},
        {"platform", "#include \"core/save_keys.h\"", true},
        {"team", "#include \"core/game_manager.h\"", false},
        {"team", "#include \"platform/scene.h\"", false},
        {"team", "#include \"store/store_upgrades.h\"", true},               // beside
        {"store", "#include \"team/team.h\"", true},
        {"scene", "#include \"team/team.h\"", false},  // not in the table: not checked
    };
    for (const auto& c : cases) {
        // The file name is made up and the source is passed as text, so these cases need nothing
        // on disk.
        const auto found = checkSource(table, c.folder, std::string(c.folder) + "/x.cpp", c.line);
        EXPECT_EQ(found.size(), c.breaks ? 1u : 0u) << c.folder << ": " << c.line;
    }
}

// Pins the whole message for each kind of break: above, beside and on no floor. In the first case
// the blank line counts, so the third line is reported, and the allowed core include before it
// adds no break.
TEST(LayerRule, ABreakNamesTheFileTheLineWhyAndWhatTheFolderMayInclude) {
    const LayerTable table = parseLayerTable(kDoc);
    const struct {
        const char* folder;
        const char* text;
        const char* message;
    } cases[] = {
        {"core", "#include \"core/game_manager.h\"\n\n#include \"team/team.h\"\n",
         "core/x.cpp:3: includes team/team.h, on floor 3, above core/ on floor 2; core/ may include platform/"},
        {"team", "#include \"store/store_upgrades.h\"",
         "team/x.cpp:1: includes store/store_upgrades.h, beside team/ on floor 3 (a call sideways goes through a "
         "hook); team/ may include platform/ core/"},
        {"team", "#include \"ui/popups_control.h\"",
         "team/x.cpp:1: includes ui/popups_control.h, a folder no floor holds; team/ may include platform/ core/"},
        {"platform", "#include \"core/x.h\"",
         "platform/x.cpp:1: includes core/x.h, on floor 2, above platform/ on floor 1; platform/ may include no "
         "other folder"},
    };
    for (const auto& c : cases) {
        const auto found = checkSource(table, c.folder, std::string(c.folder) + "/x.cpp", c.text);
        // Stops the test here on a wrong count, since found[0] on an empty result would be out of
        // range.
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].text(), c.message);
    }
}

// A small tree on disk: the folders of kDoc, with the sources asked for.
class LayerTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture do not share a
        // folder.
        root_ = std::filesystem::temp_directory_path() /
                ("clutch-layers-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, as its sources would add breaks.
        std::filesystem::remove_all(root_);
        for (const char* folder : {"platform", "core", "team", "store"})
            std::filesystem::create_directories(root_ / folder);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // Creates missing parent folders, so a test can add a nested or a new top folder just by
    // writing into it. The stream is a temporary, closed at the end of its statement, so the text
    // is on disk before the tree is checked.
    void write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    // Checks the tree as it stands at the call and returns the messages in the order checkTree
    // gives them.
    std::vector<std::string> texts(const std::vector<std::string>& game_folders = {}) const {
        std::vector<std::string> out;
        for (const Break& b : checkTree(parseLayerTable(kDoc), root_, game_folders)) out.push_back(b.text());
        return out;
    }
    std::filesystem::path root_;
};

// A file two folders down is still judged as team: it may include team and core but not store,
// which is beside it.
TEST_F(LayerTree, ANestedFolderIsPartOfItsTopFolder) {
    write("team/rules/strength.h", "#include \"core/number_text.h\"\n#include \"team/team.h\"\n");
    write("team/rules/deep/odds.cpp", "#include \"team/rules/strength.h\"\n#include \"store/store_rules.h\"\n");
    write("team/rules/notes.txt", "#include \"store/store_rules.h\"\n");  // no source: not read
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "team/rules/deep/odds.cpp:2: includes store/store_rules.h, beside team/ on floor 3 (a "
                           "call sideways goes through a hook); team/ may include platform/ core/"}));
}

TEST_F(LayerTree, EveryGameFolderHasAFloorAndEveryFloorsFolderIsThere) {
    std::filesystem::remove_all(root_ / "store");
    write("tutorial/tutorial.cpp", "#include \"team/team.h\"\n");
    // Tutorial's own include of team brings no message, because a folder without a floor is
    // reported once as a whole.
    EXPECT_EQ(texts({"platform", "core", "team", "tutorial"}),
              (std::vector<std::string>{"tutorial/: a game folder no floor holds",
                                        "store/: on floor 3 but not in the tree"}));
}

// The picture the build checks, read from this tree's docs/ARCHITECTURE.md.
LayerTable realTable() {
    // If the file cannot be opened the text stays empty, and parsing then throws for the missing
    // marker.
    std::ifstream in(std::filesystem::path(CLUTCH_TESTS_DIR) / ".." / "docs" / "ARCHITECTURE.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return parseLayerTable(text.str());
}

TEST(LayerRule, TheRealPictureRefusesADeliberateSidewaysInclude) {
    const LayerTable table = realTable();
    // The game's subsystems stand side by side: what one asks of another is a hook.
    for (const auto& [from, to] : {std::pair{"tournaments", "team"}, std::pair{"team", "store"},
                                   std::pair{"store", "income"}, std::pair{"services", "ui"},
                                   std::pair{"arena", "tutorial"}}) {
        const std::string line = "#include \"" + std::string(to) + "/x.h\"";
        const auto found = checkSource(table, from, std::string(from) + "/x.cpp", line);
        ASSERT_EQ(found.size(), 1u) << from << " -> " << to;
        // Looks for the reason as well as the count, so a target that had dropped out of the table
        // would not pass as a sideways break.
        EXPECT_NE(found[0].why.find("beside " + std::string(from) + "/"), std::string::npos) << found[0].text();
    }
    // Down is the way includes go; up never.
    EXPECT_TRUE(checkSource(table, "arena", "arena/x.cpp", "#include \"tournaments/tournaments.h\"").empty());
    EXPECT_EQ(checkSource(table, "core", "core/x.cpp", "#include \"audio/audio_manager.h\"").size(), 1u);
    EXPECT_EQ(table.floorOf("platform"), 1);
    // Floors are numbered from 1 without gaps, so their count is also the number of the top floor.
    EXPECT_EQ(table.floorOf("scene"), static_cast<int>(table.floors.size()));
}

}  // namespace
}  // namespace clutch::layers
