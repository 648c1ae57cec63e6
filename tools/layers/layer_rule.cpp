/*
 * Reads the table of allowed includes out of a Markdown text and holds the quoted includes of the
 * sources against it. parseLayerTable turns the marked block into a map from folder to allowed
 * folders; checkTree walks that map, loads the sources of each folder and hands them to
 * checkSource, which gives one Break per offending line. A table that cannot be read is thrown as
 * an error, while broken includes are returned as values, so a caller can print them together.
 */
#include "layers/layer_rule.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace clutch::layers {
namespace {

// The names in backticks, each without its trailing slash.
std::vector<std::string> quotedNames(std::string_view cell) {
    std::vector<std::string> out;
    // Going on at end + 1 keeps a closing backtick from opening the next name: "`a/` `b/`" gives a
    // and b. An unpaired backtick ends the scan, and the names before it are kept.
    for (std::size_t at = cell.find('`'); at != std::string_view::npos; at = cell.find('`', at)) {
        const std::size_t end = cell.find('`', at + 1);
        if (end == std::string_view::npos) break;
        std::string name(cell.substr(at + 1, end - at - 1));
        if (!name.empty() && name.back() == '/') name.pop_back();
        out.push_back(name);
        at = end + 1;
    }
    return out;
}

// The text between neighbouring bars, blanks included, as views into `row`, which must outlive
// them. A cell counts once its closing bar is there: "| `a/` | `b/` |" gives two cells, and
// without the last bar just one.
std::vector<std::string_view> cells(std::string_view row) {
    std::vector<std::string_view> out;
    std::size_t at = row.find('|');
    while (at != std::string_view::npos) {
        const std::size_t next = row.find('|', at + 1);
        if (next == std::string_view::npos) break;
        out.push_back(row.substr(at + 1, next - at - 1));
        at = next;
    }
    return out;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string allowedText(const std::string& folder, const std::set<std::string>& allowed) {
    std::string out = folder + "/ may include ";
    if (allowed.empty()) return out + "no other folder";
    bool first = true;
    for (const std::string& a : allowed) {
        out += (first ? "" : " ") + a + "/";
        first = false;
    }
    return out;
}

}  // namespace

std::string Break::text() const {
    return file + ":" + std::to_string(line) + ": includes " + included + "; " + allowed;
}

LayerTable parseLayerTable(std::string_view markdown) {
    const std::size_t begin = markdown.find(kBeginMarker);
    if (begin == std::string_view::npos) throw std::runtime_error("no \"" + std::string(kBeginMarker) + "\" marker");
    const std::size_t end = markdown.find(kEndMarker, begin);
    if (end == std::string_view::npos) throw std::runtime_error("no \"" + std::string(kEndMarker) + "\" marker");
    int line_number = static_cast<int>(std::count(markdown.begin(), markdown.begin() + begin, '\n')) + 1;
    LayerTable table;
    std::string_view body = markdown.substr(begin, end - begin);
    while (!body.empty()) {
        const std::size_t nl = body.find('\n');
        std::string_view line = body.substr(0, nl);
        body = nl == std::string_view::npos ? std::string_view() : body.substr(nl + 1);
        const int number = line_number++;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] != '|') continue;
        const auto row = cells(line);
        // The header and the separator name no folder in backticks.
        if (row.empty() || line.find('`') == std::string_view::npos) continue;
        const auto folder = quotedNames(row[0]);
        if (row.size() < 2 || folder.size() != 1)
            throw std::runtime_error("line " + std::to_string(number) + ": a row is | `folder/` | `allowed/` ... |");
        if (table.count(folder.front()))
            throw std::runtime_error("line " + std::to_string(number) + ": " + folder.front() + "/ has two rows");
        const auto allowed = quotedNames(row[1]);
        table[folder.front()] = std::set<std::string>(allowed.begin(), allowed.end());
    }
    // An empty table would let each source pass, since checkSource reports nothing for a folder
    // without a row.
    if (table.empty()) throw std::runtime_error("the layer table has no rows");
    return table;
}

std::vector<Break> checkSource(const LayerTable& table, const std::string& folder, const std::string& file,
                               std::string_view text) {
    std::vector<Break> out;
    const auto rule = table.find(folder);
    if (rule == table.end()) return out;
    int number = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++number;
        // Blanks may stand before and after the '#', so "  #  include" is found too.
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string_view::npos || line[at] != '#') continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string_view::npos || line.substr(at, 7) != "include") continue;
        const std::size_t open = line.find('"', at);
        if (open == std::string_view::npos) continue;  // <system> headers
        const std::size_t close = line.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        const std::string_view included = line.substr(open + 1, close - open - 1);
        const std::size_t slash = included.find('/');
        if (slash == std::string_view::npos) continue;
        const std::string target(included.substr(0, slash));
        // With folder "core" and a row that allows platform, "platform/a.h" and "core/a.h" pass
        // here, and "ui/a.h" becomes a Break.
        if (target == folder || rule->second.count(target)) continue;
        out.push_back({file, number, std::string(included), allowedText(folder, rule->second)});
    }
    return out;
}

std::vector<Break> checkTree(const LayerTable& table, const std::filesystem::path& root) {
    std::vector<Break> out;
    for (const auto& [folder, allowed] : table) {
        const std::filesystem::path dir = root / folder;
        // A row may name a folder that is not there; it adds no breaks.
        if (!std::filesystem::is_directory(dir)) continue;
        std::vector<std::filesystem::path> files;
        // Looks at the folder's own files and does not go down into subfolders.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
        }
        // The iterator's order is unspecified; sorting keeps the report the same from run to run.
        // The folders already come sorted out of the map.
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            const std::string file = folder + "/" + path.filename().string();
            auto found = checkSource(table, folder, file, readFile(path));
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    return out;
}

}  // namespace clutch::layers
