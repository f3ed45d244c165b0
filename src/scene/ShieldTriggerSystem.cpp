#include "scene/Creatures.h"
#include "scene/ShieldTriggerSystem.h"

#include <cmath>

#include "framework/XMLNode.h"
#include "game/elements/Candy.h"
#include "game/elements/ShieldTrigger.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float SHIELD_TRIGGER_REACH = 40;

} // namespace

template class ElementListSystem<ShieldTrigger>;

void ShieldTriggerSystem::load(XMLNode* object)
{
    ShieldTrigger* trigger = ShieldTrigger::createWithResIDQuad(SET_IMG_OBJ_SHIELD_TRIGGER,
                                                                QUAD(SET_IMG_OBJ_SHIELD_TRIGGER, 0));
    const Vector at = floatPosition(object);
    placeAt(trigger, at);
    trigger->update(0, -1);
    trigger->showBB = false;
    list_->addObject(trigger);
    scene_.system<Creatures>().shieldTheDesignsChoice();
    if (trigger->fx) {
        trigger->fx->playTimeline(FX_SHIELD_TRIGGER_ANI_IDLE);
        trigger->fx->visible = true;
    }
    calculateTopLeft(trigger);
}

// ---- 12

void ShieldTriggerSystem::stage(float dt, float step)
{
    if (list_->count() == 0)
        return;
    scene_.system<Creatures>().advanceShieldTimers(step);
    YArray<Candy>* candies = core(scene_).candies;
    each(list_, [&](ShieldTrigger* t) {
        t->update(dt, -1);
        bool entered = false;
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = scene_.getCandyMatPoint(k);
            if (!c || !p)
                continue;
            const float d = distance(t->getPos(), p->pos);
            if (d > SHIELD_TRIGGER_REACH || c->inShieldTrigger) {
                if (d > SHIELD_TRIGGER_REACH)
                    c->inShieldTrigger = false;
                continue;
            }
            c->inShieldTrigger = true;
            entered = true;
            if (BaseElement* door = c->getChild(CANDY_CHILD_DOOR)) {
                // The door opens the way the candy came.
                const bool moved = p->prevPos.x != ConstraintedPoint::kUnset;
                const double dy = moved ? static_cast<double>(p->pos.y - p->prevPos.y) : 0;
                const double dx = moved ? static_cast<double>(p->pos.x - p->prevPos.x) : 0;
                door->visible = true;
                door->rotation = static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI) - 90;
                door->playTimeline(FX_CANDY_DOOR_TRIGGER_SCENE1);
            }
        }
        if (!entered)
            return;
        if (t->fx)
            t->fx->visible = true;
        scene_.system<Creatures>().switchWumpetShield();
        if (t->fx) {
            replay(t->fx, FX_SHIELD_TRIGGER_ANI_ACTIVE);
        }
        playSound(SET_SND_SHIELD_TRIGGER);
    });
}

void ShieldTriggerSystem::digest(StateWriter& w) const
{
    w.list("shield triggers", list_);
}
