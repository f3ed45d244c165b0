// GameScene: the gadgets that push a point without holding it (the bouncer, the spike while the
// superpowers are on) and the shield that moves from one creature to the other. The step decides what touches what and calls these once per fixed step.
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/effects/BounceFlash.h"
#include "game/effects/BreakParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Bouncer.h"
#include "game/gadgets/Rocket.h"
#include "game/gadgets/Spike.h"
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

constexpr float BOUNCE_FACTOR = 40.0f;
constexpr float MIN_BOUNCE = 600.0f;
constexpr float FLASH_OFFSET = 32.0f;
constexpr int LEAVES_BURST = 5;
constexpr float LEAVES_RISE = 30.0f;
constexpr float LEAVES_AFTER = 1.0f;
constexpr float FAST_TURN_FROM = 0.000001f;
constexpr float FAST_TURN_UNTIL = 0.33f;
// Just below 0, so that a timer that has just been reset never counts as running.
constexpr float TIMER_RESET = -0.000001f;

// Throws the point back off the element's line, toward the side it came from, and keeps only its
// motion along the line. Returns that side: -1 from the element's local top, +1 from below.
int bounceOffSegment(Vector c, double theta, ConstraintedPoint* p, float step)
{
    const float dx = p->prevPos.x - p->pos.x, dy = p->prevPos.y - p->pos.y;
    float m = BOUNCE_FACTOR * std::sqrt(dx * dx + dy * dy);
    if (!(m > MIN_BOUNCE))
        m = MIN_BOUNCE;
    const Vector q = vectRotateAround(p->prevPos, -theta, c.x, c.y);
    const int side = q.y < c.y ? -1 : 1;
    const Vector normal = vectForAngle(static_cast<float>(theta)); // (cos, sin)
    const Vector impulse{static_cast<float>(side) * m * -normal.y, static_cast<float>(side) * m * normal.x};

    Vector pos = vectRotateAround(p->pos, -theta, c.x, c.y);
    Vector prev = vectRotateAround(p->prevPos, -theta, c.x, c.y);
    prev.y = pos.y;
    p->pos = vectRotateAround(pos, theta, c.x, c.y);
    p->prevPos = vectRotateAround(prev, theta, c.x, c.y);
    p->applyImpulseDelta(impulse, step);
    return side;
}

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

void GameScene::handleBounce(Bouncer* bouncer, ConstraintedPoint* point, float step)
{
    if (!bouncer || !point || bouncer->bounceLatch != 0)
        return;
    // While a pause switch holds time, bouncers throw nothing.
    if (pauseSwitcherWaves && pauseSwitcherWaves->visible)
        return;
    bouncer->bounceLatch = 1;
    bounceOffSegment(Vector{bouncer->x, bouncer->y}, bouncer->angleRadians, point, step);
    bouncer->playTimeline(0);
    playSound(SET_SND_BOUNCER);
}

void GameScene::handleSpikeSuperPowerBounce(Spike* spike, ConstraintedPoint* point, float step)
{
    if (!spike || !point || spike->bounceLatch)
        return;
    spike->bounceLatch = true;

    int slot = -1;
    for (int i = 0; candyPoints && i <= 6; i++)
        if (candyPoints->objectAtIndex(i) == point)
            slot = i;
    Candy* candy = slot >= 0 && candies ? candies->objectAtIndex(slot) : nullptr;
    // A carried candy comes back with its rocket's heading mirrored about the spike.
    if (candy && candy->rocket)
        candy->rocket->startRotation += -2 * (candy->rocket->rotation - spike->rotation);

    const int side = bounceOffSegment(Vector{spike->x, spike->y}, spike->angleRadians, point, step);
    float angle = -static_cast<float>(spike->angleRadians * 180.0 / M_PI) + 90;
    if (side == 1)
        angle += 180;
    const Vector offset = vectRotate(Vector{FLASH_OFFSET, 0}, -static_cast<double>(angle) * M_PI / 180.0);
    const Vector at{point->pos.x + offset.x, point->pos.y + offset.y};
    // The flash plays the bounce sound itself: candies 0 and 1 hear it once, not twice.
    if ((slot == 0 || slot == 1) && bounceFlash)
        bounceFlash->flashAtPosAndAngle(slot + 1, at, angle);
    else
        playSound(SET_SND_SP_FIELD_BOUNCE);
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
