#pragma once
// The map the map checks' tests start from: one layer of 320×480 with the creature and a candy,
// then the objects given, each on its own line from line 6 on (so a warning's line is known).
#include <string>
#include <vector>

inline std::string oneLayerMap(const std::vector<std::string>& objects)
{
    std::string xml = "<level>\n<layer>\n<map width=\"320\" height=\"480\"/>\n"
                      "<target targetType=\"basic\" x=\"160\" y=\"400\"/>\n"
                      "<candy candyNumber=\"first\" x=\"160\" y=\"100\"/>\n";
    for (const std::string& o : objects)
        xml += o + "\n";
    return xml + "</layer>\n</level>\n";
}
