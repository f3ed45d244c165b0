// GameScene: the step's stage that glues winged candies to their partner.
#include <cmath>

#include "framework/YString.h"
#include "framework/media/SoundMgr.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/Camera2D.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/Animation.h"
#include "graphics/animation/AnimationsPool.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/ActionNames.h"
#include "graphics/element/Image.h"
#include "graphics/element/QuadPlacement.h"
#include "graphics/timeline/Timeline.h"
#include "framework/ValueHelpers.h"
#include "math/Geometry.h"
#include "math/MoveVariable.h"
#include "progress/Achievement.h"
#include "progress/Challenge.h"
#include "resources/ElementScenes.h"
#include "scene/BouncerSystem.h"
#include "scene/GameScene.h"
#include "scene/SceneIds.h"
#include "scene/SceneKit.h"
#include "scene/StarSystem.h"
#include "scene/SuperpowerSystem.h"

using namespace sceneres;
using namespace scenekit;

namespace {

constexpr float WING_SLACK = 1.1f;

} // namespace


void GameScene::stageWingedGlue()
{
    Candy* candy0 = candies->objectAtIndex(0);
    Candy* candy1 = candies->objectAtIndex(1);
    ConstraintedPoint* p0 = getCandyMatPoint(0);
    ConstraintedPoint* p1 = getCandyMatPoint(1);
    // Cleared whether or not the partner is still there: a mark left from the last glued step
    // would keep the candy out of the integration for good.
    for (Candy* c : {candy0, candy1})
        if (c)
            c->driveReleased = false;
    if (!candy0 || !candy1 || !p0 || !p1)
        return;

    // The winged candy follows its partner at the offset, until its own rope is stretched more than
    // a tenth over its length or the place would lie on something solid.
    auto glue = [this](Candy* winged, ConstraintedPoint* own, ConstraintedPoint* partner) {
        if (!winged->isDriven)
            return;
        for (int g = 0, n = grabs ? grabs->count() : 0; g < n && !winged->driveReleased; g++) {
            Grab* grab = grabs->objectAtIndex(g);
            Bungee* rope = grab ? grab->rope : nullptr;
            if (!rope || rope->cut != -1 || rope->tail != own)
                continue;
            const Vector q = plus(partner->pos, candyPairOffset);
            const float reach = static_cast<float>(rope->parts->count() - 1) * Bungee::BUNGEE_REST_LEN * WING_SLACK;
            if (length(minus(rope->head->pos, q)) > reach) {
                winged->driveReleased = true;
                candyPairOffset = minus(own->pos, partner->pos);
            }
        }
        if (winged->driveReleased)
            return;
        if (events.solid(plus(partner->pos, candyPairOffset)))
            candyPairOffset = minus(own->pos, partner->pos);
        else
            own->pos = plus(partner->pos, candyPairOffset);
    };
    glue(candy0, p0, p1);
    glue(candy1, p1, p0);
}

void GameScene::stageFingerEffects(float dt)
{
    system<SuperpowerSystem>().stageFlashes(dt);
    system<StarSystem>().updateHud(dt);
}


