/*
 * Reads a table of folders by floor out of a Markdown text and reports each quoted include that
 * does not point to the same folder or to a floor below. parseLayerTable turns the rows between
 * two markers into a LayerTable and throws on a malformed table, so the checks run on floors
 * numbered from 1 without a gap. checkTree walks the placed folders and hands each source text to
 * checkSource, which judges its includes line by line. Broken rules are not thrown but gathered as
 * Break values, whose text() makes the printable message.
 */
#include "layers/layer_rule.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace clutch::layers {
namespace {

// The names in backticks, each without its trailing slash.
std::vector<std::string> quotedNames(std::string_view cell) {
    std::vector<std::string> out;
    for (std::size_t at = cell.find('`'); at != std::string_view::npos; at = cell.find('`', at)) {
        const std::size_t end = cell.find('`', at + 1);
        // A backtick without a partner ends the search; the names found before it are kept.
        if (end == std::string_view::npos) break;
        std::string name(cell.substr(at + 1, end - at - 1));
        // "`scene/`" gives "scene", the form floorOf compares; a lone "`/`" is left empty and
        // dropped.
        if (!name.empty() && name.back() == '/') name.pop_back();
        if (!name.empty()) out.push_back(name);
        // Steps past the closing backtick, which would otherwise be taken as the opening one of
        // the next name.
        at = end + 1;
    }
    return out;
}

// The pieces between neighbouring bars, blanks kept: "| 1 | `a/` |" gives " 1 " and " `a/` ". Text
// before the first bar or after the last is dropped. The views point into `row`, so they are valid
// only as long as its text.
std::vector<std::string_view> cells(std::string_view row) {
    std::vector<std::string_view> out;
    std::size_t at = row.find('|');
    while (at != std::string_view::npos) {
        const std::size_t next = row.find('|', at + 1);
        if (next == std::string_view::npos) break;
        out.push_back(row.substr(at + 1, next - at - 1));
        // The bar that closes one cell also opens the next, so the search goes on from it and not
        // past it.
        at = next;
    }
    return out;
}

// A floor's number: digits alone, blanks around them; 0 when it is none.
int floorNumber(std::string_view cell) {
    const std::size_t first = cell.find_first_not_of(" \t");
    const std::size_t last = cell.find_last_not_of(" \t");
    // At most four characters pass, so the number stays within 9999 and cannot overflow an int.
    if (first == std::string_view::npos || last - first > 3) return 0;
    int n = 0;
    for (const char c : cell.substr(first, last - first + 1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string allowedText(const LayerTable& table, const std::string& folder) {
    const std::string under = table.below(folder);
    return folder + "/ may include " + (under.empty() ? "no other folder" : under);
}

// Why an include of `target` from `folder` breaks the rule; empty when it does not.
std::string breakOf(const LayerTable& table, const std::string& folder, const std::string& target) {
    // `folder` must have a floor of its own; checkSource returns early for one that has none.
    if (target == folder) return {};
    const int from = table.floorOf(folder);
    const int to = table.floorOf(target);
    // Must come before the comparison: an unplaced target has floor 0, which would otherwise count
    // as below every floor.
    if (to == 0) return "a folder no floor holds";
    if (to < from) return {};
    if (to == from)
        return "beside " + folder + "/ on floor " + std::to_string(from) + " (a call sideways goes through a hook)";
    return "on floor " + std::to_string(to) + ", above " + folder + "/ on floor " + std::to_string(from);
}

}  // namespace

// Floors count from 1 while the vector counts from 0, hence the added one; 0 is left to mean that
// no floor holds the folder.
int LayerTable::floorOf(const std::string& folder) const {
    for (std::size_t f = 0; f < floors.size(); ++f)
        if (std::find(floors[f].begin(), floors[f].end(), folder) != floors[f].end()) return static_cast<int>(f) + 1;
    return 0;
}

std::string LayerTable::below(const std::string& folder) const {
    const int floor = floorOf(folder);
    std::string out;
    // For floor 3 this visits indexes 0 and 1, which are floors 1 and 2. For the ground floor or
    // an unplaced folder it does not run, and the result is empty.
    for (int f = 0; f + 1 < floor; ++f)
        for (const std::string& name : floors[static_cast<std::size_t>(f)]) out += (out.empty() ? "" : " ") + name + "/";
    return out;
}

std::string Break::text() const {
    if (line == 0) return file + ": " + why;
    return file + ":" + std::to_string(line) + ": includes " + included + ", " + why + "; " + allowed;
}

LayerTable parseLayerTable(std::string_view markdown) {
    const std::size_t begin = markdown.find(kBeginMarker);
    if (begin == std::string_view::npos) throw std::runtime_error("no \"" + std::string(kBeginMarker) + "\" marker");
    const std::size_t end = markdown.find(kEndMarker, begin);
    if (end == std::string_view::npos) throw std::runtime_error("no \"" + std::string(kEndMarker) + "\" marker");
    // Counts from the top of the whole document, so that the line in an error message is the one
    // an editor shows.
    int line_number = static_cast<int>(std::count(markdown.begin(), markdown.begin() + begin, '\n')) + 1;
    // Keyed by number, so the rows may stand in any order in the document and still come out from
    // the ground up.
    std::map<int, std::vector<std::string>> floors;
    std::set<std::string> placed;
    std::string_view body = markdown.substr(begin, end - begin);
    while (!body.empty()) {
        const std::size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        body = nl == std::string_view::npos ? std::string_view() : body.substr(nl + 1);
        const std::string where = "line " + std::to_string(line_number++) + ": ";
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] != '|') continue;
        // A backtick in any cell makes the line a floor row, which must then have a valid number
        // and at least one folder.
        const auto row = cells(line);
        // The header and the separator name no folder in backticks.
        if (row.empty() || line.find('`') == std::string_view::npos) continue;
        const int floor = floorNumber(row[0]);
        const auto folders = row.size() < 2 ? std::vector<std::string>() : quotedNames(row[1]);
        if (floor == 0 || folders.empty()) throw std::runtime_error(where + "a row is | floor | `folder/` ... | why |");
        if (floors.count(floor)) throw std::runtime_error(where + "floor " + std::to_string(floor) + " has two rows");
        for (const std::string& folder : folders)
            if (!placed.insert(folder).second) throw std::runtime_error(where + folder + "/ stands on two floors");
        floors[floor] = folders;
    }
    if (floors.empty()) throw std::runtime_error("the layer table has no rows");
    LayerTable table;
    for (const auto& [number, folders] : floors) {
        // The keys come in rising order, so the first gap shows here: with rows 1, 2 and 4, two
        // floors are stored when 4 arrives, and the error names floor 3.
        if (number != static_cast<int>(table.floors.size()) + 1)
            throw std::runtime_error("no floor " + std::to_string(table.floors.size() + 1) +
                                     ": the floors are numbered from 1, the ground, up");
        table.floors.push_back(folders);
    }
    return table;
}

// Goes by the text of each line alone, without preprocessing, so an include inside an #if counts
// whichever way the condition falls. A folder without a floor yields no breaks.
std::vector<Break> checkSource(const LayerTable& table, const std::string& folder, const std::string& file,
                               std::string_view text) {
    std::vector<Break> out;
    if (table.floorOf(folder) == 0) return out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++number;
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string_view::npos || line[at] != '#') continue;
        // Blanks may stand between the # and the word, as in "#  include".
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string_view::npos || line.substr(at, 7) != "include") continue;
        const std::size_t open = line.find('"', at);
        if (open == std::string_view::npos) continue;  // <system> headers
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        const std::string_view included = line.substr(open + 1, close - open - 1);
        const std::size_t slash = included.find('/');
        // A bare file name such as "local.h" names no folder, so the rule does not apply to it.
        if (slash == std::string_view::npos) continue;
        // Only the first part of the path counts: "a/b/c.h" is judged as an include of folder a.
        const std::string why = breakOf(table, folder, std::string(included.substr(0, slash)));
        if (why.empty()) continue;
        out.push_back({file, number, std::string(included), why, allowedText(table, folder)});
    }
    return out;
}

std::vector<Break> checkTree(const LayerTable& table, const std::filesystem::path& root,
                             const std::vector<std::string>& game_folders) {
    namespace fs = std::filesystem;
    std::vector<Break> out;
    for (const std::string& folder : game_folders)
        if (table.floorOf(folder) == 0) out.push_back({folder + "/", 0, {}, "a game folder no floor holds", {}});
    for (std::size_t f = 0; f < table.floors.size(); ++f) {
        for (const std::string& folder : table.floors[f]) {
            const fs::path dir = root / folder;
            if (!fs::is_directory(dir)) {
                out.push_back({folder + "/", 0, {}, "on floor " + std::to_string(f + 1) + " but not in the tree", {}});
                // Iterating over a missing directory would throw, so the folder is reported and
                // the walk moves on to the next.
                continue;
            }
            std::vector<fs::path> files;
            for (const auto& entry : fs::recursive_directory_iterator(dir)) {
                const auto ext = entry.path().extension();
                if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
            }
            // Directory iteration has no specified order; sorting keeps the breaks within a folder
            // in the same order from run to run.
            std::sort(files.begin(), files.end());
            for (const auto& path : files) {
                const std::string file = fs::relative(path, root).generic_string();
                // Files in subfolders are judged by the placed folder they lie under, not by their
                // own subfolder.
                auto found = checkSource(table, folder, file, readFile(path));
                out.insert(out.end(), found.begin(), found.end());
            }
        }
    }
    return out;
}

}  // namespace clutch::layers
