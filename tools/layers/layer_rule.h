#pragma once
// The layer rule as docs/ARCHITECTURE.md draws it: floors, each with one or
// more folders side by side. A folder's sources include their own folder
// and the folders of the floors under theirs, nothing beside them and
// nothing above. The rule is read from the table between the two markers
// of that file, so the picture and the check are one list.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace clutch::layers {

inline constexpr std::string_view kBeginMarker = "<!-- layer rule -->";
inline constexpr std::string_view kEndMarker = "<!-- end of the layer rule -->";

// The floors from the ground up, each with its folders in the table's order.
struct LayerTable {
    std::vector<std::vector<std::string>> floors;

    // 1 for the ground; 0 for a folder no floor holds.
    int floorOf(const std::string& folder) const;
    // "platform/ core/ ...": the folders of the floors under `folder`'s.
    std::string below(const std::string& folder) const;
    bool operator==(const LayerTable& other) const { return floors == other.floors; }
};

// The table between the markers: rows of "| 5 | `a/` `b/` | why |", a
// floor's number, its folders and why they stand there. Throws
// std::runtime_error naming the line of a row it cannot read (or a folder
// placed twice, a floor numbered twice, a gap in the numbers), or the
// missing marker.
LayerTable parseLayerTable(std::string_view markdown);

// An include that breaks the rule, or a folder the rule does not place.
struct Break {
    std::string file;  // from the root: "core/game_manager.cpp"; a folder: "scene/"
    int line = 0;      // 0 for a folder
    std::string included;  // "ui/popups_control.h"
    std::string why;       // "beside tournaments/ on floor 5 ..."
    std::string allowed;   // "core/ may include platform/"
    std::string text() const;
};

// The breaks in one source of `folder` (a top folder of the root). A quoted
// include names its folder first ("ui/popups_control.h"); one without a
// folder is the source's own.
std::vector<Break> checkSource(const LayerTable& table, const std::string& folder, const std::string& file,
                               std::string_view text);

// Every .h and .cpp under the folders the table places, nested folders too
// (income/rules/ is income/'s), and each of `game_folders` (what the build
// compiles) that no floor holds.
std::vector<Break> checkTree(const LayerTable& table, const std::filesystem::path& root,
                             const std::vector<std::string>& game_folders = {});

}  // namespace clutch::layers
