// The game's pictures drawn in code, one painter a thing: buttons and icons, panels, the gadgets
// of the levels, effects, the creature's costumes and the packs' backgrounds. Every thing is
// drawn centred on the origin in a box of w × h design pixels; the common parameters place it in
// the frame:
//   at=X,Y   its centre (the frame's centre by default); dx=, dy= move it (ramps)
//   size=    w and h together; w=, h= each (ramps)
//   rotate=  degrees, scale=, sx=, sy= (ramps); flip=1 mirrors it
//   alpha=   its opacity (a ramp)
// A ramp is a number or "A:B" from the range's first quad to its last, so one table line can
// draw a spin, a squash or a fade over many quads.
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "BundleError.h"
#include "PaintKit.h"
#include "SvgArt.h"

namespace bundle {

namespace {

using namespace kit;

// The state handed to a painter for one quad: the cairo context, whose origin placed() has already
// moved to the thing's centre, the quad's parameters, and the box size after ramps. The parameters
// are held by reference, so an Art must not outlive the painter call it was made for. The outline
// width from ink() is 6 % of the shorter side, kept between 2 and 4 unless ink= is given: a
// 20-pixel box gets 2, a 50-pixel one 3, a 100-pixel one 4.
struct Art {
    cairo_t* cr;
    const PaintContext& c;
    double w, h;

    // The radius of the largest circle that fits the box, so a round thing in a 100 × 60 box gets
    // 30 and leaves the ends of the longer side empty.
    double r() const { return std::min(w, h) / 2; }
    double t() const { return c.t(); }
    // k / n: a loop's place, never reaching 1.
    double phase() const { return c.n > 0 ? double(c.k) / double(c.n) : 0; }
    int k() const { return c.k; }
    int n() const { return c.n; }
    // Goes through the ramp lookup, so a number read this way may be written as "A:B" and change
    // from quad to quad. A value that must not vary over the range is read with c.number instead,
    // as ink and flip are.
    double num(const std::string& key, double fallback) const { return c.ramp(key, fallback); }
    std::string word(const std::string& key, const std::string& fallback) const { return c.word(key, fallback); }
    // Sets the source to the colour parameter `key` (a palette name or #rrggbb), `fallback` when absent.
    void colour(const std::string& key, const std::string& fallback, double alpha = 1.0, double shade = 1.0) const
    {
        // A local copy, since the shading below changes the components in place.
        double rgb[3];
        c.colour(key, fallback, rgb);
        // A shade up to 1 multiplies towards black, and one above 1 mixes towards white. For a
        // component of 0.4, shade 0.62 gives 0.248, shade 1.5 gives 0.4 + 0.6 × 0.5 = 0.7, and
        // shade 2 gives full white. Shades from 0 to 2 therefore keep the components inside 0..1.
        for (double& v : rgb)
            v = shade <= 1 ? v * shade : v + (1 - v) * (shade - 1);
        setColour(cr, rgb, alpha);
    }
    // The outline width of the style for a thing of this size.
    double ink() const { return c.number("ink", std::max(2.0, std::min(4.0, std::min(w, h) * 0.06))); }
};

using Thing = std::function<void(Art&)>;

// Appends a closed rounded rectangle with its top left corner at x, y, and leaves the painting to
// the caller. Nothing is cleared first, so several can be collected and painted in one go, as the
// bars of the "menu" symbol are.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The radius is held between 0 and half the shorter side, so a caller may ask for a pill by
    // passing a large radius without the corner arcs crossing each other. A radius of 0 gives
    // square corners.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Without a new sub-path cairo_arc would first draw a line from the current point, and a shape
    // drawn earlier would be tied to this one.
    cairo_new_sub_path(cr);
    // The four corner arcs run clockwise on the screen from the top right. Cairo joins each arc to
    // the end of the one before with a straight line, which makes the right, bottom and left
    // edges; closing the path adds the top one.
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 1.5 * PI);
    cairo_close_path(cr);
}

// Appends an ellipse as a unit circle drawn under a scaled matrix. The matrix is put back before
// anyone strokes, and the path survives cairo_restore, so an outline added later has the same
// width all round instead of being stretched with the shape.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A scale of exactly 0 would make the matrix impossible to invert and put the whole cairo
    // context into an error state, after which it draws nothing more. The small floor lets a ramp
    // squash an ellipse down to nothing.
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

// Appends a full circle to the path. The radius has a floor of 0.001, so factors that shrink to 0,
// such as 1 - pop in bubble(), still give a valid arc.
void circle(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, std::max(r, 1e-3), 0, 2 * PI);
}

// Fills the current path with the named colour and strokes it in ink.
void fillInk(cairo_t* cr, const char* colour, double ink, double alpha = 1.0)
{
    setNamed(cr, colour, alpha);
    // The fill keeps the path, because the outline that follows is drawn along the same one.
    cairo_fill_preserve(cr);
    // When no outline is wanted the kept path has to be dropped here. Otherwise it would stay
    // current and be painted again together with the next shape.
    if (ink > 0)
        inkOutline(cr, ink);
    else
        cairo_new_path(cr);
}

// Fills and uses up the current path, so that the next shape starts clean. Everything collected
// since the last paint is filled at once, which keeps overlapping translucent parts even.
void fillOnly(cairo_t* cr, const char* colour, double alpha = 1.0)
{
    setNamed(cr, colour, alpha);
    cairo_fill(cr);
}

// Strokes and uses up the current path with round ends and corners. The width, cap and join stay
// set on the context afterwards, so code that calls cairo_stroke itself has to set what it needs.
void stroke(cairo_t* cr, const char* colour, double width, double alpha = 1.0)
{
    setNamed(cr, colour, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A soft round highlight at the top left of a shape.
void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.55)
{
    // Here x and y are the middle of the highlight, not its corner. The ellipse is added to
    // whatever path is current, so the shape underneath must already have been painted and its
    // path consumed.
    ellipse(cr, x, y, rx, ry);
    fillOnly(cr, "white", alpha);
}

// A radial glow of a colour fading to nothing.
void glow(cairo_t* cr, double r, const double rgb[3], double alpha)
{
    // The halo is centred on the origin, so a caller that wants it elsewhere translates first, as
    // bomb() does for its fuse. With alpha 0.8 the colour falls to 0.36 at 45 % of the radius and
    // to 0 at the rim, so no edge shows where the circle ends.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
    cairo_pattern_add_color_stop_rgba(p, 0, rgb[0], rgb[1], rgb[2], alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.45, rgb[0], rgb[1], rgb[2], alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, rgb[0], rgb[1], rgb[2], 0);
    cairo_set_source(cr, p);
    circle(cr, 0, 0, r);
    cairo_fill(cr);
    // The context took its own reference when the pattern became the source, so the one made here
    // has to be given up.
    cairo_pattern_destroy(p);
}

// A small deterministic noise for scattering pieces: the same numbers on every run.
double hash01(int a, int b = 0)
{
    // The arithmetic is unsigned and wraps, which is well defined in C++, and negative inputs are
    // converted the same way; discoball() passes some. The second argument picks another series
    // for the same index, so a piece can have an angle, a distance and a size that do not follow
    // each other.
    unsigned x = unsigned(a) * 2654435761u ^ (unsigned(b) + 0x9e3779b9u) * 40503u;
    // Alternating shifts and multiplications spread the bits, so neighbouring indices such as 0, 1
    // and 2 do not give neighbouring values.
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    x *= 3266489917u;
    x ^= x >> 16;
    // The low 24 bits divided by 2 to the 24th: the result starts at 0 and stays below 1, the
    // largest being 16777215 / 16777216.
    return (x & 0xffffff) / double(0x1000000);
}

// ---------------------------------------------------------------------------------------------
// Symbols: white pictograms with an ink outline, drawn in a circle of radius r.

void arrowPath(cairo_t* cr, double r)
{
    // Only builds the outline of an arrow pointing right; the caller paints it. The "arrow" symbol
    // uses it at its own radius, while arrowButton() uses radius 1 under a stretched matrix.
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.75, -r * 0.22);
    cairo_line_to(cr, r * 0.05, -r * 0.22);
    cairo_line_to(cr, r * 0.05, -r * 0.62);
    cairo_line_to(cr, r * 0.8, 0);
    cairo_line_to(cr, r * 0.05, r * 0.62);
    cairo_line_to(cr, r * 0.05, r * 0.22);
    cairo_line_to(cr, -r * 0.75, r * 0.22);
    cairo_close_path(cr);
}

// The loudspeaker faces right and stops just left of the middle, at -0.02 r, which leaves the
// right half free for the sound waves that symbol() adds.
void speaker(cairo_t* cr, double r, const char* fill, double ink)
{
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.8, -r * 0.28);
    cairo_line_to(cr, -r * 0.45, -r * 0.28);
    cairo_line_to(cr, -r * 0.02, -r * 0.7);
    cairo_line_to(cr, -r * 0.02, r * 0.7);
    cairo_line_to(cr, -r * 0.45, r * 0.28);
    cairo_line_to(cr, -r * 0.8, r * 0.28);
    cairo_close_path(cr);
    fillInk(cr, fill, ink);
}

void note(cairo_t* cr, double r, const char* fill, double ink)
{
    cairo_new_path(cr);
    // The two note heads share one path and are painted first, so that the stems and the beam,
    // drawn next, lie over them.
    ellipse(cr, -r * 0.42, r * 0.45, r * 0.26, r * 0.2);
    ellipse(cr, r * 0.38, r * 0.3, r * 0.26, r * 0.2);
    fillInk(cr, fill, ink);
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.2, r * 0.42);
    cairo_line_to(cr, -r * 0.2, -r * 0.55);
    cairo_line_to(cr, r * 0.6, -r * 0.72);
    cairo_line_to(cr, r * 0.6, r * 0.28);
    // The stems and beam are one open line drawn twice, wide in ink and then narrow in the fill
    // colour. With widths of 2.6 and 1.0 times ink, a rim of 0.8 ink is left on either side. The
    // line is built again for the second pass because stroke() uses the path up.
    stroke(cr, "ink", ink * 2.6);
    cairo_move_to(cr, -r * 0.2, r * 0.42);
    cairo_line_to(cr, -r * 0.2, -r * 0.55);
    cairo_line_to(cr, r * 0.6, -r * 0.72);
    cairo_line_to(cr, r * 0.6, r * 0.28);
    stroke(cr, fill, ink * 1.0);
}

// The "off" mark, drawn over a finished symbol. It is a red line over an ink line twice as wide,
// 1.6 and 3.2 times ink, which leaves 0.8 ink showing on either side. It does not clear the path
// first, so whatever was drawn before must have been painted.
void slash(cairo_t* cr, double r, double ink)
{
    cairo_move_to(cr, -r * 0.8, -r * 0.8);
    cairo_line_to(cr, r * 0.8, r * 0.8);
    stroke(cr, "ink", ink * 3.2);
    cairo_move_to(cr, -r * 0.8, -r * 0.8);
    cairo_line_to(cr, r * 0.8, r * 0.8);
    stroke(cr, "red", ink * 1.6);
}

// An inked stroke: a fat ink line under a thinner coloured one.
void inkedStroke(cairo_t* cr, const char* fill, double width, double ink)
{
    // The first stroke consumes the path, so a copy is kept for the second. The ink line is wider
    // by twice the ink: width 10 and ink 3 give 16 under 10, an edge of 3 on both sides. For a
    // line that crosses itself or a path of several lines, the ink lies below all the colour, so
    // no ink cuts through a crossing.
    cairo_path_t* path = cairo_copy_path(cr);
    stroke(cr, "ink", width + 2 * ink);
    cairo_append_path(cr, path);
    stroke(cr, fill, width);
    // The copy belongs to this function and has to be freed here.
    cairo_path_destroy(path);
}

// Declared ahead because symbol() draws a candy while the function itself stands further down
// among the sweets. The default for the layer is given here alone, since C++ does not allow it to
// be repeated at the definition.
void drawCandyAt(cairo_t* cr, double r, const char* body, const char* wrap, const std::string& part,
                 const std::string& layer = "all");

// Draws one named pictogram around the origin; a caller that wants it elsewhere translates first.
// The fill colour serves the plain signs, while others keep colours of their own whatever is
// passed, such as the gold lock, the red heart or the yellow bolt. Line settings changed here stay
// on the context.
void symbol(cairo_t* cr, const std::string& name, double r, const char* fill, double ink)
{
    if (name == "play") {
        cairo_new_path(cr);
        // The triangle reaches from -0.42 r to 0.68 r rather than equally far both ways. Its
        // centre of mass is then at (0.68 - 2 × 0.42) / 3, about -0.05 r, so it looks centred on a
        // round button.
        cairo_move_to(cr, -r * 0.42, -r * 0.62);
        cairo_line_to(cr, r * 0.68, 0);
        cairo_line_to(cr, -r * 0.42, r * 0.62);
        cairo_close_path(cr);
        fillInk(cr, fill, ink);
    } else if (name == "pause") {
        // The bars mirror each other, from -0.55 r to -0.17 r and from 0.17 r to 0.55 r, and are
        // filled and outlined as one path.
        roundRect(cr, -r * 0.55, -r * 0.6, r * 0.38, r * 1.2, r * 0.1);
        roundRect(cr, r * 0.17, -r * 0.6, r * 0.38, r * 1.2, r * 0.1);
        fillInk(cr, fill, ink);
    } else if (name == "restart" || name == "back") {
        // An arc with an arrowhead at its end, pointing on round the circle.
        const double R = r * 0.5, from = name == "back" ? PI * 1.0 : -PI * 0.3, to = from + PI * 1.45;
        // Both signs sweep 1.45 π, or 261 degrees, clockwise, and differ only in where they start.
        // "back" starts at the left, at 180 degrees, and ends at 81; "restart" starts at -54 and
        // ends at 207. The gap left over holds the arrowhead.
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, R, from, to);
        inkedStroke(cr, fill, r * 0.24, ink);
        const double px = R * std::cos(to), py = R * std::sin(to);
        // The direction of travel at the arc's end is (tx, ty), and (ux, uy) points straight out
        // from the centre. The tip lies 0.36 r ahead along the first, and the two base corners 0.3
        // r outwards and inwards along the second. The base is set back by 0.06 r, so the head
        // overlaps the line and leaves no gap.
        const double tx = -std::sin(to), ty = std::cos(to), ux = std::cos(to), uy = std::sin(to);
        cairo_new_path(cr);
        cairo_move_to(cr, px + tx * r * 0.36, py + ty * r * 0.36);
        cairo_line_to(cr, px + ux * r * 0.3 - tx * r * 0.06, py + uy * r * 0.3 - ty * r * 0.06);
        cairo_line_to(cr, px - ux * r * 0.3 - tx * r * 0.06, py - uy * r * 0.3 - ty * r * 0.06);
        cairo_close_path(cr);
        fillInk(cr, fill, ink);
    } else if (name == "menu") {
        // Three bars 0.24 r high at a spacing of 0.42 r, which leaves gaps of 0.18 r for the
        // outlines.
        for (int i = -1; i <= 1; ++i)
            roundRect(cr, -r * 0.6, i * r * 0.42 - r * 0.12, r * 1.2, r * 0.24, r * 0.1);
        fillInk(cr, fill, ink);
    } else if (name == "grid") {
        // Bit by bit the index gives the cell: i % 2 the column and i / 2 the row. The cells run
        // from -0.62 r to -0.08 r and from 0.08 r to 0.62 r, so the block is centred.
        for (int i = 0; i < 4; ++i)
            roundRect(cr, (i % 2 ? 0.08 : -0.62) * r, (i / 2 ? 0.08 : -0.62) * r, r * 0.54, r * 0.54, r * 0.12);
        fillInk(cr, fill, ink);
    } else if (name == "sound" || name == "sound_off") {
        speaker(cr, r, fill, ink);
        if (name == "sound") {
            // Two waves of 90 degrees at radii 0.58 r and 0.86 r, centred near the loudspeaker's
            // mouth. The path is cleared before each arc, as a current point left over would be
            // joined to it by a line.
            for (int i = 1; i <= 2; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, r * 0.05, 0, r * (0.3 + 0.28 * i), -PI / 4, PI / 4);
                inkedStroke(cr, fill, r * 0.1, ink * 0.7);
            }
        } else {
            slash(cr, r, ink);
        }
    } else if (name == "music" || name == "music_off") {
        note(cr, r, fill, ink);
        if (name == "music_off")
            slash(cr, r, ink);
    } else if (name == "gear") {
        cairo_new_path(cr);
        // Sixteen arcs of 22.5 degrees alternate between radius 0.82 r and 0.62 r, which makes
        // eight teeth. The flanks are never drawn explicitly: cairo joins the end of one arc to
        // the start of the next with a straight line.
        for (int i = 0; i < 16; ++i) {
            const double a0 = i * PI / 8, rr = i % 2 ? r * 0.62 : r * 0.82;
            cairo_arc(cr, 0, 0, rr, a0 - PI / 16, a0 + PI / 16);
        }
        cairo_close_path(cr);
        circle(cr, 0, 0, r * 0.26);
        // The hub circle runs the same way round as the teeth, so the usual winding rule would
        // fill it. Counting crossings instead turns it into a hole, while the outline still
        // follows both edges.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillInk(cr, fill, ink);
        // The fill rule is part of the context's state and would reach later shapes. The cloud,
        // for instance, is made of overlapping circles and needs the winding rule to come out
        // solid.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    } else if (name == "check") {
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.55, 0);
        cairo_line_to(cr, -r * 0.15, r * 0.42);
        cairo_line_to(cr, r * 0.6, -r * 0.5);
        inkedStroke(cr, fill, r * 0.28, ink);
    } else if (name == "cross") {
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.45, -r * 0.45);
        cairo_line_to(cr, r * 0.45, r * 0.45);
        cairo_move_to(cr, r * 0.45, -r * 0.45);
        cairo_line_to(cr, -r * 0.45, r * 0.45);
        inkedStroke(cr, fill, r * 0.26, ink);
    } else if (name == "arrow") {
        arrowPath(cr, r);
        fillInk(cr, fill, ink);
    } else if (name == "hint") {
        cairo_new_path(cr);
        // The glass is an arc of 252 degrees over the top, open at the bottom, and the two lines
        // close it down to the socket's width. The socket is painted afterwards, right below.
        cairo_arc(cr, 0, -r * 0.18, r * 0.5, PI * 0.8, PI * 2.2);
        cairo_line_to(cr, r * 0.22, r * 0.5);
        cairo_line_to(cr, -r * 0.22, r * 0.5);
        cairo_close_path(cr);
        fillInk(cr, "yellow", ink);
        roundRect(cr, -r * 0.25, r * 0.5, r * 0.5, r * 0.28, r * 0.08);
        fillInk(cr, "metal", ink);
        shine(cr, -r * 0.18, -r * 0.36, r * 0.12, r * 0.18);
    } else if (name == "lock" || name == "unlock") {
        cairo_new_path(cr);
        // The closed shackle is a half circle centred over the body, whose ends disappear when the
        // body is painted over them. The open one has its centre moved to 0.5 r and raised, so it
        // stands on the right part of the body and swings out past its edge: it reaches 0.86 r
        // where the body ends at 0.58 r.
        if (name == "lock")
            cairo_arc(cr, 0, -r * 0.15, r * 0.36, PI, 2 * PI);
        else
            cairo_arc(cr, r * 0.5, -r * 0.3, r * 0.36, PI * 1.05, 2 * PI);
        inkedStroke(cr, "metal", r * 0.16, ink);
        roundRect(cr, -r * 0.58, -r * 0.15, r * 1.16, r * 0.85, r * 0.16);
        fillInk(cr, "gold", ink);
        circle(cr, 0, r * 0.22, r * 0.12);
        fillOnly(cr, "ink");
    } else if (name == "star") {
        drawStar(cr, 0, 0, r * 0.9, 1);
    } else if (name == "star_empty") {
        // The same outline as the blue star's, filled with ink at a quarter of its opacity, so the
        // background shows through an unearned star.
        starPath(cr, 0, 0, r * 0.9, r * 0.43, 0);
        fillInk(cr, "ink", ink, 0.25);
    } else if (name == "blue_star") {
        starPath(cr, 0, 0, r * 0.9, r * 0.43, 0);
        fillInk(cr, "cyan", ink * 1.2);
        shine(cr, -r * 0.16, -r * 0.2, r * 0.14, r * 0.14);
    } else if (name == "candy") {
        // Half the radius is passed because the wrapper ends stick out to 1.7 times the candy's
        // own radius: 0.5 × 1.7 = 0.85 r, which keeps them inside the symbol's circle.
        drawCandyAt(cr, r * 0.5, "candy", "candy_light", "whole");
    } else if (name == "gift") {
        // Painted from back to front: the box, the lid across its upper edge, the ribbon down over
        // both, and the loops of the bow on top.
        roundRect(cr, -r * 0.7, -r * 0.2, r * 1.4, r * 0.9, r * 0.1);
        fillInk(cr, "berry", ink);
        roundRect(cr, -r * 0.8, -r * 0.45, r * 1.6, r * 0.3, r * 0.08);
        fillInk(cr, "purple", ink);
        cairo_rectangle(cr, -r * 0.13, -r * 0.45, r * 0.26, r * 1.15);
        fillInk(cr, "gold", ink * 0.8);
        for (int s = -1; s <= 1; s += 2) {
            ellipse(cr, s * r * 0.3, -r * 0.62, r * 0.3, r * 0.17);
            fillInk(cr, "gold", ink * 0.8);
        }
    } else if (name == "trophy") {
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.55, -r * 0.7);
        cairo_line_to(cr, r * 0.55, -r * 0.7);
        cairo_curve_to(cr, r * 0.55, 0, r * 0.3, r * 0.2, 0, r * 0.2);
        cairo_curve_to(cr, -r * 0.3, r * 0.2, -r * 0.55, 0, -r * 0.55, -r * 0.7);
        cairo_close_path(cr);
        fillInk(cr, "gold", ink);
        roundRect(cr, -r * 0.12, r * 0.15, r * 0.24, r * 0.4, 0);
        fillInk(cr, "gold_dark", ink);
        roundRect(cr, -r * 0.45, r * 0.5, r * 0.9, r * 0.25, r * 0.06);
        fillInk(cr, "brown", ink);
        for (int s = -1; s <= 1; s += 2) {
            cairo_new_path(cr);
            // The handles are half circles bulging outwards. The right one runs from -90 to 90
            // degrees and the left one from 90 to 270, since cairo_arc turns clockwise on the
            // screen and swapping sides needs other angles, not just another centre.
            cairo_arc(cr, s * r * 0.6, -r * 0.35, r * 0.22, s > 0 ? -PI / 2 : PI / 2, s > 0 ? PI / 2 : 1.5 * PI);
            inkedStroke(cr, "gold", r * 0.08, ink * 0.7);
        }
    } else if (name == "info" || name == "question") {
        // The disc is blue whatever fill is passed; the fill colours the letter on it.
        circle(cr, 0, 0, r * 0.8);
        fillInk(cr, "blue", ink);
        if (name == "info") {
            roundRect(cr, -r * 0.12, -r * 0.15, r * 0.24, r * 0.62, r * 0.08);
            fillOnly(cr, fill);
            circle(cr, 0, -r * 0.42, r * 0.13);
            fillOnly(cr, fill);
        } else {
            cairo_new_path(cr);
            // The hook of the question mark: an arc from the left over the top and round to the
            // lower right, continued by a line back to the middle. The dot below is a separate
            // circle.
            cairo_arc(cr, 0, -r * 0.2, r * 0.28, PI * 1.05, PI * 2.4);
            cairo_line_to(cr, 0, r * 0.22);
            stroke(cr, fill, r * 0.18);
            circle(cr, 0, r * 0.5, r * 0.11);
            fillOnly(cr, fill);
        }
    } else if (name == "share") {
        const double pts[3][2] = {{r * 0.45, -r * 0.5}, {-r * 0.45, 0}, {r * 0.45, r * 0.5}};
        // The three points are listed so that the left one is in the middle, which lets one bent
        // line make both links. The discs are painted afterwards and cover its ends and its
        // corner.
        cairo_move_to(cr, pts[0][0], pts[0][1]);
        cairo_line_to(cr, pts[1][0], pts[1][1]);
        cairo_line_to(cr, pts[2][0], pts[2][1]);
        inkedStroke(cr, fill, r * 0.12, ink * 0.7);
        for (const auto& p : pts) {
            circle(cr, p[0], p[1], r * 0.24);
            fillInk(cr, fill, ink);
        }
    } else if (name == "cart") {
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.8, -r * 0.55);
        cairo_line_to(cr, -r * 0.55, -r * 0.55);
        cairo_line_to(cr, -r * 0.35, r * 0.25);
        cairo_line_to(cr, r * 0.55, r * 0.25);
        cairo_line_to(cr, r * 0.7, -r * 0.35);
        cairo_line_to(cr, -r * 0.48, -r * 0.35);
        inkedStroke(cr, fill, r * 0.12, ink * 0.7);
        for (int s = -1; s <= 1; s += 2) {
            // The wheels are shifted right by 0.1 r, to -0.18 r and 0.38 r, because the basket's
            // bottom runs from -0.35 r to 0.55 r and has its middle there.
            circle(cr, s * r * 0.28 + r * 0.1, r * 0.52, r * 0.13);
            fillInk(cr, fill, ink);
        }
    } else if (name == "heart") {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, r * 0.7);
        cairo_curve_to(cr, -r * 1.0, 0, -r * 0.7, -r * 0.85, 0, -r * 0.35);
        cairo_curve_to(cr, r * 0.7, -r * 0.85, r * 1.0, 0, 0, r * 0.7);
        cairo_close_path(cr);
        fillInk(cr, "red", ink);
        shine(cr, -r * 0.35, -r * 0.3, r * 0.12, r * 0.16);
    } else if (name == "plus") {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -r * 0.55);
        cairo_line_to(cr, 0, r * 0.55);
        cairo_move_to(cr, -r * 0.55, 0);
        cairo_line_to(cr, r * 0.55, 0);
        inkedStroke(cr, fill, r * 0.3, ink);
    } else if (name == "clock") {
        circle(cr, 0, 0, r * 0.78);
        fillInk(cr, fill, ink);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r * 0.5);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, r * 0.35, r * 0.12);
        stroke(cr, "ink", r * 0.12);
    } else if (name == "film") {
        roundRect(cr, -r * 0.75, -r * 0.5, r * 1.5, r * 1.0, r * 0.12);
        fillInk(cr, "ink", ink);
        // Five holes in each of two rows at 0.36 r above and below the middle. The last one ends
        // at 0.64 r, still inside the strip's edge at 0.75 r.
        for (int i = 0; i < 5; ++i)
            for (int s = -1; s <= 1; s += 2) {
                cairo_rectangle(cr, -r * 0.62 + i * r * 0.28, s * r * 0.36 - r * 0.06, r * 0.14, r * 0.12);
                fillOnly(cr, fill);
            }
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.15, -r * 0.2);
        cairo_line_to(cr, r * 0.25, 0);
        cairo_line_to(cr, -r * 0.15, r * 0.2);
        cairo_close_path(cr);
        fillOnly(cr, "gold");
    } else if (name == "people") {
        // Counts from 1 down to -1 so that the right person is drawn first, smaller and in another
        // colour, and the left one overlaps it and reads as standing in front.
        for (int s = 1; s >= -1; s -= 2) {
            const double x = s * r * 0.3, sc = s > 0 ? 0.85 : 1.0;
            circle(cr, x, -r * 0.3 * sc, r * 0.26 * sc);
            fillInk(cr, s > 0 ? "sky" : fill, ink);
            cairo_new_path(cr);
            cairo_arc(cr, x, r * 0.55, r * 0.45 * sc, PI, 2 * PI);
            cairo_close_path(cr);
            fillInk(cr, s > 0 ? "sky" : fill, ink);
        }
    } else if (name == "podium") {
        // The heights of the left, middle and right steps. Every step has its foot at 0.6 r, and
        // its top is found by taking the height from there, so the highest reaches -0.3 r.
        const double hs[3] = {0.55, 0.9, 0.35};
        for (int i = 0; i < 3; ++i) {
            roundRect(cr, -r * 0.8 + i * r * 0.53, r * 0.6 - r * hs[i], r * 0.53, r * hs[i], r * 0.05);
            fillInk(cr, i == 1 ? "gold" : fill, ink);
        }
    } else if (name == "medal") {
        cairo_new_path(cr);
        // The ribbon is drawn before the disc, so that the point where its two halves meet
        // vanishes behind the medal.
        cairo_move_to(cr, -r * 0.4, -r * 0.8);
        cairo_line_to(cr, 0, -r * 0.1);
        cairo_line_to(cr, r * 0.4, -r * 0.8);
        inkedStroke(cr, "red", r * 0.22, ink * 0.7);
        circle(cr, 0, r * 0.25, r * 0.5);
        fillInk(cr, "gold", ink);
        drawStar(cr, 0, r * 0.25, r * 0.3, 1);
    } else if (name == "speech") {
        cairo_new_path(cr);
        ellipse(cr, 0, -r * 0.1, r * 0.8, r * 0.58);
        cairo_move_to(cr, -r * 0.3, r * 0.35);
        cairo_line_to(cr, -r * 0.55, r * 0.8);
        cairo_line_to(cr, r * 0.05, r * 0.42);
        fillInk(cr, fill, ink);
    } else if (name == "skip") {
        // The second triangle is moved by 0.65 r, exactly the depth of one triangle, so its back
        // edge touches the first one's tip.
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, -r * 0.7 + i * r * 0.65, -r * 0.5);
            cairo_line_to(cr, -r * 0.05 + i * r * 0.65, 0);
            cairo_line_to(cr, -r * 0.7 + i * r * 0.65, r * 0.5);
            cairo_close_path(cr);
            fillInk(cr, fill, ink);
        }
    } else if (name == "home") {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -r * 0.72);
        cairo_line_to(cr, r * 0.72, -r * 0.05);
        cairo_line_to(cr, r * 0.5, -r * 0.05);
        cairo_line_to(cr, r * 0.5, r * 0.62);
        cairo_line_to(cr, -r * 0.5, r * 0.62);
        cairo_line_to(cr, -r * 0.5, -r * 0.05);
        cairo_line_to(cr, -r * 0.72, -r * 0.05);
        cairo_close_path(cr);
        fillInk(cr, fill, ink);
        roundRect(cr, -r * 0.14, r * 0.2, r * 0.28, r * 0.42, r * 0.05);
        fillOnly(cr, "ink");
    } else if (name == "snowflake") {
        // The rotation is undone after each arm, but the points already added keep their place,
        // because cairo stores a path after transformation. All six arms are therefore stroked
        // together below, and the ink of one never covers the colour of another at the centre.
        for (int i = 0; i < 6; ++i) {
            cairo_save(cr);
            cairo_rotate(cr, i * PI / 3);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, -r * 0.8);
            cairo_move_to(cr, 0, -r * 0.45);
            cairo_line_to(cr, -r * 0.2, -r * 0.62);
            cairo_move_to(cr, 0, -r * 0.45);
            cairo_line_to(cr, r * 0.2, -r * 0.62);
            cairo_restore(cr);
        }
        inkedStroke(cr, "ice", r * 0.1, ink * 0.7);
    } else if (name == "pumpkin") {
        // The ribs are painted one by one from left to right, so the edge of each covers part of
        // the one before and the grooves show.
        for (int i = -1; i <= 1; ++i) {
            ellipse(cr, i * r * 0.32, r * 0.1, r * 0.42, r * 0.6);
            fillInk(cr, "orange", ink);
        }
        roundRect(cr, -r * 0.08, -r * 0.72, r * 0.16, r * 0.28, r * 0.05);
        fillInk(cr, "leaf", ink);
        cairo_new_path(cr);
        // The eyes and the mouth are three parts of one path. The eyes are not closed explicitly;
        // a fill closes open parts by itself.
        cairo_move_to(cr, -r * 0.38, -r * 0.05);
        cairo_line_to(cr, -r * 0.2, -r * 0.25);
        cairo_line_to(cr, -r * 0.08, -r * 0.02);
        cairo_move_to(cr, r * 0.38, -r * 0.05);
        cairo_line_to(cr, r * 0.2, -r * 0.25);
        cairo_line_to(cr, r * 0.08, -r * 0.02);
        cairo_move_to(cr, -r * 0.35, r * 0.25);
        cairo_curve_to(cr, -r * 0.1, r * 0.45, r * 0.1, r * 0.45, r * 0.35, r * 0.25);
        cairo_close_path(cr);
        fillOnly(cr, "black");
    } else if (name == "magnet") {
        cairo_new_path(cr);
        // Going the negative way from 180 degrees to 0 passes through 90, which is the bottom as y
        // grows downwards. The result is a U open at the top.
        cairo_arc_negative(cr, 0, 0, r * 0.6, PI, 0);
        inkedStroke(cr, "red", r * 0.34, ink);
        for (int s = -1; s <= 1; s += 2) {
            // The pole pieces are centred on the ends of the arc, at ±0.6 r, and are 0.34 r wide,
            // the same as the coloured line, so they continue it without a step.
            cairo_rectangle(cr, s * r * 0.6 - r * 0.17, -r * 0.5, r * 0.34, r * 0.5);
            fillInk(cr, "metal", ink);
        }
    } else if (name == "hand") {
        // A pointing hand: finger up, thumb aside, a cuff.
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.12, -r * 0.7);
        cairo_arc(cr, 0, -r * 0.7, r * 0.12, PI, 2 * PI);
        cairo_line_to(cr, r * 0.12, -r * 0.12);
        cairo_curve_to(cr, r * 0.45, -r * 0.2, r * 0.5, -r * 0.05, r * 0.48, r * 0.1);
        cairo_line_to(cr, r * 0.42, r * 0.45);
        cairo_curve_to(cr, r * 0.38, r * 0.6, r * 0.2, r * 0.65, 0, r * 0.65);
        cairo_line_to(cr, -r * 0.25, r * 0.65);
        cairo_curve_to(cr, -r * 0.4, r * 0.6, -r * 0.45, r * 0.45, -r * 0.45, r * 0.3);
        cairo_line_to(cr, -r * 0.62, r * 0.05);
        cairo_curve_to(cr, -r * 0.7, -r * 0.08, -r * 0.55, -r * 0.18, -r * 0.42, -r * 0.08);
        cairo_line_to(cr, -r * 0.12, r * 0.12);
        cairo_close_path(cr);
        fillInk(cr, fill, ink);
        for (int i = 0; i < 2; ++i) {
            // Two short lines between the fingers, at 0.12 r and 0.26 r, drawn over the filled
            // hand.
            cairo_move_to(cr, r * (0.12 + i * 0.14), -r * 0.1);
            cairo_line_to(cr, r * (0.12 + i * 0.14), r * 0.12);
        }
        stroke(cr, "ink", ink * 0.8);
        roundRect(cr, -r * 0.32, r * 0.62, r * 0.7, r * 0.22, r * 0.06);
        fillInk(cr, "sky", ink);
    } else if (name == "coin") {
        circle(cr, 0, 0, r * 0.75);
        fillInk(cr, "gold", ink);
        circle(cr, 0, 0, r * 0.5);
        stroke(cr, "gold_dark", ink);
        shine(cr, -r * 0.3, -r * 0.3, r * 0.12, r * 0.16);
    } else if (name == "eye") {
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.8, 0);
        cairo_curve_to(cr, -r * 0.3, -r * 0.6, r * 0.3, -r * 0.6, r * 0.8, 0);
        cairo_curve_to(cr, r * 0.3, r * 0.6, -r * 0.3, r * 0.6, -r * 0.8, 0);
        cairo_close_path(cr);
        fillInk(cr, fill, ink);
        circle(cr, 0, 0, r * 0.25);
        fillOnly(cr, "ink");
    } else if (name == "bolt") {
        cairo_new_path(cr);
        cairo_move_to(cr, r * 0.15, -r * 0.85);
        cairo_line_to(cr, -r * 0.5, r * 0.1);
        cairo_line_to(cr, -r * 0.02, r * 0.1);
        cairo_line_to(cr, -r * 0.2, r * 0.85);
        cairo_line_to(cr, r * 0.5, -r * 0.15);
        cairo_line_to(cr, r * 0.05, -r * 0.15);
        cairo_close_path(cr);
        fillInk(cr, "yellow", ink);
    } else if (name == "cloud") {
        cairo_new_path(cr);
        circle(cr, -r * 0.35, r * 0.1, r * 0.35);
        circle(cr, r * 0.1, -r * 0.1, r * 0.45);
        circle(cr, r * 0.45, r * 0.15, r * 0.3);
        roundRect(cr, -r * 0.7, r * 0.05, r * 1.45, r * 0.4, r * 0.2);
        fillInk(cr, fill, ink);
    } else if (name == "globe") {
        circle(cr, 0, 0, r * 0.78);
        fillInk(cr, "sea", ink);
        ellipse(cr, -r * 0.2, -r * 0.2, r * 0.3, r * 0.35);
        ellipse(cr, r * 0.3, r * 0.3, r * 0.25, r * 0.2);
        fillOnly(cr, "grass");
    } else if (name == "spiral") {
        cairo_new_path(cr);
        // The angle grows by 0.22 radians a step to 13.2 after sixty steps, a little over two
        // turns, while the radius grows evenly from 0.05 r to 0.8 r. Steps this small make the
        // straight pieces look like a curve.
        for (int i = 0; i <= 60; ++i) {
            const double a = i * 0.22, rr = r * 0.05 + r * 0.75 * i / 60.0;
            if (i == 0)
                cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
            else
                cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
        }
        inkedStroke(cr, fill, r * 0.12, ink * 0.7);
    } else if (name == "zzz") {
        // Three letters growing up and to the right: their half sizes are 0.22, 0.32 and 0.42 r.
        // Each is a three-part zigzag, and they are collected so that one call strokes them
        // together.
        for (int i = 0; i < 3; ++i) {
            const double s = r * (0.22 + 0.1 * i), x = -r * 0.5 + i * r * 0.45, y = r * 0.4 - i * r * 0.45;
            cairo_move_to(cr, x - s, y - s);
            cairo_line_to(cr, x + s, y - s);
            cairo_line_to(cr, x - s, y + s);
            cairo_line_to(cr, x + s, y + s);
        }
        inkedStroke(cr, fill, r * 0.1, ink * 0.6);
    } else if (name == "dot") {
        circle(cr, 0, 0, r * 0.5);
        fillInk(cr, fill, ink);
    } else if (name == "none" || name.empty()) {
    } else {
        // A name that is not known is an error, not an empty picture. A caller that wants no
        // symbol has to say "none" or pass an empty name.
        throw BundleError("no symbol \"" + name + "\"");
    }
}

// ---------------------------------------------------------------------------------------------
// Sweets.

void drawCandyAt(cairo_t* cr, double r, const char* body, const char* wrap, const std::string& part,
                 const std::string& layer)
{
    // The clip set for a broken half must not outlast the candy, and a clip can only be lifted by
    // restoring the state.
    cairo_save(cr);
    if (part == "left" || part == "right") {
        // A broken half: a jagged edge down the middle.
        cairo_new_path(cr);
        // The side the clip region lies on: to the left of the crack for one half and to the right
        // for the other.
        const double s = part == "left" ? -1 : 1;
        cairo_move_to(cr, 0, -r * 2);
        // The crack zigzags between -0.12 r and 0.12 r in steps of a quarter radius from the top
        // of the ball to its bottom. Both halves use the same points, so put side by side they fit
        // together exactly.
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, (i % 2 ? 0.12 : -0.12) * r, -r + i * r / 4);
        cairo_line_to(cr, 0, r * 2);
        // The region reaches out to 3 r so that the crack is the only edge that cuts anything; the
        // wrapper ends within 1.7 r.
        cairo_line_to(cr, s * r * 3, r * 2);
        cairo_line_to(cr, s * r * 3, -r * 2);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    const double ink = std::max(1.5, r * 0.12);
    // The wrapper ends are painted before the ball because they start at 0.8 r, inside it, and the
    // ball has to hide their roots. With layer=ball they are left out and with layer=wrap the ball
    // is, so the two can be put in separate quads and moved apart.
    for (int side = -1; side <= 1 && layer != "ball"; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * r * 0.8, 0);
        cairo_line_to(cr, side * r * 1.6, -r * 0.6);
        cairo_curve_to(cr, side * r * 1.7, -r * 0.2, side * r * 1.7, r * 0.2, side * r * 1.6, r * 0.6);
        cairo_close_path(cr);
        fillInk(cr, wrap, ink);
    }
    if (layer != "wrap") {
        circle(cr, 0, 0, r);
        fillInk(cr, body, ink);
        cairo_new_path(cr);
        // The white swirl is a part circle at 0.55 r from 18 to 234 degrees; the highlight is put
        // on after it, at the upper left.
        cairo_arc(cr, 0, 0, r * 0.55, PI * 0.1, PI * 1.3);
        stroke(cr, "paper", r * 0.16, 0.9);
        shine(cr, -r * 0.4, -r * 0.45, r * 0.16, r * 0.1, 0.7);
    }
    cairo_restore(cr);
}

// "sweet": the candy. colour=, wrap=, part=whole|left|right, layer=all|wrap|ball, shine= a glint sweeping
// across it (a blink), glow= 0..1 a halo behind it.
void candy(Art& a)
{
    // With this factor the wrapper ends reach 1.7 × 0.42, about 0.71 of the box's half side, and
    // the halo of 2.4 times the ball's radius reaches 2.4 × 0.42, just about the whole of it.
    const double r = a.r() * 0.42;
    const std::string body = a.word("colour", "candy"), wrap = a.word("wrap", "candy_light");
    const double halo = a.num("glow", 0);
    // The halo goes first because it belongs behind the candy.
    if (halo > 0) {
        double rgb[3];
        a.c.colour("glowcolour", "gold", rgb);
        glow(a.cr, r * 2.4, rgb, halo);
    }
    double check[3];
    // Tested before drawing, so that the error names both parameters of the candy. The colour
    // values themselves are not used; drawCandyAt() takes the names.
    if (!paletteColour(body, check) || !paletteColour(wrap, check))
        throw BundleError("candy colour=" + body + " wrap=" + wrap + ": not a palette colour");
    drawCandyAt(a.cr, r, body.c_str(), wrap.c_str(), a.word("part", "whole"), a.word("layer", "all"));
    // Negative means no glint, which is the default, so that 0 can be the start of a sweep.
    const double s = a.num("shine", -1);
    if (s >= 0) {
        cairo_save(a.cr);
        // The glint is cut to the ball, as the slanted band is taller than it and would otherwise
        // paint over the wrapper and the background.
        circle(a.cr, 0, 0, r);
        cairo_clip(a.cr);
        // Moves the band from -1.4 r at the start to 1.4 r at the end, passing the middle at 0.5.
        const double x = -r * 1.4 + s * r * 2.8;
        cairo_new_path(a.cr);
        cairo_move_to(a.cr, x - r * 0.2, -r * 1.2);
        cairo_line_to(a.cr, x + r * 0.15, -r * 1.2);
        cairo_line_to(a.cr, x - r * 0.35, r * 1.2);
        cairo_line_to(a.cr, x - r * 0.7, r * 1.2);
        cairo_close_path(a.cr);
        // The strength follows half a sine wave: 0 at the start, 0.75 half way and 0 again at the
        // end. A blink can thus begin and end on a candy without a glint, and values outside 0..1
        // are clamped rather than turning the alpha negative.
        fillOnly(a.cr, "white", 0.75 * std::sin(PI * std::min(1.0, std::max(0.0, s))));
        cairo_restore(a.cr);
    }
}

// ---------------------------------------------------------------------------------------------
// Interface pieces.

// "shape": kind=rect|round|circle|ellipse|ring|bar, colour=, outline=0|1, corner=, colour2= a
// vertical gradient's bottom, alpha of the fill fill=.
void shape(Art& a)
{
    cairo_t* cr = a.cr;
    const std::string kind = a.word("kind", "round");
    const double w = a.w, h = a.h;
    // Each branch only builds a path, which the shared code below fills and outlines. "circle" and
    // "ellipse" are the same thing: both follow w and h, so a circle needs a square box.
    if (kind == "rect")
        cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    else if (kind == "round")
        roundRect(cr, -w / 2, -h / 2, w, h, a.num("corner", std::min(w, h) * 0.22));
    else if (kind == "circle" || kind == "ellipse")
        ellipse(cr, 0, 0, w / 2, h / 2);
    else if (kind == "ring") {
        // A ring is a line with nothing to fill, so it is stroked and the function returns before
        // the fill and outline code. The line is centred on the box's edge, so half of width= lies
        // outside the box.
        cairo_new_path(cr);
        ellipse(cr, 0, 0, w / 2, h / 2);
        a.colour("colour", "white", a.num("fill", 1));
        cairo_set_line_width(cr, a.num("width", 4));
        cairo_stroke(cr);
        return;
    } else
        throw BundleError("shape kind=" + kind + " is not rect, round, circle, ellipse or ring");
    // Giving colour2= is what turns the plain fill into a gradient. The lower end may have its own
    // opacity in fill2=, which otherwise follows fill=, so a shape can also fade out downwards.
    if (!a.word("colour2", "").empty()) {
        double top[3], bottom[3];
        a.c.colour("colour", "paper", top);
        a.c.colour("colour2", "paper", bottom);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
        const double alpha = a.num("fill", 1), alpha2 = a.num("fill2", alpha);
        cairo_pattern_add_color_stop_rgba(p, 0, top[0], top[1], top[2], alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, bottom[0], bottom[1], bottom[2], alpha2);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
    } else {
        a.colour("colour", "paper", a.num("fill", 1));
        cairo_fill_preserve(cr);
    }
    if (a.num("outline", 1) > 0)
        inkOutline(cr, a.ink());
    // With outline=0 the filled path would still be current here and would be painted again by the
    // next drawing step.
    cairo_new_path(cr);
}

// "panel": a popup's card: a rounded paper card with an ink border, a coloured title band
// (band= its colour, none for no band) and a soft inner edge.
void panel(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h, rad = a.num("corner", std::min(w, h) * 0.1);
    // The shadow is the card's own outline moved 3 right and 8 down, painted first so that only
    // its lower right rim stays visible.
    roundRect(cr, -w / 2 + 3, -h / 2 + 8, w, h, rad);
    fillOnly(cr, "shadow", 0.25);
    roundRect(cr, -w / 2, -h / 2, w, h, rad);
    a.colour("colour", "cream");
    cairo_fill_preserve(cr);
    inkOutline(cr, 5);
    const std::string band = a.word("band", "candy");
    // The band is a plain rectangle clipped to the card, which gives it the card's rounded upper
    // corners. It is a fifth of the height but at most 90: a card 300 high gets 60, one 600 high
    // gets 90. It paints over the inner half of the ink border, so the border is drawn again after
    // the clip is lifted.
    if (band != "none") {
        cairo_save(cr);
        roundRect(cr, -w / 2, -h / 2, w, h, rad);
        cairo_clip(cr);
        cairo_rectangle(cr, -w / 2, -h / 2, w, std::min(90.0, h * 0.2));
        a.colour("band", "candy");
        cairo_fill(cr);
        cairo_restore(cr);
        roundRect(cr, -w / 2, -h / 2, w, h, rad);
        inkOutline(cr, 5);
    }
    // Below the band, or all round a card without one (whose pieces then tile: a popup's frame).
    const double top = band != "none" ? std::min(90.0, h * 0.2) + 10 : 12;
    // The inner line stays 12 from the card's sides and bottom. For a card 300 high with a band it
    // starts at 60 + 10 = 70 from the top and is 300 - 70 - 12 = 218 high.
    roundRect(cr, -w / 2 + 12, -h / 2 + top, w - 24, h - top - 12, rad * 0.6);
    stroke(cr, "wood", 3, 0.35);
}

// "button": a pressable base with an icon. base=round|oval|rect, colour=, icon= a symbol,
// down=1 pressed (the face sunk onto its lip), iconcolour=.
void button(Art& a)
{
    cairo_t* cr = a.cr;
    const std::string base = a.word("base", "round");
    const bool down = a.num("down", 0) > 0;
    // A tenth of the height is set aside for the lip, the part of the base seen under the raised
    // face.
    const double w = a.w, h = a.h, lip = h * 0.1, ink = a.ink();
    // Builds the outline of the base or of the face around a given height; both are the same
    // shape, h - lip high, and differ only in where they sit. An unknown base= is reported at the
    // first call, before anything is painted.
    auto path = [&](double y) {
        const double fh = h - lip;
        if (base == "round")
            ellipse(cr, 0, y, w / 2, fh / 2);
        else if (base == "oval")
            roundRect(cr, -w / 2, y - fh / 2, w, fh, fh / 2);
        else if (base == "rect")
            roundRect(cr, -w / 2, y - fh / 2, w, fh, fh * 0.25);
        else
            throw BundleError("button base=" + base + " is not round, oval or rect");
    };
    // The base is the same colour darkened to 62 % and sits half a lip low, so its bottom edge is
    // the bottom of the box.
    path(lip / 2);
    a.colour("colour", "orange", 1, 0.62);
    cairo_fill_preserve(cr);
    inkOutline(cr, ink);
    // The raised face sits half a lip high, with its top at the top of the box; the pressed one
    // drops to 0.2 lip. For a button 100 high that is -5 against 2, so the face sinks by 7 and 3
    // of the base still show.
    const double y = down ? lip / 2 - lip * 0.3 : -lip / 2;
    path(y);
    a.colour("colour", "orange", 1, down ? 0.85 : 1.0);
    cairo_fill_preserve(cr);
    inkOutline(cr, ink);
    // The gloss appears on a raised face alone, and it is clipped because the ellipse could pass
    // the edge of a narrow base.
    if (!down) {
        cairo_save(cr);
        path(y);
        cairo_clip(cr);
        ellipse(cr, -w * 0.12, y - (h - lip) * 0.3, w * 0.3, (h - lip) * 0.13);
        fillOnly(cr, "white", 0.35);
        cairo_restore(cr);
    }
    const std::string icon = a.word("icon", "none");
    if (icon != "none") {
        cairo_save(cr);
        // The icon moves with the face, so it sinks when the button is pressed.
        cairo_translate(cr, 0, y);
        const std::string ic = a.word("iconcolour", "white");
        // The icon's radius is 36 % of the shorter side of the face, not of the box, unless
        // iconsize= says otherwise.
        symbol(cr, icon, a.num("iconsize", std::min(w, h - lip) * 0.36), ic.c_str(), ink * 0.9);
        cairo_restore(cr);
    }
}

// "icon": a symbol alone (name=), colour= its fill.
void icon(Art& a)
{
    const std::string fill = a.word("colour", "white");
    // The symbol fills the circle inscribed in the box. Symbols with fixed colours ignore the fill
    // passed here.
    symbol(a.cr, a.word("name", "star"), a.r(), fill.c_str(), a.ink());
}

// "badge": a round medal with a symbol. symbol= and colour=, or symbols=a,b,… and colours=x,y,…
// to pick by the quad's place in its range: symbol k mod their count, the colour moving on by one
// each round, so that up to symbols × colours quads are all different; locked=1 greys it.
std::vector<std::string> commaList(const std::string& s)
{
    // Splits at the commas and leaves out empty entries, so "a,,b," gives a and b. The loop
    // condition allows the position just past the last character, which is where a trailing comma
    // leads, and the search result is capped at the length so that the last entry needs no comma.
    std::vector<std::string> out;
    for (size_t at = 0; at <= s.size();) {
        const size_t comma = std::min(s.find(',', at), s.size());
        if (comma > at)
            out.push_back(s.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

void badge(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    // The single-value parameters serve as the fallback for the lists, so one symbol and one
    // colour are simply lists of length 1.
    std::vector<std::string> symbols = commaList(a.word("symbols", a.word("symbol", "star")));
    std::vector<std::string> colours = commaList(a.word("colours", a.word("colour", "gold")));
    const size_t k = size_t(a.k());
    const std::string sym = symbols[k % symbols.size()];
    // With symbols a,b,c and colours x,y the quads 0 to 5 come out as a-x, b-y, c-x, a-y, b-x,
    // c-y. Within a round the colour steps along with the symbol, and the round number shifts it,
    // so the same symbol gets another colour next time until the colours are used up.
    const std::string col = colours[(k / symbols.size() + k % symbols.size()) % colours.size()];
    const bool locked = a.num("locked", 0) > 0;
    double check[3];
    // The name is checked even on a locked badge, which does not show it, so a wrong colour is
    // found in either state.
    if (!paletteColour(col, check))
        throw BundleError("badge colour " + col + " is not a palette colour");
    circle(cr, 0, r * 0.06, r * 0.92);
    fillOnly(cr, "shadow", 0.3);
    circle(cr, 0, 0, r * 0.9);
    // Locking changes two things, the disc to grey here and the symbol to a lock below; the ring
    // and the highlight stay the same.
    fillInk(cr, locked ? "grey" : col.c_str(), a.ink());
    circle(cr, 0, 0, r * 0.72);
    stroke(cr, "white", r * 0.05, 0.6);
    symbol(cr, locked ? "lock" : sym, r * 0.55, "white", a.ink() * 0.8);
    shine(cr, -r * 0.35, -r * 0.45, r * 0.2, r * 0.1, 0.4);
}

// "flag": a language's flag, lang= one of the game's language codes; a waving rounded card.
void flag(Art& a)
{
    cairo_t* cr = a.cr;
    const std::string lang = a.word("lang", "en");
    // A flag is wider than high: it takes the full width but 70 % of the box's height, centred.
    const double w = a.w, h = a.h * 0.7;
    cairo_save(cr);
    roundRect(cr, -w / 2, -h / 2, w, h, h * 0.14);
    // The clip gives the stripes and emblems the card's rounded corners, so they can be drawn as
    // plain rectangles and lines that run past the edge. The ink border follows after the clip is
    // gone, since its outer half would be cut away otherwise.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    // Paints stripe i of n equal ones, upright or lying. Each is half a pixel too long, so that no
    // light seam shows where two smoothed edges meet; the next stripe covers the excess. Stripes
    // have to be painted in rising order for that, and with n = 1 the whole card gets the ground
    // colour.
    auto band = [&](int i, int n, const char* c, bool vertical) {
        if (vertical)
            cairo_rectangle(cr, -w / 2 + w * i / n, -h / 2, w / n + 0.5, h);
        else
            cairo_rectangle(cr, -w / 2, -h / 2 + h * i / n, w, h / n + 0.5);
        fillOnly(cr, c);
    };
    if (lang == "ru") {
        band(0, 3, "white", false), band(1, 3, "blue", false), band(2, 3, "red", false);
    } else if (lang == "de") {
        band(0, 3, "black", false), band(1, 3, "red", false), band(2, 3, "gold", false);
    } else if (lang == "fr") {
        band(0, 3, "navy", true), band(1, 3, "white", true), band(2, 3, "red", true);
    } else if (lang == "it") {
        band(0, 3, "grass", true), band(1, 3, "white", true), band(2, 3, "red", true);
    } else if (lang == "nl") {
        band(0, 3, "red", false), band(1, 3, "white", false), band(2, 3, "navy", false);
    } else if (lang == "es") {
        band(0, 4, "red", false), band(1, 2, "gold", false), band(3, 4, "red", false);
    } else if (lang == "br") {
        band(0, 1, "grass", false);
        cairo_move_to(cr, 0, -h * 0.4), cairo_line_to(cr, w * 0.42, 0), cairo_line_to(cr, 0, h * 0.4),
            cairo_line_to(cr, -w * 0.42, 0), cairo_close_path(cr);
        fillOnly(cr, "yellow");
        circle(cr, 0, 0, h * 0.22);
        fillOnly(cr, "navy");
    } else if (lang == "ja") {
        band(0, 1, "white", false);
        circle(cr, 0, 0, h * 0.28);
        fillOnly(cr, "red");
    } else if (lang == "ko") {
        band(0, 1, "white", false);
        cairo_arc(cr, 0, 0, h * 0.26, PI, 2 * PI);
        fillOnly(cr, "red");
        cairo_arc(cr, 0, 0, h * 0.26, 0, PI);
        fillOnly(cr, "blue");
        for (int s = -1; s <= 1; s += 2)
            for (int t = -1; t <= 1; t += 2) {
                cairo_rectangle(cr, s * w * 0.34 - w * 0.05, t * h * 0.3 - h * 0.08, w * 0.1, h * 0.16);
                fillOnly(cr, "black");
            }
    } else if (lang == "zh") {
        band(0, 1, "red", false);
        starPath(cr, -w * 0.28, -h * 0.18, h * 0.2, h * 0.08, 0);
        fillOnly(cr, "yellow");
        for (int i = 0; i < 4; ++i) {
            starPath(cr, -w * 0.1 + (i % 2) * w * 0.06, -h * 0.36 + i * h * 0.12, h * 0.06, h * 0.025, 0);
            fillOnly(cr, "yellow");
        }
    } else if (lang == "en") {
        band(0, 1, "navy", false);
        // The order of the four layers makes the picture: the white diagonals, the red ones on
        // top, then the white upright cross over both, and its red core last. The widths are
        // shares of the height, 0.2 and 0.07 for the diagonals, 0.3 and 0.16 for the cross.
        cairo_move_to(cr, -w / 2, -h / 2), cairo_line_to(cr, w / 2, h / 2);
        cairo_move_to(cr, w / 2, -h / 2), cairo_line_to(cr, -w / 2, h / 2);
        stroke(cr, "white", h * 0.2);
        cairo_move_to(cr, -w / 2, -h / 2), cairo_line_to(cr, w / 2, h / 2);
        cairo_move_to(cr, w / 2, -h / 2), cairo_line_to(cr, -w / 2, h / 2);
        stroke(cr, "red", h * 0.07);
        cairo_move_to(cr, 0, -h / 2), cairo_line_to(cr, 0, h / 2);
        cairo_move_to(cr, -w / 2, 0), cairo_line_to(cr, w / 2, 0);
        stroke(cr, "white", h * 0.3);
        cairo_move_to(cr, 0, -h / 2), cairo_line_to(cr, 0, h / 2);
        cairo_move_to(cr, -w / 2, 0), cairo_line_to(cr, w / 2, 0);
        stroke(cr, "red", h * 0.16);
    } else {
        throw BundleError("flag lang=" + lang + " is not a language of the game");
    }
    shine(cr, -w * 0.25, -h * 0.3, w * 0.2, h * 0.08, 0.35);
    cairo_restore(cr);
    roundRect(cr, -w / 2, -h / 2, w, h, h * 0.14);
    inkOutline(cr, a.ink());
}

// "tile": a level tile of the level list; state=open|locked|last, colour=.
void tile(Art& a)
{
    cairo_t* cr = a.cr;
    const std::string state = a.word("state", "open");
    const double w = a.w, h = a.h;
    // A darker plate down to the bottom of the box, with a face over it that ends 7 pixels higher,
    // so a rim of 7 shows below and the tile looks thick.
    roundRect(cr, -w / 2, -h / 2 + 5, w, h - 5, w * 0.2);
    fillInk(cr, state == "locked" ? "steel" : "gold_dark", 4);
    roundRect(cr, -w / 2, -h / 2, w, h - 7, w * 0.2);
    // Locked and last have colours of their own, and any other state looks open.
    fillInk(cr, state == "locked" ? "metal" : state == "last" ? "lime" : "gold", 4);
    shine(cr, -w * 0.15, -h * 0.3, w * 0.25, h * 0.08, 0.4);
    if (state == "locked") {
        cairo_save(cr);
        cairo_translate(cr, 0, -h * 0.05);
        symbol(cr, "lock", w * 0.3, "white", 3);
        cairo_restore(cr);
    }
}

// "stars": a row of count= stars of which lit= are gold (the others dim).
void stars(Art& a)
{
    const int count = int(a.num("count", 3)), lit = int(a.num("lit", 3));
    // The radius has to fit both the height and the row. Three stars in a box 130 wide get at most
    // 130 / 6.5 = 20, with their centres at -41, 0 and 41. Both numbers are cut to whole stars, so
    // a ramp on lit= lights them one at a time.
    const double r = std::min(a.h / 2, a.w / (2 * count + 0.5));
    for (int i = 0; i < count; ++i) {
        const double x = (i - (count - 1) / 2.0) * r * 2.05;
        // In a row of exactly three the middle star is lifted by a quarter of its radius, which
        // makes a slight arch.
        const double y = count == 3 && i == 1 ? -r * 0.25 : 0;
        cairo_save(a.cr);
        cairo_translate(a.cr, x, y);
        symbol(a.cr, i < lit ? "star" : "star_empty", r, "white", a.ink() * 0.8);
        cairo_restore(a.cr);
    }
}

// "bar": a progress bar, fill= 0..1, colour=.
void bar(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    roundRect(cr, -w / 2, -h / 2, w, h, h / 2);
    fillInk(cr, "ink", a.ink(), 0.35);
    // The fraction is clamped so that a ramp or a wrong value cannot push the filling out of its
    // trough.
    const double f = std::max(0.0, std::min(1.0, a.num("fill", 1)));
    if (f > 0) {
        // The filling lies 4 pixels inside the trough and is never narrower than it is high,
        // because a shorter pill would lose its round ends. In a bar of 200 × 28, 5 % would be 9.6
        // wide and is drawn 20 wide instead; at exactly 0 nothing is drawn.
        roundRect(cr, -w / 2 + 4, -h / 2 + 4, std::max(h - 8, (w - 8) * f), h - 8, (h - 8) / 2);
        a.colour("colour", "lime");
        cairo_fill(cr);
        shine(cr, -w / 2 + (w - 8) * f / 2, -h * 0.15, (w - 8) * f * 0.4, h * 0.12, 0.4);
    }
}

// "arrow_button": a big arrow (pages, scrolling); colour=.
void arrowButton(Art& a)
{
    cairo_save(a.cr);
    // The arrow is built at radius 1 under a matrix that stretches it to the box. The matrix is
    // restored before painting, so the arrow takes the box's proportions but its outline keeps an
    // even width.
    cairo_scale(a.cr, a.w / 2, a.h / 2);
    arrowPath(a.cr, 1);
    cairo_restore(a.cr);
    a.colour("colour", "gold");
    cairo_fill_preserve(a.cr);
    inkOutline(a.cr, a.ink());
}

// "bubble_text": a speech bubble panel for texts; tail=left|right|down|none.
void bubbleText(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    const std::string tail = a.word("tail", "down");
    cairo_new_path(cr);
    // The bubble itself takes the upper 85 % of the box and leaves the rest for the tail, which
    // starts inside it at 0.3 h and ends at the box's lower edge.
    roundRect(cr, -w / 2, -h / 2, w, h * 0.85, h * 0.25);
    if (tail != "none") {
        // Only "left" sends the tail to the left; "right" and "down" both lean to the right.
        const double s = tail == "left" ? -1 : 1;
        cairo_move_to(cr, s * w * 0.15, h * 0.3);
        cairo_line_to(cr, s * w * 0.3, h / 2);
        cairo_line_to(cr, s * w * 0.3 - s * w * 0.1, h * 0.3);
    }
    a.colour("colour", "white");
    cairo_fill_preserve(cr);
    inkOutline(cr, a.ink());
}

// ---------------------------------------------------------------------------------------------
// Effects.

// "glow": a soft halo, colour=, strength= (0..1).
void glowThing(Art& a)
{
    double rgb[3];
    a.c.colour("colour", "gold", rgb);
    cairo_save(a.cr);
    // The halo is a circle of the shorter side's radius, stretched to the box. In a box of 200 ×
    // 100 the radius is 50 and the scale 2 × 1, which gives an oval glow that just fills it.
    cairo_scale(a.cr, a.w / std::min(a.w, a.h), a.h / std::min(a.w, a.h));
    glow(a.cr, a.r(), rgb, a.num("strength", 0.9));
    cairo_restore(a.cr);
}

// "rays": a sunburst of count= rays, colour=, turning by rotate=.
void rays(Art& a)
{
    const int count = int(a.num("count", 12));
    double rgb[3];
    a.c.colour("colour", "gold", rgb);
    // One radial gradient around the centre serves the whole sunburst, so the rays fade together
    // towards their ends.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, a.r());
    cairo_pattern_add_color_stop_rgba(p, 0, rgb[0], rgb[1], rgb[2], a.num("strength", 0.8));
    cairo_pattern_add_color_stop_rgba(p, 1, rgb[0], rgb[1], rgb[2], 0);
    for (int i = 0; i < count; ++i) {
        // A ray covers 55 % of its share of the circle. With 12 rays a share is 30 degrees and a
        // ray 16.5, and the rest is gap. A picture turned by one share looks the same again, so a
        // loop of rotate= needs to cover no more than that.
        const double a0 = 2 * PI * i / count, da = PI / count * 0.55;
        cairo_move_to(a.cr, 0, 0);
        cairo_arc(a.cr, 0, 0, a.r(), a0 - da, a0 + da);
        cairo_close_path(a.cr);
    }
    cairo_set_source(a.cr, p);
    cairo_fill(a.cr);
    cairo_pattern_destroy(p);
}

// "sparkle": a four-pointed glint, colour=.
void sparkle(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    cairo_new_path(cr);
    // Eight points at 45 degrees alternate between the full radius and 22 % of it, starting
    // straight up, which gives four thin spikes. A glow in the same colour is laid over the middle
    // afterwards to soften the core.
    for (int i = 0; i < 8; ++i) {
        const double rr = i % 2 ? r * 0.22 : r, an = i * PI / 4 - PI / 2;
        if (i == 0)
            cairo_move_to(cr, rr * std::cos(an), rr * std::sin(an));
        else
            cairo_line_to(cr, rr * std::cos(an), rr * std::sin(an));
    }
    cairo_close_path(cr);
    a.colour("colour", "white");
    cairo_fill(cr);
    double rgb[3];
    a.c.colour("colour", "white", rgb);
    glow(cr, r * 0.6, rgb, 0.6);
}

// "burst": pieces flying out, t= progress 0..1 (a ramp), count=, colour=, kind=star|dot|drop.
void burst(Art& a)
{
    cairo_t* cr = a.cr;
    // The progress is the quad's place in its range unless t= sets it, so a plain table line over
    // many quads already plays the whole burst.
    const double t = a.num("t", a.t()), r = a.r();
    const int count = int(a.num("count", 8));
    const std::string kind = a.word("kind", "star");
    const std::string colour = a.word("colour", "gold");
    for (int i = 0; i < count; ++i) {
        // Each piece keeps its own sector and is turned from its start by at most 0.3 of a sector.
        // The noise depends on the piece and not on the progress, so a piece has the same
        // direction in all quads and flies in a straight line.
        const double an = 2 * PI * (i + 0.3 * hash01(i, count)) / count;
        // Pieces start at 0.15 r and end between 0.75 r and 0.9 r, as the noise makes some up to a
        // fifth slower.
        const double d = r * (0.15 + 0.75 * t * (0.8 + 0.2 * hash01(i)));
        // The size shrinks to 30 % of the start while the opacity falls to 20 %, so the last quad
        // still shows faint pieces rather than nothing.
        const double s = r * 0.16 * (1 - 0.7 * t) * (0.7 + 0.5 * hash01(i, 7));
        const double x = d * std::cos(an), y = d * std::sin(an);
        if (kind == "star") {
            starPath(cr, x, y, s, s * 0.45, an);
        } else if (kind == "drop") {
            ellipse(cr, x, y, s * 0.6, s);
        } else {
            circle(cr, x, y, s * 0.7);
        }
        setNamed(cr, colour.c_str(), 1 - t * 0.8);
        cairo_fill(cr);
    }
    // The flash in the middle lives for the first 40 % of the time: it widens as it fades and
    // reaches zero strength exactly when the test stops it.
    if (t < 0.4) {
        double rgb[3];
        // The lookup reports whether the name is in the palette, and the second half runs only if
        // it is not, which makes the flash white in that case.
        paletteColour(colour, rgb) || paletteColour("white", rgb);
        glow(cr, r * (0.3 + t), rgb, 0.8 * (1 - t / 0.4));
    }
}

// "ring": a circle line, width=, colour=, part= 0..1 of it drawn from the top; inked=1 edges it
// with the outline ink on both sides.
void ringThing(Art& a)
{
    const double width = a.num("width", 6);
    const double edge = a.num("inked", 0) > 0 ? a.ink() : 0;
    const double part = a.num("part", 1);
    // Builds the path afresh for each pass, since a stroke uses it up. The stretch to an oblong
    // box is undone before stroking, so the line is equally thick everywhere.
    auto arc = [&] {
        cairo_new_path(a.cr);
        cairo_save(a.cr);
        cairo_scale(a.cr, a.w / std::min(a.w, a.h), a.h / std::min(a.w, a.h));
        // The radius is drawn in by half the line and the ink edge, so that the outermost ink
        // touches the box. In a box of 100 with width 6 and ink 4 the radius is 50 - 3 - 4 = 43,
        // and the ink line of 14 ends at 50. A part of 0.25 draws the quarter from the top to the
        // right.
        cairo_arc(a.cr, 0, 0, a.r() - width / 2 - edge, -PI / 2, -PI / 2 + 2 * PI * part);
        cairo_restore(a.cr);
        cairo_set_line_cap(a.cr, CAIRO_LINE_CAP_ROUND);
    };
    // The ink goes underneath and is wider by its edge on both sides; the coloured line then
    // covers its middle.
    if (edge > 0) {
        arc();
        setNamed(a.cr, "ink");
        cairo_set_line_width(a.cr, width + 2 * edge);
        cairo_stroke(a.cr);
    }
    arc();
    a.colour("colour", "white", a.num("fill", 1));
    cairo_set_line_width(a.cr, width);
    cairo_stroke(a.cr);
}

// "gradient": a fade band: colour= from opaque at one edge to nothing at the other; dir=down|up.
void gradient(Art& a)
{
    double rgb[3];
    a.c.colour("colour", "black", rgb);
    // Any direction but "down" counts as up. The two colour stops swap ends, and the opaque one is
    // the upper edge for "down".
    const bool down = a.word("dir", "down") == "down";
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -a.h / 2, 0, a.h / 2);
    cairo_pattern_add_color_stop_rgba(p, down ? 0 : 1, rgb[0], rgb[1], rgb[2], a.num("strength", 0.85));
    cairo_pattern_add_color_stop_rgba(p, down ? 1 : 0, rgb[0], rgb[1], rgb[2], 0);
    cairo_rectangle(a.cr, -a.w / 2, -a.h / 2, a.w, a.h);
    cairo_set_source(a.cr, p);
    cairo_fill(a.cr);
    cairo_pattern_destroy(p);
}

// "air": a fan's cone of wind, widening upward from its foot: w= its width at the top, taper= the
// foot's share of it (1: a band, which the fan bends into its cone), streaks of air drawn along it;
// strength= the alpha at the foot, end= at the top.
void air(Art& a)
{
    cairo_t* cr = a.cr;
    // The foot is between 5 and 100 % of the top's width, so the cone neither closes to a point
    // nor widens downwards.
    const double w = a.w, h = a.h, foot = w * std::max(0.05, std::min(1.0, a.num("taper", 0.35)));
    double rgb[3];
    a.c.colour("colour", "white", rgb);
    cairo_new_path(cr);
    cairo_move_to(cr, -foot / 2, h / 2);
    cairo_line_to(cr, -w / 2, -h / 2);
    cairo_line_to(cr, w / 2, -h / 2);
    cairo_line_to(cr, foot / 2, h / 2);
    cairo_close_path(cr);
    // The gradient line runs from the bottom to the top, so its stop 0 belongs to the foot and
    // stop 1 to the top.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h / 2, 0, -h / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, rgb[0], rgb[1], rgb[2], a.num("strength", 0.55));
    cairo_pattern_add_color_stop_rgba(p, 1, rgb[0], rgb[1], rgb[2], a.num("end", 0));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = -1; i <= 1; ++i) {
        cairo_new_path(cr);
        for (int j = 0; j <= 12; ++j) {
            const double u = j / 12.0, y = h / 2 - u * h * 0.85;
            // A streak follows 55 % of the cone's half width at its height, so the outer two
            // spread with the cone and the middle one stays on the axis. A small sine wave is
            // added, shifted by one radian from streak to streak so that they do not sway in step.
            // The streaks stop at 85 % of the height.
            const double x = i * (foot / 2 + (w - foot) / 2 * u) * 0.55 + std::sin(u * 3 * PI + i) * w * 0.03;
            if (j == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        setColour(cr, rgb, 0.5);
        cairo_set_line_width(cr, std::max(1.5, w * 0.025));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// "spiral": a swirl of arms= arms, colour=.
void spiralThing(Art& a)
{
    cairo_t* cr = a.cr;
    const int arms = int(a.num("arms", 3));
    const double r = a.r();
    double rgb[3];
    a.c.colour("colour", "berry", rgb);
    for (int arm = 0; arm < arms; ++arm) {
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            // The arms start at equal angles and wind 1.3 turns each from the centre to the rim. A
            // turn of 360 / arms degrees brings the same picture back.
            const double u = i / 40.0, an = arm * 2 * PI / arms + u * 2.6 * PI, rr = r * u;
            if (i == 0)
                cairo_move_to(cr, rr * std::cos(an), rr * std::sin(an));
            else
                cairo_line_to(cr, rr * std::cos(an), rr * std::sin(an));
        }
        setColour(cr, rgb, 0.85);
        cairo_set_line_width(cr, r * 0.12);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // The lines crowd together near the centre, and the glow covers that spot.
    glow(cr, r * 0.5, rgb, 0.7);
}

// "smoke": a puff cloud, t= 0..1 grows and fades, colour=.
void smoke(Art& a)
{
    const double t = a.num("t", a.t()), r = a.r();
    // Six puffs, one in each direction with a little disorder, moving outwards and growing. They
    // go into one path and are filled once, so overlaps do not come out denser while the cloud
    // fades.
    for (int i = 0; i < 6; ++i) {
        const double an = i * PI / 3 + hash01(i) * 0.5, d = r * (0.2 + 0.4 * t);
        circle(a.cr, d * std::cos(an), d * std::sin(an), r * (0.3 + 0.25 * t) * (0.8 + 0.3 * hash01(i, 2)));
    }
    // Fades to nothing at the end, so the last quad of a full run is empty.
    a.colour("colour", "white", 0.9 * (1 - t));
    cairo_fill(a.cr);
}

// "explosion": frame t of a blast: a flash, a fireball, then smoke.
void explosion(Art& a)
{
    cairo_t* cr = a.cr;
    const double t = a.num("t", a.t()), r = a.r();
    double rgb[3] = {1, 0.85, 0.4};
    // The flash widens from half the radius to the whole of it while it fades out.
    glow(cr, r * (0.5 + 0.5 * t), rgb, 1 - t);
    cairo_new_path(cr);
    const double rr = r * (0.3 + 0.6 * t);
    for (int i = 0; i < 16; ++i) {
        // Sixteen points alternate between the full distance and 70 % of it, with fixed noise of
        // up to 15 % either way. The ragged outline therefore grows without flickering from quad
        // to quad.
        const double an = i * PI / 8, d = rr * (i % 2 ? 0.7 : 1.0) * (0.85 + 0.3 * hash01(i, 3));
        if (i == 0)
            cairo_move_to(cr, d * std::cos(an), d * std::sin(an));
        else
            cairo_line_to(cr, d * std::cos(an), d * std::sin(an));
    }
    cairo_close_path(cr);
    // Fire turns into smoke at the half-way point by a change of colour on the same outline, which
    // thins its ink as time goes on. The yellow core drawn last shrinks and is gone at the end.
    setNamed(cr, t < 0.5 ? "lava" : "grey", 1 - t * 0.7);
    cairo_fill_preserve(cr);
    inkOutline(cr, 3 * (1 - t));
    circle(cr, 0, 0, rr * 0.5 * (1 - t));
    fillOnly(cr, "yellow", 1 - t);
}

// ---------------------------------------------------------------------------------------------
// Gadgets of the levels.

// "hook": a rope anchor: a metal stud with a ring. kind=plain|auto|hidden|movable, colour=.
void hook(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    const std::string kind = a.word("kind", "plain");
    // The default colour tells the kinds apart, and colour= overrides it. A hidden hook gets the
    // plain look here.
    const std::string col = a.word("colour", kind == "auto" ? "teal" : kind == "movable" ? "orange" : "metal");
    circle(cr, 0, 0, r * 0.9);
    // With an ink width of 0 fillInk() paints the disc alone, here a faint dark ground around the
    // stud.
    fillInk(cr, "ink", 0, 0.2);
    circle(cr, 0, 0, r * 0.7);
    fillInk(cr, col.c_str(), a.ink());
    circle(cr, 0, 0, r * 0.38);
    fillInk(cr, "white", a.ink() * 0.8);
    circle(cr, 0, 0, r * 0.16);
    fillOnly(cr, "ink");
    shine(cr, -r * 0.3, -r * 0.35, r * 0.16, r * 0.1);
    if (kind == "auto") {
        // Eight dashes of 22.5 degrees with gaps of the same length, on the faint ground outside
        // the stud. The path is cleared for each one so that no line joins them.
        for (int i = 0; i < 8; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, r * 0.86, i * PI / 4, i * PI / 4 + PI / 8);
            stroke(cr, "white", r * 0.06, 0.8);
        }
    }
}

// "dashed_ring": the reach of an automatic anchor: a dashed circle, colour=.
void dashedRing(Art& a)
{
    cairo_t* cr = a.cr;
    // Drawn in by 3 pixels so that a line of the default width 4 stays inside the box.
    const double r = a.r() - 3;
    const int dashes = int(a.num("dashes", 36));
    for (int i = 0; i < dashes; ++i) {
        cairo_new_path(cr);
        // A dash fills half of its share: 36 dashes give 5 degrees of line and 5 of gap. The round
        // ends make each dash longer by the line's width, so a thick line needs fewer dashes to
        // keep its gaps.
        cairo_arc(cr, 0, 0, r, 2 * PI * i / dashes, 2 * PI * (i + 0.5) / dashes);
        a.colour("colour", "white", a.num("fill", 0.8));
        cairo_set_line_width(cr, a.num("width", 4));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// "bubble": a soap bubble; wobble= squash (a ramp), pop= 0..1 bursting.
void bubble(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r() * 0.92, pop = a.num("pop", 0), wob = a.num("wobble", 0);
    // Any progress above 0 replaces the bubble by its burst: ten droplets moving outwards as they
    // shrink, and a thinning ring. Both reach zero strength at 1. At exactly 0 the whole bubble is
    // drawn, so a ramp from 0 starts with it intact.
    if (pop > 0) {
        for (int i = 0; i < 10; ++i) {
            const double an = 2 * PI * i / 10 + hash01(i) * 0.3, d = r * (0.7 + 0.5 * pop);
            circle(cr, d * std::cos(an), d * std::sin(an), r * 0.09 * (1 - pop));
            fillOnly(cr, "ice", 1 - pop);
        }
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r * (1 + 0.3 * pop), 0, 2 * PI);
        stroke(cr, "white", r * 0.06 * (1 - pop), 0.8 * (1 - pop));
        return;
    }
    cairo_save(cr);
    // Widening by the same share as it flattens keeps the bubble's area nearly the same: a wobble
    // of 0.1 gives 1.1 × 0.9 = 0.99. Negative values stretch it upwards.
    cairo_scale(cr, 1 + wob, 1 - wob);
    // The inner circle of the gradient is moved to the upper left, so the light seems to come from
    // there. The middle stays nearly clear and the rim is the densest part, which lets the candy
    // inside show.
    cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.3, -r * 0.3, r * 0.1, 0, 0, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0.6, 0.85, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.55, 0.8, 1, 0.6);
    circle(cr, 0, 0, r);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    stroke(cr, "white", r * 0.05, 0.9);
    shine(cr, -r * 0.38, -r * 0.42, r * 0.2, r * 0.12, 0.85);
    circle(cr, r * 0.45, r * 0.4, r * 0.07);
    fillOnly(cr, "white", 0.7);
    cairo_restore(cr);
}

// "pump": a squeeze bellows with a nozzle pointing right; squeeze= 0..1, puff= its blast.
void pump(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h, s = a.num("squeeze", 0);
    // The bellows lose 35 % of their length at full squeeze and, in the loops below, 20 % of their
    // height.
    const double bw = w * 0.55 * (1 - 0.35 * s);
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2, -h * 0.35);
    // The pleats are drawn along the top from left to right and then along the bottom back again,
    // so they form one closed outline. Odd points stand out further than even ones, and that makes
    // the folds.
    for (int i = 0; i <= 4; ++i)
        cairo_line_to(cr, -w / 2 + bw * i / 4, (i % 2 ? -h * 0.45 : -h * 0.35) * (1 - 0.2 * s));
    for (int i = 4; i >= 0; --i)
        cairo_line_to(cr, -w / 2 + bw * i / 4, (i % 2 ? h * 0.45 : h * 0.35) * (1 - 0.2 * s));
    cairo_close_path(cr);
    fillInk(cr, "red", a.ink());
    // The nozzle starts where the bellows end and always reaches the right edge of the box. It
    // therefore takes up the length the bellows give up, and neither end of the pump moves.
    const double x0 = -w / 2 + bw;
    cairo_new_path(cr);
    cairo_move_to(cr, x0, -h * 0.22);
    cairo_line_to(cr, w / 2, -h * 0.1);
    cairo_line_to(cr, w / 2, h * 0.1);
    cairo_line_to(cr, x0, h * 0.22);
    cairo_close_path(cr);
    fillInk(cr, "metal", a.ink());
    roundRect(cr, -w / 2 - w * 0.06, -h * 0.4, w * 0.1, h * 0.8, w * 0.03);
    fillInk(cr, "wood", a.ink());
    // puff= 0..1: the air blown out of the nozzle, growing and fading.
    const double puff = a.num("puff", -1);
    if (puff >= 0) {
        for (int i = 0; i < 5; ++i) {
            // The air starts at 0.6 w, beyond the box's right edge, and travels on to more than
            // 1.1 w. The frame has to leave room there, or the thing has to be placed left of its
            // middle. The five puffs start on one spot and spread in both directions.
            const double d = w * (0.6 + 0.5 * puff) + i * w * 0.05 * puff, s = h * (0.12 + 0.3 * puff) * (0.7 + 0.3 * hash01(i));
            circle(cr, d, (i - 2) * h * 0.1 * puff, s);
        }
        fillOnly(cr, "white", 0.85 * (1 - puff * 0.8));
    }
}

// "bomb": a round bomb with a lit fuse; spark= the fuse's flicker phase.
void bomb(Art& a)
{
    cairo_t* cr = a.cr;
    // The fuse rises to 1.35 times the bomb's radius, and 0.7 × 1.35 is about 0.95 of the half
    // box, so it stays inside.
    const double r = a.r() * 0.7;
    cairo_new_path(cr);
    // Painted from back to front: the fuse, the cap that hides its lower end, and the ball that
    // hides the cap's.
    cairo_move_to(cr, r * 0.3, -r * 0.95);
    cairo_curve_to(cr, r * 0.5, -r * 1.3, r * 0.9, -r * 1.2, r * 0.95, -r * 1.35);
    stroke(cr, "rope", r * 0.12);
    roundRect(cr, -r * 0.05, -r * 1.15, r * 0.5, r * 0.32, r * 0.06);
    fillInk(cr, "steel", a.ink());
    circle(cr, 0, 0, r);
    fillInk(cr, "black", a.ink());
    shine(cr, -r * 0.38, -r * 0.38, r * 0.2, r * 0.13, 0.45);
    // Negative means an unlit fuse. From 0 up the value is a phase: the halo swells and shrinks
    // once as it goes from 0 to 1, so its size matches at both ends.
    const double f = a.num("spark", -1);
    if (f >= 0) {
        cairo_save(cr);
        cairo_translate(cr, r * 0.95, -r * 1.35);
        double rgb[3] = {1, 0.8, 0.3};
        glow(cr, r * (0.35 + 0.15 * std::sin(f * 2 * PI)), rgb, 1);
        cairo_rotate(cr, f * PI);
        starPath(cr, 0, 0, r * 0.25, r * 0.1, 0);
        fillOnly(cr, "yellow");
        cairo_restore(cr);
    }
}

// "spikes": a bar of spikes as wide as the box, its teeth up.
void spikes(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    roundRect(cr, -w / 2, h * 0.05, w, h * 0.45, h * 0.15);
    fillInk(cr, "steel", 3);
    // The teeth should be about 22 pixels wide but have to fill the bar exactly. A bar of 120
    // leaves 112 inside its margins, which rounds to 5 teeth of 22.4. A short bar still gets two.
    const int teeth = std::max(2, int(std::round((w - 8) / 22)));
    const double tw = (w - 8) / teeth;
    cairo_new_path(cr);
    for (int i = 0; i < teeth; ++i) {
        const double x = -w / 2 + 4 + i * tw;
        // A tooth is left open at its foot. The fill closes it anyway, but the outline does not,
        // so no ink line runs along the foot, where the teeth stand on the bar.
        cairo_move_to(cr, x, h * 0.08);
        cairo_line_to(cr, x + tw / 2, -h / 2 + 3);
        cairo_line_to(cr, x + tw, h * 0.08);
    }
    fillInk(cr, "metal", 3);
    for (int i = 0; i < teeth; ++i) {
        const double x = -w / 2 + 4 + i * tw;
        cairo_move_to(cr, x + tw * 0.35, 0);
        cairo_line_to(cr, x + tw / 2, -h * 0.3);
        stroke(cr, "white", 2, 0.6);
    }
    for (int i = 0; i < 3; ++i) {
        circle(cr, -w / 2 + w * (i + 0.5) / 3, h * 0.28, h * 0.07);
        fillOnly(cr, "ink", 0.5);
    }
}

// "bouncer": a springy pad as wide as the box; squash= 0..1 (a ramp).
void bouncer(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h, s = a.num("squash", 0);
    // Squashing lowers the pad from 0.55 h to 0.35 h. The bulge moves the curve's control points
    // at the same time: unsquashed they are 0.18 h above the pad's corners, fully squashed 0.07 h
    // below, so a dome turns into a dent.
    const double ph = h * (0.55 - 0.2 * s), bulge = h * 0.25 * s;
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2 + 4, h / 2 - 4);
    cairo_line_to(cr, -w / 2 + 4, h / 2 - ph);
    cairo_curve_to(cr, -w / 4, h / 2 - ph - h * 0.18 + bulge, w / 4, h / 2 - ph - h * 0.18 + bulge, w / 2 - 4,
                   h / 2 - ph);
    cairo_line_to(cr, w / 2 - 4, h / 2 - 4);
    cairo_close_path(cr);
    fillInk(cr, "lime", 4);
    // The base is painted after the pad and covers its lower edge, and it does not move with the
    // squash.
    roundRect(cr, -w / 2 + 2, h / 2 - h * 0.3, w - 4, h * 0.28, h * 0.1);
    fillInk(cr, "teal", 4);
    for (int i = 1; i < 4; ++i) {
        circle(cr, -w / 2 + w * i / 4, h / 2 - h * 0.16, h * 0.05);
        fillOnly(cr, "ink", 0.5);
    }
}

// "fan": a fan blowing upward; turn= the blades' angle (degrees, a ramp).
void fan(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h, turn = a.num("turn", 0) * PI / 180;
    roundRect(cr, -w * 0.42, -h * 0.1, w * 0.84, h * 0.55, h * 0.12);
    fillInk(cr, "sky_dark", a.ink());
    cairo_save(cr);
    cairo_translate(cr, 0, -h * 0.1);
    // The blades go round on a circle that is flattened to about a third, as seen from the side.
    // The scale is undone before painting, so the outline is not flattened with them. The three
    // stand 120 degrees apart, so a turn of 120 already gives the first picture again.
    cairo_scale(cr, 1, 0.35);
    for (int i = 0; i < 3; ++i) {
        const double an = turn + i * 2 * PI / 3;
        ellipse(cr, std::cos(an) * w * 0.2, std::sin(an) * w * 0.2, w * 0.2, w * 0.1);
    }
    cairo_restore(cr);
    fillInk(cr, "white", a.ink() * 0.8);
    // The hub is painted over the blades' inner ends.
    circle(cr, 0, -h * 0.1, w * 0.06);
    fillInk(cr, "gold", a.ink() * 0.8);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, -w * 0.3 + i * w * 0.2, h * 0.12);
        cairo_line_to(cr, -w * 0.3 + i * w * 0.2, h * 0.35);
    }
    stroke(cr, "navy", a.ink());
}

// "portal": a magic hat that swallows the candy and lets it out of its twin; colour=.
void portal(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    const std::string col = a.word("colour", "berry");
    // The brim is painted first and the crown stands over its middle; the band and the dark
    // opening at the top come last.
    ellipse(cr, 0, h * 0.32, w * 0.48, h * 0.14);
    fillInk(cr, col.c_str(), a.ink());
    cairo_new_path(cr);
    cairo_move_to(cr, -w * 0.3, h * 0.3);
    cairo_line_to(cr, -w * 0.26, -h * 0.4);
    cairo_curve_to(cr, -w * 0.1, -h * 0.48, w * 0.1, -h * 0.48, w * 0.26, -h * 0.4);
    cairo_line_to(cr, w * 0.3, h * 0.3);
    cairo_close_path(cr);
    fillInk(cr, col.c_str(), a.ink());
    cairo_rectangle(cr, -w * 0.29, h * 0.05, w * 0.58, h * 0.1);
    fillOnly(cr, "gold");
    ellipse(cr, 0, -h * 0.4, w * 0.26, h * 0.06);
    fillInk(cr, "black", a.ink());
    shine(cr, -w * 0.15, -h * 0.15, w * 0.04, h * 0.15, 0.35);
}

// "shield": a round trigger button on a stand; lit=0..1.
void shield(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    const double lit = a.num("lit", 0);
    circle(cr, 0, 0, r * 0.85);
    fillInk(cr, "steel", a.ink());
    circle(cr, 0, 0, r * 0.6);
    // The lamp jumps from red to green at the half-way point, while the halo below grows evenly
    // with lit=.
    fillInk(cr, lit > 0.5 ? "lime" : "red", a.ink());
    if (lit > 0) {
        double rgb[3] = {0.8, 1, 0.5};
        glow(cr, r * 0.9, rgb, lit * 0.7);
    }
    shine(cr, -r * 0.22, -r * 0.25, r * 0.16, r * 0.1);
}

// "switch": the pause switcher: a round button showing a pause or a play sign; mode=pause|play.
void pauseSwitch(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    circle(cr, 0, r * 0.08, r * 0.9);
    fillInk(cr, "navy", a.ink());
    circle(cr, 0, 0, r * 0.82);
    // The same word chooses both the sign and the disc's colour; whatever is not "pause" gets the
    // orange one.
    fillInk(cr, a.word("mode", "pause") == "pause" ? "sky" : "orange", a.ink());
    symbol(cr, a.word("mode", "pause"), r * 0.6, "white", a.ink() * 0.8);
}

// "clock": a pocket clock; part=face|hand|cap.
void clockThing(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    const std::string part = a.word("part", "face");
    if (part == "face") {
        circle(cr, 0, 0, r * 0.92);
        fillInk(cr, "gold", a.ink());
        circle(cr, 0, 0, r * 0.75);
        fillInk(cr, "cream", a.ink() * 0.7);
        for (int i = 0; i < 12; ++i) {
            const double an = i * PI / 6;
            cairo_move_to(cr, r * 0.62 * std::cos(an), r * 0.62 * std::sin(an));
            // The marks start on the same circle, at 0.62 r. Those of the quarter hours point
            // inwards to 0.56 r and the others outwards to 0.68 r.
            cairo_line_to(cr, r * (i % 3 ? 0.68 : 0.56) * std::cos(an), r * (i % 3 ? 0.68 : 0.56) * std::sin(an));
        }
        stroke(cr, "ink", r * 0.05);
        roundRect(cr, -r * 0.15, -r * 1.0, r * 0.3, r * 0.14, r * 0.05);
        fillInk(cr, "gold_dark", a.ink() * 0.7);
    } else if (part == "hand") {
        cairo_new_path(cr);
        // The hand fills the height of the box and points up, and it is the middle of the hand,
        // not its foot, that lies on the origin. Its outline is thinner than usual because the
        // shape is so narrow.
        cairo_move_to(cr, -a.w * 0.12, a.h * 0.5);
        cairo_line_to(cr, 0, -a.h * 0.5);
        cairo_line_to(cr, a.w * 0.12, a.h * 0.5);
        cairo_close_path(cr);
        fillInk(cr, "red", std::max(1.5, a.ink() * 0.6));
    } else {
        circle(cr, 0, 0, r * 0.8);
        fillInk(cr, "gold_dark", a.ink());
    }
}

// "rocket": a little rocket pointing left; part=body|flame, flicker= the flame's phase. The game
// pushes a rocket along -x of its unturned picture and puts the nozzle on +x, so the nose is drawn
// on the left and the flame's base on its left edge (it trails out of a nozzle on the right).
void rocket(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    const std::string part = a.word("part", "body");
    // Drawn pointing right, then mirrored.
    cairo_scale(cr, -1, 1);
    if (part == "flame") {
        const double f = a.num("flicker", 0);
        // The flame's length swings between 0.6 and 1.0 of the width, with its base fixed, so only
        // the tip moves. A whole phase ends at the length it began with.
        const double len = w * (0.8 + 0.2 * std::sin(f * 2 * PI));
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, -h * 0.35);
        cairo_curve_to(cr, w / 2 - len * 0.5, -h * 0.5, w / 2 - len, -h * 0.1, w / 2 - len, 0);
        cairo_curve_to(cr, w / 2 - len, h * 0.1, w / 2 - len * 0.5, h * 0.5, w / 2, h * 0.35);
        cairo_close_path(cr);
        fillOnly(cr, "orange", 0.9);
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, -h * 0.2);
        // The inner flame starts from the same edge and is 60 % as long, so the two flicker
        // together.
        cairo_curve_to(cr, w / 2 - len * 0.4, -h * 0.25, w / 2 - len * 0.6, 0, w / 2 - len * 0.6, 0);
        cairo_curve_to(cr, w / 2 - len * 0.6, 0, w / 2 - len * 0.4, h * 0.25, w / 2, h * 0.2);
        cairo_close_path(cr);
        fillOnly(cr, "yellow", 0.95);
        return;
    }
    // Fins, body, nose, window.
    for (int s = -1; s <= 1; s += 2) {
        // The fins are painted before the body, which hides their roots.
        cairo_new_path(cr);
        cairo_move_to(cr, -w * 0.2, s * h * 0.2);
        cairo_line_to(cr, -w * 0.45, s * h * 0.48);
        cairo_line_to(cr, -w * 0.42, s * h * 0.1);
        cairo_close_path(cr);
        fillInk(cr, "red", a.ink());
    }
    // The body white, its nose red: the same outline, the second time clipped to the front.
    auto body = [&] {
        cairo_move_to(cr, -w * 0.42, -h * 0.24);
        cairo_line_to(cr, w * 0.15, -h * 0.26);
        cairo_curve_to(cr, w * 0.35, -h * 0.24, w * 0.46, -h * 0.1, w * 0.48, 0);
        cairo_curve_to(cr, w * 0.46, h * 0.1, w * 0.35, h * 0.24, w * 0.15, h * 0.26);
        cairo_line_to(cr, -w * 0.42, h * 0.24);
        cairo_close_path(cr);
    };
    cairo_new_path(cr);
    body();
    fillInk(cr, "white", a.ink());
    cairo_save(cr);
    // Everything in front of 0.22 w is painted again in red. As the outline is the same, the edges
    // match, and the clip leaves a straight border between the white and the red.
    cairo_rectangle(cr, w * 0.22, -h / 2, w, h);
    cairo_clip(cr);
    body();
    fillInk(cr, "red", a.ink());
    cairo_restore(cr);
    circle(cr, w * 0.02, 0, h * 0.13);
    fillInk(cr, "sky", a.ink());
    shine(cr, -w * 0.0, -h * 0.04, h * 0.05, h * 0.03, 0.8);
    roundRect(cr, -w * 0.48, -h * 0.18, w * 0.08, h * 0.36, h * 0.04);
    fillInk(cr, "steel", a.ink());
}

// "snail": a snail with a spiral shell that carries things; part=body|shell|eyes, hide= 0..1
// pulls the body into the shell.
void snail(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h, hide = a.num("hide", 0);
    const std::string part = a.word("part", "all");
    if (part == "all" || part == "body") {
        cairo_save(cr);
        cairo_translate(cr, -w * 0.2 * hide, 0);
        roundRect(cr, -w * 0.45, h * 0.15, w * 0.9 * (1 - 0.5 * hide), h * 0.3, h * 0.15);
        fillInk(cr, "sand", a.ink());
        for (int s = 0; s < 2; ++s) {
            // The stalks and the eyes on them share the factor 1 - hide, so they move towards the
            // middle and get shorter as the snail withdraws.
            cairo_move_to(cr, w * (0.3 + 0.1 * s) * (1 - hide), h * 0.18);
            cairo_line_to(cr, w * (0.32 + 0.12 * s) * (1 - hide), -h * 0.1 * (1 - hide));
            stroke(cr, "ink", a.ink());
            circle(cr, w * (0.32 + 0.12 * s) * (1 - hide), -h * 0.1 * (1 - hide), h * 0.06);
            fillInk(cr, "white", a.ink() * 0.7);
        }
        cairo_restore(cr);
    }
    if (part == "all" || part == "shell") {
        // The shell is painted over the body, which is what makes the withdrawing body vanish
        // behind it.
        circle(cr, -w * 0.08, -h * 0.02, h * 0.36);
        fillInk(cr, "orange", a.ink());
        cairo_new_path(cr);
        for (int i = 0; i <= 40; ++i) {
            // The spiral winds 1.6 turns inwards, from 0.3 h to the shell's centre, inside the
            // shell's radius of 0.36 h.
            const double u = i / 40.0, an = u * 3.2 * PI, rr = h * 0.3 * (1 - u);
            const double x = -w * 0.08 + rr * std::cos(an), y = -h * 0.02 + rr * std::sin(an);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        stroke(cr, "brown", a.ink());
    }
}

// "axe": a swinging axe; part=blade|pivot.
void axe(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    // The pivot is a picture of its own, so that it can stay still while the blade swings.
    if (a.word("part", "blade") == "pivot") {
        circle(cr, 0, 0, a.r() * 0.8);
        fillInk(cr, "steel", a.ink());
        circle(cr, 0, 0, a.r() * 0.3);
        fillOnly(cr, "ink");
        return;
    }
    roundRect(cr, -w * 0.05, -h * 0.5, w * 0.1, h * 0.9, w * 0.04);
    fillInk(cr, "wood", a.ink());
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.04, h * 0.1);
    cairo_curve_to(cr, w * 0.3, h * 0.05, w * 0.48, h * 0.2, w * 0.5, h * 0.45);
    cairo_curve_to(cr, w * 0.3, h * 0.48, w * 0.1, h * 0.45, w * 0.04, h * 0.4);
    cairo_close_path(cr);
    fillInk(cr, "metal", a.ink());
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.42, h * 0.18);
    cairo_curve_to(cr, w * 0.47, h * 0.26, w * 0.49, h * 0.35, w * 0.49, h * 0.42);
    stroke(cr, "white", a.ink(), 0.8);
}

// "discoball": a mirror ball; turn= 0..1 shifts its facets.
void discoball(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r() * 0.9, turn = a.num("turn", 0);
    circle(cr, 0, 0, r);
    fillInk(cr, "metal", a.ink());
    cairo_save(cr);
    circle(cr, 0, 0, r);
    cairo_clip(cr);
    // The facets lie on a grid of angles, and the sine of an angle is its place as seen from the
    // front. Rows and columns therefore crowd together towards the rim, as on a real ball.
    for (int row = -4; row <= 4; ++row)
        for (int col = -5; col <= 5; ++col) {
            const double v = std::sin((row + 0.5) / 5.0 * PI / 2);
            // The square root is the width of the ball at this row, so the columns of the upper
            // and lower rows draw in. A turn from 0 to 1 moves the facets on by exactly one
            // column.
            const double u = std::sin((col + turn) / 5.5 * PI / 2) * std::sqrt(1 - v * v);
            // The brightness comes from the facet's place and from the turn cut into eighths, so
            // the facets change their light eight times in a turn and hold it in between.
            const double b = hash01(row * 31 + col, int(turn * 8));
            cairo_rectangle(cr, u * r - r * 0.09, v * r - r * 0.09, r * 0.17, r * 0.17);
            setNamed(cr, b > 0.8 ? "white" : b > 0.4 ? "ice" : "steel", 0.9);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    // The facets have covered the inner half of the outline, so the rim is inked once more.
    circle(cr, 0, 0, r);
    inkOutline(cr, a.ink());
    shine(cr, -r * 0.35, -r * 0.4, r * 0.18, r * 0.12, 0.9);
}

// "magnet_switch": a magnet on a button; on=0|1.
void magnetSwitch(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    circle(cr, 0, 0, r * 0.85);
    fillInk(cr, a.num("on", 0) > 0 ? "lime" : "metal", a.ink());
    symbol(cr, "magnet", r * 0.6, "white", a.ink() * 0.8);
}

// "water": a tile of water surface; wave= the phase (a ramp), depth= the body below.
void water(Art& a)
{
    cairo_t* cr = a.cr;
    // Without wave= the phase is the quad's place in a loop that never reaches 1, so the step from
    // the last quad back to the first is as large as the others and the loop runs smoothly.
    const double w = a.w, h = a.h, ph = a.num("wave", a.phase()) * 2 * PI;
    cairo_new_path(cr);
    cairo_move_to(cr, -w / 2, h / 2);
    for (int i = 0; i <= 32; ++i) {
        const double x = -w / 2 + w * i / 32.0;
        cairo_line_to(cr, x, -h / 2 + h * 0.18 + h * 0.1 * std::sin(2 * PI * i / 32.0 + ph));
    }
    cairo_line_to(cr, w / 2, h / 2);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.35, 0.75, 0.95, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.15, 0.45, 0.8, 0.9);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_new_path(cr);
    for (int i = 0; i <= 32; ++i) {
        const double x = -w / 2 + w * i / 32.0;
        // The foam line uses the same formula as the surface above. If one is changed, the other
        // has to follow, or the line leaves the water's edge.
        const double y = -h / 2 + h * 0.18 + h * 0.1 * std::sin(2 * PI * i / 32.0 + ph);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    stroke(cr, "white", std::max(2.0, h * 0.06), 0.8);
}

// "chain": one chain link, standing.
void chainLink(Art& a)
{
    cairo_new_path(a.cr);
    // The corner radius is half the width, so the link is a capsule with straight sides; its
    // inside stays open because only the line is painted.
    roundRect(a.cr, -a.w * 0.3, -a.h * 0.45, a.w * 0.6, a.h * 0.9, a.w * 0.3);
    inkedStroke(a.cr, a.word("colour", "metal").c_str(), a.w * 0.16, a.ink() * 0.5);
}

// "lasso": a rope loop, part=loop|knot.
void lasso(Art& a)
{
    cairo_t* cr = a.cr;
    if (a.word("part", "loop") == "knot") {
        circle(cr, 0, 0, a.r() * 0.6);
        fillInk(cr, "rope", a.ink());
        return;
    }
    cairo_new_path(cr);
    ellipse(cr, 0, 0, a.w * 0.45, a.h * 0.35);
    inkedStroke(cr, "rope", a.r() * 0.1, a.ink() * 0.6);
}

// "bat": a little Halloween bat; wings=up|down.
void bat(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    const bool up = a.word("wings", "up") == "up";
    // Both wings come from one set of curves mirrored by the sign. The position changes the
    // heights of the points alone, and their distances from the body stay, so the two pictures can
    // alternate without the wings jumping sideways. Any word but "up" lowers them.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * r * 0.2, 0);
        cairo_curve_to(cr, side * r * 0.5, up ? -r * 0.9 : r * 0.2, side * r * 0.9, up ? -r * 0.7 : r * 0.5,
                       side * r, up ? -r * 0.5 : r * 0.6);
        cairo_curve_to(cr, side * r * 0.8, up ? -r * 0.2 : r * 0.3, side * r * 0.6, up ? -r * 0.1 : r * 0.35,
                       side * r * 0.45, up ? 0 : r * 0.25);
        cairo_curve_to(cr, side * r * 0.35, r * 0.05, side * r * 0.3, r * 0.1, side * r * 0.2, r * 0.12);
        cairo_close_path(cr);
        fillInk(cr, "purple", a.ink());
    }
    // The body comes after the wings to hide where they start.
    ellipse(cr, 0, 0, r * 0.24, r * 0.3);
    fillInk(cr, "purple", a.ink());
    for (int side = -1; side <= 1; side += 2) {
        circle(cr, side * r * 0.09, -r * 0.05, r * 0.06);
        fillOnly(cr, "yellow");
    }
}

// "lock": the pack lock in pieces; part=whole|shackle|top|bottom (the body split across).
void lockThing(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    const std::string part = a.word("part", "whole");
    if (part == "whole" || part == "shackle") {
        cairo_new_path(cr);
        // The arc begins at the left, so the right leg continues it, while the left leg is a line
        // of its own. Both legs reach down to 0, behind the upper edge of the body, which is
        // painted later.
        cairo_arc(cr, 0, -r * 0.15, r * 0.36, PI, 2 * PI);
        cairo_line_to(cr, r * 0.36, 0);
        cairo_move_to(cr, -r * 0.36, 0);
        cairo_line_to(cr, -r * 0.36, -r * 0.15);
        inkedStroke(cr, "metal", r * 0.16, a.ink());
    }
    if (part != "shackle") {
        cairo_save(cr);
        // The body is always drawn whole and cut by a clip. The two halves use the same zigzag
        // across the middle and differ in the side they enclose, so their broken edges fit each
        // other.
        if (part == "top" || part == "bottom") {
            cairo_new_path(cr);
            cairo_move_to(cr, -r, part == "top" ? -r : r);
            cairo_line_to(cr, -r, r * 0.25);
            for (int i = 0; i <= 6; ++i)
                cairo_line_to(cr, -r * 0.58 + i * r * 1.16 / 6, r * (i % 2 ? 0.18 : 0.32));
            cairo_line_to(cr, r, r * 0.25);
            cairo_line_to(cr, r, part == "top" ? -r : r);
            cairo_close_path(cr);
            cairo_clip(cr);
        }
        roundRect(cr, -r * 0.58, -r * 0.1, r * 1.16, r * 0.85, r * 0.16);
        fillInk(cr, "gold", a.ink());
        circle(cr, 0, r * 0.25, r * 0.12);
        fillOnly(cr, "ink");
        shine(cr, -r * 0.3, 0.05 * r, r * 0.14, r * 0.06, 0.5);
        cairo_restore(cr);
    }
}

// "jar": a glass jar filling with sweets, fill= 0..1 (a ramp).
void jar(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h, f = std::max(0.0, std::min(1.0, a.num("fill", 1)));
    // The same outline is needed three times: for the glass, for the clip that holds the sweets,
    // and for the ink drawn over them.
    auto body = [&]() { roundRect(cr, -w * 0.4, -h * 0.36, w * 0.8, h * 0.82, w * 0.18); };
    body();
    fillOnly(cr, "ice", 0.45);
    cairo_save(cr);
    body();
    cairo_clip(cr);
    const char* colours[] = {"candy", "gold", "sky", "grass", "berry", "orange"};
    const int count = 28;
    for (int i = 0; i < count; ++i) {
        // The number of sweets is rounded from the fraction, 14 of 28 at one half. The order is
        // fixed and starts at the bottom, so a growing fill= adds sweets and never moves those
        // already there.
        if (i >= int(std::round(f * count)))
            break;
        // Four in a row, with the odd rows shifted by 0.08 w so that the sweets sit in the gaps of
        // the row below. Seven rows of 0.11 h end at -0.3 h, under the jar's upper edge.
        const int row = i / 4, col = i % 4;
        const double x = -w * 0.3 + col * w * 0.2 + (row % 2) * w * 0.08, y = h * 0.36 - row * h * 0.11;
        circle(cr, x, y, w * 0.085);
        // Steps of 5 through 6 colours visit them all before repeating, since the two numbers
        // share no factor.
        fillInk(cr, colours[(i * 5) % 6], 2);
    }
    cairo_restore(cr);
    body();
    inkOutline(cr, a.ink());
    roundRect(cr, -w * 0.3, -h * 0.48, w * 0.6, h * 0.14, h * 0.04);
    fillInk(cr, "wood", a.ink());
    shine(cr, -w * 0.26, -h * 0.05, w * 0.04, h * 0.2, 0.5);
}

// "firefly": the hint's glowing bug; part=all|body|wings|glow, wings= flap phase, glowing= halo.
void firefly(Art& a)
{
    cairo_t* cr = a.cr;
    const double r = a.r();
    double rgb[3] = {1, 0.95, 0.5};
    const std::string part = a.word("part", "all");
    if (part == "all" || part == "glow")
        glow(cr, r, rgb, a.num("glowing", 0.8));
    // The halo alone ends here; with part=all the drawing continues over it.
    if (part == "glow")
        return;
    // Big and inked, so that it stands out on a pale sky as on a night: the glow alone is added
    // light, which a light background swallows.
    const double flap = std::fabs(std::sin(a.num("wings", 0) * PI));
    // The phase opens the wings from a half height of 0.16 r to 0.36 r and back once as it goes
    // from 0 to 1. The wings are painted before the body, which covers where they meet, and
    // part=body skips them.
    for (int s = -1; s <= 1 && part != "body"; s += 2) {
        ellipse(cr, s * r * 0.36, -r * 0.3, r * 0.34, r * 0.16 + r * 0.2 * flap);
        fillInk(cr, "white", a.ink(), 0.9);
    }
    if (part == "wings")
        return;
    ellipse(cr, 0, r * 0.06, r * 0.27, r * 0.4);
    fillInk(cr, "yellow", a.ink());
    circle(cr, 0, -r * 0.36, r * 0.17);
    fillInk(cr, "ink", a.ink());
}

// "pumpkin_lamp", "snowflake_gem": the seasonal collectibles.
void seasonal(Art& a)
{
    const std::string kind = a.word("kind", "snowflake");
    double rgb[3] = {0.8, 0.95, 1};
    // A warm halo replaces the cold one for the pumpkin; every other kind keeps the cold light.
    if (kind == "pumpkin")
        rgb[0] = 1, rgb[1] = 0.7, rgb[2] = 0.3;
    glow(a.cr, a.r(), rgb, a.num("glowing", 0.5));
    // The kind is used directly as the name of the symbol, so an unknown one is reported there.
    symbol(a.cr, kind, a.r() * 0.8, "white", a.ink());
}

// ---------------------------------------------------------------------------------------------
// The creature and its costumes.

// Costume pieces, drawn on the creature's own canvas (wumpet.svg: 200 × 200, head top near y 50,
// feet at 178). piece=hat|extra.
void costume(cairo_t* cr, const std::string& style, const std::string& piece, double ink)
{
    // Anything but "hat" means the extra piece. Some styles have no extra, such as "newyear" and
    // "witch", and draw nothing for it, as does the style "none"; an unknown style is an error.
    // The coordinates are those of the creature's canvas, with its middle at x = 100, so the
    // caller has to set the matching scale and offset.
    const bool hat = piece == "hat";
    if (style == "viking") {
        if (hat) {
            // The horns are painted before the helmet, which covers their lower ends, and mirrored
            // around x = 100 by the sign.
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, 100 + s * 48, 62);
                cairo_curve_to(cr, 100 + s * 78, 56, 100 + s * 86, 36, 100 + s * 80, 14);
                cairo_curve_to(cr, 100 + s * 70, 34, 100 + s * 62, 44, 100 + s * 42, 48);
                cairo_close_path(cr);
                fillInk(cr, "cream", ink);
            }
            cairo_new_path(cr);
            cairo_arc(cr, 100, 70, 50, PI, 2 * PI);
            cairo_close_path(cr);
            fillInk(cr, "metal", ink);
            roundRect(cr, 48, 62, 104, 14, 6);
            fillInk(cr, "gold", ink);
            roundRect(cr, 95, 22, 10, 44, 4);
            fillInk(cr, "gold", ink);
        } else {
            cairo_new_path(cr);
            cairo_move_to(cr, 62, 130);
            cairo_curve_to(cr, 70, 175, 130, 175, 138, 130);
            cairo_curve_to(cr, 120, 142, 80, 142, 62, 130);
            fillInk(cr, "orange", ink);
        }
    } else if (style == "painter") {
        if (hat) {
            ellipse(cr, 92, 52, 48, 16);
            fillInk(cr, "red", ink);
            circle(cr, 78, 38, 6);
            fillInk(cr, "red", ink);
        } else {
            // A painter's curled moustache.
            for (int side = -1; side <= 1; side += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, 100, 126);
                cairo_curve_to(cr, 100 + side * 10, 118, 100 + side * 22, 120, 100 + side * 26, 130);
                cairo_curve_to(cr, 100 + side * 30, 122, 100 + side * 24, 114, 100 + side * 18, 118);
                stroke(cr, "ink", 5);
            }
        }
    } else if (style == "pirate") {
        if (hat) {
            cairo_new_path(cr);
            cairo_move_to(cr, 36, 66);
            cairo_curve_to(cr, 60, 12, 140, 12, 164, 66);
            cairo_curve_to(cr, 130, 52, 70, 52, 36, 66);
            cairo_close_path(cr);
            fillInk(cr, "black", ink);
            circle(cr, 100, 40, 9);
            fillInk(cr, "white", ink * 0.6);
        } else {
            // The strap is drawn first, right across the face, and the patch is laid over it.
            cairo_move_to(cr, 52, 80);
            cairo_line_to(cr, 146, 112);
            stroke(cr, "black", 4);
            ellipse(cr, 122, 98, 17, 20);
            fillInk(cr, "black", ink);
        }
    } else if (style == "pharaon") {
        if (hat) {
            cairo_new_path(cr);
            cairo_move_to(cr, 40, 118);
            cairo_curve_to(cr, 34, 40, 166, 40, 160, 118);
            cairo_line_to(cr, 146, 118);
            cairo_curve_to(cr, 146, 74, 54, 74, 54, 118);
            cairo_close_path(cr);
            fillInk(cr, "blue", ink);
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, 100, 96, 48 - i * 2 + 12, PI * (1.08 + i * 0.0), PI * 1.92);
                stroke(cr, "gold", 4);
            }
            circle(cr, 100, 50, 7);
            fillInk(cr, "gold", ink);
        } else {
            roundRect(cr, 92, 150, 16, 26, 6);
            fillInk(cr, "gold", ink);
        }
    } else if (style == "caesar") {
        if (hat) {
            for (int s = -1; s <= 1; s += 2)
                for (int i = 0; i < 6; ++i) {
                    // The leaves of the wreath are counted from the top, at 1.5 π, outwards to
                    // both sides. The first stands 0.12 π away from it, which leaves the gap in
                    // the middle, and the others follow at 0.09 π each.
                    const double an = PI * (1.5 + s * (0.12 + i * 0.09));
                    cairo_save(cr);
                    cairo_translate(cr, 100 + 54 * std::cos(an), 90 + 40 * std::sin(an));
                    // The leaf is turned along the curve and then tilted by half a radian to its
                    // own side, so the two rows mirror each other.
                    cairo_rotate(cr, an + PI / 2 + s * 0.5);
                    ellipse(cr, 0, 0, 6, 12);
                    fillInk(cr, "leaf", ink * 0.7);
                    cairo_restore(cr);
                }
        } else {
            // Rosy cheeks of a well-fed emperor of Rome.
            for (int side = -1; side <= 1; side += 2) {
                ellipse(cr, 100 + side * 40, 124, 11, 7);
                fillOnly(cr, "pink", 0.8);
            }
        }
    } else if (style == "prehistoric") {
        if (hat) {
            roundRect(cr, 60, 40, 80, 14, 7);
            fillInk(cr, "cream", ink);
            for (int s = -1; s <= 1; s += 2) {
                // Two knobs at each end of the bar make it a bone. They are painted after it and
                // hide its square ends.
                circle(cr, 100 + s * 42, 40, 8);
                circle(cr, 100 + s * 42, 54, 8);
                fillInk(cr, "cream", ink);
            }
        } else {
            cairo_new_path(cr);
            cairo_move_to(cr, 34, 140);
            cairo_line_to(cr, 166, 140);
            cairo_line_to(cr, 160, 168);
            cairo_line_to(cr, 40, 168);
            cairo_close_path(cr);
            fillInk(cr, "orange", ink);
            for (int i = 0; i < 5; ++i) {
                ellipse(cr, 52 + i * 24, 152 + (i % 2) * 6, 6, 4);
                fillOnly(cr, "brown");
            }
        }
    } else if (style == "disco") {
        if (hat) {
            // Nine overlapping circles over the upper half of an oval are collected and filled
            // once, which makes one mass of hair instead of nine balls painted over each other.
            for (int i = 0; i < 9; ++i) {
                const double an = PI * (1.0 + i / 8.0);
                circle(cr, 100 + 52 * std::cos(an), 70 + 36 * std::sin(an), 22);
            }
            fillInk(cr, "purple", ink);
        } else {
            for (int s = -1; s <= 1; s += 2) {
                roundRect(cr, 100 + (s < 0 ? -44 : 4), 88, 40, 24, 10);
                fillInk(cr, "black", ink);
            }
            cairo_move_to(cr, 96, 98);
            cairo_line_to(cr, 104, 98);
            stroke(cr, "ink", ink);
        }
    } else if (style == "sherif") {
        if (hat) {
            // The brim, the crown over it and the band across the crown's foot, in this order.
            ellipse(cr, 100, 56, 74, 14);
            fillInk(cr, "brown", ink);
            cairo_new_path(cr);
            cairo_move_to(cr, 60, 56);
            cairo_curve_to(cr, 58, 10, 142, 10, 140, 56);
            cairo_close_path(cr);
            fillInk(cr, "brown", ink);
            cairo_rectangle(cr, 60, 44, 80, 8);
            fillOnly(cr, "black");
        } else {
            starPath(cr, 70, 132, 12, 6, 0);
            fillInk(cr, "gold", ink * 0.7);
        }
    } else if (style == "emperor") {
        if (hat) {
            cairo_new_path(cr);
            cairo_move_to(cr, 40, 66);
            cairo_line_to(cr, 100, 18);
            cairo_line_to(cr, 160, 66);
            cairo_close_path(cr);
            fillInk(cr, "gold", ink);
            circle(cr, 100, 18, 7);
            fillInk(cr, "red", ink);
        } else {
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, 100, 126);
                cairo_curve_to(cr, 100 + s * 20, 124, 100 + s * 30, 136, 100 + s * 34, 152);
                stroke(cr, "black", 4);
            }
        }
    } else if (style == "inventor") {
        if (hat) {
            roundRect(cr, 46, 56, 108, 10, 5);
            fillInk(cr, "brown", ink);
            for (int s = -1; s <= 1; s += 2) {
                // A lens is a wide disc with a smaller one on it; both move with the same centre,
                // 24 to either side of the middle.
                circle(cr, 100 + s * 24, 58, 16);
                fillInk(cr, "gold", ink);
                circle(cr, 100 + s * 24, 58, 10);
                fillInk(cr, "cyan", ink * 0.7);
            }
        } else {
            // A bushy moustache.
            cairo_new_path(cr);
            cairo_move_to(cr, 72, 130);
            cairo_curve_to(cr, 80, 116, 96, 118, 100, 124);
            cairo_curve_to(cr, 104, 118, 120, 116, 128, 130);
            cairo_curve_to(cr, 116, 136, 104, 132, 100, 128);
            cairo_curve_to(cr, 96, 132, 84, 136, 72, 130);
            cairo_close_path(cr);
            fillInk(cr, "brown", ink);
        }
    } else if (style == "cyborg") {
        if (hat) {
            roundRect(cr, 50, 84, 100, 28, 12);
            fillInk(cr, "steel", ink);
            roundRect(cr, 58, 90, 84, 14, 7);
            fillInk(cr, "red", ink * 0.6, 0.9);
            cairo_move_to(cr, 100, 52);
            cairo_line_to(cr, 112, 26);
            stroke(cr, "ink", ink);
            circle(cr, 112, 26, 6);
            fillInk(cr, "lime", ink);
        } else {
            roundRect(cr, 128, 120, 26, 26, 6);
            fillInk(cr, "metal", ink);
            circle(cr, 141, 133, 5);
            fillOnly(cr, "cyan");
        }
    } else if (style == "newyear") {
        if (hat) {
            cairo_new_path(cr);
            cairo_move_to(cr, 52, 64);
            cairo_curve_to(cr, 70, 10, 130, 6, 160, 30);
            cairo_curve_to(cr, 140, 36, 140, 50, 148, 64);
            cairo_close_path(cr);
            fillInk(cr, "red", ink);
            roundRect(cr, 46, 58, 108, 16, 8);
            fillInk(cr, "white", ink);
            circle(cr, 162, 32, 10);
            fillInk(cr, "white", ink);
        }
    } else if (style == "witch") {
        if (hat) {
            ellipse(cr, 100, 62, 70, 12);
            fillInk(cr, "purple", ink);
            cairo_new_path(cr);
            cairo_move_to(cr, 64, 62);
            cairo_curve_to(cr, 80, 30, 100, 10, 130, 2);
            cairo_curve_to(cr, 120, 24, 130, 40, 136, 62);
            cairo_close_path(cr);
            fillInk(cr, "purple", ink);
            cairo_rectangle(cr, 70, 50, 62, 8);
            fillOnly(cr, "orange");
        }
    } else if (style != "none") {
        throw BundleError("no costume \"" + style + "\"");
    }
}

// "wumpet": the creature from wumpet.svg, w wide. parts= a comma list of its pieces
// (sprout,feet,body,eyes,eye_left,eye_right,mouth_open,mouth_closed,costume,extra; "all" for
// the whole creature with its mouth closed), blink= 0..1 eyelids closing, mouth=open|closed|
// chew|sad|smile|none, squash= chewing squash (a ramp), style= an ancestor's costume,
// look= eyes looking sideways (-1..1).
void wumpet(Art& a)
{
    cairo_t* cr = a.cr;
    // The drawing is used by reference and not copied; its parts are drawn by the names of their
    // elements.
    const SvgArt& svg = sharedArt(a.c.artDir, "wumpet.svg");
    // The order of the list is the order of painting, so what should lie on top comes last; "all"
    // puts the costume over the face for that reason. The word "mouth" follows the mouth=
    // parameter, while "mouth_open" and "mouth_closed" pick an element of the drawing directly.
    std::string parts = a.word("parts", "all");
    if (parts == "all")
        parts = "sprout,feet,body,eyes,mouth,costume,extra";
    std::vector<std::string> list;
    // Cuts the list at its commas. Empty entries are kept here, unlike in commaList(), and go
    // through the element check below like any other name.
    for (size_t at = 0; at <= parts.size();) {
        const size_t comma = std::min(parts.find(',', at), parts.size());
        list.push_back(parts.substr(at, comma - at));
        at = comma + 1;
    }
    const std::string style = a.word("style", "none");
    const std::string mouth = a.word("mouth", "closed");
    const double blink = a.num("blink", 0), squash = a.num("squash", 0), look = a.num("look", 0);
    const double s = a.w / 200;
    cairo_save(cr);
    // Only the width decides the size; the height of the box is not used. The squash widens the
    // creature as much as it lowers it, around the canvas point (100, 114), which the next step
    // puts on the origin.
    cairo_scale(cr, s * (1 + squash), s * (1 - squash));
    cairo_translate(cr, -100, -114);
    for (const std::string& p : list) {
        if (p == "eyes" || p == "eye_left" || p == "eye_right") {
            // One loop serves three names: "eyes" lets both through, and the name of one eye skips
            // the other.
            for (const char* eye : {"eye_left", "eye_right"}) {
                if (p != "eyes" && p != eye)
                    continue;
                const double ex = std::string(eye) == "eye_left" ? 78 : 122;
                cairo_save(cr);
                // Looking aside moves the eye by up to 4 canvas pixels.
                cairo_translate(cr, look * 4, 0);
                svg.draw(cr, eye);
                cairo_restore(cr);
                // The lid is a rectangle coming down from y 74, cut to the eye's oval. At 0.5 it
                // ends at 97 and its ink edge lies at 98, the middle of the eye; at 1 it reaches
                // 120 and covers the oval, which ends at 119.
                if (blink > 0) {
                    cairo_save(cr);
                    ellipse(cr, ex, 98, 17, 21);
                    cairo_clip(cr);
                    cairo_rectangle(cr, ex - 20, 74, 40, 46 * blink);
                    fillOnly(cr, "wumpet");
                    cairo_move_to(cr, ex - 16, 76 + 44 * blink);
                    cairo_line_to(cr, ex + 16, 76 + 44 * blink);
                    stroke(cr, "ink", 4);
                    cairo_restore(cr);
                    // The lid has painted over the eye's own outline, so that is drawn again once
                    // the clip is lifted.
                    ellipse(cr, ex, 98, 15, 19);
                    inkOutline(cr, 4);
                }
            }
        } else if (p == "mouth") {
            // The open and the closed mouth are elements of the drawing; the others are drawn here
            // in canvas coordinates.
            if (mouth == "open")
                svg.draw(cr, "mouth_open");
            else if (mouth == "closed")
                svg.draw(cr, "mouth_closed");
            else if (mouth == "chew") {
                ellipse(cr, 100, 140, 16, 9);
                fillInk(cr, "ink", 4);
            } else if (mouth == "sad") {
                cairo_move_to(cr, 82, 146);
                cairo_curve_to(cr, 92, 134, 108, 134, 118, 146);
                stroke(cr, "ink", 4);
            } else if (mouth == "smile") {
                cairo_move_to(cr, 74, 130);
                cairo_curve_to(cr, 88, 156, 112, 156, 126, 130);
                cairo_close_path(cr);
                fillInk(cr, "#8e2f4f", 4);
            } else if (mouth != "none") {
                throw BundleError("wumpet mouth=" + mouth + " is not open, closed, chew, sad, smile or none");
            }
        } else if (p == "costume") {
            costume(cr, style, "hat", 4);
        } else if (p == "extra") {
            costume(cr, style, "extra", 4);
        } else if (p == "sprout" && (style == "viking" || style == "pharaon" || style == "sherif" ||
                                      style == "disco" || style == "pirate" || style == "emperor")) {
            // Hidden under the hat.
        } else {
            // Tested before drawing so that a misspelt part is reported by name.
            if (!svg.hasElement(p))
                throw BundleError("wumpet.svg has no part \"" + p + "\"");
            svg.draw(cr, p);
        }
    }
    cairo_restore(cr);
}

// The creature in parts, as its element files put it together: every part is drawn centred on
// the origin at the size it has on a 140-pixel creature (the files place each part's centre).
void creatureEyes(cairo_t* cr, const std::string& state)
{
    const double ink = 3;
    for (int side = -1; side <= 1; side += 2) {
        const double x = side * 18;
        // These states are a single curved line without an eyeball: happy eyes arch upwards, and
        // closed and sleepy ones share a line that sags. The loop goes on to the other eye at
        // once, because the rest concerns open eyes.
        if (state == "closed" || state == "happy" || state == "sleepy") {
            cairo_new_path(cr);
            if (state == "happy")
                cairo_arc(cr, x, 4, 9, PI * 1.1, PI * 1.9);
            else
                cairo_arc(cr, x, -4, 9, PI * 0.15, PI * 0.85);
            stroke(cr, "ink", ink + 0.5);
            continue;
        }
        // The size tells the states apart: half-shut eyes are low, wide ones large with a smaller
        // pupil. A state that is not named in this function is drawn as a plain open eye rather
        // than reported.
        const double ry = state == "half" ? 8 : state == "wide" ? 16 : 13;
        const double rx = state == "wide" ? 12.5 : 10.5;
        // A puzzled look sets one eye 4 pixels higher and the other 4 lower; the pupil and the
        // brow follow the same offset.
        const double lift = state == "puzzled" ? side * 4 : 0;
        ellipse(cr, x, lift + (state == "half" ? 5 : 0), rx, ry);
        fillInk(cr, "paper", ink);
        // The pupils are shifted 2.5 towards the nose, so the creature looks at something close in
        // front of it, and further down for half-shut and sad eyes.
        const double px = x + side * -2.5, py = lift + (state == "half" ? 7 : state == "sad" ? 5 : 3);
        circle(cr, px, py, state == "wide" ? 4.5 : 5.5);
        fillOnly(cr, "ink");
        circle(cr, px + 2, py - 2.5, 1.8);
        fillOnly(cr, "white");
        if (state == "sad" || state == "puzzled") {
            cairo_move_to(cr, x - 11, lift - 18 + (state == "sad" ? side * 3 : 0));
            cairo_line_to(cr, x + 11, lift - 18 - (state == "sad" ? side * 3 : 0));
            stroke(cr, "ink", ink);
        }
    }
}

// Draws the mouth around the origin at the size of the 140-pixel creature. Unlike the eyes, an
// unknown state is an error here.
void creatureMouth(cairo_t* cr, const std::string& state)
{
    const double ink = 3;
    if (state == "smile") {
        cairo_move_to(cr, -16, -4);
        cairo_curve_to(cr, -8, 6, 8, 6, 16, -4);
        stroke(cr, "ink", ink);
    } else if (state == "small") {
        ellipse(cr, 0, 0, 6, 7);
        fillInk(cr, "#8e2f4f", ink);
    } else if (state == "half" || state == "wide") {
        // Half-open and wide are one shape in two sizes. The tongue is measured from the same two
        // numbers and stays in proportion.
        const double w = state == "wide" ? 24 : 17, h = state == "wide" ? 22 : 12;
        cairo_new_path(cr);
        cairo_move_to(cr, -w, -h * 0.3);
        cairo_curve_to(cr, -w * 0.5, -h * 0.55, w * 0.5, -h * 0.55, w, -h * 0.3);
        cairo_curve_to(cr, w * 0.9, h, -w * 0.9, h, -w, -h * 0.3);
        cairo_close_path(cr);
        fillInk(cr, "#8e2f4f", ink);
        ellipse(cr, 0, h * 0.45, w * 0.45, h * 0.25);
        fillOnly(cr, "candy");
    } else if (state == "chew_a") {
        ellipse(cr, 0, 0, 12, 6);
        fillInk(cr, "#8e2f4f", ink);
    } else if (state == "chew_b") {
        cairo_move_to(cr, -14, 0);
        cairo_curve_to(cr, -7, -6, -3, 6, 0, 0);
        cairo_curve_to(cr, 3, -6, 7, 6, 14, 0);
        stroke(cr, "ink", ink);
    } else if (state == "sad") {
        cairo_move_to(cr, -14, 5);
        cairo_curve_to(cr, -7, -5, 7, -5, 14, 5);
        stroke(cr, "ink", ink);
    } else if (state == "sleepy") {
        ellipse(cr, 0, 0, 7, 3.5);
        fillInk(cr, "#8e2f4f", ink * 0.8);
    } else {
        throw BundleError("no mouth \"" + state + "\"");
    }
}

// An ancestor's prop, held at its right: a small tool of its time.
void creatureProp(cairo_t* cr, const std::string& style)
{
    const double ink = 3;
    // The styles are spelt "pharaoh" and "sheriff" here, while costume() knows "pharaon" and
    // "sherif"; creature() translates for that one and passes the name unchanged to this one. A
    // style without a prop, "none" included, is an error.
    if (style == "viking") {
        circle(cr, 0, 0, 20);
        fillInk(cr, "wood", ink);
        circle(cr, 0, 0, 7);
        fillInk(cr, "metal", ink);
    } else if (style == "painter") {
        ellipse(cr, 0, 0, 22, 16);
        fillInk(cr, "sand", ink);
        const char* dots[] = {"red", "blue", "gold", "grass"};
        for (int i = 0; i < 4; ++i) {
            circle(cr, -10 + i * 7, -4 + (i % 2) * 6, 3.5);
            fillOnly(cr, dots[i]);
        }
    } else if (style == "pirate") {
        // The blade is drawn twice, 7 wide in ink and 4 wide in metal, which leaves an edge of 1.5
        // on either side. The guard across it comes last.
        cairo_move_to(cr, -4, 18);
        cairo_line_to(cr, 6, -22);
        stroke(cr, "ink", 7);
        cairo_move_to(cr, -4, 18);
        cairo_line_to(cr, 6, -22);
        stroke(cr, "metal", 4);
        roundRect(cr, -12, 12, 20, 6, 3);
        fillInk(cr, "gold", ink);
    } else if (style == "pharaoh") {
        cairo_new_path(cr);
        cairo_arc(cr, 0, -14, 7, 0, 2 * PI);
        cairo_move_to(cr, 0, -7);
        cairo_line_to(cr, 0, 20);
        cairo_move_to(cr, -11, -2);
        cairo_line_to(cr, 11, -2);
        inkedStroke(cr, "gold", 4, 2);
    } else if (style == "caesar") {
        roundRect(cr, -8, -18, 16, 36, 5);
        fillInk(cr, "cream", ink);
        roundRect(cr, -11, -20, 22, 6, 3);
        roundRect(cr, -11, 14, 22, 6, 3);
        fillInk(cr, "wood", ink);
    } else if (style == "prehistoric") {
        cairo_new_path(cr);
        cairo_move_to(cr, -4, 20);
        cairo_curve_to(cr, -6, 0, 0, -10, 6, -20);
        inkedStroke(cr, "brown", 8, 2);
        circle(cr, 6, -20, 8);
        fillInk(cr, "brown", ink);
    } else if (style == "disco") {
        roundRect(cr, -3, -4, 6, 24, 3);
        fillInk(cr, "black", ink);
        circle(cr, 0, -10, 8);
        fillInk(cr, "metal", ink);
    } else if (style == "sheriff") {
        starPath(cr, 0, 0, 14, 7, 0);
        fillInk(cr, "gold", ink);
    } else if (style == "emperor") {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 16);
        cairo_arc(cr, 0, 16, 26, -PI * 0.8, -PI * 0.2);
        cairo_close_path(cr);
        fillInk(cr, "red", ink);
        for (int i = 0; i < 5; ++i) {
            // The five ribs divide the fan's angle of 0.6 π into four equal parts, so the first
            // and the last lie on its straight edges.
            const double an = -PI * 0.8 + i * PI * 0.15;
            cairo_move_to(cr, 0, 16);
            cairo_line_to(cr, 26 * std::cos(an), 16 + 26 * std::sin(an));
        }
        stroke(cr, "gold", 1.5);
    } else if (style == "inventor") {
        cairo_move_to(cr, -2, 18);
        cairo_line_to(cr, 4, -10);
        stroke(cr, "ink", 8);
        cairo_move_to(cr, -2, 18);
        cairo_line_to(cr, 4, -10);
        stroke(cr, "metal", 5);
        cairo_new_path(cr);
        // The arc leaves 72 degrees open at the right, which is the mouth of the wrench.
        cairo_arc(cr, 5, -14, 8, PI * 0.2, PI * 1.8);
        inkedStroke(cr, "metal", 4, 2);
    } else if (style == "cyborg") {
        roundRect(cr, -14, -7, 28, 14, 5);
        fillInk(cr, "steel", ink);
        circle(cr, 10, 0, 4);
        fillOnly(cr, "cyan");
    } else {
        throw BundleError("no prop for \"" + style + "\"");
    }
}

// "creature": one part of the creature: part=body|belly|arm|eyes|mouth|glasses|headwear|face|prop,
// state= the eyes' or mouth's state, style= an ancestor for the costume pieces, colour= the body's.
void creature(Art& a)
{
    cairo_t* cr = a.cr;
    const std::string part = a.word("part", "body"), style = a.word("style", "none");
    const std::string body = a.word("colour", "wumpet");
    const double ink = 3;
    double check[3];
    // The name goes on to the fill code as it is, so it is checked here, where the message can say
    // which parameter was wrong. The check runs for parts that do not use the colour as well.
    if (!paletteColour(body, check))
        throw BundleError("creature colour=" + body + " is not a palette colour");
    if (part == "body") {
        // Sprout, feet, then the round body: the body's middle sits 5 px under the part's centre.
        if (a.num("sprout", 1) > 0) {
            cairo_new_path(cr);
            cairo_move_to(cr, -2, -45);
            cairo_curve_to(cr, -5, -57, -12, -64, -22, -66);
            cairo_curve_to(cr, -15, -58, -12, -51, -8, -44);
            cairo_close_path(cr);
            cairo_move_to(cr, 3, -45);
            cairo_curve_to(cr, 7, -58, 16, -64, 26, -63);
            cairo_curve_to(cr, 18, -56, 13, -50, 9, -42);
            cairo_close_path(cr);
            fillInk(cr, "leaf", ink);
        }
        // The feet are painted before the body, which overlaps their upper edge.
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, side * 28, 58, 15, 7);
            fillInk(cr, "wumpet_dark", ink);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -45);
        cairo_curve_to(cr, 36, -45, 52, -20, 52, 6);
        cairo_curve_to(cr, 52, 40, 30, 56, 0, 56);
        cairo_curve_to(cr, -30, 56, -52, 40, -52, 6);
        cairo_curve_to(cr, -52, -20, -36, -45, 0, -45);
        cairo_close_path(cr);
        fillInk(cr, body.c_str(), ink);
        shine(cr, -24, -26, 9, 5, 0.55);
    } else if (part == "belly") {
        ellipse(cr, 0, 0, 32, 21);
        fillOnly(cr, "mint");
    } else if (part == "arm") {
        cairo_save(cr);
        cairo_rotate(cr, a.c.number("flip", 0) > 0 ? 0.4 : -0.4);
        ellipse(cr, 0, 0, 9, 15);
        cairo_restore(cr);
        fillInk(cr, body.c_str(), ink);
    } else if (part == "eyes") {
        creatureEyes(cr, a.word("state", "open"));
    } else if (part == "mouth") {
        creatureMouth(cr, a.word("state", "smile"));
    } else if (part == "glasses") {
        for (int side = -1; side <= 1; side += 2) {
            // The lenses are centred at ±18, the same distance as the eyes in creatureEyes(), so
            // glasses and eyes placed on one point match. They leave a gap from -4 to 4, which the
            // bridge below spans.
            roundRect(cr, side * 18 - 14, -10, 28, 20, 8);
            fillInk(cr, "black", ink);
            shine(cr, side * 18 - 5, -4, 5, 2.5, 0.6);
        }
        cairo_move_to(cr, -4, -4);
        cairo_line_to(cr, 4, -4);
        stroke(cr, "ink", ink);
    } else if (part == "headwear" || part == "face") {
        cairo_save(cr);
        // The costume canvas is 200 wide and this creature 140, hence 0.7. The canvas point (100,
        // 114) lands on the origin, as it does for the whole creature in wumpet().
        cairo_scale(cr, 0.7, 0.7);
        cairo_translate(cr, -100, -114);
        // The creature's table uses two spellings that differ from the costume's, so they are
        // mapped here; other names pass unchanged, and an unknown one is reported by costume().
        costume(cr, style == "pharaoh" ? "pharaon" : style == "sheriff" ? "sherif" : style,
                part == "headwear" ? "hat" : "extra", 4);
        cairo_restore(cr);
    } else if (part == "prop") {
        creatureProp(cr, style);
    } else {
        throw BundleError("no creature part \"" + part + "\"");
    }
}

// "hat": a costume piece alone, on the creature's canvas scaled to w: style=, piece=hat|extra.
void hat(Art& a)
{
    // The same scale and offset as in wumpet() without a squash. A hat drawn with the same width
    // and centre as a creature therefore sits on its head.
    const double s = a.w / 200;
    cairo_save(a.cr);
    cairo_scale(a.cr, s, s);
    cairo_translate(a.cr, -100, -114);
    costume(a.cr, a.word("style", "viking"), a.word("piece", "hat"), 4);
    cairo_restore(a.cr);
}

// ---------------------------------------------------------------------------------------------
// Places: backgrounds, supports, packs.

struct Theme {
    // The value of theme= that selects the entry; landmarks() branches on the same word.
    const char* name;
    // Colours packed as 0xRRGGBB: the upper and lower end of the sky, the ground, and an accent
    // that the landmarks and the pedestal use.
    unsigned skyTop, skyBottom, ground, accent;
};

// A new place needs a line here and a branch in landmarks(). Without the branch it still gets its
// sky and ground, but no landmarks, and nothing reports that.
const Theme THEMES[] = {
    {"medieval", 0x8fd3f4, 0xd9f1ff, 0x69c04a, 0xb8ad9e},  {"artist", 0xffd9a8, 0xfff3e0, 0xc98b55, 0xe9474d},
    {"pirate", 0x6cc3f0, 0xc7ecff, 0x3aa0d8, 0x8a5a3b},    {"pharaon", 0xffc46b, 0xffe8b5, 0xf2d49b, 0xe8962e},
    {"caesar", 0x9ad0f0, 0xe9f6ff, 0xe8dcc8, 0xfff8ec},    {"prehistoric", 0xff9a6b, 0xffd9a0, 0x5f9c3a, 0x8a5a3b},
    {"disco", 0x2a1f5e, 0x6b4bb8, 0x1e1a2b, 0xff8fc0},     {"sherif", 0xffb070, 0xffe3b0, 0xd9894a, 0x3fb87f},
    {"emperor", 0xffc0a0, 0xfff0dc, 0x7ab07a, 0xe9474d},   {"inventor", 0xa7b1c2, 0xe2e6ee, 0x8a5a3b, 0xffc93c},
    {"cyborg", 0x101c3a, 0x2f3f7a, 0x1e2a48, 0x5fe3ff},    {"home", 0x9fe0ff, 0xe6f9ff, 0x7ccf5a, 0xff5f7e},
    {"menu", 0x7fd0f5, 0xe0f6ff, 0x7ccf5a, 0xffc93c},      {"settings", 0x6b4bb8, 0x8fd3f4, 0x4f7fe0, 0xfff8ec},
    {"night", 0x1a1f48, 0x3a3f88, 0x22283f, 0xffe45c},     {"age", 0x8fd3f4, 0xfff8ec, 0xb7e89a, 0xff8fc0},
};

// Finds a place by its exact name and returns a reference into the constant table, which stays
// valid for the whole run. An unknown name is an error.
const Theme& theme(const std::string& name)
{
    for (const Theme& t : THEMES)
        if (name == t.name)
            return t;
    throw BundleError("no theme \"" + name + "\"");
}

// Unpacks a colour into parts from 0 to 1: 0xff8fc0 gives 1.0, about 0.56 and about 0.75.
void rgbOf(unsigned v, double rgb[3])
{
    rgb[0] = ((v >> 16) & 0xff) / 255.0, rgb[1] = ((v >> 8) & 0xff) / 255.0, rgb[2] = (v & 0xff) / 255.0;
}

// The shade here is a plain factor, meant for darkening with values up to 1; unlike Art::colour it
// does not lighten above that.
void setHex(cairo_t* cr, unsigned v, double alpha = 1, double shade = 1)
{
    double rgb[3];
    rgbOf(v, rgb);
    for (double& c : rgb)
        c *= shade;
    setColour(cr, rgb, alpha);
}

// The pack's landmarks, drawn between the sky and the ground of a w × h scene (origin top-left).
void landmarks(cairo_t* cr, const std::string& name, double w, double h, unsigned accent)
{
    // The landmarks stand on this line. The ground is painted after them with its edge close to
    // the same height, so it covers their feet, and they may end a little below it.
    const double g = h * 0.78; // the ground line
    auto hills = [&](unsigned colour, double y, double amp, int seed) {
        // A ridge from one lower corner to the other. Its height above y lies between 0 and amp: a
        // sine makes the slopes and the noise takes up to 30 % off, while the seed gives each
        // ridge another outline that is the same on every run.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 24; ++i)
            cairo_line_to(cr, w * i / 24.0, y - amp * (0.5 + 0.5 * std::sin(i * 0.7 + seed)) * (0.7 + 0.3 * hash01(i, seed)));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setHex(cr, colour);
        cairo_fill(cr);
    };
    auto cloud = [&](double x, double y, double s, double alpha) {
        // Three circles and a flat base are collected and filled once, so a translucent cloud is
        // even where they overlap. The point x, y is the centre of the left circle, not of the
        // cloud.
        cairo_new_path(cr);
        circle(cr, x, y, 30 * s), circle(cr, x + 34 * s, y - 12 * s, 38 * s), circle(cr, x + 72 * s, y, 28 * s);
        roundRect(cr, x - 20 * s, y, 110 * s, 26 * s, 13 * s);
        setNamed(cr, "white", alpha);
        cairo_fill(cr);
    };
    if (name == "medieval") {
        cloud(w * 0.15, h * 0.15, 1.2, 0.9), cloud(w * 0.65, h * 0.25, 0.9, 0.8);
        hills(0x9fd88a, g - 60, 80, 1);
        // A castle with two towers.
        const double cx = w * 0.62;
        // The towers stand 120 to either side of the castle's middle, and the wall painted after
        // them overlaps nothing but their inner edges.
        for (int i = -1; i <= 1; i += 2) {
            cairo_rectangle(cr, cx + i * 120 - 40, g - 330, 80, 330);
            setHex(cr, accent);
            cairo_fill_preserve(cr);
            inkOutline(cr, 4);
            cairo_move_to(cr, cx + i * 120 - 52, g - 330), cairo_line_to(cr, cx + i * 120, g - 420),
                cairo_line_to(cr, cx + i * 120 + 52, g - 330), cairo_close_path(cr);
            fillInk(cr, "red", 4);
        }
        cairo_rectangle(cr, cx - 80, g - 230, 160, 230);
        setHex(cr, accent, 1, 0.9);
        cairo_fill_preserve(cr);
        inkOutline(cr, 4);
        for (int i = 0; i < 4; ++i) {
            // Four battlements 24 wide at a spacing of 46, from the wall's left edge to just past
            // its right one.
            cairo_rectangle(cr, cx - 80 + i * 46, g - 254, 24, 24);
            setHex(cr, accent, 1, 0.9);
            cairo_fill_preserve(cr);
            inkOutline(cr, 4);
        }
        cairo_new_path(cr);
        cairo_arc(cr, cx, g - 70, 40, PI, 2 * PI);
        cairo_line_to(cr, cx + 40, g), cairo_line_to(cr, cx - 40, g), cairo_close_path(cr);
        fillInk(cr, "brown", 4);
    } else if (name == "artist") {
        for (int i = 0; i < 5; ++i) {
            roundRect(cr, w * 0.08 + i * w * 0.18, h * 0.12 + (i % 2) * 60, w * 0.14, h * 0.12, 6);
            fillInk(cr, "wood", 4);
            roundRect(cr, w * 0.08 + i * w * 0.18 + 10, h * 0.12 + (i % 2) * 60 + 10, w * 0.14 - 20, h * 0.12 - 20, 4);
            setNamed(cr, i % 3 == 0 ? "sky" : i % 3 == 1 ? "pink" : "mint");
            cairo_fill(cr);
        }
        // An easel.
        cairo_move_to(cr, w * 0.2, g), cairo_line_to(cr, w * 0.3, g - 420);
        cairo_move_to(cr, w * 0.4, g), cairo_line_to(cr, w * 0.3, g - 420);
        stroke(cr, "brown", 14);
        roundRect(cr, w * 0.16, g - 380, w * 0.28, 230, 8);
        fillInk(cr, "white", 4);
        for (int i = 0; i < 6; ++i) {
            circle(cr, w * 0.7 + 50 * std::cos(i), g - 120 + 30 * std::sin(i), 16);
            setNamed(cr, i % 2 ? "red" : i % 3 ? "blue" : "gold");
            cairo_fill(cr);
        }
    } else if (name == "pirate") {
        cloud(w * 0.1, h * 0.12, 1.0, 0.9);
        // A ship with a sail.
        const double sx = w * 0.55;
        cairo_move_to(cr, sx - 200, g - 120), cairo_line_to(cr, sx + 200, g - 120),
            cairo_line_to(cr, sx + 150, g - 20), cairo_line_to(cr, sx - 160, g - 20), cairo_close_path(cr);
        fillInk(cr, "brown", 5);
        // The mast is drawn after the hull and before the sail, so the sail hangs in front of it.
        cairo_move_to(cr, sx, g - 120), cairo_line_to(cr, sx, g - 520);
        stroke(cr, "brown", 14);
        cairo_move_to(cr, sx - 140, g - 480), cairo_curve_to(cr, sx - 100, g - 380, sx - 100, g - 260, sx - 140, g - 180),
            cairo_line_to(cr, sx + 140, g - 180), cairo_curve_to(cr, sx + 180, g - 280, sx + 180, g - 380, sx + 140, g - 480),
            cairo_close_path(cr);
        fillInk(cr, "cream", 5);
        circle(cr, sx, g - 330, 40);
        fillOnly(cr, "black", 0.8);
    } else if (name == "pharaon") {
        circle(cr, w * 0.8, h * 0.14, 60);
        fillOnly(cr, "white", 0.8);
        for (int i = 0; i < 2; ++i) {
            // The second pyramid is 70 % of the first one's size and stands further right; all its
            // measures use the same factor, so it keeps its form.
            const double px = w * (0.35 + 0.4 * i), ps = i ? 0.7 : 1.0;
            cairo_move_to(cr, px - 300 * ps, g), cairo_line_to(cr, px, g - 380 * ps), cairo_line_to(cr, px + 300 * ps, g),
                cairo_close_path(cr);
            fillInk(cr, "sand", 5);
            // A darker half-transparent triangle over the right side, from the tip to the foot,
            // gives the flat shape a shaded face.
            cairo_move_to(cr, px, g - 380 * ps), cairo_line_to(cr, px + 300 * ps, g), cairo_line_to(cr, px + 60 * ps, g),
                cairo_close_path(cr);
            fillOnly(cr, "gold_dark", 0.5);
        }
    } else if (name == "caesar") {
        cloud(w * 0.6, h * 0.1, 1.1, 0.9);
        roundRect(cr, w * 0.08, g - 560, w * 0.84, 60, 6);
        fillInk(cr, "paper", 5);
        cairo_move_to(cr, w * 0.05, g - 560), cairo_line_to(cr, w * 0.5, g - 700), cairo_line_to(cr, w * 0.95, g - 560),
            cairo_close_path(cr);
        fillInk(cr, "paper", 5);
        for (int i = 0; i < 5; ++i) {
            roundRect(cr, w * 0.12 + i * w * 0.17, g - 500, 60, 500, 8);
            fillInk(cr, "paper", 5);
            // Two grooves at a third and two thirds of the column's width of 60.
            for (int f = 1; f < 3; ++f) {
                cairo_move_to(cr, w * 0.12 + i * w * 0.17 + f * 20, g - 480), cairo_line_to(cr, w * 0.12 + i * w * 0.17 + f * 20, g - 20);
                stroke(cr, "stone", 3);
            }
        }
    } else if (name == "prehistoric") {
        cairo_move_to(cr, w * 0.4, g - 100), cairo_line_to(cr, w * 0.65, g - 480), cairo_line_to(cr, w * 0.75, g - 480),
            cairo_line_to(cr, w, g - 100), cairo_close_path(cr);
        fillInk(cr, "brown", 5);
        circle(cr, w * 0.7, g - 560, 60), circle(cr, w * 0.76, g - 640, 80);
        fillOnly(cr, "grey", 0.7);
        for (int i = 0; i < 6; ++i) {
            cairo_save(cr);
            cairo_translate(cr, w * (0.05 + i * 0.18), g);
            // Five leaves fan out from one point on the ground line, 0.35 radians apart. The inner
            // save and restore keeps each turn from adding to the one before.
            for (int l = -2; l <= 2; ++l) {
                cairo_save(cr);
                cairo_rotate(cr, l * 0.35);
                ellipse(cr, 0, -90, 18, 90);
                fillInk(cr, "leaf", 3);
                cairo_restore(cr);
            }
            cairo_restore(cr);
        }
    } else if (name == "disco") {
        for (int i = 0; i < 6; ++i) {
            // The light beams start at one point in the middle of the upper edge and are spread
            // evenly over the width at the ground line.
            cairo_move_to(cr, w * 0.5, 0);
            cairo_line_to(cr, w * (i / 5.0) - 60, g);
            cairo_line_to(cr, w * (i / 5.0) + 60, g);
            cairo_close_path(cr);
            setNamed(cr, i % 3 == 0 ? "pink" : i % 3 == 1 ? "cyan" : "yellow", 0.18);
            cairo_fill(cr);
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // The dance floor fills the whole space below the ground line with 8 × 4 tiles, so
                // this place brings its own ground; scene() leaves its ground out for it.
                cairo_rectangle(cr, x * w / 8, g + y * (h - g) / 4, w / 8, (h - g) / 4);
                setNamed(cr, (x + y) % 3 == 0 ? "pink" : (x + y) % 3 == 1 ? "cyan" : "purple", 0.8);
                cairo_fill_preserve(cr);
                inkOutline(cr, 3);
            }
        return;
    } else if (name == "sherif") {
        for (int i = 0; i < 3; ++i) {
            roundRect(cr, w * (0.05 + i * 0.35), g - 300 + i * 60, w * 0.25, 400, 30);
            fillInk(cr, "orange", 5);
        }
        for (int i = 0; i < 2; ++i) {
            const double x = w * (0.3 + i * 0.45);
            roundRect(cr, x - 22, g - 220, 44, 220, 22);
            fillInk(cr, "leaf", 4);
            roundRect(cr, x - 70, g - 160, 28, 90, 14);
            roundRect(cr, x + 42, g - 190, 28, 100, 14);
            fillInk(cr, "leaf", 4);
        }
    } else if (name == "emperor") {
        hills(0xb7d8a8, g - 200, 220, 4);
        const double px = w * 0.62;
        for (int i = 0; i < 3; ++i) {
            // The storeys go up by 120 and get narrower by 50: 220, 170 and 120. Each is painted
            // with its roof before the next, which then stands on that roof.
            const double y = g - 120 - i * 120, ww = 220 - i * 50;
            cairo_rectangle(cr, px - ww / 2 + 20, y, ww - 40, 120);
            fillInk(cr, "red", 4);
            cairo_move_to(cr, px - ww / 2 - 30, y + 10), cairo_curve_to(cr, px - ww / 4, y - 10, px + ww / 4, y - 10, px + ww / 2 + 30, y + 10),
                cairo_line_to(cr, px + ww / 2 - 10, y - 30), cairo_line_to(cr, px - ww / 2 + 10, y - 30), cairo_close_path(cr);
            fillInk(cr, "leaf", 4);
        }
    } else if (name == "inventor") {
        for (int i = 0; i < 4; ++i) {
            const double x = w * (0.15 + i * 0.25), y = h * (0.2 + 0.12 * (i % 2)), r = 60 + 20 * (i % 2);
            cairo_new_path(cr);
            // Twenty arcs of 18 degrees alternate between two radii, which makes ten teeth, joined
            // by the lines cairo adds between arcs.
            for (int t = 0; t < 20; ++t) {
                const double a0 = t * PI / 10;
                cairo_arc(cr, x, y, t % 2 ? r * 0.8 : r, a0, a0 + PI / 10);
            }
            cairo_close_path(cr);
            setHex(cr, accent, 0.7);
            cairo_fill_preserve(cr);
            inkOutline(cr, 4);
            circle(cr, x, y, r * 0.3);
            fillInk(cr, "steel", 4);
        }
        roundRect(cr, w * 0.1, g - 160, w * 0.8, 40, 8);
        fillInk(cr, "wood", 4);
    } else if (name == "cyborg") {
        for (int i = 0; i < 30; ++i) {
            // The stars get their place and size from the noise function, with one series for
            // each, so every run puts them in the same spots.
            circle(cr, w * hash01(i, 1), h * 0.5 * hash01(i, 2), 2 + 2 * hash01(i, 3));
            fillOnly(cr, "white", 0.8);
        }
        for (int i = 0; i < 7; ++i) {
            const double bw = w * 0.12, bh = 200 + 300 * hash01(i, 5);
            roundRect(cr, i * w / 7 + 4, g - bh, bw, bh + 10, 10);
            fillInk(cr, "night", 4);
            // The rows of windows are 50 apart, and only as many are drawn as fit the tower's
            // height. The lowest one ends at least 16 above the ground line.
            for (int y = 0; y < int(bh / 50); ++y) {
                cairo_rectangle(cr, i * w / 7 + 20, g - bh + 20 + y * 50, bw - 32, 14);
                setNamed(cr, "cyan", 0.6);
                cairo_fill(cr);
            }
        }
    } else if (name == "home" || name == "menu" || name == "age") {
        cloud(w * 0.12, h * 0.12, 1.3, 0.95), cloud(w * 0.6, h * 0.22, 1.0, 0.85), cloud(w * 0.3, h * 0.34, 0.7, 0.7);
        hills(0xa8e08f, g - 80, 120, 2);
        for (int i = 0; i < 3; ++i) {
            const double x = w * (0.15 + i * 0.35), y = g - 30;
            roundRect(cr, x - 12, y - 120, 24, 130, 8);
            fillInk(cr, "brown", 4);
            circle(cr, x, y - 150, 70);
            fillInk(cr, "leaf", 4);
        }
    } else if (name == "settings" || name == "night") {
        // The stars are spread over the upper 70 % of the scene, where the ground does not reach.
        for (int i = 0; i < 40; ++i) {
            starPath(cr, w * hash01(i, 11), h * 0.7 * hash01(i, 12), 6 + 4 * hash01(i, 13), 3, 0);
            fillOnly(cr, "yellow", 0.7);
        }
    }
}

// "scene": a whole background for a place (theme= a pack's name or menu, settings, age),
// filling the box: sky, landmarks (landmarks=0: none), ground; sheet=1 lays a paper sheet over
// its middle.
void scene(Art& a)
{
    cairo_t* cr = a.cr;
    const Theme& th = theme(a.word("theme", "home"));
    const double w = a.w, h = a.h;
    cairo_save(cr);
    // From here the origin is the box's upper left corner instead of its centre. The clip keeps
    // landmarks that run past the edge out of the rest of the frame.
    cairo_translate(cr, -w / 2, -h / 2);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    double top[3], bottom[3];
    rgbOf(th.skyTop, top);
    rgbOf(th.skyBottom, bottom);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top[0], top[1], top[2]);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom[0], bottom[1], bottom[2]);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Design pixels of a 640-wide scene, whatever the box: landmarks keep their size.
    const double s = w / 640;
    cairo_save(cr);
    cairo_scale(cr, s, s);
    const double ground = a.num("ground", 1);
    // Switching the ground off takes the landmarks away as well, since they would have nothing to
    // stand on, and leaves the plain sky.
    if (ground > 0) {
        // The box's height in design pixels: a box of 1280 × 1920 has the scale 2 and gets 960. A
        // taller box therefore shows more height, not larger landmarks.
        const double gh = h / s;
        if (a.num("landmarks", 1) > 0)
            landmarks(cr, th.name, 640, gh, th.accent);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, gh * 0.8);
        for (int i = 0; i <= 16; ++i)
            cairo_line_to(cr, 640 * i / 16.0, gh * 0.78 + 10 * std::sin(i * 1.3));
        cairo_line_to(cr, 640, gh);
        cairo_line_to(cr, 0, gh);
        cairo_close_path(cr);
        // The disco floor is already in place, so here the prepared outline of the ground is
        // thrown away instead of being painted over it.
        if (std::string(th.name) != "disco") {
            setHex(cr, th.ground);
            cairo_fill_preserve(cr);
            inkOutline(cr, 4);
        } else {
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
    // A soft vignette keeps the play area readable.
    cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.3, w / 2, h / 2, std::max(w, h) * 0.75);
    // Slightly lightened in the middle and darkened towards the corners, over the sky, the
    // landmarks and the ground alike.
    cairo_pattern_add_color_stop_rgba(v, 0, 1, 1, 1, 0.12);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0.08, 0.2, 0.25);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, v);
    cairo_fill(cr);
    cairo_pattern_destroy(v);
    // sheet=1: a paper sheet over the middle (design pixels 20…620 × 170…858 of a 640 × 960
    // scene), on which dark explanations read; as wide as the views' texts (nine tenths of the
    // screen) with a margin, so no line runs off it.
    if (a.num("sheet", 0) > 0) {
        cairo_save(cr);
        cairo_scale(cr, s, s);
        roundRect(cr, 23, 178, 600, 688, 36);
        fillOnly(cr, "shadow", 0.25);
        roundRect(cr, 20, 170, 600, 688, 36);
        fillInk(cr, "cream", 5);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// "support": the stand the creature sits on in a pack's levels (theme=): a themed pedestal; lamp= a beacon.
void support(Art& a)
{
    cairo_t* cr = a.cr;
    const Theme& th = theme(a.word("theme", "home"));
    const double w = a.w, h = a.h;
    const std::string name = th.name;
    // The pedestal's front goes first; the slab over it is 6 pixels wider on both sides, a little
    // darker, and overlaps its upper edge.
    roundRect(cr, -w / 2, -h * 0.1, w, h * 0.6, h * 0.15);
    setHex(cr, th.accent);
    cairo_fill_preserve(cr);
    inkOutline(cr, a.ink());
    roundRect(cr, -w / 2 - 6, -h / 2, w + 12, h * 0.45, h * 0.15);
    setHex(cr, th.accent, 1, 0.85);
    cairo_fill_preserve(cr);
    inkOutline(cr, a.ink());
    shine(cr, -w * 0.2, -h * 0.38, w * 0.22, h * 0.06, 0.4);
    // A mark of the place on the front.
    cairo_save(cr);
    cairo_translate(cr, 0, h * 0.2);
    // Places without a mark of their own get the candy.
    const char* sym = name == "pirate" ? "cross" : name == "disco" ? "music" : name == "sherif" ? "star" :
                      name == "inventor" ? "gear" : name == "cyborg" ? "bolt" : name == "artist" ? "heart" :
                      name == "prehistoric" ? "dot" : name == "emperor" ? "coin" : "candy";
    symbol(cr, sym, h * 0.22, "white", a.ink() * 0.8);
    cairo_restore(cr);
    // lamp= 0..1: a beacon on top, dark to lit.
    const double lamp = a.num("lamp", -1);
    // Negative means no beacon, so that 0 can be a dark one. The beacon stands above the box's
    // upper edge and its halo reaches further still, so the frame has to leave room there. The
    // halo follows the value evenly, while the lamp itself changes colour half way.
    if (lamp >= 0) {
        double rgb[3] = {1, 0.9, 0.3};
        cairo_save(cr);
        cairo_translate(cr, 0, -h / 2 - h * 0.12);
        if (lamp > 0)
            glow(cr, h * 0.5, rgb, lamp);
        circle(cr, 0, 0, h * 0.13);
        fillInk(cr, lamp > 0.5 ? "yellow" : "steel", a.ink());
        cairo_restore(cr);
    }
}

// "pack_card": a pack's card on the pack list: its scene in a rounded frame with its ancestor.
void packCard(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    cairo_save(cr);
    roundRect(cr, -w / 2, -h / 2, w, h, w * 0.08);
    cairo_clip(cr);
    // The scene reads its own parameters from the same table line, so theme= and the others work
    // on a card as they do on a full background. It fills the card's box, and the clip rounds its
    // corners.
    scene(a);
    cairo_restore(cr);
    const std::string style = a.word("style", "none");
    // "skip" leaves the creature out altogether, whereas "none" draws it without a costume.
    if (style != "skip") {
        cairo_save(cr);
        cairo_translate(cr, 0, h * 0.12);
        const double s = w * 0.55 / 200;
        cairo_scale(cr, s, s);
        cairo_translate(cr, -100, -114);
        const SvgArt& svg = sharedArt(a.c.artDir, "wumpet.svg");
        // The parts are listed from back to front. The sprout is left out for every style, so no
        // hat has to hide it.
        for (const char* p : {"feet", "body", "eye_left", "eye_right", "mouth_closed"})
            svg.draw(cr, p);
        costume(cr, style, "hat", 4);
        costume(cr, style, "extra", 4);
        cairo_restore(cr);
    }
    // The frame is drawn last and outside the clip, so it has its full width and covers the edge
    // of the scene.
    roundRect(cr, -w / 2, -h / 2, w, h, w * 0.08);
    inkOutline(cr, 6);
}

// "logo": the game's title: a candy-striped word drawn from strokes (no font), word=WUMPET,
// letter= only that letter (from 0) where it stands in the word.
void logo(Art& a)
{
    cairo_t* cr = a.cr;
    // Letters on a 10 × 14 grid, as polylines (x, y pairs; -1 ends a stroke).
    struct Letter {
        char c;
        // Pairs of x and y in grid cells, y downwards. A pair starting with a negative number is
        // no point but a lift of the pen, after which a new line begins.
        std::vector<double> pts;
    };
    // Built on first use and kept. A character that has no entry here is left blank, though its
    // place in the word is still counted.
    static const std::vector<Letter> letters = {
        {'W', {0, 0, 2, 14, 5, 5, 8, 14, 10, 0}},
        {'U', {0, 0, 0, 10, 2, 14, 8, 14, 10, 10, 10, 0}},
        {'M', {0, 14, 0, 0, 5, 8, 10, 0, 10, 14}},
        {'P', {0, 14, 0, 0, 7, 0, 10, 3, 10, 5, 7, 8, 0, 8}},
        {'E', {10, 0, 0, 0, 0, 14, 10, 14, -1, -1, 0, 7, 7, 7}},
        {'T', {0, 0, 10, 0, -1, -1, 5, 0, 5, 14}},
    };
    const std::string word = a.word("word", "WUMPET");
    const int only = int(a.num("letter", -1)); // one letter of the word, at its place
    // A letter's 14 cells make up 70 % of the box's height. A box 200 high has cells of 10,
    // letters 100 wide and gaps of 40, so a word of six is 800 wide; if 90 % of the box is less,
    // say 576 of 640, the whole word is scaled down, here by 0.72.
    const double cell = a.h / 14 * 0.7, gap = cell * 4;
    const double total = word.size() * cell * 10 + (word.size() - 1) * gap;
    const double scale = std::min(1.0, a.w * 0.9 / total);
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -total / 2, -cell * 7);
    // The shadow of the whole word is laid first, then the ink, then the colour. Doing one letter
    // after the other would let the ink of a letter cover the colour of its neighbour.
    for (int pass = 0; pass < 3; ++pass) {
        double x = 0;
        for (size_t li = 0; li < word.size(); ++li) {
            const char ch = word[li];
            for (const Letter& l : letters) {
                // A letter that is not wanted is skipped, but the position still moves on below. A
                // single letter thus comes out exactly where it stands in the full word, with the
                // same colour, so the letters can be animated apart and still line up.
                if (l.c != ch || (only >= 0 && int(li) != only))
                    continue;
                cairo_new_path(cr);
                bool pen = false;
                for (size_t i = 0; i + 1 < l.pts.size(); i += 2) {
                    if (l.pts[i] < 0) {
                        pen = false;
                        continue;
                    }
                    // Turns a grid point into pixels; the shadow pass is moved down by 0.7 of a
                    // cell.
                    const double px = x + l.pts[i] * cell, py = l.pts[i + 1] * cell + (pass == 0 ? cell * 0.7 : 0);
                    if (pen)
                        cairo_line_to(cr, px, py);
                    else
                        cairo_move_to(cr, px, py);
                    pen = true;
                }
                if (pass == 0)
                    stroke(cr, "shadow", cell * 3.2, 0.4);
                else if (pass == 1)
                    stroke(cr, "ink", cell * 3.2);
                else
                    stroke(cr, li % 2 ? "candy" : "wumpet", cell * 2.2);
            }
            x += cell * 10 + gap;
        }
    }
    cairo_restore(cr);
}

// "flask": the maker's flask (the start-up logo); part=full|glass|liquid|bubble|label|cork, fill= 0..1.
void flask(Art& a)
{
    cairo_t* cr = a.cr;
    const double w = a.w, h = a.h;
    const std::string part = a.word("part", "glass");
    // The outline is shared by the glass, the liquid and the clip. Parts drawn as separate quads
    // with the same box therefore fit over each other.
    auto body = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, -w * 0.12, -h * 0.45);
        cairo_line_to(cr, -w * 0.12, -h * 0.12);
        cairo_curve_to(cr, -w * 0.5, h * 0.0, -w * 0.48, h * 0.45, 0, h * 0.45);
        cairo_curve_to(cr, w * 0.48, h * 0.45, w * 0.5, h * 0.0, w * 0.12, -h * 0.12);
        cairo_line_to(cr, w * 0.12, -h * 0.45);
        cairo_close_path(cr);
    };
    if (part == "full") {
        body();
        fillInk(cr, "ice", a.ink(), 0.5);
        cairo_save(cr);
        body();
        cairo_clip(cr);
        // The liquid's surface lies 0.7 h times the fill above the bottom at 0.45 h: half full is
        // at 0.1 h, and full is at -0.25 h, up in the neck. The rectangle is simply as high as the
        // box, since the clip cuts off what lies outside the glass.
        cairo_rectangle(cr, -w / 2, h * 0.45 - h * 0.7 * a.num("fill", 1), w, h);
        fillOnly(cr, a.word("colour", "wumpet").c_str());
        cairo_restore(cr);
        // The glass is inked again because the liquid has covered the inner half of its outline.
        body();
        inkOutline(cr, a.ink());
        shine(cr, -w * 0.25, h * 0.1, w * 0.05, h * 0.12, 0.6);
    } else if (part == "glass") {
        body();
        fillInk(cr, "ice", a.ink(), 0.5);
        shine(cr, -w * 0.25, h * 0.1, w * 0.05, h * 0.12, 0.6);
    } else if (part == "liquid") {
        const double f = a.num("fill", 1);
        cairo_save(cr);
        body();
        cairo_clip(cr);
        // The same level as in the full flask, so a liquid drawn alone rises to matching heights.
        cairo_rectangle(cr, -w / 2, h * 0.45 - h * 0.7 * f, w, h);
        fillOnly(cr, a.word("colour", "wumpet").c_str());
        cairo_restore(cr);
    } else if (part == "bubble") {
        circle(cr, 0, 0, a.r() * 0.8);
        fillInk(cr, "white", a.ink() * 0.6, 0.7);
    } else if (part == "cork") {
        roundRect(cr, -w * 0.16, -h * 0.5, w * 0.32, h * 0.1, w * 0.04);
        fillInk(cr, "wood", a.ink());
    } else if (part == "label") {
        roundRect(cr, -w * 0.3, h * 0.1, w * 0.6, h * 0.18, h * 0.04);
        fillInk(cr, "paper", a.ink());
        symbol(cr, "heart", h * 0.07, "white", a.ink() * 0.6);
    } else {
        throw BundleError("flask part=" + part + " is not glass, liquid, bubble, cork or label");
    }
}

// Each thing under the common placement parameters.
Painter placed(Thing thing)
{
    // The painter keeps its own copy of the thing, so it can be called long after the list it was
    // made from is gone.
    return [thing](cairo_t* cr, const PaintContext& c) {
        double ax = c.frameW / 2, ay = c.frameH / 2;
        const std::string at = c.word("at", "");
        if (!at.empty()) {
            // Reads "120,80" in two steps: the first number has to stop at the comma, and the
            // second has to contain something and end the text. "120", "120," and "120,80x" are
            // therefore refused. When the comma is missing, the rest stays at the place where
            // reading stopped, so that the pointer is valid either way.
            char* end = nullptr;
            ax = std::strtod(at.c_str(), &end);
            const bool ok = end && *end == ',';
            const char* rest = ok ? end + 1 : end;
            ay = std::strtod(rest, &end);
            if (!ok || end == rest || *end)
                throw BundleError("at=" + at + " is not X,Y");
        }
        // A thing without a size fills 80 % of the frame's shorter side. The general size is only
        // the fallback for w= and h=, so one of them can be given alone.
        const double size = c.ramp("size", std::min(c.frameW, c.frameH) * 0.8);
        const double w = c.ramp("w", size), h = c.ramp("h", size);
        const double scale = c.ramp("scale", 1);
        cairo_save(cr);
        // The thing is painted on a layer of its own and laid down once at the end with its alpha.
        // Fading the parts one by one would let those behind show through, the base of a button
        // through its face for instance.
        cairo_push_group(cr);
        cairo_translate(cr, ax + c.ramp("dx", 0), ay + c.ramp("dy", 0));
        cairo_rotate(cr, c.ramp("rotate", 0) * PI / 180);
        // Cairo applies the last transformation first: a point is scaled and mirrored, then
        // turned, then moved. The stretch of sx= and sy= thus follows the thing's own axes and
        // turns with it, and flip= mirrors it in place.
        cairo_scale(cr, scale * c.ramp("sx", 1) * (c.number("flip", 0) > 0 ? -1 : 1), scale * c.ramp("sy", 1));
        Art art{cr, c, w, h};
        // A painter may throw with the layer open. Both the layer and the saved state are closed
        // before the error goes on, so the caller gets its context back balanced; the layer's
        // picture belongs to this function and is destroyed.
        try {
            thing(art);
        } catch (...) {
            cairo_pattern_destroy(cairo_pop_group(cr));
            cairo_restore(cr);
            throw;
        }
        // Closing the layer also brings back the state from before it was opened, so
        // transformations and line settings a painter leaves behind do not reach the next one. The
        // alpha is clamped, so a ramp that overshoots does no harm.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::min(1.0, std::max(0.0, c.ramp("alpha", 1))));
        cairo_restore(cr);
    };
}

} // namespace

// Adds the pictures of this file to the table of painters under the names the table lines use. A
// name can differ from its function's: "sweet" is candy(), "switch" is pauseSwitch() and "lock" is
// lockThing().
void addGameArt(std::map<std::string, Painter>& table)
{
    const std::pair<const char*, Thing> things[] = {
        {"air", air},
        {"arrow_button", arrowButton},
        {"axe", axe},
        {"badge", badge},
        {"bat", bat},
        {"bar", bar},
        {"bomb", bomb},
        {"bouncer", bouncer},
        {"bubble", bubble},
        {"bubble_text", bubbleText},
        {"burst", burst},
        {"button", button},
        {"chain", chainLink},
        {"creature", creature},
        {"clock", clockThing},
        {"dashed_ring", dashedRing},
        {"discoball", discoball},
        {"explosion", explosion},
        {"fan", fan},
        {"firefly", firefly},
        {"flag", flag},
        {"flask", flask},
        {"glow", glowThing},
        {"gradient", gradient},
        {"hat", hat},
        {"hook", hook},
        {"icon", icon},
        {"jar", jar},
        {"lasso", lasso},
        {"lock", lockThing},
        {"logo", logo},
        {"magnet_switch", magnetSwitch},
        {"pack_card", packCard},
        {"panel", panel},
        {"portal", portal},
        {"pump", pump},
        {"rays", rays},
        {"ring", ringThing},
        {"rocket", rocket},
        {"scene", scene},
        {"seasonal", seasonal},
        {"shape", shape},
        {"shield", shield},
        {"smoke", smoke},
        {"snail", snail},
        {"sparkle", sparkle},
        {"spikes", spikes},
        {"spiral", spiralThing},
        {"stars", stars},
        {"support", support},
        {"sweet", candy},
        {"switch", pauseSwitch},
        {"tile", tile},
        {"water", water},
        {"wumpet", wumpet},
    };
    // An entry that is already in the table under the same name is kept, as emplace does not
    // replace it.
    for (const auto& t : things)
        table.emplace(t.first, placed(t.second));
}

} // namespace bundle
