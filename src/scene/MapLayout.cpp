#include "scene/MapLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "framework/XMLNode.h"
#include "framework/YArray.h"
#include "framework/YString.h"

namespace MapLayout {

namespace {

// The game's design screen, in map units: the map is drawn at twice its units.
constexpr double DESIGN_W = 320, DESIGN_H = 480;

// Two collectables whose middles are closer than this show as one: a star's drawn radius is 20.
constexpr double SAME_SPOT = 12;

// The level's head-up buttons as the HUD and HUD_SP rows of data/quads/screens.txt place them on
// the 640 x 960 screen (design pixels: middle and size). The superpower and hint toggles keep to
// the screen's left edge, pause and restart to its right.
struct ButtonPlace {
    const char* name;
    double x, y, size;
    bool left;
};
constexpr ButtonPlace BUTTONS[] = {
    {"superpower button", 58, 54, 88, true},
    {"hint button", 58, 156, 88, true},
    {"restart button", 496, 52, 84, false},
    {"pause button", 590, 52, 84, false},
};

// Drawn sizes in design pixels (the quad table's), for the kinds that have one fixed size.
struct DrawnSize {
    double w, h;
    bool collectable;
};
const std::map<std::string, DrawnSize>& drawnSizes()
{
    static const std::map<std::string, DrawnSize> sizes = {
        {"star", {80, 80, true}},          // a star of radius 40
        {"hiddenElement", {84, 84, true}}, // the blue star
        {"snowflake", {90, 90, true}},
        {"grab", {64, 64, false}}, // the hook
        {"pump", {130, 110, false}},
        {"bubble", {140, 140, false}},
        {"bomb", {100, 100, false}},
        {"pauseSwitcher", {110, 110, false}},
        {"p_magnetSwitcher", {110, 110, false}},
        {"clock", {140, 140, false}},
        {"shieldTrigger", {110, 110, false}},
    };
    return sizes;
}

// Spikes and bouncers by their "size": the width of their bar, 59 and 88 design pixels high.
constexpr double SPIKE_WIDTHS[] = {136, 213, 291, 363};
constexpr double BOUNCER_WIDTHS[] = {133, 200};

double attr(XMLNode* node, const char* name)
{
    YString* key = YString::createWithAscii(name, -1);
    return node->hasAttr(key) ? double(node->floatAttr(key)) : 0.0;
}

bool invisible(XMLNode* node)
{
    YString* value = node->stringAttr(YString::createWithAscii("invisible", -1));
    return value && value->asUtf8() == "true";
}

// The box of a w x h design-pixel picture turned by `degrees` about (x, y) map units.
Box turnedBox(double x, double y, double w, double h, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const double hw = (c * w + s * h) / 4, hh = (s * w + c * h) / 4;
    return Box{x - hw, y - hh, x + hw, y + hh};
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string sizeName(const ScreenSize& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// "640x960", "640x960 and 768x1024", "640x960, 768x1024 and 1536x2048".
std::string sizeList(const std::vector<std::string>& names)
{
    std::string out;
    for (size_t i = 0; i < names.size(); i++)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

} // namespace

const std::vector<ScreenSize>& screenSizes()
{
    static const std::vector<ScreenSize> sizes = {{640, 960}, {768, 1024}, {1536, 2048}};
    return sizes;
}

// The screen fits the design screen whole and keeps its shape: the spare pixels are margins.
Box visible(const ScreenSize& size)
{
    const double ratio = std::min(size.width / (2 * DESIGN_W), size.height / (2 * DESIGN_H));
    const double mx = (size.width / ratio / 2 - DESIGN_W) / 2, my = (size.height / ratio / 2 - DESIGN_H) / 2;
    return Box{-mx, -my, DESIGN_W + mx, DESIGN_H + my};
}

bool Button::covers(const Box& box) const
{
    const double dx = x - std::clamp(x, box.left, box.right), dy = y - std::clamp(y, box.top, box.bottom);
    return dx * dx + dy * dy < radius * radius;
}

std::vector<Button> buttons(const ScreenSize& size)
{
    const Box shown = visible(size);
    std::vector<Button> out;
    for (const ButtonPlace& b : BUTTONS) {
        const double shift = b.left ? shown.left : shown.right - DESIGN_W;
        out.push_back(Button{b.name, b.x / 2 + shift, b.y / 2 + shown.top, b.size / 4});
    }
    return out;
}

void eachObject(XMLNode* root, const std::function<void(XMLNode*)>& f)
{
    YArray<XMLNode>* layers = root ? root->children() : nullptr;
    for (int i = 0; layers && i < layers->count(); i++) {
        XMLNode* layer = layers->objectAtIndex(i);
        YArray<XMLNode>* nodes = layer ? layer->children() : nullptr;
        for (int k = 0; nodes && k < nodes->count(); k++)
            if (XMLNode* node = nodes->objectAtIndex(k); node && node->name)
                f(node);
    }
}

std::vector<Placed> placedElements(XMLNode* root)
{
    std::vector<Placed> out;
    eachObject(root, [&out](XMLNode* node) {
        Placed p;
        p.tag = node->name->asUtf8();
        p.line = node->line;
        p.x = attr(node, "x");
        p.y = attr(node, "y");
        const double angle = attr(node, "angle");
        const int size = int(attr(node, "size"));
        const bool spike = p.tag.rfind("spike", 0) == 0, bouncer = p.tag.rfind("bouncer", 0) == 0;
        if (spike && size >= 1 && size <= 4) {
            p.box = turnedBox(p.x, p.y, SPIKE_WIDTHS[size - 1], 59, angle);
        } else if (bouncer && size >= 1 && size <= 2) {
            p.box = turnedBox(p.x, p.y, BOUNCER_WIDTHS[size - 1], 88, angle);
        } else {
            auto known = drawnSizes().find(p.tag);
            // An invisible hook draws nothing.
            if (known == drawnSizes().end() || (p.tag == "grab" && invisible(node)))
                return;
            p.box = turnedBox(p.x, p.y, known->second.w, known->second.h, p.tag == "pump" ? angle : 0);
            p.collectable = known->second.collectable;
        }
        out.push_back(p);
    });
    return out;
}

std::vector<MapCheck::Problem> check(XMLNode* root)
{
    std::vector<MapCheck::Problem> out;
    const std::vector<Placed> placed = placedElements(root);
    const auto where = [](const Placed& p) { return "\"" + p.tag + "\" at " + number(p.x) + "," + number(p.y); };
    for (const Placed& p : placed) {
        // Each button and each edge once, with the screen sizes where it happens.
        std::map<std::string, std::vector<std::string>> under, off;
        std::vector<std::string> order;
        for (const ScreenSize& size : screenSizes()) {
            for (const Button& b : buttons(size))
                if (b.covers(p.box))
                    under[b.name].push_back(sizeName(size));
            const Box shown = visible(size);
            const std::pair<const char*, bool> edges[] = {{"left", p.box.left < shown.left},
                                                          {"top", p.box.top < shown.top},
                                                          {"right", p.box.right > shown.right},
                                                          {"bottom", p.box.bottom > shown.bottom}};
            for (const auto& [edge, beyond] : edges)
                if (beyond)
                    off[edge].push_back(sizeName(size));
        }
        for (const ButtonPlace& b : BUTTONS)
            if (under.count(b.name))
                out.push_back({p.line, MapCheck::Severity::Warning,
                               where(p) + " lies under the " + b.name + " at " + sizeList(under[b.name])});
        for (const char* edge : {"left", "top", "right", "bottom"})
            if (off.count(edge))
                out.push_back({p.line, MapCheck::Severity::Warning,
                               where(p) + " runs off the screen's " + edge + " edge at " + sizeList(off[edge])});
    }
    for (size_t i = 0; i < placed.size(); i++)
        for (size_t k = i + 1; k < placed.size(); k++) {
            const Placed &a = placed[i], &b = placed[k];
            if (a.collectable && b.collectable && std::hypot(a.x - b.x, a.y - b.y) < SAME_SPOT)
                out.push_back({b.line, MapCheck::Severity::Warning,
                               where(b) + " is drawn on the same spot as the " + where(a) + " of line " +
                                   std::to_string(a.line)});
        }
    std::stable_sort(out.begin(), out.end(),
                     [](const MapCheck::Problem& a, const MapCheck::Problem& b) { return a.line < b.line; });
    return out;
}

} // namespace MapLayout
