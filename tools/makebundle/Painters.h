#pragma once
// Pictures drawn by code: animation frames and other parametric art, in the bundle's one style
// (soft rounded shapes, a dark outline of constant width, flat colour with one highlight). A
// painter draws one quad in design pixels of its frame; the caller has already scaled cairo to
// the variant. The quad table names painters with "draw NAME key=value...".
#include <functional>
#include <map>
#include <string>

typedef struct _cairo cairo_t;

namespace bundle {

class SvgArt;

struct PaintContext {
    int k = 0;     // the quad's place in its range
    int n = 1;     // the range's length
    double frameW = 0, frameH = 0;
    const std::map<std::string, std::string>* params = nullptr;
    const SvgArt* art = nullptr; // the frame's SVG source, if it has one
    std::string artDir;          // data/art, for painters that draw other SVG sources

    // 0 for the range's first quad, 1 for its last (0 for a range of one).
    double t() const { return n > 1 ? double(k) / double(n - 1) : 0.0; }
    // A number parameter, or `fallback` when absent. Throws BundleError when it is not a number.
    double number(const std::string& key, double fallback) const;
    // A colour parameter "#rrggbb" or a palette name; `fallback` is one too.
    void colour(const std::string& key, const std::string& fallback, double rgb[3]) const;
    // A value that runs over the range: "A:B" goes from A at the first quad to B at the last, a
    // single number stays. `fallback` when absent.
    double ramp(const std::string& key, double fallback) const;
    // A text parameter, or `fallback`.
    std::string word(const std::string& key, const std::string& fallback) const;
};

using Painter = std::function<void(cairo_t*, const PaintContext&)>;

// A shared SVG source of data/art by file name, parsed once per thread. Throws BundleError.
const SvgArt& sharedArt(const std::string& artDir, const std::string& file);

// Null for a name no painter has.
const Painter* findPainter(const std::string& name);

// The palette: named colours shared by the painters and the SVG sources. False for a name
// outside it.
bool paletteColour(const std::string& name, double rgb[3]);

} // namespace bundle
