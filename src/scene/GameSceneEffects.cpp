// GameScene: the effect elements of the passes: the pause switch's waves, and the superpower
// flashes made when loading ends.
#include "framework/ResourceLookup.h"
#include "framework/XMLNode.h"
#include "framework/YDictionary.h"
#include "framework/YString.h"
#include "graphics/timeline/Timeline.h"
#include "game/Mover.h"
#include "game/effects/AntimagnetFlash.h"
#include "game/effects/BounceFlash.h"
#include "game/elements/Candy.h"
#include "game/elements/Laser.h"
#include "game/elements/PauseSwitcherWaves.h"
#include "game/elements/Wumpet.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using scenekit::intPosition;

void GameScene::makeSuperpowerFlashes()
{
    const Vector caster = basicWumpet ? basicWumpet->getPos() : Vector{0, 0};
    releaseAndClear(antimagnetFlash);
    antimagnetFlash = AntimagnetFlash::alloc()->initWithCasterPosAndPulsePos(caster, Vector{-1, -1});
    antimagnetFlash->visible = false;
    Candy* first = candies->objectAtIndex(0);
    Candy* second = candies->objectAtIndex(1);
    Animation* firstBlink = first ? dynamic_cast<Animation*>(first->getChild(CANDY_CHILD_BLINK)) : nullptr;
    Animation* secondBlink = second ? dynamic_cast<Animation*>(second->getChild(CANDY_CHILD_BLINK)) : nullptr;
    releaseAndClear(bounceFlash);
    bounceFlash = BounceFlash::alloc()->initWithCandyBlinkAndTIndex(firstBlink, secondBlink, 1);
}
