#pragma once
// Where a map's elements are drawn against the screen: what the head-up display's buttons cover,
// what runs off the screen, and collectables drawn over each other. The linter warns about these
// (`wumpet --check-map`); the scene does not read them: they change nothing in the play.
#include <functional>
#include <string>
#include <vector>

#include "scene/MapCheck.h"

class XMLNode;

namespace MapLayout {

// A box in map units (half the design pixels of the 640 x 960 screen).
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool meets(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// An element of a kind with a known drawn size, at its place in the map.
struct Placed {
    std::string tag;
    int line = 0;
    double x = 0, y = 0;
    Box box;
    bool collectable = false; // a star, the hidden blue star or a snowflake
};

// The screens the game is laid out for, in pixels.
struct ScreenSize {
    int width, height;
};
const std::vector<ScreenSize>& screenSizes();

// The head-up display's buttons on a level, each as the screen of `size` places it, in map units:
// round buttons, their middle and radius.
struct Button {
    const char* name;
    double x, y, radius;
    bool covers(const Box& box) const;
};
std::vector<Button> buttons(const ScreenSize& size);
// What of the map a screen of `size` shows, in map units (the map and the margins beside it).
Box visible(const ScreenSize& size);

// Each object of each layer of the map that has a tag, in document order.
void eachObject(XMLNode* root, const std::function<void(XMLNode*)>& f);

// The elements of the map with a drawn size, in document order.
std::vector<Placed> placedElements(XMLNode* root);

// The warnings, by line: an element under a button or partly off the screen at any of the
// screen sizes, and two collectables drawn on the same spot.
std::vector<MapCheck::Problem> check(XMLNode* root);

} // namespace MapLayout
