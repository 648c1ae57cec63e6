// clutch-layers <source root> [game folder ...]: checks every placed
// folder's includes against the layer rule of docs/ARCHITECTURE.md, and
// that each game folder named (what the build compiles) has its floor.
// Prints each break and exits 1; exits 2 when the rule cannot be read.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "layers/layer_rule.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: clutch-layers <source root> [game folder ...]\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path doc = root / "docs" / "ARCHITECTURE.md";
    std::ifstream in(doc, std::ios::binary);
    if (!in) {
        std::cerr << doc.string() << ": cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    clutch::layers::LayerTable table;
    try {
        table = clutch::layers::parseLayerTable(text.str());
    } catch (const std::exception& e) {
        std::cerr << doc.string() << ": " << e.what() << '\n';
        return 2;
    }
    const std::vector<std::string> game_folders(argv + 2, argv + argc);
    const auto breaks = clutch::layers::checkTree(table, root, game_folders);
    for (const auto& b : breaks) std::cerr << b.text() << '\n';
    if (!breaks.empty()) {
        std::cerr << breaks.size() << " break(s) of the layer rule of docs/ARCHITECTURE.md\n";
        return 1;
    }
    return 0;
}
