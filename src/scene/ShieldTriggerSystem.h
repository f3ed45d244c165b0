#pragma once
// The shield triggers of a level: a candy that enters one moves the creatures' shield to the other
// creature, once for every candies entering together.
#include "scene/ElementListSystem.h"

class GameScene;
class ShieldTrigger;
class StateWriter;
class XMLNode;

extern template class ElementListSystem<ShieldTrigger>;

class ShieldTriggerSystem : public ElementListSystem<ShieldTrigger> {
public:
    static constexpr int SLOT = 1;

    using ElementListSystem::ElementListSystem;

    // A level with a trigger shields one creature from the start: the design's choice.
    void load(XMLNode* object);
    // The step's stage: the shield's timers run, and candies entering a trigger move the shield.
    void stage(float dt, float step);
    void digest(StateWriter& w) const;

    YArray<ShieldTrigger>* shieldTriggers() const { return list_; }
};
