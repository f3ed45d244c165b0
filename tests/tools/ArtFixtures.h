#pragma once
// Small pictures for the generator's tests: discs and boxes drawn with cairo into frames.
#include <cairo.h>

#include "Picture.h"

namespace bundletest {

// A w × h frame with a disc of radius r at (cx, cy) in a straight colour with alpha.
inline bundle::Picture disc(int w, int h, double cx, double cy, double r, double red, double green, double blue,
                            double alpha = 1.0)
{
    bundle::Picture p(w, h);
    cairo_t* cr = p.newContext();
    cairo_set_source_rgba(cr, red, green, blue, alpha);
    cairo_arc(cr, cx, cy, r, 0, 6.283185307179586);
    cairo_fill(cr);
    cairo_destroy(cr);
    p.flush();
    return p;
}

// A soft horizontal gradient, transparent to opaque, over a colour ramp: every channel varies.
inline bundle::Picture gradient(int w, int h)
{
    bundle::Picture p(w, h);
    cairo_t* cr = p.newContext();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.2, 0.1, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.3, 0.8, 0.2, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.1, 0.3, 0.9, 1.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    p.flush();
    return p;
}

inline int channel(uint32_t v, int shift)
{
    return int((v >> shift) & 0xff);
}

} // namespace bundletest
