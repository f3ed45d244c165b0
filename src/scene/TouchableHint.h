#pragma once
// TouchableHint: the invisible target a hint replay waits behind. It judges the player's first
// finger: a tap target is answered by a touch down inside its radius, a swipe target by a touch
// that passes within its radius of the swipe's first point and then lifts anywhere. Drawn, it is
// an outline: blue for a tap, red for a swipe. Main thread only.
#include <vector>

#include "graphics/element/CircleElement.h"
#include "scene/LevelHint.h"

class TouchableHint : public CircleElement {
public:
    Y_OBJECT_ALLOC(TouchableHint)

    enum Action { ACTION_TAP = 0, ACTION_SWIPE = 1 };
    enum HitResult {
        HIT_NONE = 0,
        HIT_SWIPE_DONE = 1,
        HIT_SWIPE_THROUGH = 2,
        HIT_TAP = 3,
        HIT_OTHER_UP = 4,
        HIT_OTHER_MOVE = 5,
        HIT_OTHER_DOWN = 6,
    };
    // A swipe target's radius around the swipe's first point.
    static constexpr float SWIPE_RADIUS = 80;

    // The angle is the firefly's business; the target ignores it.
    virtual TouchableHint* initWith(float radius, Vector position, float angle, int action);
    virtual TouchableHint* initWith(const std::vector<LevelHint::EventPoint>& path, int touchIndex);
    virtual int handleTouchDown(float x, float y);
    virtual int handleTouchMove(float x, float y);
    virtual int handleTouchUp(float x, float y);
    static bool isValidResult(int result) { return result >= HIT_SWIPE_DONE && result <= HIT_TAP; }

    int32_t action;
    int32_t touchIndex;
    float radius;
    bool entered;

private:
    bool inside(float x, float y) const;
};
