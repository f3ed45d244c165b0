#pragma once
// The quad table (data/quads/*.txt): for every image and font row of the catalogue, the frame its
// pieces are laid out in, the art that draws them and a name for every quad. See DEVELOPERS.md
// ("The quad table") for the format.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Picture.h"

namespace bundle {

// One frame a row's variants are laid out in: design pixels (those of resolution 2).
struct RowLayout {
    int width = 0, height = 0;
    std::string art;         // SVG file under data/art/, or empty
    std::set<int> resolutions; // the variants drawn in this layout; empty: every variant
    int line = 0;
};

struct QuadDef {
    int index = 0;
    std::string name;
    enum Kind { SVG, DRAW } kind = SVG;
    std::string source;                    // element id ({i} already replaced) or painter name
    std::map<std::string, std::string> params; // key=value words after the source
    int k = 0, n = 1;                      // place in its range and the range's length
    std::set<int> only;                    // variants that have the quad; empty: all
    bool trim = true;
    bool hasBox = false;
    // Design pixels of the frame: the quad is exactly this box (not trimmed). Halves are allowed,
    // so that a box can be an odd number of pixels in the doubled variant.
    double boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    int line = 0;
};

struct RowArt {
    int id = -1;
    std::string name;
    std::string file; // the table file the row is written in
    int line = 0;
    std::vector<RowLayout> layouts;
    std::vector<QuadDef> quads; // in table order
    std::string text;            // the row's lines as written (cache keys)
    std::string fontStyle;       // a font row: "big", "small" or "numbers"; quads come from its chars

    bool isFont() const { return !fontStyle.empty(); }
    // The layout of a variant; throws BundleError when none covers it.
    const RowLayout& layoutFor(int resolution, const std::string& file) const;
    // The quads of a variant in index order; throws BundleError (file and line) unless their
    // indices run 0, 1, 2 … without a gap or a repeat.
    std::vector<const QuadDef*> quadsFor(int resolution, const std::string& file) const;
};

class QuadTable {
public:
    // Throws BundleError naming the file and line of the first fault.
    static QuadTable parse(const std::string& text, const std::string& file);
    static QuadTable load(const std::string& path);
    // The game's table: data/quads.txt and every data/quads/*.txt (in name order), one table;
    // a row may be described in one file only.
    static QuadTable loadSources(const std::string& dataDir);

    const RowArt* row(int id) const;
    const std::map<int, RowArt>& rows() const { return rows_; }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::map<int, RowArt> rows_;
};

} // namespace bundle
