#pragma once
// The layer rule as docs/ARCHITECTURE.md draws it: the folders each folder's
// sources may include. The rule is read from the table between the two
// markers of that file, so the drawing and the check are one list.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace clutch::layers {

inline constexpr std::string_view kBeginMarker = "<!-- layer rule -->";
inline constexpr std::string_view kEndMarker = "<!-- end of the layer rule -->";

// Folder -> the other folders it may include (its own it always may).
using LayerTable = std::map<std::string, std::set<std::string>>;

// The table between the markers: rows of "| `folder/` | `a/` `b/` |".
// Throws std::runtime_error naming the line of a row it cannot read, or the
// missing marker.
LayerTable parseLayerTable(std::string_view markdown);

// An include that breaks the rule.
struct Break {
    std::string file;  // from the root: "core/game_manager.cpp"
    int line = 0;
    std::string included;  // "ui/popups_control.h"
    std::string allowed;   // "core/ may include platform/"
    std::string text() const;
};

// The breaks in one source of `folder`. A quoted include names its folder
// first ("ui/popups_control.h"); one without a folder is the folder's own.
std::vector<Break> checkSource(const LayerTable& table, const std::string& folder, const std::string& file,
                               std::string_view text);

// Every .h and .cpp in the folders the table names, under `root`.
std::vector<Break> checkTree(const LayerTable& table, const std::filesystem::path& root);

}  // namespace clutch::layers
