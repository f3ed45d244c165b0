// GameScene: the digest of the logic state. Everything the rules read or write goes into one byte
// string, floats by their bits, and comes out as its MD5: two runs of a level that played the
// same have equal digests after every frame, and a digest that differs says the runs parted.
// Pictures, particles and sounds are left out: they are decoration.
#include <string>

#include "framework/YString.h"
#include "game/DelayedDispatcher.h"
#include "game/LevelRandom.h"
#include "game/TargetMover.h"
#include "game/elements/Candy.h"
#include "game/elements/Grab.h"
#include "game/elements/Wumpet.h"
#include "game/physics/Bungee.h"
#include "game/physics/ConstraintedPoint.h"
#include "graphics/animation/FlashAnimation.h"
#include "graphics/element/Image.h"
#include "graphics/timeline/Timeline.h"
#include "math/MD5.h"
#include "scene/Creatures.h"
#include "scene/GameScene.h"
#include "scene/StateWriter.h"

std::string GameScene::stateDigest()
{
    StateWriter w;

    w.tag("step");
    w.f(levelTime);
    w.i(stepCount);
    w.f(lastStepDelta);
    w.f(adEventTimer);
    w.b(adEventSent);
    w.f(tiedTogetherWindow);
    w.i(static_cast<int32_t>(sceneState));
    w.b(inputLocked);
    w.b(levelWon);
    w.b(mapLoaded);
    w.b(candiesEnabled);
    w.b(timeStopped);
    digestSystems(w, DigestPlace::Flags);
    w.i(candiesEaten);
    w.i(ropesCut);
    w.i(chainsCut);
    const Creatures& creatures = system<Creatures>();
    creatures.digestState(w);
    w.v(candyPairOffset);
    w.b(replayWaiting);
    digestSystems(w, DigestPlace::Timers);

    w.tag("points");
    const int points = candyPoints ? candyPoints->count() : -1;
    w.i(points);
    for (int k = 0; k < points; k++)
        w.point(candyPoints->objectAtIndex(k));

    w.list("candies", candies, [&w, this](Candy* c) {
        w.f(c->rotateDelta);
        w.b(c->rotatedByRope);
        w.b(c->isDriven);
        w.b(c->driveReleased);
        digestCandyHolds(w, c);
        // The picture's turn is the rules'; where its parts are drawn is not.
        for (int child : {CANDY_CHILD_FIRST_HALF, CANDY_CHILD_DRIVEN}) {
            BaseElement* e = c->getChild(child);
            w.f(e ? e->rotation : 0);
        }
    });
    w.list("grabs", grabs, [&w](Grab* g) {
        w.fields(g->radius, g->circleFading, g->circleAlpha, g->targetIndex, g->moveTouchIndex, g->wheelTouchIndex,
                 g->gunFired);
        w.rope(g->rope);
    });
    w.tag("connecting rope");
    w.rope(connectingRope);
    digestSystems(w, DigestPlace::Lists);
    creatures.digestElements(w);

    w.tag("dispatchers");
    w.dispatcher(dispatcher);
    w.dispatcher(elementDispatcher);

    w.tag("random");
    LevelRandom stream = levelRandom;
    w.i(stream.next());
    w.i(stream.next());

    char hex[33];
    md5Hex(w.bytes.data(), w.bytes.size(), hex);
    return std::string(hex);
}

void GameScene::digestCandyHolds(StateWriter& w, Candy* c) const
{
    w.b(c->bubble != nullptr);
    w.b(c->rocket != nullptr);
    w.b(c->teleportSock != nullptr);
    w.f(c->teleportSpeed);
    w.b(c->inShieldTrigger);
    w.b(c->inWater);
    w.b(events.switchedOff(c));
}
