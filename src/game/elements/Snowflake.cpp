/*
 * Shows a looping idle animation at a map position and, on collect, replaces it with a one-time
 * effect from the look that applies then. A small reporter object listens to the effect's timeline
 * and moves the state from 1 to 2 when it ends. The snowflake owns these reporters while they
 * point back at it weakly, so dealloc has to cut the timelines' links before it lets the reporters
 * go.
 */
#include "game/elements/Snowflake.h"

#include <cmath>
#include <cstdio>

#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/timeline/Timeline.h"
#include "progress/MainPreferences.h"
#include "game/ResourceIds.h"
#include "game/elements/Wumpet.h"

namespace {

YString* const X_ATTR = makePermanentString("x");
YString* const Y_ATTR = makePermanentString("y");

// The look of this moment: its element resource and its two scenes.
struct Look {
    int resource;
    int idleScene;
    int collectScene;
};

Look currentLook()
{
    if (Wumpet::isHalloween())
        return Look{SET_FX_HALLOWEEN_PUMPKIN, FX_HALLOWEEN_PUMPKIN_PUMPKIN_IDLE, FX_HALLOWEEN_PUMPKIN_PUMPKIN_COLLECT};
    return Look{SET_FX_SNOWFLAKE, FX_SNOWFLAKE_IDLE, FX_SNOWFLAKE_COLLECT};
}

// Twice the attribute's number; 0 when it is missing or not finite.
float mapCoordinate(YDictionary* attributes, YString* name)
{
    YString* text = attributes ? static_cast<YString*>(attributes->objectForKey(name)) : nullptr;
    if (!text)
        return 0;
    // The check follows the doubling so that it also catches overflow: "120.5" gives 241, while
    // 2e38 is finite but doubles past the float range and gives 0.
    const float v = text->floatValue() * 2;
    if (!std::isfinite(v)) {
        std::fprintf(stderr, "Snowflake: \"%s\" = \"%s\" is no usable coordinate; 0 is taken\n",
                     name->asUtf8().c_str(), text->asUtf8().c_str());
        return 0;
    }
    return v;
}

// Stops every timeline of the tree, at every element.
void stopTree(BaseElement* e)
{
    // Nested children carry timelines of their own, so stopping the root alone would leave them
    // running.
    e->stopAllTimelines();
    const int n = e->childrenCount();
    for (int i = 0; i < n; i++) {
        if (BaseElement* child = e->getChild(i))
            stopTree(child);
    }
}

} // namespace

void SnowflakeTimelineDelegate::timelineFinished(Timeline* t)
{
    BaseElement* owner = t ? t->element : nullptr;
    if (snowflake && owner && owner->getTimeline(1) == t)
        snowflake->collectState = 2;
}

Snowflake* Snowflake::createWithAttributes(YDictionary* attributes)
{
    Snowflake* s = allocAndAutorelease();
    s->init();
    s->x = mapCoordinate(attributes, X_ATTR);
    s->y = mapCoordinate(attributes, Y_ATTR);
    return s;
}

Snowflake* Snowflake::init()
{
    BaseElement::init();
    collectState = 0;
    // Runs from -27.5 to 27.5 on both axes.
    bb = Rectangle{-BOX / 2, -BOX / 2, BOX, BOX};
    resetBBCorners();
    // An array that already exists is kept, together with the reporters in it.
    if (!collectDelegates) {
        collectDelegates = YArray<SnowflakeTimelineDelegate>::alloc();
        collectDelegates->init();
    }
    const Look look = currentLook();
    idleAnimation = FlashAnimation::createWithRes(look.resource);
    if (idleAnimation) {
        idleAnimation->setAnchors(CENTER);
        idleAnimation->playTimeline(look.idleScene);
        idleAnimation->setTimelineLoopType(look.idleScene, LOOP_REPLAY);
        addChild(idleAnimation);
    }
    return this;
}

void Snowflake::draw()
{
    BaseElement::draw();
}

void Snowflake::collect()
{
    collectState = 1;
    if (idleAnimation) {
        // The idle scene replays endlessly and would not end by itself behind the effect.
        stopTree(idleAnimation);
        idleAnimation->visible = false;
    }
    const bool halloween = Wumpet::isHalloween();
    const Look look = currentLook();
    // Both looks use the base type's handler; only the class of the reporter differs.
    SnowflakeTimelineDelegate* reporter =
        halloween ? HalloweenBatTimelineDelegate::alloc() : SnowflakeTimelineDelegate::alloc();
    reporter->snowflake = this;
    if (!collectDelegates) {
        collectDelegates = YArray<SnowflakeTimelineDelegate>::alloc();
        collectDelegates->init();
    }
    collectDelegates->addObject(reporter);
    // alloc handed over a reference and the array has taken its own, so this one is dropped. From
    // here the array keeps the reporter alive for as long as the effect's timeline points at it.
    reporter->release();

    FlashAnimation* effect = FlashAnimation::createWithRes(look.resource);
    if (!effect)
        return;
    effect->setAnchors(CENTER);
    effect->playTimeline(look.collectScene);
    if (Timeline* t = effect->getTimeline(look.collectScene))
        t->delegate = reporter;
    addChild(effect);
}

bool Snowflake::collectedOnLevel(int pack, int level)
{
    MainPreferences* p = MainPreferences::shared();
    if (!p)
        return false;
    // Any count above zero is enough; the number itself does not matter here.
    return p->getLevelSnowflakes(pack, level) > 0;
}

void Snowflake::dealloc()
{
    // The effects go first: their timelines report to the delegates until then. An effect kept
    // alive elsewhere stops reporting here.
    const int n = childrenCount();
    for (int i = 0; i < n; i++) {
        // The idle animation is among these children too; clearing its delegates as well does no
        // harm, as it is about to be removed.
        BaseElement* child = getChild(i);
        const int timelines = child ? child->getTimelinesCount() : 0;
        for (int k = 0; k < timelines; k++) {
            if (Timeline* t = child->getTimeline(k))
                t->delegate = nullptr;
        }
    }
    removeAllChildren();
    releaseAndClear(collectDelegates);
    FanDriftable::dealloc();
}
