// Checks the includes of the source tree against the layer table:
//   layer_check ROOT TABLE [--edges]
// prints every include that breaks the layers (and with --edges the folder graph) and exits with 1
// when there is any.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "layer_rules.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: layer_check ROOT TABLE [--edges]\n";
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::cerr << "cannot read " << argv[2] << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const layers::Table table = layers::parseTable(text.str(), errors);
    const layers::Report r = layers::checkTree(argv[1], table);
    if (argc > 3 && std::string(argv[3]) == "--edges")
        for (const auto& [edge, count] : r.edges) std::cout << edge.first << " -> " << edge.second << " " << count << "\n";
    for (const auto& e : errors) std::cout << "table: " << e << "\n";
    for (const auto& p : r.problems) std::cout << p << "\n";
    int between = 0;
    for (const auto& [edge, count] : r.edges) between += count;
    std::cout << r.files << " files, " << r.includes << " includes of the tree, " << r.edges.size()
              << " folder edges (" << between << " includes), " << table.exceptions.size() << " exceptions, "
              << r.problems.size() + errors.size() << " problems\n";
    return r.problems.empty() && errors.empty() ? 0 : 1;
}
