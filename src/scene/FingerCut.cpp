#include "scene/FingerCut.h"

#include <algorithm>
#include <cmath>

#include "graphics/Drawing.h"

namespace {

constexpr float RIBBON_END = 1.0f;
// How much the half-width grows over the whole trail.
constexpr float RIBBON_GROWTH = 6.0f;

// Unit normal of the step from a to b; false for a step of no length.
bool stepNormal(Vector a, Vector b, Vector& normal)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    normal = Vector{static_cast<float>(-dy / length), static_cast<float>(dx / length)};
    return true;
}

} // namespace

void cutRibbon(const std::vector<Vector>& points, std::vector<Vector>& vertices)
{
    vertices.clear();
    const int n = static_cast<int>(points.size()) - 1;
    if (n < 1)
        return;

    // 2n samples of the curve from the oldest point; the last stops short of the finger.
    const int count = 2 * n;
    std::vector<Vector> samples(static_cast<size_t>(count));
    float u = 0;
    for (int j = 0; j < count; j++) {
        samples[static_cast<size_t>(j)] = calcPathBezier(points.data(), n + 1, u);
        u = std::min(1.0f, u + 1.0f / static_cast<float>(count));
    }

    // One normal a step. A step of no length (the unit vector of a zero step is 0/0) takes the
    // previous step's, the leading ones the first known; with none the trail has no direction.
    std::vector<Vector> normals(static_cast<size_t>(count - 1), Vector{0, 0});
    int firstKnown = -1;
    for (int j = 0; j + 1 < count; j++) {
        Vector v;
        if (stepNormal(samples[static_cast<size_t>(j)], samples[static_cast<size_t>(j + 1)], v)) {
            normals[static_cast<size_t>(j)] = v;
            if (firstKnown < 0)
                firstKnown = j;
        } else if (firstKnown >= 0) {
            normals[static_cast<size_t>(j)] = normals[static_cast<size_t>(j - 1)];
        }
    }
    if (firstKnown < 0)
        return;
    for (int j = 0; j < firstKnown; j++)
        normals[static_cast<size_t>(j)] = normals[static_cast<size_t>(firstKnown)];

    std::vector<float> widths(static_cast<size_t>(count));
    widths[0] = RIBBON_END;
    for (int j = 1; j < count - 1; j++)
        widths[static_cast<size_t>(j)] = widths[static_cast<size_t>(j - 1)] + RIBBON_GROWTH / static_cast<float>(count);
    widths[static_cast<size_t>(count - 1)] = RIBBON_END;

    vertices.reserve(static_cast<size_t>(2 * count));
    auto pair = [&vertices](Vector s, Vector v, float h) {
        vertices.push_back(Vector{s.x + h * v.x, s.y + h * v.y});
        vertices.push_back(Vector{s.x - h * v.x, s.y - h * v.y});
    };
    pair(samples[0], normals[0], widths[0]);
    for (int j = 0; j + 1 < count; j++)
        pair(samples[static_cast<size_t>(j + 1)], normals[static_cast<size_t>(j)], widths[static_cast<size_t>(j + 1)]);
}
