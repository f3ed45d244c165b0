#pragma once
// What a reviewer checks on every screenshot, done by a program: a text stays inside its panel and
// on the screen, reads against what is drawn behind it (a contrast of 4.5:1 at least), no button
// or counter is drawn over another, and no popup, button or text is cut by the screen's edge.
//
// The checks read a Shot: the frame's pixels and the elements that matter, as the live element
// tree laid them out (ScreenCapture.h makes one from the running game). The figures are pixels of
// the frame, its top left corner at 0, 0.
#include <cstdint>
#include <string>
#include <vector>

namespace screenaudit {

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    Box intersect(const Box& o) const;
    Box unite(const Box& o) const;
    // How far this box reaches past `outer` on its furthest side; 0 when it lies inside.
    float overflowPast(const Box& outer) const;
};

enum class Kind { Text, Button, Popup };

struct Item {
    Kind kind = Kind::Text;
    std::string label;     // what a reviewer reads: the text, "button 4", "popup hints_popup"
    Box box;               // laid out: a text's glyphs, a button's pictures, a popup's frame
    Box panel;             // a text's container: its popup's frame, its button, else the screen
    std::string panelName; // "screen", "button 4", "popup NAME"
    Box clip;              // the part of the screen it is drawn in: the screen, or a scrolling list's window
    bool scrolls = false;  // drawn in a scrolling list's window, which cuts it on purpose
    bool behindPopup = false; // under a popup's or the pause menu's dimming: not for reading or tapping
    double contrast = -1;     // texts: measured on the pixels, -1 when nothing of it showed
    long inkPixels = 0;       // pixels the item changes in the frame
    int button = -1;          // buttons: the id they report
    int parent = -1;          // which element holds it (items of one parent share the number)
};

// Two items drawn over each other: pixels both of them paint. Not a fault: two buttons of one id
// (one control drawn in two pieces), or a text centred on the pictures of a button beside it in
// the tree (the button's label or its count's badge, as a panel that is a button carries its
// text).
struct Overlap {
    int first = -1, second = -1;
    long pixels = 0;
};

struct Shot {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // top row first
    std::vector<Item> items;
    std::vector<Overlap> overlaps;
};

enum class Fault { OutOfPanel, LowContrast, Overlap, CutByEdge };
const char* faultName(Fault fault);

struct Finding {
    Fault fault;
    std::string what; // one line: the item(s) and the figure
    double figure;    // pixels past the panel or the edge, the contrast, the shared pixels
};

// WCAG's least contrast a text must reach.
constexpr double MIN_CONTRAST = 4.5;
// A text may touch its panel's edge by this much (anti-aliased glyph edges), in pixels of a
// 640-wide screen; scaled with the frame.
constexpr float SLACK = 2;
// A pixel changes when a channel moves by this much: less is a glyph's or a glow's soft edge.
constexpr int INK_STEP = 12;

std::vector<Finding> check(const Shot& shot);

// Shots to a file and back (a tour's route runs in a process of its own and hands its shots
// over so); false when the file cannot be written or read whole.
bool writeShots(const std::string& path, const std::vector<Shot>& shots, const std::string& error);
bool readShots(const std::string& path, std::vector<Shot>& shots, std::string& error);

// WCAG 2 relative luminance of an sRGB colour, and the contrast of two luminances.
double luminance(uint8_t r, uint8_t g, uint8_t b);
double contrastRatio(double la, double lb);

// What the pixels say of a text, from two frames of its laid-out box: `with` as shown, `without`
// drawn without the text.
struct TextInk {
    // The contrast a reader meets: over the pixels the text changes, the figure its best quarter
    // reaches against what is behind it (the letters' inner pixels rather than their blended
    // edges), or, for letters with an outline, between the letters and their outline. -1 when the
    // text changes no pixel.
    double contrast = -1;
    long pixels = 0; // pixels it changes
    Box box;         // where it changes them: the glyphs' ink inside the laid-out box
};
TextInk textInk(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without, int width, int height,
                const Box& box);

// The figures over a set of shots: the worst text contrast and the furthest a text or popup
// reached past its panel or the screen's edge.
struct Figures {
    double worstContrast = 0;
    std::string worstContrastAt;
    float largestOverflow = 0;
    std::string largestOverflowAt;
    long texts = 0;
};
void addFigures(Figures& figures, const Shot& shot);

} // namespace screenaudit
