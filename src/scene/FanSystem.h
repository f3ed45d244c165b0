#pragma once
// The level's fans: a finger turns a fan (a tap a quarter turn), and its cone of air marks what
// it covers for the later stages (the kinds the air reaches offer their lists to it).
#include <cstdint>

#include "game/FanDriftable.h"
#include "game/gadgets/Fan.h"
#include "math/ValueTypes.h"
#include "scene/ElementListSystem.h"

class FanSystem : public ElementListSystem<Fan> {
public:
    // The map's tags of its objects, which loading's fourth pass hands to load.
    static constexpr const char* TAGS[] = {"fan"};
    explicit FanSystem(GameScene& scene);

    // The first fan whose air holds (x, y); null for none.
    Fan* fanAt(float x, float y) const;
    void load(XMLNode* object);
    // The fans turn toward their angle and spin, unless time is stopped.
    void stage(float dt, float step);
    // What the fans' air covers (inFanStream), after the fans' stage: the stage's hook. Until the
    // next mark, what it covers is switched off (LevelEvents::switchedOff).
    void markStreams();
    // A finger on a free fan takes it; a finger that holds one turns it; the lift of that finger
    // ends the turn, or turns it a quarter after a tap. True when a fan took the touch.
    bool touchDown(Vector w, int touchIndex);
    bool touchMove(Vector w, int touchIndex);
    bool touchUp(Vector w, int touchIndex);
    void digest(StateWriter& w) const;

private:
    // A point in any fan's air.
    bool inAir(Vector p) const { return fanAt(p.x, p.y) != nullptr; }
    // The air switches off what it covers.
    bool switchesOff(const FanDriftable* e) const { return e->inFanStream; }

    // Which of the three fan sounds plays next, over all the fans.
    uint32_t soundTurn = 0;
};
