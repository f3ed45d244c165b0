/*
 * Builds small pictures from alpha alone, asks fanCover for triangles over a rectangle of each,
 * and judges the answer by geometry instead of comparing it with stored corners. Covers come back
 * as shares of the rectangle, three corners to a triangle; inTexels turns them into texel
 * positions, and checkCover samples points against them through inTriangle and side. checkCover
 * reports its findings as test failures and hands back the covered share, which the first test
 * holds under a limit for each picture. The second test expects an empty cover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/texture/FanCover.h"
#include "graphics/texture/Texture2DPixelFormat.h"
#include "graphics/texture/PictureFixtures.h"

namespace {

using texfix::alphaPicture;
using texfix::sunburst;

// Edges in texels, not indices: texel x spans x to x + 1 with its centre at x + 0.5, so {0, 0,
// 240, 236} takes in columns 0 to 239.
struct Rect {
    float x0, y0, x1, y1;
};

// Twice the signed area of (a, b, p).
double side(double ax, double ay, double bx, double by, double px, double py)
{
    // The sign tells on which side of the line from a to b the point lies, and zero means on it.
    // With a = (0, 0), b = (4, 0) and p = (0, 3) this gives 4 * 3 - 0 * 0 = 12, twice the
    // triangle's area of 6.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Whether (px, py) lies in the triangle; `slack` above zero takes points just outside, below zero
// only points well inside.
bool inTriangle(const Vector* t, double px, double py, double slack)
{
    const double s0 = side(t[0].x, t[0].y, t[1].x, t[1].y, px, py);
    const double s1 = side(t[1].x, t[1].y, t[2].x, t[2].y, px, py);
    const double s2 = side(t[2].x, t[2].y, t[0].x, t[0].y, px, py);
    const double area = std::fabs(side(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y));
    const double e = slack * std::max(area, 1e-12);
    // Either all three signs may agree as positive or all as negative, so the winding of a
    // triangle does not matter. The slack grows with the doubled area, which keeps it in
    // proportion for large and small triangles. The floor of 1e-12 keeps a negative slack below
    // zero for a flat triangle, whose three sides sum to zero, so it holds no point then.
    return (s0 >= -e && s1 >= -e && s2 >= -e) || (s0 <= e && s1 <= e && s2 <= e);
}

// The cover in texel coordinates.
std::vector<Vector> inTexels(const std::vector<Vector>& cover, Rect r)
{
    // A share of 0.5 across a rectangle from 40 to 240 becomes 40 + 0.5 * 200 = 140.
    std::vector<Vector> out;
    for (const Vector& u : cover)
        out.push_back(Vector{r.x0 + u.x * (r.x1 - r.x0), r.y0 + u.y * (r.y1 - r.y0)});
    return out;
}

// Every point where filtering reads a visible texel of the rectangle is covered; no point is
// covered twice; no corner lies inside another triangle's edge (where a turned cover could show
// a seam); nothing reaches out of the rectangle. Returns the covered share of the rectangle.
double checkCover(const std::vector<uint8_t>& rgba, int w, int h, Rect r, const std::vector<Vector>& cover)
{
    EXPECT_EQ(0u, cover.size() % 3);
    for (const Vector& u : cover) {
        EXPECT_TRUE(u.x >= 0 && u.x <= 1 && u.y >= 0 && u.y <= 1) << "(" << u.x << ", " << u.y << ")";
    }
    // The samples below are in texels, so they need this copy; the corner check further down stays
    // with the shares, where shared corners can be compared exactly.
    const std::vector<Vector> t = inTexels(cover, r);
    const size_t triangles = t.size() / 3;
    double area = 0;
    for (size_t k = 0; k < triangles; ++k)
        area += 0.5 * std::fabs(side(t[3 * k].x, t[3 * k].y, t[3 * k + 1].x, t[3 * k + 1].y, t[3 * k + 2].x, t[3 * k + 2].y));
    int uncovered = 0;
    // The texels just outside the rectangle too: filtering at its edge reads them.
    for (int y = std::max(0, int(r.y0) - 1); y < std::min(h, int(r.y1) + 1); ++y) {
        // For a rectangle from 40 to 240 this runs from column 39 through column 240, one texel
        // beyond on both sides, and the clamps keep it inside the picture.
        for (int x = std::max(0, int(r.x0) - 1); x < std::min(w, int(r.x1) + 1); ++x) {
            uint32_t v;
            std::memcpy(&v, &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4], 4);
            // All four bytes are tested as one word, so a texel with any byte set counts as
            // visible, whatever the byte order.
            if (v == 0)
                continue;
            // The texel's centre and points almost a texel away, where filtering still reads it;
            // those outside the rectangle are never drawn.
            for (double dy : {-0.95, 0.0, 0.95}) {
                for (double dx : {-0.95, 0.0, 0.95}) {
                    const double px = x + 0.5 + dx, py = y + 0.5 + dy;
                    // A visible texel outside still demands cover inside: one in row 230, just
                    // below a rectangle ending at 230, has its centre at 230.5, and the offset of
                    // -0.95 puts a point at 229.55, which must be covered.
                    if (px < r.x0 || px > r.x1 || py < r.y0 || py > r.y1)
                        continue;
                    bool in = false;
                    // The small positive slack lets a point on an edge shared by two triangles
                    // count as covered despite rounding.
                    for (size_t k = 0; k < triangles && !in; ++k)
                        in = inTriangle(&t[3 * k], px, py, 1e-9);
                    uncovered += !in;
                }
            }
        }
    }
    EXPECT_EQ(0, uncovered) << "points where visible texels are read, left out";
    int twice = 0;
    // The uneven offsets and steps spread the samples over differing positions within the texels.
    // The negative slack below leaves out points on an edge, since two neighbours sharing it would
    // otherwise both claim them.
    for (double py = r.y0 + 0.137; py < r.y1; py += 0.731) {
        for (double px = r.x0 + 0.291; px < r.x1; px += 0.617) {
            int in = 0;
            for (size_t k = 0; k < triangles; ++k)
                in += inTriangle(&t[3 * k], px, py, -1e-9);
            twice += in > 1;
        }
    }
    EXPECT_EQ(0, twice) << "points covered twice";
    int junctions = 0;
    for (const Vector& v : cover) {
        for (size_t k = 0; k < triangles; ++k) {
            for (int e = 0; e < 3; ++e) {
                const Vector a = cover[3 * k + size_t(e)], b = cover[3 * k + size_t((e + 1) % 3)];
                auto same = [](Vector p, Vector q) { return p.x == q.x && p.y == q.y; };
                // Corners must match exactly to count as shared. One that is off by a rounding
                // error goes on to the test below and can be reported as a junction.
                if (same(v, a) || same(v, b))
                    continue;
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                const double along = ((v.x - a.x) * (b.x - a.x) + (v.y - a.y) * (b.y - a.y)) / (len * len);
                const double off = std::fabs(side(a.x, a.y, b.x, b.y, v.x, v.y)) / len;
                // along runs from 0 at a to 1 at b, and off is the distance from the line, both
                // from shares of the rectangle. For the edge (0, 0) to (1, 0), a corner at (0.5,
                // 0) gives 0.5 and 0 and is counted. An edge of no length has divided by zero
                // above, and len > 0 keeps it out.
                junctions += len > 0 && along > 0 && along < 1 && off < 1e-6;
            }
        }
    }
    EXPECT_EQ(0, junctions) << "corners inside other triangles' edges";
    // The summed areas equal the covered share only if no triangles overlap, which is why overlap
    // is tested first.
    return area / double((r.x1 - r.x0) * (r.y1 - r.y0));
}

TEST(FanCover, CoversWhatShowsOnceWithoutSeams)
{
    struct Case {
        std::string name;
        int w, h;
        std::function<int(int, int)> at;
        Rect rect;
        double most; // of the rectangle's area
    } cases[] = {
        {"sunburst", 240, 236, sunburst(120, 118, 118, 10, 0.55), {0, 0, 240, 236}, 0.65},
        {"sunburst in an atlas, among opaque neighbours, one touching its edge", 320, 300,
         [](int x, int y) {
             // With radius 98 about (140, 130) the rays stay within 42 to 238 and 32 to 228, clear
             // of the rectangle's edges.
             if (x >= 40 && x < 240 && y >= 30 && y < 230)
                 return sunburst(140, 130, 98, 7, 0.4)(x, y);
             const bool touching = y == 230 && x >= 150 && x < 170;
             // The opaque neighbours begin one clear texel away from the rectangle, except for
             // twenty texels of row 230, which lie right against its lower edge.
             return touching || x < 39 || x > 240 || y < 29 || y > 230 ? 255 : 0;
         },
         {40, 30, 240, 230}, 0.6},
        {"off-centre dot", 200, 160,
         [](int x, int y) { return std::hypot(x - 160.0, y - 30.0) < 12 ? 255 : 0; }, {0, 0, 200, 160}, 0.2},
        {"rays at uneven angles", 180, 180,
         [](int x, int y) {
             const double a = std::atan2(y + 0.5 - 90, x + 0.5 - 90), r = std::hypot(y + 0.5 - 90, x + 0.5 - 90);
             // The wedges span 0.3 and 0.5 radians, about 3100 texels of the 32400 in the square,
             // so the limit of 0.3 leaves the cover roughly three times that area.
             return r < 88 && (std::fabs(a - 0.3) < 0.15 || std::fabs(a + 2.0) < 0.25) ? 180 : 0;
         },
         {0, 0, 180, 180}, 0.3},
    };
    for (const Case& c : cases) {
        // checkCover does not know which picture it is given, so this puts the name into its
        // failure messages.
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> rgba = alphaPicture(c.w, c.h, c.at);
        const std::vector<Vector> cover = fanCover(rgba.data(), c.w, c.h, PIXEL_FORMAT_RGBA8888, c.rect.x0,
                                                   c.rect.y0, c.rect.x1, c.rect.y1, 1.0f);
        ASSERT_FALSE(cover.empty());
        EXPECT_LT(checkCover(rgba, c.w, c.h, c.rect, cover), c.most);
    }
}

TEST(FanCover, NoCoverWhereItCannotPayOrTheTexelsAreNotKnown)
{
    const std::vector<uint8_t> full = alphaPicture(64, 64, [](int, int) { return 255; });
    const std::vector<uint8_t> clear = alphaPicture(64, 64, [](int, int) { return 0; });
    // One visible texel leaves the picture neither full nor clear, so the cases using it turn on
    // the format or the rectangle instead.
    const std::vector<uint8_t> dot = alphaPicture(64, 64, [](int x, int y) { return x == 50 && y == 10 ? 255 : 0; });
    struct Case {
        const char* name;
        const std::vector<uint8_t>* rgba;
        int format;
        Rect rect;
    } cases[] = {
        {"a picture filling its square", &full, PIXEL_FORMAT_RGBA8888, {0, 0, 64, 64}},
        {"nothing that shows", &clear, PIXEL_FORMAT_RGBA8888, {0, 0, 64, 64}},
        {"16-bit texels", &dot, PIXEL_FORMAT_RGBA4444, {0, 0, 64, 64}},
        {"an empty rectangle", &dot, PIXEL_FORMAT_RGBA8888, {10, 10, 10, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(fanCover(c.rgba->data(), 64, 64, c.format, c.rect.x0, c.rect.y0, c.rect.x1, c.rect.y1, 0.8f).empty())
            << c.name;
    }
    // The size, format and rectangle are all usable here, which leaves the null pixels as the
    // reason for an empty cover.
    EXPECT_TRUE(fanCover(nullptr, 64, 64, PIXEL_FORMAT_RGBA8888, 0, 0, 64, 64, 0.8f).empty());
}

} // namespace
