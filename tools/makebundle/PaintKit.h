#pragma once
// The drawing kit the painters share: the palette, the ink outline of the style, stars and sweets.
#include <cairo.h>

#include <map>
#include <string>

#include "Painters.h"

namespace bundle {

namespace kit {

constexpr double PI = 3.14159265358979323846;

void setColour(cairo_t* cr, const double rgb[3], double alpha = 1.0);
// A palette name or "#rrggbb"; ink when it is neither.
void setNamed(cairo_t* cr, const char* name, double alpha = 1.0);
// Strokes the current path in ink, `width` design pixels, round joins and caps.
void inkOutline(cairo_t* cr, double width);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double turn);
// The game's star: gold, inked, one highlight; squash narrows it for a spin.
void drawStar(cairo_t* cr, double cx, double cy, double size, double squash);

} // namespace kit

// Adds the game's art painters (GameArt.cpp) to the painter table.
void addGameArt(std::map<std::string, Painter>& table);

} // namespace bundle
