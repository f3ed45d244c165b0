/*
 * Tracks which of two creatures is shielded and swaps them when a candy enters a trigger. A load
 * runs in order: reset clears the state, loadDesign notes the choice, load puts it into force once
 * a trigger is read, and finishLoad hides the chosen creature. After that, stage looks for candies
 * entering and calls switchWumpetShield, which the win's flash can also reach through the core's
 * events. The two timers serve that switch: one measures the time between switches, the other the
 * time between bursts of leaves.
 */
#include "scene/Creatures.h"
#include "scene/ShieldTriggerSystem.h"

#include <cfloat>
#include <cmath>

#include "framework/XMLNode.h"
#include "framework/YString.h"
#include "game/effects/BreakParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/ShieldTrigger.h"
#include "game/elements/Wumpet.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StateWriter.h"

using namespace sceneres;
using namespace scenekit;

namespace {

// The creature's shield: the support's first child when it is the shield's animation (a support
// without a shield has its shadow there).
FlashAnimation* shieldOf(Image* support)
{
    // A missing support, a missing child and a child of another type all give null, so callers
    // need just one test.
    return support ? dynamic_cast<FlashAnimation*>(support->getChild(0)) : nullptr;
}

void playShield(FlashAnimation* shield, int scene)
{
    // The closing and opening scenes belong to the same animation, so whatever still runs is
    // stopped before the new scene starts.
    shield->stopAllTimelines();
    shield->playTimeline(scene);
}

// The shield closes over the creature: it and its shadow hide until the shield opens again.
void closeShield(Wumpet* creature, Image* support)
{
    // A support without a shield leaves its creature and shadow in sight, since nothing would
    // cover them.
    FlashAnimation* shield = shieldOf(support);
    if (!shield)
        return;
    playShield(shield, FX_SUPPORT_05_ANI_CLOSE);
    if (creature) {
        creature->visible = false;
        if (creature->currentPack)
            creature->currentPack->visible = false;
    }
    if (BaseElement* shadow = support->getChildWithName(YString::createWithAscii("shadow", -1)))
        shadow->visible = false;
}

void openShield(Image* support)
{
    // Starts the opening scene and nothing more: the visible flags that closeShield cleared are
    // not set again here.
    if (FlashAnimation* shield = shieldOf(support))
        playShield(shield, FX_SUPPORT_05_ANI_OPEN);
}

} // namespace

ShieldTriggerSystem::ShieldTriggerSystem(GameScene& scene) : ElementListSystem(scene)
{
    core(scene).events.coveredCreature.offer<&ShieldTriggerSystem::shieldedTarget>(this);
    // The win's flash takes the shield off the basic creature.
    core(scene).events.screenFlashed.listen([this] {
        // The test also keeps out -1: on a level with no shielded creature, the switch would take
        // its else branch and close a shield over the basic one.
        if (shieldedTarget_ == 0)
            switchWumpetShield();
    });
}

void ShieldTriggerSystem::reset()
{
    shieldedTarget_ = -1;
    // At FLT_MAX the first switch is far too late to count as a fast turn, yet late enough for the
    // leaves to burst.
    shieldTimers_[0] = shieldTimers_[1] = FLT_MAX;
    // Before the design pass the shield is the basic creature's.
    shieldOnBasic_ = true;
}

void ShieldTriggerSystem::loadDesign(XMLNode* design)
{
    YString* shield = design->stringAttr(ascii("shieldWumpet"));
    // A design without the attribute, or with any word other than "basic", chooses the ancestor.
    // The default set by reset lasts only while no design is read.
    shieldOnBasic_ = shield && shield->asUtf8() == "basic";
}

void ShieldTriggerSystem::load(XMLNode* object)
{
    ShieldTrigger* trigger = ShieldTrigger::createWithResIDQuad(SET_IMG_OBJ_SHIELD_TRIGGER,
                                                                QUAD(SET_IMG_OBJ_SHIELD_TRIGGER, 0));
    const Vector at = floatPosition(object);
    placeAt(trigger, at);
    trigger->update(0, -1);
    trigger->showBB = false;
    list_->addObject(trigger);
    // The choice takes effect here, so loadDesign must have run before. Further triggers write the
    // same value again.
    shieldedTarget_ = shieldOnBasic_ ? 0 : 1;
    if (trigger->fx) {
        trigger->fx->playTimeline(FX_SHIELD_TRIGGER_ANI_IDLE);
        trigger->fx->visible = true;
    }
    calculateTopLeft(trigger);
}

void ShieldTriggerSystem::finishLoad()
{
    // The shielded creature waits out of sight behind its shield.
    const Creatures& c = scene_.system<Creatures>();
    // With -1 both pointers stay null and nothing is hidden. The creatures must be loaded by now,
    // or there is nothing to hide.
    Wumpet* shielded = shieldedTarget_ == 0 ? c.basicWumpet() : shieldedTarget_ == 1 ? c.ancestorWumpet() : nullptr;
    Image* shieldedSupport = shieldedTarget_ == 0 ? c.basicSupport() : shieldedTarget_ == 1 ? c.ancestorSupport() : nullptr;
    if (shielded) {
        shielded->visible = false;
        if (shielded->currentPack)
            shielded->currentPack->visible = false;
    }
    if (BaseElement* shadow = shieldedSupport ? shieldedSupport->getChildWithName(ascii("shadow")) : nullptr)
        shadow->visible = false;
}

// ---- the stage (9 to 23)

void ShieldTriggerSystem::stage(float dt, float step)
{
    if (list_->count() == 0)
        return;
    // The timers advance by step, while the triggers themselves are updated with dt.
    shieldTimers_[0] += step;
    shieldTimers_[1] += step;
    constexpr float SHIELD_TRIGGER_REACH = 40;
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
            // Entering counts once. A candy at distance 40 or less sets its flag and is passed
            // over while the flag stays set; a distance above 40 clears it, and the next approach
            // counts again.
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
                // A candy falling straight down has dx 0 and dy above 0, so atan2 gives 90 degrees
                // and the door stands at 0. One moving right gives 0 and the door stands at -90,
                // as it does for a candy with no previous position.
                door->rotation = static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI) - 90;
                door->playTimeline(FX_CANDY_DOOR_TRIGGER_SCENE1);
            }
        }
        // The switch waits until all candies have been looked at: two entering the same trigger in
        // one step must move the shield once, as a second switch would put it back.
        if (!entered)
            return;
        if (t->fx)
            t->fx->visible = true;
        switchWumpetShield();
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

void ShieldTriggerSystem::digestTimers(StateWriter& w) const
{
    w.f(shieldTimers_[0]);
    w.f(shieldTimers_[1]);
}

// Opens one creature's shield and closes the other's, then judges and restarts the switch timer.
// Supports or creatures that are missing are passed over, but the target still changes, and the
// sound and the count still follow.
void ShieldTriggerSystem::switchWumpetShield()
{
    constexpr int LEAVES_BURST = 5;
    constexpr float LEAVES_RISE = 30.0f;
    constexpr float LEAVES_AFTER = 1.0f;
    constexpr float FAST_TURN_FROM = 0.000001f;
    constexpr float FAST_TURN_UNTIL = 0.33f;
    // Just below 0, so that a timer that has just been reset never counts as running.
    constexpr float TIMER_RESET = -0.000001f;
    const Creatures& c = scene_.system<Creatures>();
    Image* basicSupport = c.basicSupport();
    Image* ancestorSupport = c.ancestorSupport();
    Wumpet* ancestor = c.ancestorWumpet();
    if (shieldedTarget_ == 0) {
        shieldedTarget_ = 1;
        openShield(basicSupport);
        if (shieldOf(ancestorSupport)) {
            closeShield(ancestor, ancestorSupport);
            // Leaves burst over the ancestor alone, and not again until more than 1.0 has passed
            // since the last burst. Their timer restarts only when they do burst, not at each
            // switch.
            if (shieldTimers_[1] > LEAVES_AFTER && ancestor) {
                CaesarLeaves* leaves = CaesarLeaves::alloc()->initWith(-90, 0);
                leaves->delegate = core(scene_).animations;
                leaves->x = ancestor->x;
                leaves->y = ancestor->y - LEAVES_RISE;
                leaves->startSystem(LEAVES_BURST);
                core(scene_).animations->addChild(leaves);
                // Gives up the reference that alloc returned, so it comes after addChild and
                // leaves must not be used past this line.
                leaves->release();
                shieldTimers_[1] = TIMER_RESET;
            }
        }
    } else {
        shieldedTarget_ = 0;
        openShield(ancestorSupport);
        closeShield(c.basicWumpet(), basicSupport);
    }
    // Must be read before the reset below. A switch 0.2 after the last one earns the achievement;
    // one at 0.5 does not, nor does a second switch within the same step, when the timer is still
    // just below 0.
    if (shieldTimers_[0] > FAST_TURN_FROM && shieldTimers_[0] <= FAST_TURN_UNTIL)
        acFastTurn->achieve();
    shieldTimers_[0] = TIMER_RESET;
    playSound(SET_SND_SHIELD_TRIGGER_SUPPORT);
    acWumpetSwitched20->increment(1);
}
