/*
 * Turns a painter name and its key=value parameters into cairo drawing for one quad. findPainter
 * looks the name up in a table built once from the painters here and those addGameArt adds; the
 * painter then reads its settings through PaintContext, which supplies a fallback for an absent
 * key and throws BundleError for a malformed number or colour. Animated painters derive their pose
 * from k and n alone, so the quads of a range can be drawn in any order. Painters share the kit's
 * star and ink helpers and the palette, while sharedArt keeps parsed SVG sources in a separate
 * cache for each thread.
 */
#include "Painters.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "BundleError.h"
#include "PaintKit.h"
#include "SvgArt.h"

namespace bundle {

namespace kit {

struct Named {
    const char* name;
    unsigned rgb;
};

// The palette: warm sweets on a cool sky, with one ink for every outline.
const Named PALETTE[] = {
    {"ink", 0x2b2340},      {"paper", 0xfff8ec},   {"wumpet", 0x7ccf5a},  {"wumpet_dark", 0x4f9a3c},
    {"candy", 0xff5f7e},    {"candy_light", 0xffb3c1}, {"gold", 0xffc93c}, {"gold_dark", 0xe8962e},
    {"sky", 0x8fd3f4},      {"sky_dark", 0x4a90c2}, {"rope", 0xb07a4f},   {"metal", 0xa7b1c2},
    {"shadow", 0x1b1530},   {"white", 0xffffff},   {"berry", 0x8e5bd9},   {"leaf", 0x3fb87f},
    {"red", 0xe9474d},      {"orange", 0xff9a3c},  {"blue", 0x4f7fe0},    {"navy", 0x2f3f7a},
    {"teal", 0x35b5a8},     {"mint", 0xb7e89a},    {"pink", 0xff8fc0},    {"purple", 0x6b4bb8},
    {"brown", 0x8a5a3b},    {"wood", 0xc98b55},    {"sand", 0xf2d49b},    {"stone", 0xb8ad9e},
    {"night", 0x2a2f5e},    {"grass", 0x69c04a},   {"sea", 0x3aa0d8},     {"cream", 0xfff1cf},
    {"steel", 0x6f7d95},    {"lava", 0xff6a2b},    {"ice", 0xd8f3ff},     {"grey", 0x8d8a99},
    {"black", 0x1e1a2b},    {"yellow", 0xffe45c},  {"cyan", 0x5fe3ff},    {"lime", 0xc6f05a},
};


void setColour(cairo_t* cr, const double rgb[3], double alpha)
{
    cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], alpha);
}

// A failed paletteColour leaves rgb unwritten, so the second lookup must fill it before setColour
// reads it.
void setNamed(cairo_t* cr, const char* name, double alpha)
{
    double rgb[3];
    if (!paletteColour(name, rgb))
        paletteColour("ink", rgb);
    setColour(cr, rgb, alpha);
}

// The outline every shape of the style has: constant width in design pixels.
void inkOutline(cairo_t* cr, double width)
{
    // cairo_stroke consumes the path, so a shape that is also filled must be filled first with
    // cairo_fill_preserve. The width is measured under the matrix in force at the stroke, so a
    // caller with an uneven scale has to undo it before calling.
    setNamed(cr, "ink");
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A five-pointed star with rounded points, centred at (cx, cy).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double turn)
{
    cairo_new_path(cr);
    // Ten corners 36 degrees apart, even ones at the outer radius and odd ones at the inner. With
    // turn 0 the first lies at -90 degrees, which is straight up because y grows downwards. The
    // corners are sharp here; the round joins of inkOutline soften them.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -PI / 2 + turn + i * PI / 5;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void drawStar(cairo_t* cr, double cx, double cy, double size, double squash)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The floor of 0.04 keeps a star seen edge-on as a thin sliver. A scale of exactly 0 cannot be
    // inverted and would put the cairo context into an error state.
    cairo_scale(cr, std::max(squash, 0.04), 1.0);
    starPath(cr, 0, 0, size, size * 0.48, 0);
    setNamed(cr, "gold");
    cairo_fill_preserve(cr);
    // Restoring drops the squash but keeps the path, which is not part of cairo's saved state. The
    // outline is therefore stroked unsquashed and stays equally thick all round, however narrow
    // the star.
    cairo_restore(cr);
    cairo_save(cr);
    inkOutline(cr, size * 0.09);
    cairo_restore(cr);
    // One highlight, kept inside the shape.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(squash, 0.04), 1.0);
    cairo_arc(cr, -size * 0.18, -size * 0.2, size * 0.16, 0, 2 * PI);
    setNamed(cr, "white", 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace kit

namespace {

using namespace kit;

// "star": a star filling the frame. size= sets its outer radius.
void paintStar(cairo_t* cr, const PaintContext& c)
{
    // In a 100 by 100 frame the default radius is 42 and the outline 3.78 wide, so the upper tip
    // ends near 44 of the 50 available.
    const double size = c.number("size", std::min(c.frameW, c.frameH) * 0.42);
    drawStar(cr, c.frameW / 2, c.frameH / 2, size, 1.0);
}

// "star_spin": one turn about the vertical axis over the range.
void paintStarSpin(cairo_t* cr, const PaintContext& c)
{
    const double size = c.number("size", std::min(c.frameW, c.frameH) * 0.42);
    // Divides by n rather than n - 1, so the last quad stops one step short of the full turn and a
    // loop shows no pose twice in a row. With n = 8, k = 2 is 90 degrees: the cosine is about 0
    // and drawStar's floor takes over.
    const double angle = 2 * PI * double(c.k) / double(std::max(c.n, 1));
    drawStar(cr, c.frameW / 2, c.frameH / 2, size, std::fabs(std::cos(angle)));
}

// "countdown_ring": a ring that empties clockwise from the top over the range.
void paintCountdownRing(cairo_t* cr, const PaintContext& c)
{
    const double r = c.number("radius", std::min(c.frameW, c.frameH) * 0.44);
    const double width = c.number("width", r * 0.18);
    // The share still to run after this quad: with n = 4 it goes 0.75, 0.5, 0.25, 0. The first
    // quad is already short of a full ring, and the last shows the faint track alone.
    const double left = 1.0 - double(c.k + 1) / double(std::max(c.n, 1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width + 4);
    setNamed(cr, "ink", 0.35);
    cairo_arc(cr, c.frameW / 2, c.frameH / 2, r, 0, 2 * PI);
    cairo_stroke(cr);
    if (left > 0) {
        cairo_set_line_width(cr, width);
        setNamed(cr, "gold");
        // Growing angles run clockwise on screen, so the gold arc starts at the top and covers
        // `left` of the circle.
        cairo_arc(cr, c.frameW / 2, c.frameH / 2, r, -PI / 2, -PI / 2 + 2 * PI * left);
        cairo_stroke(cr);
    }
}

// "candy": a round wrapped sweet; part=whole|left|right draws it whole or one of its halves.
void paintCandy(cairo_t* cr, const PaintContext& c)
{
    // The default 0.3 leaves room for the wrappers: in a 100 pixel frame r is 30, their corners
    // lie 48 from the centre and half the outline adds 1.8, just inside the 50 available.
    const double r = c.number("radius", std::min(c.frameW, c.frameH) * 0.3);
    const double cx = c.frameW / 2, cy = c.frameH / 2;
    const auto it = c.params->find("part");
    const std::string part = it == c.params->end() ? "whole" : it->second;
    cairo_save(cr);
    if (part != "whole") {
        // Halves are the whole sweet drawn through a clip on one side of the frame, so the two
        // match along the cut. Any part other than "whole" or "left" gives the right half. The
        // closing cairo_restore lifts the clip.
        cairo_rectangle(cr, part == "left" ? 0 : cx, 0, cx, c.frameH);
        cairo_clip(cr);
    }
    // Wrapper ends.
    for (int side = -1; side <= 1; side += 2) {
        // The wrappers start at 0.8 r, inside the body, and are drawn first so that the body
        // covers their inner points.
        cairo_new_path(cr);
        cairo_move_to(cr, cx + side * r * 0.8, cy);
        cairo_line_to(cr, cx + side * r * 1.6, cy - r * 0.6);
        cairo_line_to(cr, cx + side * r * 1.6, cy + r * 0.6);
        cairo_close_path(cr);
        setNamed(cr, "candy_light");
        cairo_fill_preserve(cr);
        inkOutline(cr, r * 0.12);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    setNamed(cr, "candy");
    cairo_fill_preserve(cr);
    inkOutline(cr, r * 0.12);
    // Swirl.
    cairo_set_line_width(cr, r * 0.16);
    setNamed(cr, "paper", 0.9);
    cairo_arc(cr, cx, cy, r * 0.55, PI * 0.1, PI * 1.3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// "disc": a filled circle; colour= and radius=.
void paintDisc(cairo_t* cr, const PaintContext& c)
{
    double rgb[3];
    c.colour("colour", "white", rgb);
    setColour(cr, rgb, c.number("alpha", 1.0));
    cairo_arc(cr, c.frameW / 2, c.frameH / 2, c.number("radius", std::min(c.frameW, c.frameH) / 2), 0, 2 * PI);
    cairo_fill(cr);
}

// "move": an element of the frame's SVG drawn under a transform that runs over the range:
// id= the element, rotate= degrees, scale=, sx=, sy=, dx=, dy= design pixels, alpha=, each a
// number or "A:B"; about=X,Y the pivot (the frame's centre by default). Spins, pulses, fades and
// slides of SVG pieces, one quad a step.
void paintMove(cairo_t* cr, const PaintContext& c)
{
    if (!c.art)
        throw BundleError("\"move\" draws an SVG element, and the frame has no art");
    const std::string id = c.word("id", "");
    if (id.empty())
        throw BundleError("\"move\" needs id=");
    double px = c.frameW / 2, py = c.frameH / 2;
    const std::string about = c.word("about", "");
    if (!about.empty()) {
        char* end = nullptr;
        px = std::strtod(about.c_str(), &end);
        if (!end || *end != ',')
            throw BundleError("about=" + about + " is not X,Y");
        const char* rest = end + 1;
        // Y must contain a number and use up the rest of the text, so "10," and "10,5px" are both
        // refused.
        py = std::strtod(rest, &end);
        if (end == rest || *end)
            throw BundleError("about=" + about + " is not X,Y");
    }
    const double scale = c.ramp("scale", 1);
    cairo_save(cr);
    // The element is drawn into a group and faded once as a whole; fading its shapes one by one
    // would let overlapping parts show through each other.
    cairo_push_group(cr);
    // Points pass through these calls from last to first: pivot to the origin, scale, rotate, then
    // back to the pivot plus the offset. With px = 50, scale 2 and dx = 10, x = 60 becomes 10,
    // then 20, then 80.
    cairo_translate(cr, px + c.ramp("dx", 0), py + c.ramp("dy", 0));
    cairo_rotate(cr, c.ramp("rotate", 0) * PI / 180);
    cairo_scale(cr, scale * c.ramp("sx", 1), scale * c.ramp("sy", 1));
    cairo_translate(cr, -px, -py);
    c.art->draw(cr, id);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::min(1.0, std::max(0.0, c.ramp("alpha", 1))));
    cairo_restore(cr);
}

// "blank": nothing (a reserved row's placeholder quad).
void paintBlank(cairo_t*, const PaintContext&) {}

const std::map<std::string, Painter>& painters()
{
    static const std::map<std::string, Painter> table = {
        {"blank", paintBlank},  {"candy", paintCandy},     {"countdown_ring", paintCountdownRing},
        {"disc", paintDisc},    {"move", paintMove},       {"star", paintStar},
        {"star_spin", paintStarSpin},
    };
    // Works on a copy of the table above and never changes afterwards, so the pointers findPainter
    // hands out stay valid until the program's statics are destroyed.
    static const std::map<std::string, Painter> all = [] {
        std::map<std::string, Painter> t = table;
        addGameArt(t);
        return t;
    }();
    return all;
}

} // namespace

bool paletteColour(const std::string& name, double rgb[3])
{
    unsigned v = 0;
    bool found = false;
    // Only the seven-character form is read as hex; a short "#fff" is looked up as a name and
    // fails. "#ff8000" gives 1.0, 0.502 and 0.
    if (name.size() == 7 && name[0] == '#') {
        char* end = nullptr;
        v = unsigned(std::strtoul(name.c_str() + 1, &end, 16));
        found = end && *end == 0;
    } else {
        for (const kit::Named& n : kit::PALETTE)
            if (name == n.name) {
                v = n.rgb;
                found = true;
            }
    }
    if (!found)
        return false;
    rgb[0] = ((v >> 16) & 0xff) / 255.0;
    rgb[1] = ((v >> 8) & 0xff) / 255.0;
    rgb[2] = (v & 0xff) / 255.0;
    return true;
}

double PaintContext::number(const std::string& key, double fallback) const
{
    if (!params)
        return fallback;
    const auto it = params->find(key);
    if (it == params->end())
        return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    // Refuses an empty value, trailing text such as "12px", and infinities or NaN, which strtod
    // would accept.
    if (it->second.empty() || *end != 0 || !std::isfinite(v))
        throw BundleError("parameter " + key + "=" + it->second + " is not a number");
    return v;
}

void PaintContext::colour(const std::string& key, const std::string& fallback, double rgb[3]) const
{
    std::string name = fallback;
    if (params) {
        const auto it = params->find(key);
        if (it != params->end())
            name = it->second;
    }
    if (!paletteColour(name, rgb))
        throw BundleError("colour " + key + "=" + name + " is neither #rrggbb nor a palette name");
}

double PaintContext::ramp(const std::string& key, double fallback) const
{
    const std::string v = word(key, "");
    // An empty value counts as absent here, whereas number() throws on one.
    if (v.empty())
        return fallback;
    const size_t colon = v.find(':');
    if (colon == std::string::npos)
        return number(key, fallback);
    char* end = nullptr;
    const double a = std::strtod(v.c_str(), &end);
    // The first number must end exactly at the colon, so "1x:2" is refused. "0:90" over four quads
    // gives 0, 30, 60, 90.
    const bool firstOk = end == v.c_str() + colon;
    const double b = std::strtod(v.c_str() + colon + 1, &end);
    if (!firstOk || *end || colon + 1 == v.size() || !std::isfinite(a) || !std::isfinite(b))
        throw BundleError("parameter " + key + "=" + v + " is neither a number nor A:B");
    return a + (b - a) * t();
}

std::string PaintContext::word(const std::string& key, const std::string& fallback) const
{
    if (!params)
        return fallback;
    const auto it = params->find(key);
    return it == params->end() ? fallback : it->second;
}

const SvgArt& sharedArt(const std::string& artDir, const std::string& file)
{
    // Being per thread, the cache needs no lock, but a returned reference must not outlive the
    // thread that asked for it. If parsing throws, nothing is stored and the next call tries
    // again.
    thread_local std::map<std::string, std::unique_ptr<SvgArt>> cache;
    const std::string path = artDir + "/" + file;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.emplace(path, std::unique_ptr<SvgArt>(new SvgArt(path))).first;
    return *it->second;
}

const Painter* findPainter(const std::string& name)
{
    const auto it = painters().find(name);
    return it == painters().end() ? nullptr : &it->second;
}

} // namespace bundle
