#pragma once
// Maps as heavy as the map check lets through, written in code: for the benchmarks that chose the
// limits and for the tests that hold the program to them.
#include <cmath>
#include <string>

#include "scene/MapCheck.h"

namespace testsupport {

// `count` copies of `object`, whose "{x}" and "{y}" stand for its place on a grid over the lower
// half of a 320 × 480 map.
inline std::string crowd(const std::string& object, int count)
{
    std::string objects;
    for (int i = 0; i < count; i++) {
        std::string one = object;
        one.replace(one.find("{x}"), 3, std::to_string(10 + (i * 37) % 300));
        one.replace(one.find("{y}"), 3, std::to_string(250 + (i * 53) % 220));
        objects += one;
    }
    return objects;
}

// A map at every limit of the map check at once: two candies, each held by the most ropes one may
// have, every rope as long as a rope may be and taut (the grabs stand on a circle around their
// candy, far outside the map, so the candies stay where they are and the level goes on), and as
// many copies of `filler` (see crowd) as the elements' limit leaves.
inline std::string mapAtTheLimits(const std::string& filler)
{
    std::string xml = "<level><layer><map width=\"320\" height=\"480\"/>"
                      "<target targetType=\"basic\" x=\"300\" y=\"470\"/>";
    const int length = int(MapCheck::MAX_ROPE_LENGTH);
    const char* const numbers[] = {"first", "second"};
    const int centres[][2] = {{100, 150}, {220, 150}};
    int elements = 2;
    for (int c = 0; c < 2; c++) {
        xml += std::string("<candy candyNumber=\"") + numbers[c] + "\" x=\"" + std::to_string(centres[c][0]) +
               "\" y=\"" + std::to_string(centres[c][1]) + "\"/>";
        elements++;
        for (int i = 0; i < MapCheck::MAX_ROPES_ON_ONE_CANDY; i++) {
            const double angle = 2 * M_PI * (i + 0.5) / MapCheck::MAX_ROPES_ON_ONE_CANDY;
            const int x = int(centres[c][0] + length * std::cos(angle));
            const int y = int(centres[c][1] + length * std::sin(angle));
            xml += "<grab x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" radius=\"-1\" length=\"" +
                   std::to_string(length) + "\" candyNumber=\"" + numbers[c] + "\"/>";
            elements++;
        }
    }
    return xml + crowd(filler, MapCheck::MAX_ELEMENTS - elements) + "</layer></level>";
}

} // namespace testsupport
