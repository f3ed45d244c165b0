// GameScene: the gadget that pushes a point without holding it (the air pump a tap sets off) and
// the shield that moves from one creature to the other. The step decides what touches what and calls these once per fixed step.
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/LevelRandom.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BreakParticles.h"
#include "game/effects/GadgetParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Pump.h"
#include "game/gadgets/Rocket.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr int PUMP_SOUNDS = 4;
constexpr float DIRT_DISTANCE = 40.0f;
constexpr int DIRT_BURST = 5;
constexpr float PUMP_REACH = 290.0f;
constexpr float PUMP_FORCE = 725.0f;
constexpr int LEAVES_BURST = 5;
constexpr float LEAVES_RISE = 30.0f;
constexpr float LEAVES_AFTER = 1.0f;
constexpr float FAST_TURN_FROM = 0.000001f;
constexpr float FAST_TURN_UNTIL = 0.33f;
// Just below 0, so that a timer that has just been reset never counts as running.
constexpr float TIMER_RESET = -0.000001f;

// The creature's shield: the support's first child when it is the shield's animation (a support
// without a shield has its shadow there).
FlashAnimation* shieldOf(Image* support)
{
    return support ? dynamic_cast<FlashAnimation*>(support->getChild(0)) : nullptr;
}

void playShield(FlashAnimation* shield, int scene)
{
    shield->stopAllTimelines();
    shield->playTimeline(scene);
}

// The shield closes over the creature: it and its shadow hide until the shield opens again.
void closeShield(Wumpet* creature, Image* support)
{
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
    if (FlashAnimation* shield = shieldOf(support))
        playShield(shield, FX_SUPPORT_05_ANI_OPEN);
}

} // namespace

void GameScene::operatePump(Pump* pump, float step)
{
    if (!pump)
        return;
    pump->playTimeline(0);
    playSound(SET_SND_PUMP1 + static_cast<int>(levelRandom.uniform(PUMP_SOUNDS)));

    const double theta = pump->angleRadians;
    PumpDirt* dirt = PumpDirt::alloc()->initWithRotation(static_cast<float>(theta * 180.0 / M_PI) - 90);
    const Vector nozzle = vectRotate(Vector{DIRT_DISTANCE, 0}, theta - M_PI / 2);
    dirt->delegate = animations;
    dirt->x = pump->x + nozzle.x;
    dirt->y = pump->y + nozzle.y;
    dirt->startSystem(DIRT_BURST);
    animations->addChild(dirt);
    dirt->release();

    // Once the level is over the air moves nothing.
    if (inputLocked)
        return;
    for (int i = 0; candies && i < candies->count(); i++) {
        Candy* c = candies->objectAtIndex(i);
        ConstraintedPoint* p = c ? getCandyMatPoint(c->candyIndex) : nullptr;
        if (p && !c->isDriven)
            handlePumpFlow(pump, p, c, step);
    }
    for (int i = 0; bombSystem_.bombs() && i < bombSystem_.bombs()->count(); i++)
        if (Bomb* b = bombSystem_.bombs()->objectAtIndex(i); b && !b->exploded && b->point)
            handlePumpFlow(pump, b->point, b, step);
    for (int i = 0; axeSystem_.axes() && i < axeSystem_.axes()->count(); i++)
        if (Axe* a = axeSystem_.axes()->objectAtIndex(i); a && a->point)
            handlePumpFlow(pump, a->point, a, step);
    for (int i = 0; grabs && i < grabs->count(); i++) {
        Grab* g = grabs->objectAtIndex(i);
        if (g && g->rope && g->rope->head && g->kickable && g->kicked)
            handlePumpFlow(pump, g->rope->head, g, step);
    }
}

bool GameScene::handlePumpFlow(Pump* pump, ConstraintedPoint* point, GameObject* object, float step)
{
    if (!pump || !point || !object)
        return true;
    const float px = pump->x, py = pump->y;
    if (!rectInObject(px - PUMP_REACH, py - PUMP_REACH, px + PUMP_REACH, py + PUMP_REACH, object))
        return true;
    const double theta = pump->angleRadians;
    Vector q{object->x, object->y};
    if (theta != 0)
        q = vectRotateAround(q, -theta, px, py);
    const double halfPump = static_cast<double>(pump->bb.w) / 2;
    const double halfW = static_cast<double>(object->bb.w) / 2;
    const double halfH = static_cast<double>(object->bb.h) / 2;
    const double x = q.x, y = q.y;
    const bool inColumn = y < py && x - halfW <= px + halfPump && x + halfW >= px - halfPump && y - halfH <= py &&
                          y + halfH >= py - PUMP_REACH;
    if (!inColumn)
        return true;
    const float f = std::fabs((PUMP_REACH - (py - q.y)) * PUMP_FORCE / PUMP_REACH);
    point->applyImpulseDelta(vectRotate(Vector{0, -f}, theta), step);
    return true;
}

void GameScene::switchWumpetShield()
{
    if (shieldedTarget == 0) {
        shieldedTarget = 1;
        openShield(basicSupport);
        if (shieldOf(ancestorSupport)) {
            closeShield(ancestorWumpet, ancestorSupport);
            if (shieldTimers[1] > LEAVES_AFTER && ancestorWumpet) {
                CaesarLeaves* leaves = CaesarLeaves::alloc()->initWith(-90, 0);
                leaves->delegate = animations;
                leaves->x = ancestorWumpet->x;
                leaves->y = ancestorWumpet->y - LEAVES_RISE;
                leaves->startSystem(LEAVES_BURST);
                animations->addChild(leaves);
                leaves->release();
                shieldTimers[1] = TIMER_RESET;
            }
        }
    } else {
        shieldedTarget = 0;
        openShield(ancestorSupport);
        closeShield(basicWumpet, basicSupport);
    }
    if (shieldTimers[0] > FAST_TURN_FROM && shieldTimers[0] <= FAST_TURN_UNTIL)
        acFastTurn->achieve();
    shieldTimers[0] = TIMER_RESET;
    playSound(SET_SND_SHIELD_TRIGGER_SUPPORT);
    acWumpetSwitched20->increment(1);
}
