#pragma once
// The route of a moving element as a trail of soft dots about 26 px apart, each slowly pulsing in
// size and brightness from its own random phase. The scene fills one per mover, segment by
// segment, and draws all its dots in one call.
#include <vector>

#include "graphics/element/BaseElement.h"

class ImageMultiDrawer;

class PathDrawer : public BaseElement {
public:
    Y_OBJECT_ALLOC(PathDrawer)

    // Dots never outnumber what 16-bit indices reach (4 corners a dot).
    static constexpr int kMaxDots = 16384;

    struct Dot {
        int32_t segment;     // path point that starts the dot's segment
        Vector pos;          // centre
        Vector scale;        // current scale of the dot image
        Vector scaleOther;   // the other end of the size pulse
        Vector scaleTarget;  // what the scale heads for
        float alpha;         // current brightness
        float alphaOther;    // the other end of the brightness pulse
        float alphaTarget;   // what the brightness heads for
    };

    // Over the dot image (resource 45); 200 slots to begin with.
    PathDrawer* initWith();
    void dealloc() override;
    void update(float delta) override;
    void draw() override;

    // Dots along a to b, 26 px apart from a, each jittered up to 4 px toward +x and +y; `from`
    // becomes their segment, `to` is not used. A segment of no length gets its one dot on a, one
    // that is not a number gets none.
    void fillPathDrawer(int from, int to, Vector a, Vector b);
    // One dot centred on p, of a random size and phase; nothing once the drawer is full.
    void addPollenAt(Vector p, int segment);

    ImageMultiDrawer* drawer; // retained
    int32_t dotCount;
    int32_t dotCapacity;
    std::vector<Dot> dots;
    Vector dotSize;
    std::vector<RGBAColor> dotColors; // 4 a dot

private:
    // Slot `index` of the drawer, growing it without losing the slots already written.
    void reserveDrawerSlot(int index);
};
