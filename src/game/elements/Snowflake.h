#pragma once
// Snowflake: the seasonal collectible of the snowflake hunt, at most one a level, a pumpkin in the
// Halloween period. It shows itself, reports its state and plays its collect effect; the scene
// decides when it is collected and the save data keeps the count per level. The look is chosen
// each time it is needed, so a collection plays in the look of its moment. Main thread only.
#include "framework/YArray.h"
#include "graphics/timeline/TimelineDelegate.h"
#include "game/FanDriftable.h"

class FlashAnimation;
class Snowflake;
class YDictionary;

// Sets its snowflake's collectState to 2 when timeline 1 of the element that owns the finished
// timeline ends. One of each look; both do the same.
class SnowflakeTimelineDelegate : public YObject, public TimelineDelegate {
public:
    Y_OBJECT_ALLOC(SnowflakeTimelineDelegate)

    void timelineFinished(Timeline* t) override;

    Snowflake* snowflake; // weak: the snowflake owns its delegates
};

class HalloweenBatTimelineDelegate : public SnowflakeTimelineDelegate {
public:
    Y_OBJECT_ALLOC(HalloweenBatTimelineDelegate)
};

class Snowflake : public FanDriftable {
public:
    Y_OBJECT_ALLOC(Snowflake)

    // At twice the map's "x" and "y" (a missing or unusable one reads 0). Autoreleased.
    static Snowflake* createWithAttributes(YDictionary* attributes);

    // The idle look; bb a 55 × 55 square centred on the position.
    Snowflake* init() override;
    // The children only.
    void draw() override;
    // The collect effects and then the delegates they report to.
    void dealloc() override;

    // 0 not collected, 1 collect effect playing, 2 collected.
    int getState() const { return collectState; }
    // Hides the idle look and plays the collect effect of the look of this moment.
    void collect();
    // The save data holds snowflakes for the pack and level; false without save data.
    static bool collectedOnLevel(int pack, int level);

    static constexpr float BOX = 55.0f;

    FlashAnimation* idleAnimation; // weak: a child
    int32_t collectState;
    YArray<SnowflakeTimelineDelegate>* collectDelegates; // owned: one per collect
};
