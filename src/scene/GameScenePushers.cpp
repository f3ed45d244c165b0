// GameScene: the shield that moves from one creature to the other. The step decides what touches
// what and calls this once per fixed step.
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/effects/BreakParticles.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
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
