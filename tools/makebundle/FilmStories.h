#pragma once
// The two films, told with the bundle's own art: the intro (a candy comes down on a rope from a
// cloud, is cut loose and lands in Wumpet's mouth) and the outro (Wumpet, full and happy, under
// a sky of stars). Drawn in portrait in design pixels (640 × 960), scaled to the film's canvas.
#include <string>

#include "FilmEncoder.h"

namespace bundle {

// "intro" or "outro" at a landscape picture of width × height; artDir holds wumpet.svg. Throws
// BundleError for another story name or missing art.
FilmDef storyFilm(const std::string& story, int width, int height, const std::string& artDir);

// One picture of a story at time t seconds, drawn on a portrait canvas of w × h pixels.
void drawStory(cairo_t* cr, const std::string& story, double t, double w, double h, const std::string& artDir);

// Length in seconds.
double storyLength(const std::string& story);

} // namespace bundle
