/*
 * Draws the two films as functions of time, keeping nothing between pictures but the parsed art.
 * storyFilm bundles the size, the frame count, a drawing callback and a synthesized tune into a
 * FilmDef. The callback turns a frame number into seconds and calls drawStory, which fits the
 * design to the canvas and hands over to intro or outro. Those two paint from back to front with
 * the small helpers above them, so the order of their calls decides what covers what.
 */
#include "FilmStories.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "BundleError.h"
#include "Painters.h"
#include "SoundSynth.h"
#include "SvgArt.h"

namespace bundle {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int FPS = 24;

double clamp01(double v)
{
    return std::min(1.0, std::max(0.0, v));
}

// 0 before a, 1 after b, eased between.
double ease(double t, double a, double b)
{
    // The curve is flat at both ends, so movements start and stop softly: with a = 1 and b = 6, t
    // = 2.25 gives u = 0.25 and a result of about 0.16. a and b must differ, as their distance is
    // the divisor.
    const double u = clamp01((t - a) / (b - a));
    return u * u * (3 - 2 * u);
}

void colour(cairo_t* cr, const char* name, double alpha = 1.0)
{
    double rgb[3];
    paletteColour(name, rgb);
    cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], alpha);
}

void sky(cairo_t* cr, double night)
{
    // Each end of the gradient is a mix of a day and a night colour, with `night` running from 0
    // to 1. The gradient spans the design's height of 960. cairo_set_source takes its own
    // reference, so the pattern can be released right after painting.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 960);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.56 * (1 - night) + 0.10 * night, 0.83 * (1 - night) + 0.09 * night,
                                     0.96 * (1 - night) + 0.25 * night);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.85 * (1 - night) + 0.27 * night, 0.95 * (1 - night) + 0.2 * night,
                                     1.0 * (1 - night) + 0.45 * night);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void hills(cairo_t* cr)
{
    colour(cr, "leaf");
    cairo_move_to(cr, 0, 800);
    cairo_curve_to(cr, 160, 720, 320, 760, 420, 790);
    cairo_curve_to(cr, 520, 820, 600, 760, 640, 770);
    cairo_line_to(cr, 640, 960);
    cairo_line_to(cr, 0, 960);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    colour(cr, "ink");
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void cloud(cairo_t* cr, double x, double y, double s)
{
    static const double puffs[3][3] = {{-50, 10, 34}, {0, -12, 46}, {52, 8, 32}};
    cairo_new_path(cr);
    for (const auto& c : puffs) {
        // Without a new sub-path cairo would join the circles with straight lines. Filled as one
        // path, they merge into a single shape.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + c[0] * s, y + c[1] * s, c[2] * s, 0, 2 * PI);
    }
    colour(cr, "paper");
    cairo_fill(cr);
}

void candyAt(cairo_t* cr, double x, double y, double size, double spin)
{
    cairo_save(cr);
    cairo_translate(cr, x - size / 2, y - size / 2);
    // Moves the origin to (x, y) for the turn; the last translation then shifts by half a size, so
    // the candy spins about its own centre and not about a corner.
    cairo_translate(cr, size / 2, size / 2);
    cairo_rotate(cr, spin);
    cairo_translate(cr, -size / 2, -size / 2);
    PaintContext c;
    c.frameW = c.frameH = size;
    static const std::map<std::string, std::string> none;
    c.params = &none;
    (*findPainter("candy"))(cr, c);
    cairo_restore(cr);
}

void starAt(cairo_t* cr, double x, double y, double size, double alpha)
{
    cairo_save(cr);
    // The star is drawn into a group and faded as a whole; fading its shapes singly would let the
    // lower ones show through. `size` is half the side of the star's frame.
    cairo_push_group(cr);
    cairo_translate(cr, x - size, y - size);
    PaintContext c;
    c.frameW = c.frameH = 2 * size;
    static const std::map<std::string, std::string> none;
    c.params = &none;
    (*findPainter("star"))(cr, c);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The creature, its mouth open or closed, squashed for chewing.
void wumpet(cairo_t* cr, const SvgArt& art, double x, double y, double scale, bool open, double squash)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // A positive squash widens and flattens at once: 0.06 at scale 1.6 gives 1.696 across and
    // 1.504 upwards. The origin lies at the feet, so they stay on the ground.
    cairo_scale(cr, scale * (1 + squash), scale * (1 - squash));
    cairo_translate(cr, -100, -178); // its feet on (x, y)
    for (const char* part : {"sprout", "feet", "body", "eye_left", "eye_right"})
        art.draw(cr, part);
    art.draw(cr, open ? "mouth_open" : "mouth_closed");
    cairo_restore(cr);
}

void intro(cairo_t* cr, double t, const SvgArt& art)
{
    sky(cr, 0);
    cloud(cr, 140 + 10 * std::sin(t * 0.4), 170, 1.2);
    cloud(cr, 520 - 8 * std::sin(t * 0.3), 260, 0.9);
    hills(cr);
    // 0-6 s: the candy comes down from the cloud on its rope, swinging.
    // 6-8 s: the rope is cut with a flash; 8-10 s: it falls into the open mouth; then chewing.
    const double down = ease(t, 1, 6);
    // The swing has died out by t = 7, the moment of the cut, so the candy hangs at (320, 530) and
    // drops straight down.
    const double swing = 0.35 * std::sin(t * 1.8) * (1 - ease(t, 5, 7));
    const double anchorX = 320, anchorY = 150;
    const double ropeLength = 120 + 260 * down;
    double cx = anchorX + ropeLength * std::sin(swing), cy = anchorY + ropeLength * std::cos(swing);
    const double cut = 7.0;
    if (t < cut) {
        colour(cr, "rope");
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, anchorX, anchorY);
        cairo_line_to(cr, cx, cy);
        cairo_stroke(cr);
    } else {
        const double fall = t - cut;
        // From 530 down to 640 takes about 0.49 s at 900 design pixels per second squared. The cap
        // at 640 is also what `eaten` tests for.
        cy = std::min(cy + 0.5 * 900 * fall * fall, 640.0);
    }
    // The flash starts 0.2 s before the cut at full strength, as the clamp holds negative times at
    // 0, and fades out over the 0.6 s after it.
    if (t > cut - 0.2 && t < cut + 0.6)
        starAt(cr, (anchorX + cx) / 2, (anchorY + cy) / 2 - 40, 40, 1 - clamp01((t - cut) / 0.6));
    const bool eaten = cy >= 640.0 && t > cut;
    if (!eaten)
        candyAt(cr, cx, cy, 120, std::sin(t * 2) * 0.2);
    const bool open = !eaten && t > 4.5;
    const double chew = eaten && t < 13 ? 0.06 * std::fabs(std::sin((t - cut) * 9)) : 0;
    // The absolute value keeps each hop above the ground; the hops shrink to nothing between 16
    // and 18 s.
    const double hop = t > 13 ? 30 * std::fabs(std::sin((t - 13) * 3)) * (1 - ease(t, 16, 18)) : 0;
    wumpet(cr, art, 320, 820 - hop, 1.6, open, chew);
    // Stars of joy after the last bite.
    for (int i = 0; i < 6 && t > 12; ++i) {
        // Six stars, 60 degrees apart, circle slowly on an ellipse and are gone at 20 s, the end
        // of the film.
        const double a = i * PI / 3 + (t - 12) * 0.5;
        starAt(cr, 320 + 200 * std::cos(a), 520 + 120 * std::sin(a), 26, ease(t, 12, 13) * (1 - ease(t, 18, 20)));
    }
}

void outro(cairo_t* cr, double t, const SvgArt& art)
{
    const double night = ease(t, 0, 5);
    sky(cr, night);
    // The stars come out one by one.
    for (int i = 0; i < 14; ++i) {
        const double appear = 1 + i * 0.5;
        // The remainders scatter the stars, yet give each the same place in every picture; random
        // numbers would make them jump. Star 4 stands at (172, 448). The sine makes their strength
        // twinkle between 0.6 and 1.
        const double x = 40 + std::fmod(i * 173.0, 560.0), y = 60 + std::fmod(i * 97.0, 420.0);
        starAt(cr, x, y, 14 + (i % 3) * 6, ease(t, appear, appear + 0.8) * (0.8 + 0.2 * std::sin(t * 3 + i)));
    }
    hills(cr);
    const double sway = 0.04 * std::sin(t * 1.5);
    const bool yawning = t > 9 && t < 11;
    wumpet(cr, art, 320, 820, 1.6, yawning, sway);
    // A last candy glints in the sky: the next adventure.
    if (t > 12)
        candyAt(cr, 500, 180, 80 * ease(t, 12, 13.5), t);
}

const std::map<std::string, double>& lengths()
{
    static const std::map<std::string, double> l = {{"intro", 20.0}, {"outro", 16.0}};
    return l;
}

} // namespace

double storyLength(const std::string& story)
{
    const auto it = lengths().find(story);
    if (it == lengths().end())
        throw BundleError("no film story \"" + story + "\"");
    return it->second;
}

void drawStory(cairo_t* cr, const std::string& story, double t, double w, double h, const std::string& artDir)
{
    // Called only for its check: an unknown name throws here, so the else branch below can only
    // mean the outro.
    storyLength(story);
    // One parse per thread and folder: every picture of a film draws the same creature.
    thread_local std::map<std::string, std::unique_ptr<SvgArt>> arts;
    // Each thread has its own map, so no lock is needed. If loading throws, the pointer stays
    // empty and the next call tries again.
    std::unique_ptr<SvgArt>& art = arts[artDir];
    if (!art)
        art.reset(new SvgArt(artDir + "/wumpet.svg"));
    cairo_save(cr);
    // Design pixels to the canvas, the 640 × 960 design centred and filling it.
    const double s = std::max(w / 640.0, h / 960.0);
    // The larger ratio is used, so overflow is cropped: on a canvas of 720 × 960 s is 1.125, the
    // design becomes 1080 high and loses 60 pixels at the top and at the bottom.
    cairo_translate(cr, (w - 640 * s) / 2, (h - 960 * s) / 2);
    cairo_scale(cr, s, s);
    if (story == "intro")
        intro(cr, t, *art);
    else
        outro(cr, t, *art);
    cairo_restore(cr);
}

FilmDef storyFilm(const std::string& story, int width, int height, const std::string& artDir)
{
    const double seconds = storyLength(story);
    FilmDef def;
    def.width = width;
    def.height = height;
    def.framesPerSecond = FPS;
    def.frames = int(std::lround(seconds * FPS));
    // Captured by value, because the callback is still used after this function has returned.
    def.drawPortrait = [story, width, height, artDir](cairo_t* cr, int frame) {
        // Height and width change places: the portrait canvas is as wide as the landscape picture
        // is high.
        drawStory(cr, story, double(frame) / FPS, height, width, artDir);
    };
    // The sound track: a tune of the film's own, faded out at the end.
    SoundRecipe music;
    music.id = story == "intro" ? 333 : 334;
    music.name = story;
    music.kind = "music";
    music.seconds = seconds;
    music.params = {{"tempo", story == "intro" ? "104" : "84"}, {"key", story == "intro" ? "62" : "55"}};
    SoundTable none;
    def.sound = synthesize(music, none);
    const size_t fade = size_t(SOUND_RATE * 2.0);
    // Runs backwards from the last sample, which is multiplied by 0; one second before the end the
    // factor is 0.5. The second condition covers a tune shorter than the fade.
    for (size_t i = 0; i < fade && i < def.sound.size(); ++i)
        def.sound[def.sound.size() - 1 - i] *= float(double(i) / double(fade));
    return def;
}

} // namespace bundle
