#include "graphics/texture/FanCover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/texture/Texture2DPixelFormat.h"

namespace {

constexpr double kTurn = 6.283185307179586;
// Angles the picture's reach is measured in, to find where slices meet.
constexpr int kSectors = 360;
// Texels of a row taken together.
constexpr int kPiece = 4;
// What a triangle costs the rasteriser beyond its pixels (set-up, and the part-covered blocks
// along its edges), in pixels.
constexpr double kTrianglePixels = 400;
// Points closer than this to a slice's side are taken to lie on it.
constexpr double kOnSide = 0.01;

struct Point {
    double x, y;
};

bool same(Point a, Point b)
{
    return a.x == b.x && a.y == b.y;
}

double cross(Point o, Point a, Point b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double triangleArea(Point a, Point b, Point c)
{
    return 0.5 * std::fabs(cross(a, b, c));
}

// Where the edge from `in` (inside the line) to `out` crosses it. Always measured from the inside
// end, so that the edge two polygons share is cut at the same point for both.
Point crossing(Point in, Point out, int axis, double at)
{
    const double a = axis == 0 ? in.x : in.y, b = axis == 0 ? out.x : out.y;
    const double t = (at - a) / (b - a);
    Point p{in.x + (out.x - in.x) * t, in.y + (out.y - in.y) * t};
    (axis == 0 ? p.x : p.y) = at;
    return p;
}

// The part of a convex polygon on one side of an axis-parallel line (keepBelow: coordinate <= at).
void clipToAxis(std::vector<Point>& poly, int axis, double at, bool keepBelow, std::vector<Point>& scratch)
{
    auto inside = [&](Point p) {
        const double v = axis == 0 ? p.x : p.y;
        return keepBelow ? v <= at : v >= at;
    };
    scratch.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        const bool pin = inside(p), qin = inside(q);
        if (pin)
            scratch.push_back(p);
        if (pin && !qin)
            scratch.push_back(crossing(p, q, axis, at));
        else if (!pin && qin)
            scratch.push_back(crossing(q, p, axis, at));
    }
    poly.swap(scratch);
}

// The part of a convex polygon on the left of the line through `o` along `d` (cross >= 0).
void clipToLeftOf(std::vector<Point>& poly, Point o, Point d, std::vector<Point>& scratch)
{
    auto side = [&](Point p) { return d.x * (p.y - o.y) - d.y * (p.x - o.x); };
    scratch.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        const double sp = side(p), sq = side(q);
        if (sp >= 0)
            scratch.push_back(p);
        if ((sp >= 0) != (sq >= 0)) {
            const double t = sp / (sp - sq);
            scratch.push_back(Point{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
        }
    }
    poly.swap(scratch);
}

// The convex hull of `points`, anticlockwise (y down: clockwise on the screen), without points on
// its edges' insides.
void hull(std::vector<Point>& points, std::vector<Point>& out)
{
    std::sort(points.begin(), points.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(), same), points.end());
    out.clear();
    if (points.size() < 3)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = out.size();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point p = pass == 0 ? points[i] : points[points.size() - 1 - i];
            while (out.size() >= base + 2 && cross(out[out.size() - 2], out.back(), p) <= 0)
                out.pop_back();
            out.push_back(p);
        }
        out.pop_back(); // the first point of the other half
    }
}

// Where the lines through a along u and through b along v meet; false when they do not ahead of
// both points.
bool meetAhead(Point a, Point u, Point b, Point v, Point& at)
{
    const double den = u.x * v.y - u.y * v.x;
    if (std::fabs(den) < 1e-12)
        return false;
    const double s = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / den;
    const double t = ((b.x - a.x) * u.y - (b.y - a.y) * u.x) / den;
    if (!(s > 0) || !(t > 0))
        return false;
    at = Point{a.x + s * u.x, a.y + s * u.y};
    return true;
}

// Fewer corners for a convex polygon: an edge between two free corners goes, its neighbours
// lengthened to meet, while that adds less than a triangle costs and the meeting point stays
// inside `keep` (which says whether a point may be covered).
template <class Keep> void simplify(std::vector<Point>& poly, const std::vector<bool>& fixed0, Keep keep)
{
    std::vector<bool> fixed = fixed0;
    for (;;) {
        const size_t n = poly.size();
        if (n < 5)
            return;
        double cheapest = kTrianglePixels;
        size_t which = n;
        Point where{};
        for (size_t j = 0; j < n; ++j) {
            const size_t k = (j + 1) % n, before = (j + n - 1) % n, after = (k + 1) % n;
            if (fixed[j] || fixed[k])
                continue;
            const Point a = poly[before], b = poly[j], c = poly[k], d = poly[after];
            Point x;
            if (!meetAhead(b, Point{b.x - a.x, b.y - a.y}, c, Point{c.x - d.x, c.y - d.y}, x) || !keep(x))
                continue;
            const double added = triangleArea(b, x, c);
            if (added < cheapest) {
                cheapest = added;
                which = j;
                where = x;
            }
        }
        if (which == n)
            return;
        const size_t k = (which + 1) % n;
        poly[which] = where;
        poly.erase(poly.begin() + long(k));
        fixed.erase(fixed.begin() + long(k));
    }
}

// Triangles of a convex polygon whose inner edges are as short as can be: the rasteriser shades
// the blocks along an inner edge once for each side.
void triangulate(const std::vector<Point>& poly, std::vector<Point>& out)
{
    out.clear();
    const size_t m = poly.size();
    if (m < 3)
        return;
    auto length = [&](size_t a, size_t b) {
        return b == a + 1 || (a == 0 && b == m - 1) ? 0.0 : std::hypot(poly[a].x - poly[b].x, poly[a].y - poly[b].y);
    };
    std::vector<double> best(m * m, 0.0);
    std::vector<size_t> apex(m * m, 0);
    for (size_t gap = 2; gap < m; ++gap) {
        for (size_t i = 0; i + gap < m; ++i) {
            const size_t j = i + gap;
            double least = -1;
            for (size_t k = i + 1; k < j; ++k) {
                const double c = best[i * m + k] + best[k * m + j] + length(i, k) + length(k, j);
                if (least < 0 || c < least) {
                    least = c;
                    apex[i * m + j] = k;
                }
            }
            best[i * m + j] = least;
        }
    }
    std::vector<std::pair<size_t, size_t>> todo{{0, m - 1}};
    while (!todo.empty()) {
        const auto [i, j] = todo.back();
        todo.pop_back();
        if (j < i + 2)
            continue;
        const size_t k = apex[i * m + j];
        out.insert(out.end(), {poly[i], poly[k], poly[j]});
        todo.emplace_back(i, k);
        todo.emplace_back(k, j);
    }
}

} // namespace

std::vector<Vector> fanCover(const unsigned char* pixels, int width, int height, int format, float x0, float y0,
                             float x1, float y1, float worthBelow)
{
    std::vector<Vector> out;
    if (!pixels || format != PIXEL_FORMAT_RGBA8888 || width <= 0 || height <= 0 || !(x1 > x0) || !(y1 > y0))
        return out;
    const Point centre{0.5 * (double(x0) + double(x1)), 0.5 * (double(y0) + double(y1))};
    const double step = kTurn / kSectors;

    // Where filtering reads texels that show: rectangles about runs of them, relative to the centre.
    struct Box {
        double x0, y0, x1, y1;
        int first = 0, count = kSectors; // the sectors it spans, from `first` on
    };
    auto placed = [&](Box b) {
        if (!(b.x0 <= 0 && b.x1 >= 0 && b.y0 <= 0 && b.y1 >= 0)) {
            // The centre is outside: the corners span less than half a turn about it.
            const double mid = std::atan2(0.5 * (b.y0 + b.y1), 0.5 * (b.x0 + b.x1));
            double lo = 0, hi = 0;
            for (double x : {b.x0, b.x1}) {
                for (double y : {b.y0, b.y1}) {
                    const double d = std::remainder(std::atan2(y, x) - mid, kTurn);
                    lo = std::min(lo, d);
                    hi = std::max(hi, d);
                }
            }
            const int first = int(std::floor((mid + lo) / step));
            b.first = ((first % kSectors) + kSectors) % kSectors;
            b.count = int(std::floor((mid + hi) / step)) - first + 1;
        }
        return b;
    };
    // How far out each angle has texels that show, from pieces of runs short enough to span few
    // angles, none across the centre's column.
    std::vector<double> reach(static_cast<size_t>(kSectors), 0.0);
    auto reachOut = [&](double bx0, double by0, double bx1, double by1) {
        const Box b = placed(Box{bx0, by0, bx1, by1});
        const double far = std::hypot(std::max(-b.x0, b.x1), std::max(-b.y0, b.y1));
        for (int k = 0; k < b.count; ++k) {
            double& r = reach[size_t((b.first + k) % kSectors)];
            r = std::max(r, far);
        }
    };
    std::vector<Box> runs;
    // Filtering at the rectangle's edge reads the texels just outside it too.
    const int i0 = std::clamp(int(std::floor(x0)) - 1, 0, width), i1 = std::clamp(int(std::ceil(x1)) + 1, 0, width);
    const int j0 = std::clamp(int(std::floor(y0)) - 1, 0, height), j1 = std::clamp(int(std::ceil(y1)) + 1, 0, height);
    const int split = int(std::ceil(centre.x));
    for (int j = j0; j < j1; ++j) {
        const unsigned char* row = pixels + size_t(j) * size_t(width) * 4;
        int i = i0;
        while (i < i1) {
            uint32_t v;
            std::memcpy(&v, row + size_t(i) * 4, sizeof v);
            if (v == 0) {
                ++i;
                continue;
            }
            const int from = i;
            for (; i < i1; ++i) {
                std::memcpy(&v, row + size_t(i) * 4, sizeof v);
                if (v == 0)
                    break;
            }
            // Filtering reads a texel from points within one texel of its centre; half a texel
            // more for the rasteriser's rounding.
            const double top = j - 1 - centre.y, bottom = j + 2 - centre.y;
            runs.push_back(placed(Box{from - 1 - centre.x, top, i + 1 - centre.x, bottom}));
            for (int a = from; a < i;) {
                const int b = std::min({i, a + kPiece, a < split ? split : i});
                reachOut(a - 1 - centre.x, top, b + 1 - centre.x, bottom);
                a = b;
            }
        }
    }
    if (runs.empty())
        return out;

    // Slices meet along the rays that reach least: at most a quarter turn each, and where the
    // picture has gaps (between a sunburst's rays), in each gap's deepest place.
    std::vector<double> along(static_cast<size_t>(kSectors));
    double most = 0;
    for (int k = 0; k < kSectors; ++k) {
        along[size_t(k)] = std::max(reach[size_t((k + kSectors - 1) % kSectors)], reach[size_t(k)]);
        most = std::max(most, along[size_t(k)]);
    }
    std::vector<int> order(static_cast<size_t>(kSectors));
    for (int k = 0; k < kSectors; ++k)
        order[size_t(k)] = k;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return along[size_t(a)] < along[size_t(b)]; });
    constexpr int kApart = kSectors / 36, kWidest = kSectors / 4;
    std::vector<int> sides;
    for (int k : order) {
        if (along[size_t(k)] > 0.6 * most)
            break;
        bool near = false;
        for (int s : sides)
            near = near || std::abs(std::remainder(double(k - s), double(kSectors))) < kApart;
        if (!near)
            sides.push_back(k);
    }
    if (sides.empty())
        sides.push_back(0);
    std::sort(sides.begin(), sides.end());
    std::vector<int> all;
    for (size_t i = 0; i < sides.size(); ++i) {
        const int a = sides[i];
        const int span = sides.size() == 1 ? kSectors : (sides[(i + 1) % sides.size()] - a + kSectors) % kSectors;
        const int parts = (span + kWidest - 1) / kWidest;
        for (int p = 0; p < parts; ++p)
            all.push_back((a + span * p / parts) % kSectors);
    }
    std::sort(all.begin(), all.end());
    sides.swap(all);
    const size_t n = sides.size();
    auto direction = [&](int k) { return Point{std::cos(k * step), std::sin(k * step)}; };

    // Each slice's texels that show, clipped to it: points inside it, and how far along each of its
    // sides they touch.
    std::vector<std::vector<Point>> inside(n);
    std::vector<double> startReach(n, 0.0), endReach(n, 0.0);
    const Point origin{0, 0};
    std::vector<Point> poly, scratch;
    for (size_t i = 0; i < n; ++i) {
        const Point d0 = direction(sides[i]), d1 = direction(sides[(i + 1) % n]);
        const Point back{-d1.x, -d1.y};
        const int from = sides[i], span = (sides[(i + 1) % n] - from + kSectors) % kSectors;
        for (const Box& b : runs) {
            // Only runs whose sectors, and one more each side, meet the slice's can reach into it.
            auto within = [](int a, int start, int length) { return ((a - start) % kSectors + kSectors) % kSectors < length; };
            if (!within(b.first - 1, from, span) && !within(from, b.first - 1, b.count + 2))
                continue;
            poly.assign({{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}});
            clipToLeftOf(poly, origin, d0, scratch);
            if (poly.empty())
                continue;
            clipToLeftOf(poly, origin, back, scratch);
            for (const Point& p : poly) {
                const double s0 = d0.x * p.y - d0.y * p.x, s1 = p.x * d1.y - p.y * d1.x;
                if (s0 <= kOnSide)
                    startReach[i] = std::max(startReach[i], d0.x * p.x + d0.y * p.y);
                else if (s1 <= kOnSide)
                    endReach[i] = std::max(endReach[i], d1.x * p.x + d1.y * p.y);
                else
                    inside[i].push_back(p);
            }
        }
    }
    // The point where two slices meet on their common side, taken by both.
    std::vector<Point> corner(n);
    for (size_t i = 0; i < n; ++i) {
        const double r = std::max(startReach[i], endReach[(i + n - 1) % n]);
        const Point d = direction(sides[i]);
        corner[i] = Point{centre.x + r * d.x, centre.y + r * d.y};
    }

    const double w = double(x1) - double(x0), h = double(y1) - double(y0);
    double cost = 0;
    std::vector<Point> points, triangles;
    for (size_t i = 0; i < n; ++i) {
        points.clear();
        for (const Point& p : inside[i])
            points.push_back(Point{centre.x + p.x, centre.y + p.y});
        points.push_back(centre);
        points.push_back(corner[i]);
        points.push_back(corner[(i + 1) % n]);
        hull(points, poly);
        if (poly.size() < 3)
            continue;
        const Point d0 = direction(sides[i]), d1 = direction(sides[(i + 1) % n]);
        std::vector<bool> fixed(poly.size());
        for (size_t k = 0; k < poly.size(); ++k)
            fixed[k] = same(poly[k], centre) || same(poly[k], corner[i]) || same(poly[k], corner[(i + 1) % n]);
        simplify(poly, fixed, [&](Point p) {
            const double x = p.x - centre.x, y = p.y - centre.y;
            return d0.x * y - d0.y * x > kOnSide && x * d1.y - y * d1.x > kOnSide;
        });
        clipToAxis(poly, 0, x0, false, scratch);
        clipToAxis(poly, 0, x1, true, scratch);
        clipToAxis(poly, 1, y0, false, scratch);
        clipToAxis(poly, 1, y1, true, scratch);
        triangulate(poly, triangles);
        for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
            cost += triangleArea(triangles[k], triangles[k + 1], triangles[k + 2]) + kTrianglePixels;
            for (size_t e = k; e < k + 3; ++e)
                out.push_back(Vector{float((triangles[e].x - x0) / w), float((triangles[e].y - y0) / h)});
        }
    }
    if (cost > double(worthBelow) * (w * h + 2 * kTrianglePixels))
        out.clear();
    return out;
}
