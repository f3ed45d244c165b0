#pragma once
// The gadgets in the level's step: the step fixture with the gadgets' and effects' art, and small
// helpers to play a fixture map to its outcome. Header only; scene tests only.
#include <functional>
#include <string>
#include <vector>

#include "game/elements/Candy.h"
#include "game/physics/ConstraintedPoint.h"
#include "scene/StepFixture.h"
#include "support/LevelArt.h"
#include "support/LevelFixture.h"
#include "scene/SceneAccess.h"

namespace scenetest {

constexpr int GADGET_CUT_FRAME = 30;

enum class Outcome { Won, Lost, Playing };

// The candy on a short rope over the creature, and more objects.
inline std::vector<std::string> overCreature(const std::vector<std::string>& more)
{
    std::vector<std::string> objects = {MAP_SIZE, CREATURE, "<candy candyNumber=\"first\" x=\"160\" y=\"200\"/>",
                                        "<grab x=\"160\" y=\"140\" radius=\"-1\" length=\"30\" candyNumber=\"first\"/>"};
    objects.insert(objects.end(), more.begin(), more.end());
    return objects;
}

class GadgetStepTest : public StepTest {
protected:
    GadgetStepTest()
    {
        testsupport::installGadgets(res());
        testsupport::installEffects(res());
        // The rocket's body in its frame, as the game's art draws it: the catch box, turned with
        // the rocket about the frame's centre, stays on the rocket.
        for (const testsupport::ArtRow& row : testsupport::levelArtRows())
            if (row.id == SET_IMG_OBJ_ROCKET)
                res()->add(row.id, RES_TYPE_IMAGE, testsupport::makeSizedAtlas(row.id, row.quads, row.frame));
    }

    // Plays the map until its result arrives (or `limit` frames), cutting rope 0 at cutFrame
    // unless it is -1.
    testsupport::SceneRun play(const std::vector<std::string>& objects, int cutFrame = GADGET_CUT_FRAME,
                               int limit = 900)
    {
        GameScene* scene = loaded(mapOf(objects));
        testsupport::SceneRun run(scene, &screen);
        if (cutFrame >= 0)
            run.at(cutFrame, [](GameScene* s) { cutRope(s, 0); });
        run.runToResult(limit);
        return run;
    }

    GameScene* level(const std::vector<std::string>& objects) { return loaded(mapOf(objects)); }

    // The game screen ready for the next run.
    void forgetResult()
    {
        screen.calls.clear();
        screen.completedStars = -1;
        screen.lost = false;
        screen.resultStep = -1;
    }

    // The state digest after each of 300 frames under the fixed delta, `arm` having set up the
    // run: at 1/60 unpainted, or at 1/45 painted every frame. A level that plays the same gives
    // the same list both ways.
    std::vector<std::string> digestsOf(const std::vector<std::string>& objects, bool painted,
                                       const std::function<void(testsupport::SceneRun&)>& arm)
    {
        std::vector<std::string> digests;
        GameScene* scene = level(objects);
        scene->setFixedDelta(true);
        testsupport::SceneRun run(scene, &screen);
        arm(run);
        for (int i = 0; i < 300; i++) {
            run.frame(painted ? 1.0f / 45 : 1.0f / 60);
            if (painted) {
                startFrame();
                scene->draw();
            }
            digests.push_back(scene->stateDigest());
        }
        forgetResult();
        return digests;
    }

    // Puts the candy point of `slot` at p, having moved by d in its last step.
    static void placeCandy(GameScene* scene, int slot, Vector p, Vector d)
    {
        ConstraintedPoint* point = scene->getCandyMatPoint(slot);
        point->pos = p;
        point->prevPos = Vector{p.x - d.x, p.y - d.y};
        point->posDelta = d;
        point->v = Vector{d.x * 60, d.y * 60};
        Candy* candy = levelCore(scene).candies->objectAtIndex(slot);
        candy->x = p.x;
        candy->y = p.y;
        // Its box where a draw would put it.
        candy->syncDrawState();
    }
};

} // namespace scenetest
