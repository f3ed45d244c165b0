#pragma once
// Pictures made of alpha alone, for the tests of what a picture shows.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace texfix {

// A w×h RGBA 8888 picture: white, premultiplied, of the alpha `at` gives each texel.
inline std::vector<uint8_t> alphaPicture(int w, int h, const std::function<int(int, int)>& at)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = std::clamp(at(x, y), 0, 255);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = p[3] = uint8_t(a);
        }
    }
    return rgba;
}

// Rays about (cx, cy), out to `radius` and fading there, each a wedge with a soft edge, together
// filling `share` of the turn; nothing between them.
inline std::function<int(int, int)> sunburst(double cx, double cy, double radius, int rays, double share)
{
    return [=](int x, int y) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, r = std::hypot(dx, dy);
        if (r > radius)
            return 0;
        const double period = 2 * 3.14159265358979323846 / rays;
        const double off = std::fabs(std::remainder(std::atan2(dy, dx), period)) * r; // texels from the ray's axis
        const double half = 0.5 * share * period * r;
        return int(std::lround(200 * (1 - r / radius) * std::clamp(half + 1 - off, 0.0, 1.0))) + (off < half ? 1 : 0);
    };
}

} // namespace texfix
