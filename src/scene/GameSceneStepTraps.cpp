// GameScene: the stage of the step in which lasers break candies.
//
// Walks read a list's count once and its entries by index: breaking a candy empties its slot on
// the way.
#include <cmath>

#include "framework/ValueHelpers.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/elements/Candy.h"
#include "game/elements/Laser.h"
#include "game/elements/Star.h"
#include "game/gadgets/Axe.h"
#include "game/gadgets/Bomb.h"
#include "game/gadgets/Sock.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "progress/Achievement.h"
#include "resources/ElementScenes.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float LASER_REACH = 32;

} // namespace

// ---- 44, 46

void GameScene::stageLasers(float dt, float step)
{
    // Saved before the flag is cleared; in the other order the previous value would always be
    // false.
    Laser::prevDiscoMusicIsPlaying = Laser::discoMusicIsPlaying;
    Laser::discoMusicIsPlaying = false;
    laserBrokeCandy = false;
    each(lasers, [&](Laser* laser) {
        laser->update(step, dt);
        // Under superpowers the lasers still update but break nothing.
        if (superpowers != 0)
            return;
        for (int k = 0, m = candies->count(); k < m; k++) {
            Candy* c = candies->objectAtIndex(k);
            ConstraintedPoint* p = getCandyMatPoint(k);
            // Disco candies pass through lasers, as do candies in a sock or a fan stream.
            if (!c || !p || c->teleportSock || c->isDisco() || c->inFanStream ||
                !laser->checkCollision(p->pos, LASER_REACH))
                continue;
            // The bubble goes first, while slot k still holds the candy: breakCandy empties the
            // slot, and later lasers then skip it as null.
            if (c->bubble)
                bubbles.popCandyBubble(k);
            breakCandy(k, false, true);
            laserBrokeCandy = true;
        }
    });
}

// Must follow stageLasers, which clears and sets laserBrokeCandy. True makes simulationStep return
// early, leaving out its last stages; the sound is updated in either case.
bool GameScene::stageLaserSound(float dt)
{
    Laser::updateSound(dt);
    return laserBrokeCandy;
}
